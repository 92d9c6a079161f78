// The purchase return without a window: the tax-inclusive amount of a line
// on every way in, the stock test of the save and of a print's save, the
// checks and their order, the "gfdm" numbers, the import of a stock-in bill
// and the supplier boxes, and a stored return that "删除本单" leaves alone.
#include "core/grobals.h"
#include "core/messages.h"
#include "core/money.h"
#include "masterdata/picker.h"
#include "platform/forms.h"
#include "platform/print/output.h"
#include "bills/line_editor.h"
#include "purchasing/togf_bill.h"
#include "purchasing/ui/ctogf.h"
#include "bill_fixture.h"

#include <QtTest>

using togf::PurchaseReturnBill;
using namespace ptest;

namespace {

// The number a first return of 采购部 gets in an empty database. Tests that save one return and then
// need a taken number use it again.
const QString kFirst = QStringLiteral("gfdmCG-2612140001");

// The text the stock test shows for one goods, with its code in the middle. It must match the
// program's message character for character, the half-width comma included.
QString shortage(const QString& goods) { return QStringLiteral("代码") + goods + QStringLiteral("数量超出库存,不能存盘"); }

// The common starting point of the tests. Many expected figures further down are worked out from
// these rows, so a changed price, rate or stock here changes results there.
void seed(TestDb& t)
{
    MasterData m = billForms();
    // G3 has a tax rate of 0 and gets no stock row below, so it serves as the goods that was never
    // in stock.
    m.goods = {{"G1", "螺丝", "M6", "个", 2.5, 17}, {"G2", "螺母", "M8", "个", 1.25, 17}, {"G3", "垫片", "D8", "片", 0.5, 0}};
    // A department with an empty short code. Its return numbers carry no letters and no dash after
    // the prefix.
    m.departments << Department{"仓储部", ""};
    m.staff << Person{"李四", "仓储部"};
    m.suppliers = {{"C00001", "华南五金", "广州市天河路1号", "020-1111", "020-2222", "王经理"}, {"C00002", "华北机电", "", "", "", ""}};
    QVERIFY(ptest::seed(t, m));
    // G1 has 10 and G2 has 100. The small figure is the one the stock tests go beyond; the large
    // one leaves room for tests that only need a save to succeed.
    QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('G1', '总仓', 10), ('G2', '总仓', 100)")));
    // Stock-in bills: two of the first supplier, one of the second.
    QVERIFY(t.exec(QStringLiteral("insert into in_name (code, date1, gfdm, department) values "
                                  "('IN-1', ?, 'C00001', '采购部'), ('IN-2', ?, 'C00001', '采购部'), ('IN-3', ?, 'C00002', '采购部')"),
                   {kDay, kDay, kDay}));
    // The amounts here are before tax: 10 × 2 = 20 and 2 × 2.5 = 5. A return must work out 23.4
    // and 5.85 for the same lines. G2 stands before G1 on purpose of order checks, and IN-2 gets
    // no lines at all.
    QVERIFY(t.exec(QStringLiteral("insert into in_all (code, date1, store, wz_code, wz_num, wz_price, tax_rate, wz_money, remark) values "
                                  "('IN-1', ?, '总仓', 'G2', 10, 2, 17, 20, '破损'), ('IN-1', ?, '总仓', 'G1', 2, 2.5, 17, 5, null), "
                                  "('IN-3', ?, '总仓', 'G1', 1, 2.5, 17, 2.5, null)"),
                   {kDay, kDay, kDay}));
}

// A goods taken with the goods picker on the grid's blank line (or a new
// one), then its quantity, price and tax rate typed into the grid.
QString gridLine(PurchaseReturnBill& f, const QString& goods, const QVariant& num, const QVariant& price = QVariant(),
                 const QVariant& rate = QVariant())
{
    f.setCurrentLine(f.blankLine());
    pickGoods(f, {goods});
    // The key is read after the pick, not before, because the goods may have landed on a new line
    // instead of the one made current above.
    const QString key = f.currentLine();
    typeNumbers(f, key, num, price, rate);
    return key;
}

}  // namespace

