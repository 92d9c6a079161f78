// The stocktake bill's own rules: a gain raises and a loss lowers the
// warehouse's stock (below 0 too, whatever the stock-out setting), its
// checks in their order (a typed warehouse must be one of the warehouse
// list), lines without quantity not stored, its amounts and totals, and its
// two printouts, chosen by the kind on screen, printing only a saved bill.

#include "bill_fixture.h"
#include "inventory/check_bill.h"
#include "inventory/ui/ccheck.h"
#include "core/money.h"
#include "bills/ui/line_editor_form.h"
#include "pdf_text.h"
#include "waits.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace ptest;
using billform::BillForm;

namespace {

const QString kGain = QStringLiteral("盘赢");
const QString kLoss = QStringLiteral("盘亏");

// The bill forms' world, the own unit 本公司, the footer, and ten of G1 in 总仓.
void seedCheck(TestDb& t)
{
    MasterData m = billForms();
    m.ownUnit = QStringLiteral("本公司");
    m.footer = kFooter;
    QVERIFY(seed(t, m));
    QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('G1', '总仓', 10)")));
}

// A new bill of the kind on the test's day, its header filled.
void newBill(TestDb& t, BillForm& f, const QString& kind)
{
    open(t, f);
    if (kind != f.subKind()) {
        QVERIFY(f.switchSubKind(kind));
        f.header().date = kDay;
        f.DateTimePicker1Change();
    }
    f.appendBitBtnClick();
    fillHeader(f);
}

}  // namespace

