// The BOM pickers as a bill form meets them: shown through the registry of
// forms, a product chosen with the goods picker, its components ticked and
// handed back through code.txt; every other way out hands nothing back.
#include "masterdata/picker.h"
#include "masterdata/ui/cbomsel.h"
#include "masterdata/ui/cunits_forms.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "testdb.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <functional>

namespace {

// Padded to two digits, 1 gives "C01" and 12 gives "C12", so sorting by text agrees with the
// numbering and the tests can foretell which component is on which row.
QString component(int i) { return QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')); }

// Product P made of C01..Cn; C01 holds stock in two warehouses.
bool addProduct(TestDb& t, int components)
{
    if (!t.exec(QStringLiteral("insert into wzdm (code, name, shape) values ('P', '桌子', 'T1')")))
        return false;
    // The quantity is 1 throughout, as the pickers are tested for codes, names and stock only.
    for (int i = 1; i <= components; ++i)
        if (!t.exec(QStringLiteral("insert into bom (code, wz_code, wz_name, wz_type, wz_unit, wz_num) values ('P', ?, ?, 'S', '个', 1)"),
                    {component(i), QStringLiteral("部件%1").arg(i)}))
            return false;
    // Different amounts, 5 and 7, so that the stock of one warehouse cannot be mistaken for the
    // other's or for the sum of 12.
    return t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('C01', '总仓', 5)")) &&
           t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('C01', '分仓', 7)"));
}

// What the operator does in the shown picker.
std::function<void(QDialog&)> g_operator;

// Takes the place of the modal loop, which would wait for a real operator. It shows the dialog,
// lets g_operator act and returns the dialog's result. g_operator must be set before a form is
// shown this way.
int runPicker(QDialog* dialog)
{
    dialog->show();  // the opening steps
    g_operator(*dialog);
    if (dialog->isVisible()) {
        // Hidden so that it does not linger on screen. The value -2 differs from the results 0 and
        // 1 and marks a picker that refused to close.
        dialog->hide();
        return -2;  // still open
    }
    return dialog->result();
}

// "row N" clicks data row N, anything else is a button caption.
void operate(TpickerForm& f, const QStringList& steps)
{
    for (const QString& s : steps) {
        if (s.startsWith(u"row ")) {
            // Rows count from 0 on the current page: "row 2" is the third line.
            f.wzdmGridClick(s.mid(4).toInt());
            continue;
        }
        QPushButton* b = nullptr;
        // Hidden buttons are passed over, because captions can belong to buttons the picker does
        // not offer in its current state. "增加" and "取消", for example, are tried both before and
        // after "选择".
        for (QPushButton* candidate : f.findChildren<QPushButton*>())
            if (candidate->text() == s && candidate->isVisible())
                b = candidate;
        // Leaves this function if no button matches, so the click below never meets a null
        // pointer.
        QVERIFY2(b, qPrintable(s));
        b->click();
    }
}

}  // namespace

// Runs the pickers without a person at the screen: init installs runPicker as the modal runner, a
// test puts the operator's actions into g_operator, and the registry's showModal then returns what
// the picker ended with.
class TestBomSel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { plat::setModalRunner(&runPicker); }
    void cleanup()
    {
        // The runner and the registered forms outlast a test, while the TestDb they were
        // registered with does not, so both are cleared after every test. A form newly registered
        // by registerCodeForms belongs in this list too.
        plat::setModalRunner(nullptr);
        for (const char* c : {"TdepartmentForm", "TckForm", "TunitsForm", "TcolorForm", "TregionForm", "TsfkForm", "TrmbForm", "TbaseForm",
                              "TmycompanyForm", "TBOMForm", "TbomprintForm", "TbomselForm", "TbomselForm1"})
            plat::forms().remove(QString::fromLatin1(c));
    }