// Qt Test runs each private slot as a test, once for each row of the slot with the same name and
// "_data". Every test makes its own TestDb and seeds it, so none relies on what another one
// stored.
class TestTogfBill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        // The form registry is shared by the whole process, while the registration in the stock
        // test is made with the globals of a TestDb local to that test. Qt Test calls cleanup
        // after every row, a failed one too, so no registration is carried into the next.
        for (const char* form : {"TtogfForm", "Ttogf_inForm", "TtogfprintForm", "Ttogfprint1Form"})
            plat::forms().remove(QString::fromLatin1(form));
    }

    // ---- money ------------------------------------------------------------------------------
    void lineAmountIncludesTheTax_data()
    {
        QTest::addColumn<QString>("path");  // grid, editor, import
        QTest::addColumn<double>("num");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("rate");  // as typed; empty: none
        QTest::addColumn<double>("money");
        // 3 × 1.25 = 3.75, and 3.75 × 1.17 = 4.3875, which rounds to 4.39. The editor row has the
        // same figures, so both ways in must agree.
        QTest::newRow("grid: 3 × 1.25 at 17%") << "grid" << 3.0 << 1.25 << "17" << 4.39;
        QTest::newRow("editor: 3 × 1.25 at 17%") << "editor" << 3.0 << 1.25 << "17" << 4.39;
        // 10 × 2 × 1.17 = 23.4. The stock-in line holds 20, so this row fails if the import copies
        // the amount instead of working it out.
        QTest::newRow("import: 10 × 2 at 17%, not the stock-in's 20") << "import" << 10.0 << 2.0 << "17" << 23.4;
        QTest::newRow("grid: rate 0") << "grid" << 3.0 << 1.25 << "0" << 3.75;
        // A missing rate counts as 0: the amount is the plain 3 × 1.25 = 3.75, although the goods
        // record of G2 has 17.
        QTest::newRow("grid: no rate") << "grid" << 3.0 << 1.25 << "" << 3.75;
        QTest::newRow("editor: no rate") << "editor" << 3.0 << 1.25 << "" << 3.75;
        QTest::newRow("import: no rate") << "import" << 3.0 << 1.25 << "" << 3.75;
        // 0.125 lies exactly between 0.12 and 0.13 and goes to the even cent, 0.12. Rounding
        // halves up would give 0.13.
        QTest::newRow("grid: half a cent down to the even cent") << "grid" << 1.0 << 0.125 << "0" << 0.12;
        // 1 × 1.25 × 1.10 = 1.375 goes to 1.38, because 8 is even. Cutting off the third decimal
        // would give 1.37, so together with the row above this pins down half-to-even rounding.
        QTest::newRow("editor: half a cent up to the even cent") << "editor" << 1.0 << 1.25 << "10" << 1.38;
        QTest::newRow("import: half a cent") << "import" << 1.0 << 0.125 << "0" << 0.12;
    }
    void lineAmountIncludesTheTax()
    {
        QFETCH(QString, path);
        QFETCH(double, num);
        QFETCH(double, price);
        QFETCH(QString, rate);
        QFETCH(double, money);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        // An invalid QVariant is bound as SQL NULL, so in the import rows "no rate" is a stock-in
        // line whose tax_rate is null, not 0.
        const QVariant rateValue = rate.isEmpty() ? QVariant() : QVariant(rate.toDouble());
        PurchaseReturnBill f(t.g());
        open(t, f);
        fillHeader(f);
        QString key;
        if (path == u"grid") {
            // The rate is passed as the typed text. In the "no rate" row that is an empty string,
            // which has to end up as no tax.
            key = gridLine(f, QStringLiteral("G2"), num, price, rate);
        } else if (path == u"editor") {
            // The editor is driven without its window: each box is set first and its change
            // handler called after it, in the order typing would do it. The goods code comes
            // before the numbers, so the figures of the row are the last ones entered.
            billform::LineEditor e(f);
            e.FormActivate();
            e.setBox(QStringLiteral("wz_code"), QStringLiteral("G2"));
            e.wz_codeEditChange();
            for (const auto& [column, text] : {std::pair{QStringLiteral("wz_num"), QString::number(num)},
                                               std::pair{QStringLiteral("wz_price"), QString::number(price)},
                                               std::pair{QStringLiteral("tax_rate"), rate}}) {
                e.setBox(column, text);
                // Each change must be accepted, the empty tax rate of the "no rate" row included.
                QVERIFY(e.numberEditChange(column));
            }
            // The amount has to be right in the editor already, before the line is confirmed and
            // reaches the bill.
            QCOMPARE(e.box(QStringLiteral("wz_money")), money::numberText(money));
            QVERIFY(e.okBitBtnClick());
            key = e.target();
        } else {
            // A stock-in bill whose line holds its amount before tax.
            QVERIFY(t.exec(QStringLiteral("insert into in_name (code, date1, gfdm) values ('IN-M', ?, 'C00001')"), {kDay}));
            // wz_money is stored as num × price without the tax, for example 20 for the 10 × 2
            // row.
            QVERIFY(t.exec(QStringLiteral("insert into in_all (code, wz_code, wz_num, wz_price, tax_rate, wz_money) values "
                                          "('IN-M', 'G2', ?, ?, ?, ?)"),
                           {num, price, rateValue, num * price}));
            QVERIFY(f.in_codeBoxChange(QStringLiteral("IN-M")));
            // The bill has a single line, and the import leaves it as the current one.
            key = f.currentLine();
        }
        QCOMPARE(lineOf(f, key).value(QStringLiteral("wz_money")).toDouble(), money);
        // The return has one line, so its total equals the amount of that line. The total is kept
        // as text and is compared in the same number format.
        QCOMPARE(f.header().total, money::numberText(money));

        t.dialogs().reset();
        QVERIFY2(f.okBitBtnClick(), qPrintable(shown(t)));
        QCOMPARE(t.scalar(QStringLiteral("select wz_money from togf_all")).toDouble(), money);
        QCOMPARE(t.scalar(QStringLiteral("select tax_rate from togf_all")).toDouble(), rate.toDouble());
        QCOMPARE(t.scalar(QStringLiteral("select all_money from togf_name")).toDouble(), money);
    }

    void retypingAnImportedQuantityRecomputesTheAmount()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        PurchaseReturnBill f(t.g());
        open(t, f);
        fillHeader(f);
        QVERIFY(f.in_codeBoxChange(QStringLiteral("IN-1")));
        // "a2" holds the key by which setCell and lineOf find a line.
        const QString key = f.lines().first().value(QStringLiteral("a2")).toString();
        QVERIFY(f.setCell(key, QStringLiteral("wz_num"), 4));
        // 4 × 2 × 1.17 = 9.36. An imported line is worked out anew on a change just like a typed
        // one; the old amount was 23.4.
        QCOMPARE(lineOf(f, key).value(QStringLiteral("wz_money")).toDouble(), 9.36);
        // 9.36 and 2 × 2.5 × 1.17.
        QCOMPARE(f.header().total, QStringLiteral("15.21"));
    }

    // ---- stock ------------------------------------------------------------------------------
    void stockTestOfTheSave_data()
    {
        // Lines: "G1 4" picked then quantity typed; "typed:G1 5" a goods code
        // typed into the grid; "- 3" a quantity without goods.
        QTest::addColumn<QStringList>("lines");
        // The setting matters for the save a print makes, not for 存盘. The rows below run the same
        // 11 of G1 through both with each value.
        QTest::addColumn<QString>("setting");  // can_out: "Y", "N", empty: no row
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<double>("stockG1");
        QTest::addColumn<int>("storedLines");
        const QStringList none;
        const QStringList g1 = {shortage(QStringLiteral("G1"))};
        QTest::newRow("存盘 within stock") << QStringList{"G1 4"} << "" << false << true << none << 6.0 << 1;
        // Taking exactly what is there is allowed and leaves 0; only a quantity above the stock is
        // refused.
        QTest::newRow("存盘 all there is") << QStringList{"G1 10"} << "" << false << true << none << 0.0 << 1;
        // These three rows differ only in the setting and all end in a refusal, so 存盘 does not let
        // "Y" overrule the stock test.
        QTest::newRow("存盘 beyond stock, setting Y") << QStringList{"G1 11"} << "Y" << false << false << g1 << 10.0 << 0;
        QTest::newRow("存盘 beyond stock, setting N") << QStringList{"G1 11"} << "N" << false << false << g1 << 10.0 << 0;
        QTest::newRow("存盘 beyond stock, no setting") << QStringList{"G1 11"} << "" << false << false << g1 << 10.0 << 0;
        // One piece of G3 is refused because the goods has no row in kc_name_all. The stock of G1
        // stays at 10.
        QTest::newRow("no stock row counts as none")
            << QStringList{"G3 1"} << "Y" << false << false << QStringList{shortage(QStringLiteral("G3"))} << 10.0 << 0;
        // Either line alone would fit into the 10 in stock, but 6 + 5 = 11 does not. The
        // quantities must be added up for each goods before they are compared, and the message
        // appears once.
        QTest::newRow("one goods over two lines") << QStringList{"G1 6", "typed:G1 5"} << "" << false << false << g1 << 10.0 << 0;
        // A line with quantity 0 and a line without goods do not block the save and are not
        // stored, so only the G1 line is counted.
        QTest::newRow("lines without quantity or goods")
            << QStringList{"G1 4", "G2 0", "- 3"} << "" << false << true << none << 6.0 << 1;
        // The save of a print may take the stock below zero: 10 − 11 = −1. A missing setting
        // behaves like "Y"; only "N" brings the stock test in.
        QTest::newRow("print, setting Y: saved beyond stock") << QStringList{"G1 11"} << "Y" << true << true << none << -1.0 << 1;
        QTest::newRow("print, no setting: saved beyond stock") << QStringList{"G1 11"} << "" << true << true << none << -1.0 << 1;
        QTest::newRow("print, setting N: refused, printed unsaved") << QStringList{"G1 11"} << "N" << true << false << g1 << 10.0 << 0;
        QTest::newRow("print, setting N, within stock") << QStringList{"G1 4"} << "N" << true << true << none << 6.0 << 1;
    }
    void stockTestOfTheSave()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, setting);
        QFETCH(bool, print);
        QFETCH(bool, saved);
        QFETCH(double, stockG1);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        if (!setting.isEmpty())
            QVERIFY(t.exec(QStringLiteral("insert into function_limited (function1, yes1) values ('can_out', ?)"), {setting}));
        // printBill below opens its form by name, so the forms have to be registered first.
        registerPurchaseReturnForms(t.g());
        PurchaseReturnBill f(t.g());
        open(t, f);
        fillHeader(f);
        for (const QString& l : lines) {
            // The first part says how the line is entered, the second is the quantity as text.
            const QStringList p = l.split(u' ');
            if (p[0] == u"-") {
                QString key;
                QVERIFY(f.insertBlankLine(&key));
                QVERIFY(f.setCell(key, QStringLiteral("wz_num"), p[1]));
            } else if (p[0].startsWith(u"typed:")) {
                QString key;
                QVERIFY(f.insertBlankLine(&key));
                // mid(6) drops the six characters of "typed:" and leaves the goods code.
                QVERIFY(f.setCell(key, QStringLiteral("wz_code"), p[0].mid(6)));
                QVERIFY(f.setCell(key, QStringLiteral("wz_num"), p[1]));
            } else {
                gridLine(f, p[0], p[1]);
            }
        }
        // Kept before the save, because after a successful one the header already shows the next
        // number.
        const QString number = f.header().number;
        QCOMPARE(number, kFirst);
        t.dialogs().reset();
        // Collects the print jobs in memory, so the pages can be read and nothing reaches a
        // printer.
        plat::print::RecordingPrintOutput out;
        plat::print::PrintOutputScope scope(&out);
        if (print) {
            // The bill is previewed whether or not its save went through.
            QVERIFY(f.printBill(QStringLiteral("TtogfprintForm")));
            QCOMPARE(out.jobs().size(), 1);
            const QString text = out.last().doc.pages.first().texts().join(u' ');
            // The printed page must carry the number of this return, even when the save has moved
            // the header on to the next one, and the name of G1.
            QVERIFY2(text.contains(number) && text.contains(QStringLiteral("螺丝")), qPrintable(text));
        } else {
            QCOMPARE(f.okBitBtnClick(), saved);
        }
        QTEST(t.dialogs().shownTexts(), "messages");
        QCOMPARE(count(t, QStringLiteral("togf_name")), saved ? 1 : 0);
        QTEST(count(t, QStringLiteral("togf_all")), "storedLines");
        QCOMPARE(stock(t, QStringLiteral("G1")), stockG1);
        QCOMPARE(stock(t, QStringLiteral("G2")), 100.0);
        // Still the two seeded rows: neither a refused goods without stock nor a line without
        // goods may add one.
        QCOMPARE(count(t, QStringLiteral("kc_name_all")), 2);
        // Saved: shown as stored.  Refused: still on screen to be mended.
        QCOMPARE(f.state() == PurchaseReturnBill::State::Stored, saved);
        // A refused bill keeps its number and can be saved again after it is corrected.
        if (!saved) {
            QVERIFY(f.okEnabled());
            QCOMPARE(f.header().number, number);
        }
    }

    // ---- checks and numbers -----------------------------------------------------------------
    void checksInOrder_data()
    {
        QTest::addColumn<QVariantMap>("change");  // header column -> text; "lines": "none"
        QTest::addColumn<QStringList>("messages");
        const QString shortNo = QStringLiteral("退货退款单号长度必须大于4位");
        const QString tail = QStringLiteral("退货退款单号最后4位必须为数字");
        QTest::newRow("complete") << QVariantMap() << QStringList();
        QTest::newRow("stored number") << columns({{"code", kFirst}}) << QStringList{QStringLiteral("此退货退款单号已经存在，不能存盘")};
        // Department and handler are both missing, yet only the department is reported, so the
        // first gap among them hides the next. The checks of the number still run and add their
        // own messages.
        QTest::newRow("no department or handler, three letters")
            << columns({{"department", QString()}, {"name1", QString()}, {"code", QStringLiteral("abc")}})
            << QStringList{QStringLiteral("部门不能为空"), shortNo, tail};
        // "123" is too short but all digits, so the message about the last four characters does
        // not come.
        QTest::newRow("no department or handler, three digits")
            << columns({{"department", QString()}, {"name1", QString()}, {"code", QStringLiteral("123")}})
            << QStringList{QStringLiteral("部门不能为空"), shortNo};
        QTest::newRow("handler") << columns({{"name1", QString()}}) << QStringList{QStringLiteral("经手人不能为空")};
        QTest::newRow("supplier") << columns({{"gfdm", QString()}}) << QStringList{QStringLiteral("供货单位不能为空")};
        // An empty number fails all three checks of the number at once, in this order.
        QTest::newRow("number") << columns({{"code", QString()}}) << QStringList{QStringLiteral("退货退款单号不能为空"), shortNo, tail};
        QTest::newRow("warehouse") << columns({{"store", QString()}}) << QStringList{QStringLiteral("储存仓库不能为空")};
        // The length is counted in bytes with two for a Chinese character: 41 × 2 = 82 is over the
        // limit of 80, while the 40 characters of the next row but none more just fit. The
        // warehouse is reported before the explain text.
        QTest::newRow("warehouse and an explain of 82 bytes")
            << columns({{"store", QString()}, {"explain", QString(41, QChar(0x4E2D))}})
            << QStringList{QStringLiteral("储存仓库不能为空"), QStringLiteral("说明超过80个字符，不能存盘")};
        QTest::newRow("explain of 80 bytes") << columns({{"explain", QString(40, QChar(0x4E2D))}}) << QStringList();
        QTest::newRow("nothing to save") << columns({{"lines", QStringLiteral("none")}}) << QStringList{QStringLiteral("没有数据,不能存盘")};
    }
    void checksInOrder()
    {
        QFETCH(QVariantMap, change);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        PurchaseReturnBill f(t.g());
        open(t, f);
        fillHeader(f);
        // A first return is saved so that its number is taken for the "stored number" row. It also
        // brings the stock of G2 from 100 to 99.
        gridLine(f, QStringLiteral("G2"), 1);
        QVERIFY(f.okBitBtnClick());

        f.appendBitBtnClick();
        fillHeader(f);
        // Set by hand to a free, valid number, so that a row fails only through its own change.
        f.header().number = QStringLiteral("gfdmCG-2612140002");
        if (change.value(QStringLiteral("lines")).toString() != u"none")
            gridLine(f, QStringLiteral("G2"), 1);
        PTEST_VERIFY(expectChecks(f, change, messages));
        const bool saved = messages.isEmpty();
        QCOMPARE(count(t, QStringLiteral("togf_name")), saved ? 2 : 1);
        // 98 when the second return went through as well, 99 when it was refused: a refusal must
        // not touch the stock.
        QCOMPARE(stock(t, QStringLiteral("G2")), saved ? 98.0 : 99.0);
    }

    void numbersCarryThePrefix_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("next");
        // The short code appears in capitals, followed by a dash. The last four digits count up
        // from 0001.
        QTest::newRow("short code cg") << "采购部" << kFirst << "gfdmCG-2612140002";
        QTest::newRow("no short code") << "仓储部" << "gfdm2612140001" << "gfdm2612140002";
    }
    void numbersCarryThePrefix()
    {
        QFETCH(QString, department);
        QFETCH(QString, first);
        QFETCH(QString, next);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        PurchaseReturnBill f(t.g());
        open(t, f);
        fillHeader(f, {.department = department});
        // The number already follows from the department chosen in the header; no line or save is
        // needed for it.
        QCOMPARE(f.header().number, first);
        gridLine(f, QStringLiteral("G2"), 1);
        QVERIFY(f.okBitBtnClick());
        QCOMPARE(f.lastSave().number, first);
        // The saved return on screen; the next number proposed.
        QCOMPARE(f.loadedNumber(), first);
        // Two numbers are held side by side after a save: the one of the return on screen and the
        // one proposed for the next.
        QCOMPARE(f.header().number, next);
        f.appendBitBtnClick();
        // Starting the new return uses the number already proposed and does not skip to 0003.
        QCOMPARE(f.header().number, next);
        // The header is not filled again: the department and the other fields carry over from the
        // saved return, which the last check confirms for the department.
        gridLine(f, QStringLiteral("G2"), 1);
        QVERIFY(f.okBitBtnClick());
        QCOMPARE(f.lastSave().number, next);
        QCOMPARE(t.scalar(QStringLiteral("select department from togf_name where code=?"), {next}).toString(), department);
    }

    // ---- import of a stock-in bill ------------------------------------------------------------
    void importFromAStockInBill()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        PurchaseReturnBill f(t.g());
        open(t, f);
        fillHeader(f);
        // A line that is not in the stock-in bill, to show that the import replaces the lines and
        // does not add to them.
        gridLine(f, QStringLiteral("G3"), 1);

        // Entering lists the supplier's stock-in bills.
        QStringList numbers;
        QVERIFY(f.in_codeBoxEnter(&numbers));
        QCOMPARE(numbers, (QStringList{QStringLiteral("IN-1"), QStringLiteral("IN-2")}));
        // Listing the bills alone does not link the return to one.
        QCOMPARE(f.inCode(), QString());

        // Chosen (as typed, letter case aside): its lines replace the lines on screen.
        QVERIFY(f.in_codeBoxChange(QStringLiteral("in-1")));
        QCOMPARE(f.inCode(), QStringLiteral("IN-1"));
        // The lines keep the order of the stock-in bill, G2 before G1, and the G3 line is gone.
        QCOMPARE(goodsOf(f), (QStringList{QStringLiteral("G2"), QStringLiteral("G1")}));
        const QList<billform::Line> ls = f.lines();
        // The seeded stock-in line has only the goods code; name and type are looked up from the
        // goods.
        QCOMPARE(ls[0].value(QStringLiteral("wz_name")).toString(), QStringLiteral("螺母"));
        QCOMPARE(ls[0].value(QStringLiteral("wz_type")).toString(), QStringLiteral("M8"));
        QCOMPARE(ls[0].value(QStringLiteral("wz_num")).toDouble(), 10.0);
        QCOMPARE(ls[0].value(QStringLiteral("wz_price")).toDouble(), 2.0);
        QCOMPARE(ls[0].value(QStringLiteral("remark")).toString(), QStringLiteral("破损"));
        QCOMPARE(ls[1].value(QStringLiteral("wz_money")).toDouble(), 5.85);
        // 10 × 2 × 1.17 + 2 × 2.5 × 1.17 = 23.4 + 5.85 = 29.25.
        QCOMPARE(f.header().total, QStringLiteral("29.25"));

        // Entering again keeps the link; a stock-in without lines leaves a blank line.
        QVERIFY(f.in_codeBoxEnter(&numbers));
        QCOMPARE(f.inCode(), QStringLiteral("IN-1"));

        QVERIFY(f.okBitBtnClick());
        QCOMPARE(t.scalar(QStringLiteral("select in_code from togf_name")).toString(), QStringLiteral("IN-1"));
        QCOMPARE(count(t, QStringLiteral("togf_all")), 2);
        // 100 − 10 = 90 for G2, and 10 − 2 = 8 for G1 below.
        QCOMPARE(stock(t, QStringLiteral("G2")), 90.0);
        QCOMPARE(stock(t, QStringLiteral("G1")), 8.0);
        // The stock-in bill stays as it was.
        QCOMPARE(t.scalar(QStringLiteral("select sum(wz_num) from in_all where code='IN-1'")).toDouble(), 12.0);

        // The stored return shows its stock-in bill again and takes no import.
        QCOMPARE(f.state(), PurchaseReturnBill::State::Stored);
        // Loads the return back from the database, so the checks that follow see what was stored
        // and not what was left on screen.
        f.firstBitBtnClick();
        QCOMPARE(f.loadedNumber(), kFirst);
        QCOMPARE(f.inCode(), QStringLiteral("IN-1"));
        QCOMPARE(f.lines().first().value(QStringLiteral("wz_money")).toDouble(), 23.4);
        QVERIFY(!f.in_codeBoxEnter(&numbers));
        QVERIFY(!f.in_codeBoxChange(QStringLiteral("IN-2")));
        QCOMPARE(goodsOf(f), (QStringList{QStringLiteral("G2"), QStringLiteral("G1")}));

        // A new return: a stock-in bill without lines leaves one blank line.
        f.appendBitBtnClick();
        // The supplier carried over from the saved return is enough for this import. Even without
        // lines to bring in, the bill is linked.
        QVERIFY(f.in_codeBoxChange(QStringLiteral("IN-2")));
        QCOMPARE(goodsOf(f), QStringList{QString()});
        QCOMPARE(f.inCode(), QStringLiteral("IN-2"));
    }

    void importRefused_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("supplier");  // the supplier's code when choosing
        QTest::addColumn<QString>("message");
        QTest::newRow("another supplier's bill") << "IN-3" << "C00001" << "该进仓单不属于此供货单位，不能导入";
        QTest::newRow("no stock-in bill") << "IN-9" << "C00001" << "没有此进仓单，不能导入";
        QTest::newRow("no supplier chosen") << "IN-1" << "" << "请先选择供货单位";
    }
    void importRefused()
    {
        QFETCH(QString, number);
        QFETCH(QString, supplier);
        QFETCH(QString, message);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        PurchaseReturnBill f(t.g());
        open(t, f);
        fillHeader(f);
        QVERIFY(f.in_codeBoxChange(QStringLiteral("IN-1")));
        const QString key = f.lines().first().value(QStringLiteral("a2")).toString();
        // The quantity differs from the stock-in's 2 or 10 now, so an import that quietly ran
        // again would show up in the comparison of the lines.
        QVERIFY(f.setCell(key, QStringLiteral("wz_num"), 3));
        const QList<billform::Line> before = f.lines();
        // Written straight into the header, past the supplier boxes, so that the import itself has
        // to notice the supplier.
        f.header().partnerCode = supplier;
        f.header().partner = supplier.isEmpty() ? QString() : QStringLiteral("华南五金");
        t.dialogs().reset();
        QVERIFY(!f.in_codeBoxChange(number));
        QCOMPARE(t.dialogs().shownTexts(), QStringList{message});
        // Nothing changed: the lines as they were, the link to the supplier's bill.
        QCOMPARE(f.lines(), before);
        // Without a supplier the link goes as well, since a linked bill belongs to one; in the
        // other rows the earlier IN-1 stays.
        QCOMPARE(f.inCode(), supplier.isEmpty() ? QString() : QStringLiteral("IN-1"));
    }

    void supplierBoxes_data()
    {
        QTest::addColumn<QString>("how");   // picker, code
        QTest::addColumn<QString>("code");  // handed back / typed
        QTest::addColumn<QString>("supplier");
        // The link survives only if the supplier stays the same; a stock-in bill of one supplier
        // must not stay linked to a return to another.
        QTest::addColumn<QString>("inCode");
        QTest::newRow("picker: another supplier") << "picker" << "C00002" << "华北机电" << "";
        QTest::newRow("picker: the same supplier") << "picker" << "C00001" << "华南五金" << "IN-1";
        QTest::newRow("code box: another supplier") << "code" << "C00002" << "华北机电" << "";
        QTest::newRow("code box: letter case aside") << "code" << "c00002" << "华北机电" << "";
        QTest::newRow("code box: the same supplier") << "code" << "C00001" << "华南五金" << "IN-1";
        // An incomplete code, as it occurs while typing, matches nobody. The former supplier and
        // the link must both survive it.
        QTest::newRow("code box: no such supplier") << "code" << "C0000" << "华南五金" << "IN-1";
    }
    void supplierBoxes()
    {
        QFETCH(QString, how);
        QFETCH(QString, code);
        QFETCH(QString, supplier);
        QFETCH(QString, inCode);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        PurchaseReturnBill f(t.g());
        open(t, f);
        fillHeader(f);
        QVERIFY(f.in_codeBoxChange(QStringLiteral("IN-1")));
        if (how == u"picker") {
            pickSupplier(f, {code});
        } else {
            // The handler reports whether the code names a supplier. The expression is false only
            // for "C0000", where 华南五金 is expected but the code is not its own.
            QCOMPARE(f.gfdmEditChange(code), supplier != u"华南五金" || code == u"C00001");
        }
        QCOMPARE(f.header().partner, supplier);
        QCOMPARE(f.inCode(), inCode);
        // The lines stay; the header stores the supplier's code and the link.
        QCOMPARE(goodsOf(f), (QStringList{QStringLiteral("G2"), QStringLiteral("G1")}));
        QVERIFY(f.okBitBtnClick());
        // The code is stored as the supplier's record spells it, so "c00002" typed in ends up as
        // C00002.
        QCOMPARE(t.scalar(QStringLiteral("select gfdm from togf_name")).toString(),
                 supplier == u"华南五金" ? QStringLiteral("C00001") : QStringLiteral("C00002"));
        QCOMPARE(t.scalar(QStringLiteral("select in_code from togf_name")).toString(), inCode);
    }

    // ---- deleting -------------------------------------------------------------------------------
    void aStoredReturnIsNeverDeleted()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        PurchaseReturnBill f(t.g());
        open(t, f);
        fillHeader(f);
        gridLine(f, QStringLiteral("G1"), 4);
        QVERIFY(f.okBitBtnClick());
        // A new return under the stored number, typed in, then discarded.
        f.appendBitBtnClick();
        // The unsaved return now carries the number of the stored one. A delete that went by the
        // number on screen would hit the stored return.
        f.header().number = kFirst;
        gridLine(f, QStringLiteral("G2"), 1);
        t.dialogs().reset();
        // The question must come up and is answered with OK, so the stored return is not spared
        // just because the delete was cancelled.
        t.dialogs().expect(msg::confirmDelete(), plat::Ok);
        QVERIFY(f.deleteBitBtn1Click());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(count(t, QStringLiteral("togf_name")), 1);
        QCOMPARE(t.scalar(QStringLiteral("select wz_code from togf_all")).toString(), QStringLiteral("G1"));
        // 10 − 4 = 6: discarding the new return gives no stock back.
        QCOMPARE(stock(t, QStringLiteral("G1")), 6.0);
        // After the discard the screen returns to the stored return with its own G1 line.
        QCOMPARE(f.loadedNumber(), kFirst);
        QCOMPARE(goodsOf(f), QStringList{QStringLiteral("G1")});
    }
};

// The .moc file is included below because the class with Q_OBJECT is defined in this .cpp file and
// not in a header.
QTEST_MAIN(TestTogfBill)
#include "tst_togf_bill.moc"
