// The stock-in bill form as the operator meets it: boxes, pickers, the line
// editor and "存盘", then the stored bill read-only; a query-only operator.
#include "core/grobals.h"
#include "masterdata/picker.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "platform/workdir.h"
#include "bills/ui/line_editor_form.h"
#include "purchasing/ui/cin_store.h"
#include "bill_fixture.h"

#include <QComboBox>
#include <QAction>
#include <QDateEdit>
#include <QFileInfo>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace ptest;

namespace {

void seed(TestDb& t)
{
    // With the name shared, the supplier's name cannot tell which code was meant. The stored
    // header must therefore get its C00001 from the picker's answer and not from a search by name.
    MasterData m = billForms();
    // Two suppliers of the same name.
    m.suppliers << Supplier{"C00002", "华南五金"};
    QVERIFY(ptest::seed(t, m));
}

}  // namespace

// The two slots take the same form with full rights and with query rights only, each on a database
// of its own.
class TestStockInForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The registry outlives each slot's TestDb, so the names that registerStockInForms added are
    // removed after every slot, failed ones included.
    void cleanup()
    {
        plat::forms().remove(QStringLiteral("TinForm"));
        plat::forms().remove(QStringLiteral("Tin_inForm"));
    }

    // One bill is followed through its whole life, and the steps build on each other: the amounts
    // typed early are the ones looked for in the database, and the locked state after the save is
    // what the append button lifts at the end.
    void enterSaveAndShowReadOnly()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        // It stands in for the line editor's modal dialog: it runs the function in edit on the
        // form and counts the openings in shown. It has to exist before the first
        // writeBitBtnClick.
        ScriptedLineEditor editor;
        t.g().setOperator(kSuper);
        registerStockInForms(t.g());
        TinForm f(t.g());
        f.FormActivate();
        const QDate today = QDate::currentDate();
        // On a database without bills the form opens on an editable new one: today's date, no
        // number yet and a single blank row.
        QCOMPARE(f.DateTimePicker1->date(), today);
        QCOMPARE(f.CodeEdit->text(), QString());
        QCOMPARE(f.linesModel()->rowCount(), 1);
        QVERIFY(f.okBitBtn->isEnabled());

        // The header: the department proposes the number.
        f.departmentBox->setEditText(QStringLiteral("采购部"));
        // Asking for the number a second time gives the same one, since no bill has been stored in
        // between. The prefix check keeps the test from resting on that function alone.
        const QString first = t.g().cac_codefirst(QStringLiteral("采购部"), today);
        QVERIFY(first.startsWith(u"CG-"));
        QCOMPARE(f.CodeEdit->text(), first);
        f.name1Box->setEditText(QStringLiteral("张三"));
        f.storeBox->setEditText(QStringLiteral("总仓"));
        QString ck;
        // Editing the warehouse box is enough to write the file; no save has happened yet.
        QVERIFY(plat::readFirstLine(plat::workFile(QStringLiteral("ck.txt")), &ck));
        QCOMPARE(ck, QStringLiteral("总仓"));
        f.ExplainEdit->setText(QStringLiteral("十二月进货"));
        pickSupplier(f, {QStringLiteral("C00001")});
        QCOMPARE(f.partnerEdit->text(), QStringLiteral("华南五金"));
        QVERIFY(f.partnerEdit->isReadOnly());

        // Two goods from the goods picker.
        pickGoods(f, {QStringLiteral("G1"), QStringLiteral("G2")});
        // Two rows, not three: the blank row the form opened with does not stay in front of the
        // picked goods.
        QCOMPARE(f.linesModel()->rowCount(), 2);
        QCOMPARE(cell(f, 0, QStringLiteral("wz_name")), QStringLiteral("螺丝"));
        QCOMPARE(cell(f, 1, QStringLiteral("wz_price")), QStringLiteral("1.22"));

        // The line editor on each line.
        f.DBGrid1->setCurrentIndex(f.linesModel()->index(0, 0));
        // This runs inside writeBitBtnClick. A failed comparison returns from the lambda alone,
        // before the OK click. The amounts are 10 x 2.4 = 24 and 17% of it, 4.08, together 28.08.
        editor.edit = [](TlineEditorForm& e) {
            QCOMPARE(e.wz_codeEdit->text(), QStringLiteral("G1"));
            e.typeInto(e.wz_numEdit, QStringLiteral("10"));
            e.typeInto(e.wz_priceEdit, QStringLiteral("2.4"));
            QCOMPARE(e.wz_moneyEdit->text(), QStringLiteral("24"));
            QCOMPARE(e.tax_moneyEdit->text(), QStringLiteral("4.08"));
            e.typeInto(e.remarkEdit, QStringLiteral("首批"));
            e.okBitBtn->click();
        };
        f.writeBitBtnClick();
        // The editor opens on the grid's current line, so the row is changed before the second
        // call; the code compared inside the lambda proves it.
        f.DBGrid1->setCurrentIndex(f.linesModel()->index(1, 0));
        editor.edit = [](TlineEditorForm& e) {
            QCOMPARE(e.wz_codeEdit->text(), QStringLiteral("G2"));
            e.typeInto(e.wz_numEdit, QStringLiteral("3"));
            e.okBitBtn->click();
        };
        f.writeBitBtnClick();
        QCOMPARE(editor.shown, 2);
        QCOMPARE(cell(f, 0, QStringLiteral("all_money")), QStringLiteral("28.08"));
        // A quantity typed into the grid.
        QVERIFY(typeCell(f, 1, QStringLiteral("wz_num"), QStringLiteral("4")));
        // G2 now makes 4 x 1.22 = 4.88 without tax, and 28.08 + 4.88 = 32.96. With the 3 from the
        // editor it would still be 31.74.
        QCOMPARE(f.All_MoneyEdit->text(), QStringLiteral("32.96"));
        QVERIFY(f.All_MoneyEdit->isReadOnly());

        t.dialogs().reset();
        f.okBitBtnClick();
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));

        // What was entered is stored.
        QList<QSqlRecord> header;
        // The whole table is read without a condition, so the size check also proves that the save
        // made exactly one header.
        QVERIFY(t.db().select(QStringLiteral("select * from in_name"), {}, &header));
        QCOMPARE(header.size(), 1);
        const QSqlRecord& h = header.first();
        QCOMPARE(h.value(QStringLiteral("code")).toString(), first);
        QCOMPARE(plat::toDate(h.value(QStringLiteral("date1"))), today);
        QCOMPARE(plat::toDate(h.value(QStringLiteral("input_date"))), today);
        QCOMPARE(h.value(QStringLiteral("name1")).toString(), QStringLiteral("张三"));
        QCOMPARE(h.value(QStringLiteral("input_name")).toString(), kSuper);
        QCOMPARE(h.value(QStringLiteral("store")).toString(), QStringLiteral("总仓"));
        QCOMPARE(h.value(QStringLiteral("gfdm")).toString(), QStringLiteral("C00001"));
        QCOMPARE(h.value(QStringLiteral("explain")).toString(), QStringLiteral("十二月进货"));
        QCOMPARE(h.value(QStringLiteral("department")).toString(), QStringLiteral("采购部"));
        QCOMPARE(h.value(QStringLiteral("all_money")).toDouble(), 32.96);
        QList<QSqlRecord> lines;
        // Sorting by goods code fixes which line is lines[0]. The indexes passed to value() follow
        // this column list, so 5 is the store and 8 the line's total with tax.
        QVERIFY(t.db().select(QStringLiteral("select wz_code, wz_num, wz_price, tax_rate, remark, store, wz_money, tax_money, all_money "
                                             "from in_all where code=? order by wz_code"),
                              {first}, &lines));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].value(0).toString(), QStringLiteral("G1"));
        QCOMPARE(lines[0].value(1).toDouble(), 10.0);
        QCOMPARE(lines[0].value(2).toDouble(), 2.4);
        // The rate is stored as a percentage, not as a fraction: 24 x 17 / 100 = 4.08.
        QCOMPARE(lines[0].value(3).toDouble(), 17.0);
        QCOMPARE(lines[0].value(4).toString(), QStringLiteral("首批"));
        QCOMPARE(lines[0].value(5).toString(), QStringLiteral("总仓"));
        QCOMPARE(lines[0].value(8).toDouble(), 28.08);
        QCOMPARE(lines[1].value(0).toString(), QStringLiteral("G2"));
        QCOMPARE(lines[1].value(1).toDouble(), 4.0);
        QCOMPARE(lines[1].value(8).toDouble(), 4.88);
        QCOMPARE(stock(t, QStringLiteral("G1")), 10.0);
        QCOMPARE(stock(t, QStringLiteral("G2")), 4.0);

        // The stored bill on screen, read-only, with the next number proposed.
        QCOMPARE(f.bill().loadedNumber(), first);
        QCOMPARE(f.CodeEdit->text(), TgrobalsForm::codenext(first));
        // The saved lines stay in the grid here, whereas the industrial form empties it after a
        // save.
        QCOMPARE(f.linesModel()->rowCount(), 2);
        for (QPushButton* b : {f.okBitBtn, f.addBitBtn, f.deleteBitBtn, f.writeBitBtn, f.deleteBitBtn1, f.in_bomBitBtn, f.in_dataBitBtn})
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
        QVERIFY(f.appendBitBtn->isEnabled());
        // The controls are of different classes, so the list's type has to be spelled out; it
        // could not be deduced from the mixed pointers.
        for (QWidget* w : std::initializer_list<QWidget*>{f.departmentBox, f.name1Box, f.storeBox, f.ExplainEdit, f.orderBox,
                                                          f.txm_codeEdit, f.partnerBitBtn})
            QVERIFY(!w->isEnabled());
        for (int c = 0; c < f.linesModel()->columnCount(); ++c)
            QVERIFY(!(f.linesModel()->flags(f.linesModel()->index(0, c)) & Qt::ItemIsEditable));
        QVERIFY(!typeCell(f, 0, QStringLiteral("wz_num"), QStringLiteral("99")));
        QTest::keyClick(&f, Qt::Key_Escape);
        // The handler is called directly because a click on the disabled button would do nothing.
        // The count staying at 2 shows that the handler itself declines a stored bill.
        f.writeBitBtnClick();
        QCOMPARE(editor.shown, 2);
        QCOMPARE(f.linesModel()->rowCount(), 2);
        // 10 + 4 = 14, so neither the 99 nor the calls above reached the database.
        QCOMPARE(t.scalar(QStringLiteral("select sum(wz_num) from in_all")).toDouble(), 14.0);

        // Printing and exporting the stored bill write nothing.
        QVariantMap printed;
        {
            plat::FormStandIn a4(QStringLiteral("TinprintForm"), [&](const QVariantMap& args) {
                printed = args;
                return 1;
            });
            QCOMPARE(f.PopupMenu1->actions().size(), 3);
            f.PopupMenu1->actions().first()->trigger();
        }
        QCOMPARE(printed.value(QStringLiteral("code")).toString(), first);
        const QString csv = t.dir() + QStringLiteral("/bill.csv");
        t.dialogs().reset();
        // The answers are queued before the export starts: first the path for the save dialog,
        // then the closing message. allMet() fails if one of them was not asked for.
        t.dialogs().expectSaveFile(csv).expect(QStringLiteral("数据导出完毕"));
        f.out_dataBitBtnClick();
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QVERIFY(QFileInfo(csv).size() > 0);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_name")).toInt(), 1);

        // "增加一张单": the next bill, editable again.
        f.appendBitBtnClick();
        QVERIFY(f.okBitBtn->isEnabled());
        QVERIFY(f.departmentBox->isEnabled());
        // The number is the one already proposed after the save: starting a bill stores nothing,
        // so it does not move on by one more.
        QCOMPARE(f.CodeEdit->text(), TgrobalsForm::codenext(first));
        QCOMPARE(f.linesModel()->rowCount(), 0);
        f.FormClose();
    }

    void aQueryOnlyOperatorBrowses()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        ScriptedLineEditor editor;
        // The rights row gives this operator only 查询 for the menu entry in. It is in place before
        // the operator is set and the form is made.
        QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values ('1', '王五', 'x', 'in', '查询')")));
        t.g().setOperator(QStringLiteral("王五"));
        registerStockInForms(t.g());
        TinForm f(t.g());
        f.FormActivate();
        for (QPushButton* b : {f.okBitBtn, f.addBitBtn, f.deleteBitBtn, f.writeBitBtn, f.deleteBitBtn1, f.appendBitBtn})
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
        // Moving between bills, printing, searching and refreshing change no data and stay open to
        // this operator.
        for (QPushButton* b : {f.firstBitBtn, f.nextBitBtn, f.printBitBtn, f.seek_cxBitBtn, f.refreshBitBtn})
            QVERIFY(b->isEnabled());
        QVERIFY(!(f.linesModel()->flags(f.linesModel()->index(0, 0)) & Qt::ItemIsEditable));
        // The picker's answer must not reach the grid either: the blank row keeps its empty code,
        // although the disabled buttons alone would not prove that.
        pickGoods(f, {QStringLiteral("G1")});
        QCOMPARE(cell(f, 0, QStringLiteral("wz_code")), QString());
    }
};

// The tests need real widgets, so main() comes from the macro that creates the application object;
// the moc include serves the Q_OBJECT class defined above.
QTEST_MAIN(TestStockInForm)
#include "tst_stockin_form.moc"