class TestCheckBill : public QObject {
    Q_OBJECT
private slots:
    // ---- stock ----------------------------------------------------------------------------------
    void theKindMovesTheStock_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("stockG1");
        QTest::newRow("a gain raises") << kGain << "" << 3.0 << 13.0;
        QTest::newRow("a loss lowers") << kLoss << "" << 3.0 << 7.0;
        QTest::newRow("a loss below 0") << kLoss << "" << 12.0 << -2.0;
        QTest::newRow("a loss below 0, stock-out setting N") << kLoss << "N" << 12.0 << -2.0;
    }
    void theKindMovesTheStock()
    {
        QFETCH(QString, kind);
        QFETCH(QString, setting);
        QFETCH(double, quantity);
        TestDb t;
        TESTDB_VERIFY(t);
        seedCheck(t);
        if (!setting.isEmpty())
            QVERIFY(t.exec(QStringLiteral("insert into function_limited (function1, yes1) values ('can_out', ?)"), {setting}));
        BillForm f(t.g(), inventory::stocktake());
        newBill(t, f, kind);
        typeLine(f, QStringLiteral("G1"), quantity, 2);
        typeLine(f, QStringLiteral("G2"), 1, 1.22);
        t.dialogs().reset();
        QVERIFY2(f.okBitBtnClick(), qPrintable(shown(t)));
        QCOMPARE(shown(t), QString());
        QTEST(stock(t, QStringLiteral("G1")), "stockG1");
        QCOMPARE(stock(t, QStringLiteral("G2")), kind == kGain ? 1.0 : -1.0);
        const QString number = f.lastSave().number;
        QCOMPARE(t.scalar(QStringLiteral("select type1 from check_name where code=?"), {number}).toString(), kind);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from check_all where code=? and type1=? and store='总仓'"), {number, kind}).toInt(), 2);
    }

    // ---- checks -----------------------------------------------------------------------------------
    void checksInTheirOrder_data()
    {
        QTest::addColumn<QVariantMap>("change");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("nothing missing") << QVariantMap() << QStringList();
        QTest::newRow("no department: the chain stops, the rest runs")
            << columns({{"department", ""}, {"store", ""}, {"code", "1X"}})
            << QStringList{QStringLiteral("盘点部门空，不能存盘"), QStringLiteral("盘点单号长度必须大于4位"),
                           QStringLiteral("盘点单号最后4位必须为数字")};
        QTest::newRow("no warehouse") << columns({{"store", ""}, {"name1", ""}}) << QStringList{QStringLiteral("盘点仓库空，不能存盘")};
        QTest::newRow("a typed warehouse not in the list")
            << columns({{"store", QStringLiteral("外借仓")}}) << QStringList{QStringLiteral("盘点仓库不在仓库列表中，不能存盘")};
        QTest::newRow("no number")
            << columns({{"code", ""}})
            << QStringList{QStringLiteral("盘点单号空，不能存盘"), QStringLiteral("盘点单号长度必须大于4位"),
                           QStringLiteral("盘点单号最后4位必须为数字")};
        QTest::newRow("a gain's number for a loss")
            << columns({{"code", QStringLiteral("PD-2612140001")}, {"name1", ""}})
            << QStringList{QStringLiteral("此盘点单号已经存在，不能存盘")};
        QTest::newRow("no handler") << columns({{"name1", ""}}) << QStringList{QStringLiteral("经手人空，不能存盘")};
        QTest::newRow("explain of 81 bytes")
            << columns({{"explain", QString(40, QChar(u'盘')) + QStringLiteral("x")}})
            << QStringList{QStringLiteral("说明超过80个字符，不能存盘")};
        QTest::newRow("last four no digits")
            << columns({{"code", QStringLiteral("CG-2612140X01")}}) << QStringList{QStringLiteral("盘点单号最后4位必须为数字")};
    }
    void checksInTheirOrder()
    {
        QFETCH(QVariantMap, change);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        seedCheck(t);
        bill::Bill gain = enteredBill(QStringLiteral("PD-2612140001"), kDay, QStringLiteral("总仓"), {line(QStringLiteral("G1"), 1, 2)});
        gain.subKind = kGain;
        QVERIFY(storeBill(t.g(), inventory::stocktake(), gain));
        BillForm f(t.g(), inventory::stocktake());
        newBill(t, f, kLoss);
        typeLine(f, QStringLiteral("G1"), 2, 2);
        PTEST_VERIFY(expectChecks(f, change, messages));
        // A refusal writes nothing: no header, no line, no stock.
        QCOMPARE(count(t, QStringLiteral("check_name")), messages.isEmpty() ? 2 : 1);
        QCOMPARE(count(t, QStringLiteral("check_all")), messages.isEmpty() ? 2 : 1);
        QCOMPARE(stock(t, QStringLiteral("G1")), messages.isEmpty() ? 9.0 : 11.0);
        QCOMPARE(stock(t, QStringLiteral("G1"), QStringLiteral("外借仓")), 0.0);
    }

    // ---- lines and amounts ---------------------------------------------------------------------------
    // A scanned goods comes without quantity, and a line without quantity is
    // not stored.
    void aLineWithoutQuantityIsNotStored()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seedCheck(t);
        BillForm f(t.g(), inventory::stocktake());
        newBill(t, f, kGain);
        typeLine(f, QStringLiteral("G1"), 4, 2);
        QVERIFY(f.txm_codeEditReturn(QStringLiteral("G2")));
        QCOMPARE(goodsOf(f).filter(QStringLiteral("G")), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
        QVERIFY(lineOf(f, keyOf(f, QStringLiteral("G2"))).value(QStringLiteral("wz_num")).isNull());
        QVERIFY2(f.okBitBtnClick(), qPrintable(shown(t)));
        QCOMPARE(count(t, QStringLiteral("check_all")), 1);
        QCOMPARE(stock(t, QStringLiteral("G2")), 0.0);
    }

    void amountsAndTotals_data()
    {
        QTest::addColumn<QStringList>("lines");  // goods quantity price
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("quantity");
        QTest::newRow("whole") << QStringList{"G1 4 2.5"} << QStringList{"10"} << "10" << "4";
        QTest::newRow("price x quantity as it comes")
            << QStringList{"G1 3 1.005", "G2 0.5 0.333"} << QStringList{"3.015", "0.1665"} << "3.18" << "3.5";
        QTest::newRow("a quantity without price") << QStringList{"G1 2 -"} << QStringList{"0"} << "0" << "2";
    }
    void amountsAndTotals()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, amounts);
        TestDb t;
        TESTDB_VERIFY(t);
        seedCheck(t);
        BillForm f(t.g(), inventory::stocktake());
        newBill(t, f, kGain);
        for (const QString& l : lines) {
            const QStringList p = l.split(u' ');
            QString key = f.blankLine();
            if (key.isEmpty())
                QVERIFY(f.insertBlankLine(&key));
            QVERIFY(f.setCell(key, QStringLiteral("wz_code"), p[0]));
            QVERIFY(f.setCell(key, QStringLiteral("wz_num"), p[1]));
            QVERIFY(f.setCell(key, QStringLiteral("wz_price"), p[2] == u"-" ? QString() : p[2]));
        }
        QStringList shownAmounts;
        for (const billform::Line& l : f.lines())
            if (!l.value(QStringLiteral("wz_code")).toString().isEmpty())
                shownAmounts << money::numberText(l.value(QStringLiteral("wz_money")).toDouble());
        QCOMPARE(shownAmounts, amounts);
        QTEST(f.header().total, "total");
        QTEST(f.header().extra.value(QStringLiteral("all_num")).toString(), "quantity");
        // Saved, the bill shown carries its own totals.
        QVERIFY2(f.okBitBtnClick(), qPrintable(shown(t)));
        QCOMPARE(f.state(), BillForm::State::Stored);
        QTEST(f.header().total, "total");
        QTEST(f.header().extra.value(QStringLiteral("all_num")).toString(), "quantity");
    }

    // 编辑商品 opens Tcheck_inForm: a goods typed there brings its cost
    // price, the amount follows quantity x price, and the line comes onto
    // the bill with the totals.
    // The line editor prices the line and gives its amount to the cent
    // (halves to the even cent), which the bill keeps; a quantity typed into
    // the grid gives price x quantity again, unrounded.
    void theLineEditorPricesTheLine_data()
    {
        QTest::addColumn<QString>("price");  // typed over the goods' price; empty: 2.5 kept
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("amount");
        QTest::newRow("the goods' price") << "" << "3" << "7.5";
        QTest::newRow("3 x 1.235: half to the even cent") << "1.235" << "3" << "3.7";
        QTest::newRow("1 x 0.125: half to the even cent") << "0.125" << "1" << "0.12";
        QTest::newRow("1 x 2.3456") << "2.3456" << "1" << "2.35";
    }
    void theLineEditorPricesTheLine()
    {
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, amount);
        TestDb t;
        TESTDB_VERIFY(t);
        seedCheck(t);
        t.g().setOperator(kSuper);
        registerStocktakeForms(t.g());
        TcheckForm w(t.g());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, testwait::limitMs()));
        ScriptedLineEditor editor;
        editor.edit = [&](TlineEditorForm& d) {
            QVERIFY(!d.wz_priceEdit->isHidden());
            QVERIFY(d.tax_rateEdit->isHidden());
            QTest::keyClicks(d.wz_codeEdit, QStringLiteral("G1"));
            QCOMPARE(d.wz_priceEdit->text(), QStringLiteral("2.5"));
            if (!price.isEmpty()) {
                d.wz_priceEdit->selectAll();
                QTest::keyClicks(d.wz_priceEdit, price);
            }
            QTest::keyClicks(d.wz_numEdit, quantity);
            QCOMPARE(d.wz_moneyEdit->text(), amount);
            QTest::mouseClick(d.okBitBtn, Qt::LeftButton);
        };
        QTest::mouseClick(w.writeBitBtn, Qt::LeftButton);
        QCOMPARE(editor.shown, 1);
        QCOMPARE(cell(w, 0, QStringLiteral("wz_code")), QStringLiteral("G1"));
        QCOMPARE(cell(w, 0, QStringLiteral("wz_money")), amount);
        QCOMPARE(w.All_MoneyEdit->text(), amount);
        QCOMPARE(qobject_cast<QLineEdit*>(w.box(QStringLiteral("all_num")))->text(), quantity);
        // The totals summed again keep the editor's amount.
        QTest::mouseClick(w.addBitBtn, Qt::LeftButton);
        QCOMPARE(cell(w, 0, QStringLiteral("wz_money")), amount);
        QVERIFY(typeCell(w, 0, QStringLiteral("wz_num"), QStringLiteral("2")));
        const double each = price.isEmpty() ? 2.5 : price.toDouble();
        QCOMPARE(cell(w, 0, QStringLiteral("wz_money")), money::numberText(each * 2));
        w.close();
    }

    // ---- printouts -------------------------------------------------------------------------------------
    void printsTheKindShown_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("texts");
        const QStringList both = {QStringLiteral("盘点仓库:总仓"), QStringLiteral("盘点日期：2026-12-14"),
                                  QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                                  QStringLiteral("商品名称"), QStringLiteral("成本价"), QStringLiteral("螺丝"), QStringLiteral("数量合计：4"),
                                  QStringLiteral("合计金额：￥10元"), QStringLiteral("证明人：张三"), QStringLiteral("开单人："), kFooter};
        QTest::newRow("gain") << kGain << QStringLiteral("Tcheck_winprintForm")
                              << QStringList{QStringLiteral("本公司盘点盘赢单"), QStringLiteral("盘赢单号：CG-2612140001")} + both;
        QTest::newRow("loss") << kLoss << QStringLiteral("Tcheck_lossprintForm")
                              << QStringList{QStringLiteral("本公司盘点盘亏单"), QStringLiteral("盘亏单号：CG-2612140001")} + both;
    }
    void printsTheKindShown()
    {
        QFETCH(QString, kind);
        QFETCH(QString, form);
        QFETCH(QStringList, texts);
        TestDb t;
        TESTDB_VERIFY(t);
        seedCheck(t);
        registerStocktakeForms(t.g());
        BillForm f(t.g(), inventory::stocktake());
        newBill(t, f, kind);
        QCOMPARE(f.config().prints.value(0).form, form);
        typeLine(f, QStringLiteral("G1"), 4, 2.5);
        plat::print::RecordingPrintOutput out;
        plat::print::PrintOutputScope scope(&out);
        // A bill failing a check prints nothing and writes nothing.
        f.header().store = QStringLiteral("外借仓");
        t.dialogs().reset();
        QVERIFY(!f.printBill(form));
        QCOMPARE(shown(t), QStringLiteral("盘点仓库不在仓库列表中，不能存盘"));
        QVERIFY(out.jobs().isEmpty());
        QCOMPARE(count(t, QStringLiteral("check_name")), 0);
        QCOMPARE(count(t, QStringLiteral("kc_name_all")), 1);
        // A valid bill: stored once and printed; printed again, nothing written.
        f.header().store = QStringLiteral("总仓");
        t.dialogs().reset();
        QVERIFY2(f.printBill(form), qPrintable(shown(t)));
        QCOMPARE(out.jobs().size(), 1);
        const double after = stock(t, QStringLiteral("G1"));
        QCOMPARE(after, kind == kGain ? 14.0 : 6.0);
        QVERIFY(f.printBill(form));
        QCOMPARE(out.jobs().size(), 2);
        QCOMPARE(count(t, QStringLiteral("check_name")), 1);
        QCOMPARE(count(t, QStringLiteral("check_all")), 1);
        QCOMPARE(stock(t, QStringLiteral("G1")), after);
        const pdftext::Pdf pdf = pdftext::read(out.last().doc, QDir(t.dir()).filePath(QStringLiteral("check.pdf")));
        QVERIFY2(pdf.failure.isEmpty(), qPrintable(pdf.failure));
        for (const QString& text : texts)
            QVERIFY2(pdf.text.contains(pdftext::squeezed(text)), qPrintable(text + QStringLiteral(" not in ") + pdf.text));
        // The stored bill through the registry's print form.
        QCOMPARE(showPrintForm(form, QStringLiteral("CG-2612140001"), out), std::optional<int>(1));
        QVERIFY(out.last().doc.pages.first().texts().join(QString()).contains(QStringLiteral("合计金额")));
    }
};

QTEST_MAIN(TestCheckBill)
#include "tst_check_bill.moc"
