// The purchase return form as the operator meets it: the supplier chosen by
// its code, a stock-in bill imported through the import box (typed numbers
// count once confirmed), the line editor with its one amount, "存盘", the
// stored return read-only, another supplier emptying the import box.
#include "core/grobals.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "bills/ui/line_editor_form.h"
#include "purchasing/ui/ctogf.h"
#include "bill_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace ptest;

namespace {

// G2 of M8 at 1.25 with 17%, a second supplier, stock, and the stock-in
// bills a return imports: two of the first supplier, one of the second.
void seed(TestDb& t)
{
    const QDate today = QDate::currentDate();
    MasterData m = billForms();
    m.goods[1] = {"G2", "螺母", "M8", "个", 1.25, 17};
    m.suppliers << Supplier{"C00002", "华北机电"};
    QVERIFY(ptest::seed(t, m));
    QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('G1', '总仓', 10), ('G2', '总仓', 100)")));
    QVERIFY(t.exec(QStringLiteral("insert into in_name (code, date1, gfdm) values ('IN-1', ?, 'C00001'), ('IN-2', ?, 'C00001'), "
                                  "('IN-3', ?, 'C00002')"),
                   {today, today, today}));
    QVERIFY(t.exec(QStringLiteral("insert into in_all (code, wz_code, wz_num, wz_price, tax_rate, wz_money) values "
                                  "('IN-1', 'G2', 10, 2, 17, 20), ('IN-1', 'G1', 2, 2.5, 17, 5), ('IN-3', 'G1', 1, 2.5, 17, 2.5)")));
}

}  // namespace

class TestTogfForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        for (const char* form : {"TtogfForm", "Ttogf_inForm", "TtogfprintForm", "Ttogfprint1Form"})
            plat::forms().remove(QString::fromLatin1(form));
    }

    void importEditSaveAndShowReadOnly()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        ScriptedLineEditor editor;
        t.g().setOperator(kSuper);
        registerPurchaseReturnForms(t.g());
        TtogfForm f(t.g());
        f.FormActivate();
        QCOMPARE(f.PopupMenu1->actions().size(), 2);
        QCOMPARE(f.PopupMenu1->actions().first()->text(), QStringLiteral("打印(A4)"));

        f.departmentBox->setEditText(QStringLiteral("采购部"));
        const QString first = QStringLiteral("gfdm") + t.g().cac_codefirst(QStringLiteral("采购部"), QDate::currentDate());
        QVERIFY(first.startsWith(u"gfdmCG-"));
        QCOMPARE(f.CodeEdit->text(), first);
        f.name1Box->setEditText(QStringLiteral("张三"));
        f.storeBox->setEditText(QStringLiteral("总仓"));

        // The supplier by its code, typed.
        QTest::keyClicks(f.gfdmEdit, QStringLiteral("C00001"));
        QCOMPARE(f.partnerEdit->text(), QStringLiteral("华南五金"));
        QVERIFY(f.partnerEdit->isReadOnly());

        // Entering the import box lists the supplier's stock-in bills.
        enter(f.in_codeBox, Qt::OtherFocusReason);
        QCOMPARE(items(f.in_codeBox), (QStringList{QStringLiteral("IN-1"), QStringLiteral("IN-2")}));
        // Typing does nothing until the number is confirmed.
        QTest::keyClicks(f.in_codeBox->lineEdit(), QStringLiteral("IN-1"));
        QCOMPARE(f.linesModel()->rowCount(), 1);
        QCOMPARE(cell(f, 0, QStringLiteral("wz_code")), QString());
        QTest::keyClick(f.in_codeBox->lineEdit(), Qt::Key_Return);
        QCOMPARE(f.linesModel()->rowCount(), 2);
        QCOMPARE(cell(f, 0, QStringLiteral("wz_name")), QStringLiteral("螺母"));
        QCOMPARE(cell(f, 0, QStringLiteral("wz_money")), QStringLiteral("23.4"));
        QCOMPARE(f.All_MoneyEdit->text(), QStringLiteral("29.25"));
        QCOMPARE(f.in_codeBox->currentText(), QStringLiteral("IN-1"));
        // Entering again keeps the number.
        enter(f.in_codeBox, Qt::OtherFocusReason);
        QCOMPARE(f.in_codeBox->currentText(), QStringLiteral("IN-1"));

        // Another supplier's bill is refused; the box shows the bill imported.
        t.dialogs().reset();
        f.in_codeBox->setEditText(QStringLiteral("IN-3"));
        QTest::keyClick(f.in_codeBox->lineEdit(), Qt::Key_Return);
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("该进仓单不属于此供货单位，不能导入")});
        QCOMPARE(f.in_codeBox->currentText(), QStringLiteral("IN-1"));
        QCOMPARE(cell(f, 0, QStringLiteral("wz_num")), QStringLiteral("10"));

        // The line editor: one amount, the tax included, to the cent.
        f.DBGrid1->setCurrentIndex(f.linesModel()->index(0, 0));
        editor.edit = [](TlineEditorForm& e) {
            QCOMPARE(e.wz_codeEdit->text(), QStringLiteral("G2"));
            QCOMPARE(e.wz_moneyEdit->text(), QStringLiteral("23.4"));
            QVERIFY(e.tax_moneyEdit->isHidden() && e.all_moneyEdit->isHidden());
            e.typeInto(e.wz_numEdit, QStringLiteral("3"));
            e.typeInto(e.wz_priceEdit, QStringLiteral("1.25"));
            QCOMPARE(e.wz_moneyEdit->text(), QStringLiteral("4.39"));
            e.okBitBtn->click();
        };
        f.writeBitBtnClick();
        QCOMPARE(cell(f, 0, QStringLiteral("wz_money")), QStringLiteral("4.39"));
        // The grid gives the same amount.
        QVERIFY(typeCell(f, 1, QStringLiteral("wz_num"), QStringLiteral("3")));
        QCOMPARE(cell(f, 1, QStringLiteral("wz_money")), QStringLiteral("8.78"));
        QCOMPARE(f.All_MoneyEdit->text(), QStringLiteral("13.17"));

        const QString shots = qEnvironmentVariable("JXC_FORM_PNG_DIR");
        if (!shots.isEmpty())
            QVERIFY(f.grab().save(shots + QStringLiteral("/togf_form.png")));

        t.dialogs().reset();
        f.okBitBtn->click();
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        QCOMPARE(t.scalar(QStringLiteral("select in_code from togf_name where code=?"), {first}).toString(), QStringLiteral("IN-1"));
        QCOMPARE(t.scalar(QStringLiteral("select gfdm from togf_name where code=?"), {first}).toString(), QStringLiteral("C00001"));
        QCOMPARE(t.scalar(QStringLiteral("select all_money from togf_name where code=?"), {first}).toDouble(), 13.17);
        QCOMPARE(t.scalar(QStringLiteral("select num from kc_name_all where code1='G1'")).toDouble(), 7.0);
        QCOMPARE(t.scalar(QStringLiteral("select num from kc_name_all where code1='G2'")).toDouble(), 97.0);

        // The stored return: read-only, with its stock-in bill shown.
        QCOMPARE(f.bill().loadedNumber(), first);
        QCOMPARE(f.in_codeBox->currentText(), QStringLiteral("IN-1"));
        for (QWidget* w : std::initializer_list<QWidget*>{f.okBitBtn, f.in_codeBox, f.gfdmEdit, f.departmentBox, f.writeBitBtn})
            QVERIFY(!w->isEnabled());

        // A new return: another supplier empties the import box, the lines stay.
        f.appendBitBtnClick();
        f.in_codeBox->setEditText(QStringLiteral("IN-2"));
        QTest::keyClick(f.in_codeBox->lineEdit(), Qt::Key_Return);
        QCOMPARE(f.in_codeBox->currentText(), QStringLiteral("IN-2"));
        f.gfdmEdit->clear();
        QTest::keyClicks(f.gfdmEdit, QStringLiteral("C00002"));
        QCOMPARE(f.partnerEdit->text(), QStringLiteral("华北机电"));
        QCOMPARE(f.in_codeBox->currentText(), QString());
        f.FormClose();
    }
};

QTEST_MAIN(TestTogfForm)
#include "tst_togf_form.moc"