    void theListOfAProduct()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addProduct(t, 12));
        // The stock column follows this warehouse.
        QVERIFY(picker::writeCodeFile1(QStringLiteral("总仓")));
        // Hands back a second code as well, to show that only the first is taken as the product.
        plat::FormStandIn goods(QStringLiteral("TwzdmselForm3"), [](const QVariantMap&) {
            picker::writeHandBack({QStringLiteral("P"), QStringLiteral("C05")});
            return 1;
        });
        TbomselForm f(t.g());
        f.FormActivate();
        QCOMPARE(f.windowTitle(), QStringLiteral("选择bom商品"));
        QStringList captions;
        for (int c = 0; c < f.wzdmGrid->columnCount(); ++c)
            captions << f.wzdmGrid->horizontalHeaderItem(c)->text();
        QCOMPARE(captions, (QStringList{"", "商品代码", "商品名称", "规格", "单位", "库存数量"}));
        // A page has ten rows even when nothing is listed, and an empty list counts as one page.
        QCOMPARE(f.wzdmGrid->rowCount(), 10);
        QCOMPARE(f.wzdmGrid->item(0, 1)->text(), QString());
        QCOMPARE(f.page_alllabel->text(), QStringLiteral("共1页"));
        QCOMPARE(f.page_nowlabel->text(), QStringLiteral("第1页"));

        f.NewwfdmBitBtnClick();
        QCOMPARE(f.wzdmEdit->text(), QStringLiteral("P"));
        QVERIFY(f.wzdmEdit->isReadOnly());
        QCOMPARE(f.wzmcEdit->text(), QStringLiteral("桌子   T1"));
        QCOMPARE(f.wzdmGrid->item(0, 1)->text(), QStringLiteral("C01"));
        QCOMPARE(f.wzdmGrid->item(0, 2)->text(), QStringLiteral("部件1"));
        // C01 shows the 5 of 总仓, not the 7 of the other warehouse. C02 has no stock row at all and
        // shows 0 rather than a blank.
        QCOMPARE(f.wzdmGrid->item(0, 5)->text(), QStringLiteral("5"));   // the warehouse of code1.txt
        QCOMPARE(f.wzdmGrid->item(1, 5)->text(), QStringLiteral("0"));   // never stocked there
        QCOMPARE(f.wzdmGrid->item(9, 1)->text(), component(10));
        // Twelve components at ten to a page make two pages.
        QCOMPARE(f.page_alllabel->text(), QStringLiteral("共2页"));
        QVERIFY(picker::readHandBack().isEmpty());  // the goods picker's answer is not handed on
        f.nextBitBtnClick();
        // The second page starts at C11, so row 1 is C12 and row 2 is blank.
        QCOMPARE(f.wzdmGrid->item(1, 1)->text(), component(12));
        QCOMPARE(f.wzdmGrid->item(2, 1)->text(), QString());
    }

    void theHandBack_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("messages");
        // Ticked in the order 2, 0 but handed back in list order, C01 before C03.
        QTest::newRow("two ticks") << QStringList{"选择", "row 2", "row 0", "确定"} << 1 << QStringList{"C01", "C03"} << QStringList{};
        QTest::newRow("取消 right after opening") << QStringList{"取消"} << 0 << QStringList{} << QStringList{};
        QTest::newRow("增加 right after opening") << QStringList{"增加"} << 0 << QStringList{} << QStringList{};
        QTest::newRow("取消 after 选择") << QStringList{"选择", "row 1", "取消"} << 0 << QStringList{} << QStringList{};
        QTest::newRow("增加 after 选择") << QStringList{"选择", "row 1", "增加"} << 0 << QStringList{} << QStringList{};
        // The picker warns and remains open, which runPicker reports as -2.
        QTest::newRow("确定 without a tick stays open") << QStringList{"选择", "确定"} << -2 << QStringList{}
                                                    << QStringList{"没有选择商品"};
        QTest::newRow("then 取消") << QStringList{"选择", "确定", "取消"} << 0 << QStringList{} << QStringList{"没有选择商品"};
        // Row 0 of the first page is C01, and its tick is dropped on turning the page. Row 1 of
        // the second page is C12, the only code handed back.
        QTest::newRow("ticks of the page left are lost") << QStringList{"选择", "row 0", "下一页", "row 1", "确定"} << 1
                                                         << QStringList{"C12"} << QStringList{};
    }
    void theHandBack()
    {
        QFETCH(QStringList, steps);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addProduct(t, 12));
        // An old answer left in place would look like a choice to the caller, so the rows that
        // leave by 取消 or 增加 must find it cleared.
        QVERIFY(picker::writeHandBack({QStringLiteral("OLD")}));  // the last pick's answer
        plat::FormStandIn goods(QStringLiteral("TwzdmselForm3"), [](const QVariantMap&) {
            picker::writeHandBack({QStringLiteral("P")});
            return 1;
        });
        registerCodeForms(t.g());
        // Holds steps by reference, so it must run before this test returns; showModal below does
        // that.
        g_operator = [&](QDialog& d) { operate(*qobject_cast<TpickerForm*>(&d), steps); };
        const std::optional<int> result = plat::forms().showModal(QStringLiteral("TbomselForm"));
        QVERIFY(result.has_value());
        QTEST(*result, "result");
        QTEST(picker::readHandBack(), "codes");
        QTEST(t.dialogs().shownTexts(), "messages");
    }

    // This picker lists products that have a bill of materials. P has two lines but appears once,
    // and Q appears although it has no goods record.
    void theProductPicker()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addProduct(t, 2));
        QVERIFY(t.exec(QStringLiteral("insert into bom (code, wz_code) values ('Q', 'C01')")));
        registerCodeForms(t.g());
        QStringList listed;
        g_operator = [&](QDialog& d) {
            auto& f = *qobject_cast<TpickerForm*>(&d);
            QCOMPARE(f.windowTitle(), QStringLiteral("选择bom"));
            // Read while the dialog is open and compared afterwards. The third entry is expected
            // to be empty, which shows that nothing follows Q.
            listed = {f.list().code(0), f.list().code(1), f.list().code(2)};
            operate(f, {"row 1", "确定"});
        };
        QCOMPARE(plat::forms().showModal(QStringLiteral("TbomselForm1")), std::optional<int>(1));
        QCOMPARE(listed, (QStringList{"P", "Q", ""}));
        QCOMPARE(picker::readHandBack(), QStringList{"Q"});
    }
};

QTEST_MAIN(TestBomSel)
#include "tst_bomsel.moc"
