// The bill form on the stock-in bill, without a window: line money over the
// working table, the save's checks, rights, saving and the day list, the
// line tools (pickers, barcode, order and BOM import), the line editor,
// discarding a bill and printing.
#include "core/grobals.h"
#include "purchasing/buy1_bill.h"
#include "purchasing/stockin_bill.h"
#include "purchasing/togf_bill.h"
#include "sales/show_bill.h"
#include "sales/reshow_bill.h"
#include "sales/show_tie_bill.h"
#include "sales/show_xk_bill.h"
#include "sales/toxf_bill.h"
#include "core/menu.h"
#include "core/messages.h"
#include "core/money.h"
#include "masterdata/picker.h"
#include "platform/forms.h"
#include "platform/workdir.h"
#include "bills/billform.h"
#include "bills/line_editor.h"
#include "bill_fixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using billform::BillForm;

// The data tables below carry pointers to bill kinds in their columns. QTest::addColumn and QFETCH
// move values through the meta-type system, so the pointer type has to be known to it before the
// class uses it.
Q_DECLARE_METATYPE(const bill::Kind*)
using namespace ptest;

namespace {

// The header names the second of the two suppliers called 华南五金.
const HeaderValues kHeader{.partnerCode = QStringLiteral("C00002")};

// Stores the master data the tests below count on. The name also exists in ptest, so the last step
// is qualified to reach the fixture's version. QVERIFY returns only from this helper by default,
// so after a failure here the calling test goes on with the failure already recorded.
void seed(TestDb& t)
{
    MasterData m = billForms();
    // Prices and tax rates are picked for their rounding: 0.125 at 10 percent falls exactly on
    // half a cent, and G2 with rate 0 gives money without tax. G3's barcode is the text G1, which
    // lets the barcode test see whether a code or a barcode is looked up first.
    m.goods = {{"G1", "螺丝", "M6", "个", 2.5, 17.0, "6901", "A-1"},
               {"G2", "螺母", "M6", "个", 1.22, 0.0, "6902"},
               // Its barcode is another goods' code.
               {"G3", "垫片", {}, "片", 0.125, 10.0, "G1"}};
    // A department with an empty short code, so that a bill number without a prefix can be tested.
    m.departments << Department{"仓储部", ""};
    m.staff << Person{"李四", "采购部"};
    m.stores << "分仓";
    // Two suppliers of the same name: the bill keeps the one chosen.
    m.suppliers << Supplier{"C00002", "华南五金"};
    QVERIFY(ptest::seed(t, m));
}

// The index of a further form's button of a kind, -1 when it has none.
int moreForm(const bill::Kind& kind, const QString& caption)
{
    // The index found is what moreFormClick takes. The caption is compared exactly, and the first
    // match wins.
    for (int i = 0; i < kind.form.moreForms.size(); ++i)
        if (kind.form.moreForms.at(i).caption == caption)
            return i;
    return -1;
}

// Enters a whole bill the way an operator would: new bill, header, lines, save. It returns the
// result of the save, so callers can verify it directly. For the first bill of the test's day the
// number comes out as CG-2612140001.
bool saveBill(BillForm& f, const QList<QPair<QString, double>>& lines)
{
    f.appendBitBtnClick();
    fillHeader(f, kHeader);
    // Number proposals come from the department handler. It is called only when filling the header
    // left no number, so a number already proposed is kept.
    if (f.header().number.isEmpty())
        f.departmentBoxChange();
    for (const auto& l : lines)
        typeLine(f, l.first, l.second);
    return f.okBitBtnClick();
}

// The form opened on the test's day, on a new bill: the header filled and
// three of G1 typed.
void startBill(TestDb& t, BillForm& f)
{
    open(t, f);
    f.appendBitBtnClick();
    fillHeader(f, kHeader);
    typeLine(f, QStringLiteral("G1"), 3);
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies its rows. The test
// function runs once per row, and each run builds its own TestDb, so rows and tests share no
// stored bills. QTEST compares a result with the column it names, which is why some columns are
// not fetched.
class TestBillForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- money ----------------------------------------------------------------------------
    void moneyOfLinesAndTotal_data()
    {
        // Lines "goods quantity price rate", each: wz_money, tax_money, all_money; the total box.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<QList<double>>>("money");
        QTest::addColumn<QString>("total");
        // 1 x 0.125 is exactly 0.125 in binary, a true tie, and goes to 0.12. The tax of 0.0125
        // becomes 0.01. The line total is the sum of the two rounded amounts, 0.13; rounding
        // 0.1375 in one go would give 0.14.
        QTest::newRow("half a cent goes to the even cent")
            << QStringList{QStringLiteral("G3 1 0.125 10")} << QList<QList<double>>{{0.12, 0.01, 0.13}} << QStringLiteral("0.13");
        // 3 x 2.5 is 7.50 and 17 percent of it is 1.275, which becomes 1.28. The total is then
        // 7.50 + 1.28 = 8.78.
        QTest::newRow("tax rounds alone") << QStringList{QStringLiteral("G1 3 2.5 17")} << QList<QList<double>>{{7.5, 1.28, 8.78}}
                                          << QStringLiteral("8.78");
        // 3 x 0.335 is 1.005, which goes to the even cent 1.00. Ten percent of 1.005 is 0.1005,
        // kept as 0.10. The total box shows 1.1, without a closing zero.
        QTest::newRow("tax on the unrounded amount")
            << QStringList{QStringLiteral("G1 3 0.335 10")} << QList<QList<double>>{{1.0, 0.1, 1.1}} << QStringLiteral("1.1");
        // The line totals 8.78 and 1.22 add up to exactly 10, and the box is expected to read 10
        // and not 10.00.
        QTest::newRow("whole total, shortest text")
            << QStringList{QStringLiteral("G1 3 2.5 17"), QStringLiteral("G2 1 1.22 0")}
            << QList<QList<double>>{{7.5, 1.28, 8.78}, {1.22, 0, 1.22}} << QStringLiteral("10");
        QTest::newRow("no quantity yet") << QStringList{QStringLiteral("G1 - - -")} << QList<QList<double>>{{0, 0, 0}}
                                         << QStringLiteral("0");
        // A negative quantity carries its sign through every amount: -2 x 1.5 is -3, the tax is
        // -0.51 and the line total -3.51.
        QTest::newRow("a return line") << QStringList{QStringLiteral("G2 -2 1.5 17")} << QList<QList<double>>{{-3, -0.51, -3.51}}
                                       << QStringLiteral("-3.51");
    }
    void moneyOfLinesAndTotal()
    {
        QFETCH(QStringList, lines);
        QFETCH(QList<QList<double>>, money);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        BillForm f(t.g(), purchasing::stockIn());
        open(t, f);
        // typeLine returns the key of the line it typed. The keys are kept because the lines are
        // read back by key after the typing is finished.
        QStringList keys;
        for (const QString& l : lines) {
            const QStringList p = l.split(u' ');
            // A dash becomes a null QVariant, so a row can tell a missing value from a typed zero.
            auto v = [](const QString& s) { return s == u"-" ? QVariant() : QVariant(s); };
            keys << typeLine(f, p[0], v(p[1]), v(p[2]), v(p[3]));
        }
        // The amounts are compared only after the last line is typed, so a later line that
        // disturbed an earlier one would show up here.
        for (int i = 0; i < keys.size(); ++i) {
            const billform::Line l = lineOf(f, keys[i]);
            QCOMPARE(l.value(QStringLiteral("wz_money")).toDouble(), money[i][0]);
            QCOMPARE(l.value(QStringLiteral("tax_money")).toDouble(), money[i][1]);
            QCOMPARE(l.value(QStringLiteral("all_money")).toDouble(), money[i][2]);
        }
        QTEST(f.header().total, "total");
        // The total is worked out from the lines, so the operator must not be able to type over
        // it.
        QVERIFY(f.header().totalReadOnly);
    }

    // The same goods stands on two lines, so a change has to find its line by key. If it went by
    // goods code, setting 5 on the first line would also change the second.
    void lineWithSameGoodsKeepItsOwnMoney()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        BillForm f(t.g(), purchasing::stockIn());
        open(t, f);
        const QString a = typeLine(f, QStringLiteral("G2"), 1);
        const QString b = typeLine(f, QStringLiteral("G2"), 2);
        f.setCell(a, QStringLiteral("wz_num"), 5);
        QCOMPARE(lineOf(f, a).value(QStringLiteral("wz_num")).toDouble(), 5.0);
        QCOMPARE(lineOf(f, b).value(QStringLiteral("wz_num")).toDouble(), 2.0);
        QCOMPARE(lineOf(f, b).value(QStringLiteral("all_money")).toDouble(), 2.44);
        // G2 costs 1.22 without tax: 5 x 1.22 = 6.10 and 2 x 1.22 = 2.44, together 8.54. The total
        // must follow a changed cell, not only a newly typed line.
        QCOMPARE(f.header().total, QStringLiteral("8.54"));
    }

    // ---- checks -----------------------------------------------------------------------------
    void saveChecks_data()
    {
        QTest::addColumn<QVariantMap>("change");  // header column -> text; "lines": "none", "blank", "unknown"
        QTest::addColumn<QStringList>("messages");
        const QString stored = QStringLiteral("此进仓单号已经存在，不能存盘");
        const QString noData = QStringLiteral("没有数据, 不能存盘");
        const QString shortNo = QStringLiteral("进仓单号长度必须大于4位");
        const QString tail = QStringLiteral("进仓单号最后4位必须为数字");
        QTest::newRow("complete") << QVariantMap() << QStringList();
        // This is the number the test saves first, so it is already in the table when the row
        // tries to use it again.
        QTest::newRow("stored number") << columns({{"code", QStringLiteral("CG-2612140001")}}) << QStringList{stored};
        QTest::newRow("department") << columns({{"department", QString()}}) << QStringList{QStringLiteral("采购部门空，不能存盘")};
        QTest::newRow("handler") << columns({{"name1", QString()}}) << QStringList{QStringLiteral("采购人空，不能存盘")};
        QTest::newRow("warehouse") << columns({{"store", QString()}}) << QStringList{QStringLiteral("进仓仓库空，不能存盘")};
        QTest::newRow("supplier") << columns({{"gfdm", QString()}}) << QStringList{QStringLiteral("供货单位空，不能存盘")};
        // A single blank in the handler passes, so the check compares with the empty text and does
        // not trim.
        QTest::newRow("blanks are not empty") << columns({{"name1", QStringLiteral(" ")}}) << QStringList();
        // Three header fields are empty, but only the department is reported, because it comes
        // first in the order of the checks.
        QTest::newRow("the first failure stops the header checks")
            << columns({{"department", QString()}, {"name1", QString()}, {"store", QString()}})
            << QStringList{QStringLiteral("采购部门空，不能存盘")};
        // The number checks do not stop at the first failure. An empty number is empty, is not
        // longer than four characters and does not end in four digits, so it earns all three
        // messages.
        QTest::newRow("empty number: three messages")
            << columns({{"code", QString()}}) << QStringList{QStringLiteral("进仓单号空，不能存盘"), shortNo, tail};
        // Four characters are still too few, since the length must be greater than 4. The last
        // four are digits, so only the length is reported.
        QTest::newRow("four characters") << columns({{"code", QStringLiteral("1234")}}) << QStringList{shortNo};
        // The last four characters are 00A1. The number is long enough, so only the digits check
        // fails.
        QTest::newRow("letter in the last four") << columns({{"code", QStringLiteral("CG-26121400A1")}}) << QStringList{tail};
        // CG-1 has exactly four characters, and those same four are not all digits, so both number
        // checks fail.
        QTest::newRow("short and not digits") << columns({{"code", QStringLiteral("CG-1")}}) << QStringList{shortNo, tail};
        // Forty Chinese characters counted as two bytes each make 80, which is still allowed. The
        // next row has 41 characters, 82 bytes, and is refused.
        QTest::newRow("explain of 80 bytes") << columns({{"explain", QString(40, QChar(0x4E2D))}}) << QStringList();
        QTest::newRow("explain of 82 bytes")
            << columns({{"explain", QString(41, QChar(0x4E2D))}}) << QStringList{QStringLiteral("说明超过80个字符，不能存盘")};
        // The failed warehouse check ends the header checks but not the number checks, which still
        // report the short number and its missing digits.
        QTest::newRow("a header failure and the number checks")
            << columns({{"store", QString()}, {"code", QStringLiteral("CG")}}) << QStringList{QStringLiteral("进仓仓库空，不能存盘"), shortNo, tail};
        // One unknown goods refuses the whole bill; the good line beside it is not saved on its
        // own.
        QTest::newRow("unknown goods beside a known one")
            << columns({{"lines", QStringLiteral("unknown")}}) << QStringList{QStringLiteral("商品名称不能为空")};
        QTest::newRow("no lines") << columns({{"lines", QStringLiteral("none")}}) << QStringList{noData};
        // Lines without goods do not count as data, so two of them give the same message as a bill
        // with no lines.
        QTest::newRow("two blank lines") << columns({{"lines", QStringLiteral("blank")}}) << QStringList{noData};
        // A line with an unknown code does count as data: the message is about the goods, not
        // about an empty bill.
        QTest::newRow("only unknown goods") << columns({{"lines", QStringLiteral("only unknown")}})
                                            << QStringList{QStringLiteral("商品名称不能为空")};
        // A known goods without a quantity is treated as no data.
        QTest::newRow("no quantity") << columns({{"lines", QStringLiteral("no quantity")}}) << QStringList{noData};
    }
    void saveChecks()
    {
        QFETCH(QVariantMap, change);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        BillForm f(t.g(), purchasing::stockIn());
        open(t, f);
        // One bill is stored before the row's own attempt. The stored-number row needs it to
        // collide with, and it is why the count below is 2 after a successful save and 1 after a
        // refused one.
        QVERIFY(saveBill(f, {{QStringLiteral("G1"), 1}}));
        QCOMPARE(f.lastSave().number, QStringLiteral("CG-2612140001"));

        f.appendBitBtnClick();
        fillHeader(f, kHeader);
        // From here the bill is complete and would save. Each row then spoils just what it names,
        // so the messages can only come from that change.
        f.header().number = QStringLiteral("CG-2612140002");
        f.header().explain = QStringLiteral("补货");
        const QString lines = change.value(QStringLiteral("lines")).toString();
        // Rows that do not mention the lines get one good line. Only the rows about lines leave it
        // out or add to it.
        if (lines.isEmpty() || lines == u"unknown")
            typeLine(f, QStringLiteral("G2"), 3);
        if (lines == u"unknown" || lines == u"only unknown")
            typeLine(f, QStringLiteral("NOPE"), 1);
        if (lines == u"blank") {
            f.insertBlankLine();
            f.insertBlankLine();
        }
        if (lines == u"no quantity")
            typeLine(f, QStringLiteral("G2"), QVariant());
        // Brings the row's change into the header, tries the save and compares the messages. The
        // database is looked at afterwards, so a message alone does not pass for a refusal.
        PTEST_VERIFY(expectChecks(f, change, messages));
        const bool saved = messages.isEmpty();
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_name")).toInt(), saved ? 2 : 1);
        // A refused save keeps what was entered.
        if (!saved)
            QCOMPARE(f.state(), BillForm::State::New);
    }

    // ---- rights ------------------------------------------------------------------------------
    void rights_data()
    {
        QTest::addColumn<QString>("level");  // the operator's right on "in"
        QTest::addColumn<bool>("enters");
        // An empty level means the superuser here, while "none" is an ordinary operator without a
        // row in empowers.
        QTest::newRow("superuser") << QString() << true;
        QTest::newRow("entry") << QStringLiteral("录入") << true;
        QTest::newRow("query only") << QStringLiteral("查询") << false;
        QTest::newRow("no right") << QStringLiteral("none") << false;
    }
    void rights()
    {
        QFETCH(QString, level);
        QFETCH(bool, enters);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        const QString op = level.isEmpty() ? kSuper : QStringLiteral("王五");
        if (!level.isEmpty() && level != u"none")
            QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values ('1', ?, 'x', 'in', ?)"),
                           {op, level}));
        {
            // A stored bill of the day.
            BillForm s(t.g(), purchasing::stockIn());
            // This form lives only in its own block and is opened with the default operator, who
            // may save. The bill is therefore stored before the operator under test opens a form.
            open(t, s);
            QVERIFY(saveBill(s, {{QStringLiteral("G1"), 2}}));
        }
        BillForm f(t.g(), purchasing::stockIn());
        open(t, f, op);
        // The stored bill: read-only for everybody.
        QCOMPARE(f.state(), BillForm::State::Stored);
        QVERIFY(!f.editable());
        QVERIFY(!f.okEnabled() && !f.addGoodsEnabled() && !f.deleteGoodsEnabled() && !f.editGoodsEnabled() && !f.deleteBillEnabled());
        // Starting a new bill is the one thing on this screen that depends on the right. The
        // buttons checked above are off for every level, because the bill on screen is stored.
        QCOMPARE(f.appendEnabled(), enters);
        const QString key = f.lines().first().value(QStringLiteral("a2")).toString();
        // The handlers are called although their buttons are disabled. Each has to refuse by
        // itself, and the lines are read afterwards to prove that nothing changed.
        QVERIFY(!f.setCell(key, QStringLiteral("wz_num"), 9));
        QVERIFY(!f.txm_codeEditReturn(QStringLiteral("G2")));
        QVERIFY(!f.addBitBtnClick());
        f.setCurrentLine(key);
        QVERIFY(!f.deleteBitBtnClick());
        QCOMPARE(goodsOf(f), QStringList{QStringLiteral("G1")});
        QCOMPARE(f.lines().first().value(QStringLiteral("wz_num")).toDouble(), 2.0);

        // A day without bills and a number that is not stored.
        f.header().date = kDay.addDays(1);
        // The header is plain data here, so setting the date alone moves nothing. The handler has
        // to be called for the form to load the bills of the new day.
        f.DateTimePicker1Change();
        QCOMPARE(f.state(), BillForm::State::Blank);
        QCOMPARE(f.editable(), enters);
        f.appendBitBtnClick();
        // Without the entry right the click leaves the form on the blank bill instead of starting
        // a new one.
        QCOMPARE(f.state() == BillForm::State::New, enters);
        // Asking for a number that is not stored starts a new bill under any right. Only the save
        // and discard buttons tell the levels apart.
        QVERIFY(f.tobill(QStringLiteral("CG-2612150009")));
        QCOMPARE(f.state(), BillForm::State::New);
        QCOMPARE(f.okEnabled(), enters);
        QCOMPARE(f.deleteBillEnabled(), enters);
        fillHeader(f, kHeader);
        f.header().number = QStringLiteral("CG-2612150009");
        typeLine(f, QStringLiteral("G2"), 1);
        // The save is tried without looking at its button. Operators without the right must be
        // stopped in the handler too, leaving only the first bill in the table.
        QCOMPARE(f.okBitBtnClick(), enters);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_name")).toInt(), enters ? 2 : 1);
    }

    void priceHistoryRights_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("shown");
        QTest::newRow("query") << QStringLiteral("查询") << true;
        QTest::newRow("entry") << QStringLiteral("录入") << true;
        // Here an empty level means no row in empowers at all, unlike in the rights test, where it
        // means the superuser.
        QTest::newRow("none") << QString() << false;
    }
    void priceHistoryRights()
    {
        QFETCH(QString, level);
        QFETCH(bool, shown);
        TestDb t;
        TESTDB_VERIFY(t);
        if (!level.isEmpty())
            QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values ('1', '王五', 'x', 'gfdm_price', ?)"),
                           {level}));
        int opened = 0;
        // Stands in for the price history form and counts how often it is opened, so the test
        // needs no real form.
        plat::FormStandIn history(QStringLiteral("Tgfdm_priceForm"), [&](const QVariantMap&) { return ++opened; });
        BillForm f(t.g(), purchasing::stockIn());
        open(t, f, QStringLiteral("王五"));
        // Clears messages left from opening the form, so that the comparison below sees only those
        // of the button.
        t.dialogs().reset();
        f.priceBitBtnClick();
        QCOMPARE(opened, shown ? 1 : 0);
        QCOMPARE(t.dialogs().shownTexts(), shown ? QStringList() : QStringList{QStringLiteral("对不起,你无权使用")});
    }

    // The buttons' forms open through the registry; the payment form as the
    // menu opens it.  A form that does not exist yet is told as the menu
    // tells it.
    void buttonsOpenTheirForms_data()
    {
        // The button column names a handler rather than the caption on screen. 进仓付款 stands for the
        // payment button of each kind and 单价查询 for the price button; a text without its own
        // handler is looked up among the kind's further forms.
        QTest::addColumn<const bill::Kind*>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("form");
        QTest::newRow("进仓单 查找单据") << &purchasing::stockIn() << QStringLiteral("查找单据") << QStringLiteral("Tin_cxForm");
        QTest::newRow("进仓单 进仓付款") << &purchasing::stockIn() << QStringLiteral("进仓付款") << QStringLiteral("Tin_fkForm");
        QTest::newRow("进仓单 帮助") << &purchasing::stockIn() << QStringLiteral("帮助") << QStringLiteral("TremarksForm");
        QTest::newRow("销售单 查找单据") << &sales::sale() << QStringLiteral("查找单据") << QStringLiteral("Tshow_cxForm");
        QTest::newRow("销售单 销售收款") << &sales::sale() << QStringLiteral("进仓付款") << QStringLiteral("Tshow_skForm");
        QTest::newRow("销售单 销售单价查询") << &sales::sale() << QStringLiteral("单价查询") << QStringLiteral("Txfdm_priceForm");
        QTest::newRow("销售单 库存数量") << &sales::sale() << QStringLiteral("库存数量") << QStringLiteral("Tkc_nameForm");
        QTest::newRow("销售单 进货单价查询") << &sales::sale() << QStringLiteral("进货单价查询") << QStringLiteral("Tgfdm_priceForm");
        QTest::newRow("现款销售单 查找单据") << &sales::cashSale() << QStringLiteral("查找单据") << QStringLiteral("Tshow_cxForm");
        QTest::newRow("现款销售单 销售收款") << &sales::cashSale() << QStringLiteral("进仓付款") << QStringLiteral("Tshow_skForm");
        QTest::newRow("现款销售单 库存数量") << &sales::cashSale() << QStringLiteral("库存数量") << QStringLiteral("Tkc_nameForm");
        QTest::newRow("过磅销售单 查找单据") << &sales::weightBill() << QStringLiteral("查找单据") << QStringLiteral("Tshow_cxForm");
        QTest::newRow("过磅销售单 销售收款") << &sales::weightBill() << QStringLiteral("进仓付款") << QStringLiteral("Tshow_skForm");
        QTest::newRow("销售退货单 查找单据") << &sales::salesReturn() << QStringLiteral("查找单据") << QStringLiteral("Ttoxf_cxForm");
    }
    void buttonsOpenTheirForms()
    {
        QFETCH(const bill::Kind*, kind);
        QFETCH(QString, button);
        QFETCH(QString, form);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        QVERIFY(fillMasterData(t));
        BillForm f(t.g(), *kind);
        open(t, f);
        // The same press is used twice, once with the form registered and once without it. The
        // last branch turns the caption into the index that moreFormClick needs.
        auto press = [&] {
            if (button == u"查找单据")
                f.seek_cxBitBtnClick();
            else if (button == u"进仓付款")
                f.paymentBitBtnClick();
            else if (button == u"单价查询")
                f.priceBitBtnClick();
            else if (button == u"帮助")
                f.helpBitBtnClick();
            else
                f.moreFormClick(moreForm(*kind, button));
        };
        t.dialogs().reset();
        {
            int opened = 0;
            plat::FormStandIn standIn(form, [&](const QVariantMap&) { return ++opened; });
            press();
            QVERIFY2(opened == 1, qPrintable(shown(t)));
        }
        QVERIFY(t.dialogs().shownTexts().isEmpty());
        // Removes whatever is still registered under this name, so the second press finds no form
        // and has to tell the operator.
        plat::forms().remove(form);
        press();
        // The message starts with the caption the menu knows for the form, followed by the notice.
        // A form without a caption gives the notice alone.
        const QString caption = menu::formCaption(form);
        QCOMPARE(t.dialogs().shownTexts(),
                 QStringList{caption.isEmpty() ? QStringLiteral("此功能尚未提供") : caption + QStringLiteral("：此功能尚未提供")});
        // The help form is the only one here allowed to have no menu caption. The others must have
        // one, or the operator would not learn which function is absent.
        if (form != u"TremarksForm")
            QVERIFY(!caption.isEmpty());
    }

    // The rights the buttons to other forms test: the payment form those of
    // its menu entry; the sales bill's 库存数量 "查询" under kc_name, its
    // purchase price history either level under gfdm_price.
    void governedButtons_data()
    {
        QTest::addColumn<const bill::Kind*>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("shown");
        // The same four rows are made for two kinds, each with the key of its own payment form:
        // in_fk for the stock-in bill and show_sk for the sales bill.
        for (const auto& [kind, key] : {std::pair{&purchasing::stockIn(), QStringLiteral("in_fk")}, std::pair{&sales::sale(), QStringLiteral("show_sk")}}) {
            const QByteArray name = kind->form.paymentCaption.toUtf8();
            QTest::newRow(name + ", query") << kind << kind->form.paymentCaption << key << QStringLiteral("查询") << true;
            QTest::newRow(name + ", entry") << kind << kind->form.paymentCaption << key << QStringLiteral("录入") << true;
            // The operator holds the higher level, but under a key that does not belong to the
            // payment form, so the button must refuse.
            QTest::newRow(name + ", another key") << kind << kind->form.paymentCaption << QStringLiteral("in_cx") << QStringLiteral("录入") << false;
            QTest::newRow(name + ", none") << kind << kind->form.paymentCaption << key << QString() << false;
        }
        const bill::Kind* s = &sales::sale();
        QTest::newRow("库存数量, query") << s << QStringLiteral("库存数量") << QStringLiteral("kc_name") << QStringLiteral("查询") << true;
        // The stock quantity asks for exactly the query level, so entry alone does not open it.
        // The purchase price rows below accept either level.
        QTest::newRow("库存数量, entry only") << s << QStringLiteral("库存数量") << QStringLiteral("kc_name") << QStringLiteral("录入") << false;
        QTest::newRow("库存数量, none") << s << QStringLiteral("库存数量") << QString() << QString() << false;
        QTest::newRow("进货单价查询, query") << s << QStringLiteral("进货单价查询") << QStringLiteral("gfdm_price") << QStringLiteral("查询") << true;
        QTest::newRow("进货单价查询, entry") << s << QStringLiteral("进货单价查询") << QStringLiteral("gfdm_price") << QStringLiteral("录入") << true;
        QTest::newRow("进货单价查询, another key") << s << QStringLiteral("进货单价查询") << QStringLiteral("xfdm_price") << QStringLiteral("录入") << false;
    }
    void governedButtons()
    {
        QFETCH(const bill::Kind*, kind);
        QFETCH(QString, button);
        QFETCH(QString, key);
        QFETCH(QString, level);
        QFETCH(bool, shown);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        QVERIFY(fillMasterData(t));
        if (!level.isEmpty())
            QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values ('1', '王五', 'x', ?, ?)"),
                           {key, level}));
        // The payment form has its own handler, while the other buttons are reached by index. The
        // caption decides which way the row goes.
        const bool payment = button == kind->form.paymentCaption;
        const int i = moreForm(*kind, button);
        // A row whose caption matches neither would leave the index at -1. Stopping here keeps it
        // from being used in moreForms.at() below.
        QVERIFY(payment || i >= 0);
        int opened = 0;
        plat::FormStandIn form(payment ? kind->form.paymentForm : kind->form.moreForms.at(i).form,
                               [&](const QVariantMap&) { return ++opened; });
        BillForm f(t.g(), *kind);
        open(t, f, QStringLiteral("王五"));
        t.dialogs().reset();
        if (payment)
            f.paymentBitBtnClick();
        else
            f.moreFormClick(i);
        QCOMPARE(opened, shown ? 1 : 0);
        QCOMPARE(t.dialogs().shownTexts(), shown ? QStringList() : QStringList{QStringLiteral("对不起,你无权使用")});
    }

    // ---- saving, the day list, numbering ---------------------------------------------------------------
    void saveReloadAndNavigate()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        BillForm f(t.g(), purchasing::stockIn());
        open(t, f);
        // A day without bills: a blank line and no number.
        QCOMPARE(f.state(), BillForm::State::Blank);
        // The number depends on the department, so none is proposed until a department is chosen.
        QCOMPARE(f.header().number, QString());
        QCOMPARE(f.lines().size(), 1);
        QCOMPARE(f.header().date, kDay);
        t.dialogs().reset();
        // On an empty day the next and last buttons say that there is no bill, while the previous
        // button says that this is the first one.
        f.nextBitBtnClick();
        f.lastBitBtnClick();
        f.priorSpeedButtonClick();
        QCOMPARE(t.dialogs().shownTexts(),
                 (QStringList{QStringLiteral("没有进仓单"), QStringLiteral("没有进仓单"), QStringLiteral("这是第一张单")}));

        // Numbering: the department's short code in capitals, a department without one.
        f.header().department = QStringLiteral("仓储部");
        // The number is the short code with a dash, then year, month and day, then a four-digit
        // counter. This department has no short code, so its number is just 2612140001.
        f.departmentBoxChange();
        QCOMPARE(f.header().number, QStringLiteral("2612140001"));
        // The usual header names another department, and the proposal changes to its prefix CG.
        fillHeader(f, kHeader);
        QCOMPARE(f.header().number, QStringLiteral("CG-2612140001"));
        typeLine(f, QStringLiteral("G1"), 10);
        typeLine(f, QStringLiteral("G2"), 4);
        f.header().explain = QStringLiteral("首批");
        t.dialogs().reset();
        QVERIFY(f.okBitBtnClick());
        // A normal save is silent; a message here would mean a check failed or the bill was
        // renumbered.
        QVERIFY(t.dialogs().shownTexts().isEmpty());

        // The saved bill shows read-only; the next number is proposed.
        QCOMPARE(f.state(), BillForm::State::Stored);
        // Two numbers are held at once. loadedNumber is the bill on screen, while the header
        // already shows the number for the next bill.
        QCOMPARE(f.loadedNumber(), QStringLiteral("CG-2612140001"));
        QCOMPARE(f.header().number, QStringLiteral("CG-2612140002"));
        QCOMPARE(goodsOf(f), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
        QCOMPARE(f.header().partner, QStringLiteral("华南五金"));
        QCOMPARE(f.header().partnerCode, QStringLiteral("C00002"));
        // G1 gives 10 x 2.5 = 25.00 plus 4.25 tax, and G2 gives 4 x 1.22 = 4.88 without tax,
        // together 34.13.
        QCOMPARE(f.header().total, QStringLiteral("34.13"));
        // Two suppliers share this name, so the name could not tell which one was chosen. The code
        // has to reach the table.
        QCOMPARE(t.scalar(QStringLiteral("select gfdm from in_name where code='CG-2612140001'")).toString(), QStringLiteral("C00002"));
        QCOMPARE(t.scalar(QStringLiteral("select all_money from in_name where code='CG-2612140001'")).toDouble(), 34.13);
        QCOMPARE(stock(t, QStringLiteral("G1")), 10.0);

        // A second bill of the day.
        f.appendBitBtnClick();
        QCOMPARE(f.state(), BillForm::State::New);
        // The new bill takes the number proposed after the save; the department is not chosen
        // again.
        QCOMPARE(f.header().number, QStringLiteral("CG-2612140002"));
        QCOMPARE(f.header().handler, QStringLiteral("张三"));  // the header of the bill shown before
        QVERIFY(f.lines().isEmpty());
        typeLine(f, QStringLiteral("G1"), 5);
        QVERIFY(f.okBitBtnClick());
        QCOMPARE(f.loadedNumber(), QStringLiteral("CG-2612140002"));
        QCOMPARE(f.header().number, QStringLiteral("CG-2612140003"));
        // Saving adds to the stock: 10 from the first bill and 5 from the second.
        QCOMPARE(stock(t, QStringLiteral("G1")), 15.0);

        // The day list.
        t.dialogs().reset();
        // Walks the two bills of the day and runs into both ends. At an end the form stays on its
        // bill and tells the operator, so five moves and a repeat at each end leave exactly two
        // messages.
        f.firstBitBtnClick();
        QCOMPARE(f.loadedNumber(), QStringLiteral("CG-2612140001"));
        f.priorSpeedButtonClick();
        QCOMPARE(f.loadedNumber(), QStringLiteral("CG-2612140001"));
        f.nextBitBtnClick();
        QCOMPARE(f.loadedNumber(), QStringLiteral("CG-2612140002"));
        QCOMPARE(goodsOf(f), QStringList{QStringLiteral("G1")});
        f.nextBitBtnClick();
        QCOMPARE(f.loadedNumber(), QStringLiteral("CG-2612140002"));
        f.priorSpeedButtonClick();
        QCOMPARE(f.loadedNumber(), QStringLiteral("CG-2612140001"));
        f.lastBitBtnClick();
        QCOMPARE(f.loadedNumber(), QStringLiteral("CG-2612140002"));
        QCOMPARE(t.dialogs().shownTexts(), (QStringList{QStringLiteral("这是第一张单"), QStringLiteral("这是最后一张单")}));

        // "查找单号": found on another day too; not found.
        f.header().date = kDay.addDays(3);
        f.DateTimePicker1Change();
        // Typed in small letters on purpose: the search has to find the bill stored with capitals,
        // and the header then shows the stored spelling.
        f.header().number = QStringLiteral("cg-2612140001");
        f.findBitBtnClick();
        QCOMPARE(f.state(), BillForm::State::Stored);
        // Finding a bill moves the form to the bill's own day, away from the empty day chosen just
        // before.
        QCOMPARE(f.header().date, kDay);
        QCOMPARE(f.header().number, QStringLiteral("CG-2612140001"));
        t.dialogs().reset();
        // The day list was changed along with the date, so the next button goes on from the found
        // bill to its neighbour.
        f.nextBitBtnClick();
        QCOMPARE(f.loadedNumber(), QStringLiteral("CG-2612140002"));
        f.header().number = QStringLiteral("CG-2612149999");
        f.findBitBtnClick();
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("没有你要查找的进货单")});
        // A failed search leaves a state of its own: number and lines are cleared, saving is off,
        // but discarding is still possible as a way out.
        QCOMPARE(f.state(), BillForm::State::NotFound);
        QVERIFY(!f.okEnabled() && f.deleteBillEnabled());
        QCOMPARE(f.header().number, QString());
        QVERIFY(f.lines().isEmpty());
    }

    void aNumberTakenMeanwhileGivesTheNextOne()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        BillForm f(t.g(), purchasing::stockIn());
        // The bill is started first, so the form takes number 0001 for free before the other form
        // saves under it. In the other order it would simply propose 0002.
        startBill(t, f);
        QCOMPARE(f.header().number, QStringLiteral("CG-2612140001"));
        {
            // Another workstation saves that number first.
            BillForm other(t.g(), purchasing::stockIn());
            open(t, other);
            QVERIFY(saveBill(other, {{QStringLiteral("G2"), 7}}));
            QCOMPARE(other.lastSave().number, QStringLiteral("CG-2612140001"));
        }
        // The form had not seen it stored: the bill goes under the next free
        // number, and the operator is told.
        t.dialogs().reset();
        QVERIFY(f.okBitBtnClick());
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("进仓单号CG-2612140001已被使用，本单已存为CG-2612140002")});
        const bill::Saved s = f.lastSave();
        // The result tells that the number was changed, so a caller does not have to compare the
        // numbers to find out.
        QVERIFY(s.ok && s.renumbered);
        QCOMPARE(s.number, QStringLiteral("CG-2612140002"));
        // The other bill keeps its number and its line. The stock figures below show that both
        // bills were booked, each exactly once.
        QCOMPARE(t.scalar(QStringLiteral("select wz_code from in_all where code='CG-2612140001'")).toString(), QStringLiteral("G2"));
        QCOMPARE(stock(t, QStringLiteral("G1")), 3.0);
        QCOMPARE(stock(t, QStringLiteral("G2")), 7.0);
        // A number the form knows stored, typed for a new bill, is refused.
        f.appendBitBtnClick();
        // After the save the form knows number 0001 as stored. The same number that was replaced
        // silently enough before is now treated as the operator's mistake, and no stock moves.
        f.header().number = QStringLiteral("CG-2612140001");
        typeLine(f, QStringLiteral("G1"), 5);
        t.dialogs().reset();
        QVERIFY(!f.okBitBtnClick());
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("此进仓单号已经存在，不能存盘")});
        QCOMPARE(stock(t, QStringLiteral("G1")), 3.0);
    }

    // A number stored on another day, typed for today's bill, is refused:
    // the form never took it for free.
    void aNumberOfAnotherDayIsRefused()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        BillForm f(t.g(), purchasing::stockIn());
        startBill(t, f);
        // The row goes in through a second connection, past the form, so the form has no chance to
        // learn of it beforehand.
        auto other = t.secondConnection();
        QVERIFY(other);
        QVERIFY(other->exec(QStringLiteral("insert into in_name (code, date1, department) values ('CG-2612130001', ?, '采购部')"),
                            {kDay.addDays(-1)}));
        // This number was typed, not proposed by the form. Renumbering is only for a number that
        // was free when the form looked, so this bill is refused.
        f.header().number = QStringLiteral("CG-2612130001");
        t.dialogs().reset();
        QVERIFY(!f.okBitBtnClick());
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("此进仓单号已经存在，不能存盘")});
        QCOMPARE(count(t, QStringLiteral("in_name")), 1);
    }

    void theOperatorIsToldTheNewNumber()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        // The stored-number check passes, then the number is taken before
        // the save's transaction: by a check of the kind's own.
        bill::Kind c = purchasing::stockIn();
        // The check below outlives this statement, so it captures a pointer to the database, which
        // is declared before the form and is destroyed after it.
        TestDb* db = &t;
        // The check inserts a bill with the proposed number and returns the result of the insert.
        // It therefore passes, and the save goes on with a number that has just been taken.
        c.form.checks.append({billform::Check::Custom, QString(), false, QString(), 0, [db](BillForm&) {
                             return db->exec(QStringLiteral("insert into in_name (code, date1, department) values (?, ?, '采购部')"),
                                             {QStringLiteral("CG-2612140001"), kDay});
                         }});
        BillForm f(t.g(), c);
        startBill(t, f);
        t.dialogs().reset();
        // The save itself has to notice the taken number and move to 0002; the checks before it
        // found nothing to refuse.
        QVERIFY(f.okBitBtnClick());
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("进仓单号CG-2612140001已被使用，本单已存为CG-2612140002")});
        QCOMPARE(f.loadedNumber(), QStringLiteral("CG-2612140002"));
    }

    void closingLeavesStoredMoneyAlone()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        QString work;
        {
            BillForm f(t.g(), purchasing::stockIn());
            open(t, f);
            QVERIFY(saveBill(f, {{QStringLiteral("G3"), 1}}));
            // The name is taken before closing, because the test has to ask afterwards whether
            // that table is gone.
            work = f.workTable();
            QVERIFY(t.db().tableExists(work));
            // Closing drops the working table. The amounts stored with the bill must come through
            // it unchanged, which the values below show.
            f.FormClose();
            QVERIFY(!t.db().tableExists(work));
        }
        // There is a single stored line, so no condition is needed. The amounts are the rounded
        // ones, 0.12 + 0.01 = 0.13, not 0.125 or 0.1375 worked out afresh.
        QCOMPARE(t.scalar(QStringLiteral("select wz_money from in_all")).toDouble(), 0.12);
        QCOMPARE(t.scalar(QStringLiteral("select tax_money from in_all")).toDouble(), 0.01);
        QCOMPARE(t.scalar(QStringLiteral("select all_money from in_all")).toDouble(), 0.13);
    }

    void discardingTheBillOnScreen_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("number");
        QTest::newRow("cancelled") << false << QStringLiteral("CG-2612140002");
        QTest::newRow("a new number") << true << QStringLiteral("CG-2612140002");
        // The new bill on screen borrows the number of a stored one. Discarding must drop only
        // what is on screen and leave the stored bill with that number.
        QTest::newRow("a stored number typed in") << true << QStringLiteral("CG-2612140001");
    }
    void discardingTheBillOnScreen()
    {
        QFETCH(bool, confirm);
        QFETCH(QString, number);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        BillForm f(t.g(), purchasing::stockIn());
        open(t, f);
        QVERIFY(saveBill(f, {{QStringLiteral("G1"), 4}}));
        // The payment bill of another kind may carry the same number.
        QVERIFY(t.exec(QStringLiteral("insert into togf_name (code, date1) values ('CG-2612140001', ?)"), {kDay}));
        f.appendBitBtnClick();
        typeLine(f, QStringLiteral("G2"), 1);
        f.header().number = number;
        QVERIFY(f.deleteBillEnabled());
        t.dialogs().reset();
        // The answer to the question is set up in advance: Ok for the confirmed rows, Cancel for
        // the other. allMet below fails if the question was not asked.
        t.dialogs().expect(msg::confirmDelete(), confirm ? plat::Ok : plat::Cancel, msg::hintCaption());
        QCOMPARE(f.deleteBitBtn1Click(), confirm);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        // After discarding, the form goes back to the stored bill with G1. After Cancel the new
        // bill is still there, G2 together with the blank line that follows typed goods.
        QCOMPARE(goodsOf(f), confirm ? QStringList{QStringLiteral("G1")} : (QStringList{QStringLiteral("G2"), QString()}));
        QCOMPARE(f.state(), confirm ? BillForm::State::Stored : BillForm::State::New);
        // Nothing stored went.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_name")).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all")).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from togf_name")).toInt(), 1);
        // The stock is checked as well, since removing the stored bill would have taken its 4
        // pieces back.
        QCOMPARE(stock(t, QStringLiteral("G1")), 4.0);
        // A stored bill cannot be discarded.
        f.firstBitBtnClick();
        QVERIFY(!f.deleteBillEnabled());
        // The handler must refuse by itself, not only through its disabled button.
        QVERIFY(!f.deleteBitBtn1Click());
    }

    // ---- line tools ----------------------------------------------------------------------------
    void goodsPicker_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("into the blank line") << QStringList() << QStringList{QStringLiteral("G1"), QStringLiteral("G2")}
                                             << QStringList{QStringLiteral("G1"), QStringLiteral("G2")} << QStringList();
        // The first goods chosen takes over the current line, and the others are appended after
        // it.
        QTest::newRow("replaces the current goods, adds the rest")
            << QStringList{QStringLiteral("G1")} << QStringList{QStringLiteral("G2"), QStringLiteral("G3")}
            << QStringList{QStringLiteral("G2"), QStringLiteral("G3")} << QStringList();
        // The current line is G2. The chosen g1 matches G1 in spite of its small letter and is
        // refused with a message, then G3 takes over the current line. The result is G1 and G3.
        QTest::newRow("goods already on the bill")
            << QStringList{QStringLiteral("G1"), QStringLiteral("G2")} << QStringList{QStringLiteral("g1"), QStringLiteral("G3")}
            << QStringList{QStringLiteral("G1"), QStringLiteral("G3")} << QStringList{QStringLiteral("g1数据重复,不能存盘")};
        QTest::newRow("nothing chosen") << QStringList{QStringLiteral("G1")} << QStringList() << QStringList{QStringLiteral("G1")}
                                        << QStringList{QStringLiteral("你没有选择商品")};
    }
    void goodsPicker()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, chosen);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        BillForm f(t.g(), purchasing::stockIn());
        open(t, f);
        f.appendBitBtnClick();
        fillHeader(f, kHeader);
        // A warehouse other than the usual one, so that the file read below can only hold it if
        // the form wrote it there.
        f.header().store = QStringLiteral("分仓");
        QString last;
        for (const QString& g : before)
            last = typeLine(f, g, 6);
        if (!last.isEmpty()) {
            // The trailing blank line goes; the last goods is the current line.
            f.setCurrentLine(f.blankLine());
            // Typing leaves a blank line at the end. It is removed so that the picked goods cannot
            // land in it instead of in the current line.
            f.deleteBitBtnClick();
            f.setCurrentLine(last);
        } else {
            // A new bill has no lines, so one is made. The call hands back its key, which is
            // needed to make it the current line.
            f.insertBlankLine(&last);
            f.setCurrentLine(last);
        }
        t.dialogs().reset();
        pickGoods(f, chosen);
        QTEST(t.dialogs().shownTexts(), "messages");
        QTEST(goodsOf(f), "after");
        QString warehouse;
        // The pickers learn the warehouse from a file, so the form has to write the warehouse of
        // the header there when it opens the picker.
        QVERIFY(picker::readCodeFile1(&warehouse));
        QCOMPARE(warehouse, QStringLiteral("分仓"));
        if (before == QStringList{QStringLiteral("G1")} && chosen.size() == 2) {
            // The replaced line keeps its quantity; name and price are the new goods'.
            const billform::Line l = f.lines().first();
            QCOMPARE(l.value(QStringLiteral("wz_num")).toDouble(), 6.0);
            QCOMPARE(l.value(QStringLiteral("wz_name")).toString(), QStringLiteral("螺母"));
            QCOMPARE(l.value(QStringLiteral("wz_price")).toDouble(), 1.22);
            // Goods appended from the picker come without a quantity; it is null until the
            // operator types one.
            QVERIFY(f.lines().last().value(QStringLiteral("wz_num")).isNull());
        }
    }

    void barcode_data()
    {
        QTest::addColumn<QStringList>("scans");
        QTest::addColumn<QStringList>("goods");
        QTest::newRow("barcode") << QStringList{QStringLiteral("6901")} << QStringList{QStringLiteral("G1")};
        // G1 is the code of one goods and the barcode of G3. The code wins, so G1 lands on the
        // bill.
        QTest::newRow("a goods code before a barcode") << QStringList{QStringLiteral("G1")} << QStringList{QStringLiteral("G1")};
        // The last scan gives the code of goods already entered by barcode. No line is added and
        // the quantity stays 1; scanning does not count pieces.
        QTest::newRow("second scan changes nothing")
            << QStringList{QStringLiteral("6902"), QStringLiteral("6901"), QStringLiteral("G2")}
            << QStringList{QStringLiteral("G2"), QStringLiteral("G1")};
        // An unknown text leaves the blank line as it was, and no message appears.
        QTest::newRow("unknown") << QStringList{QStringLiteral("0000")} << QStringList{QString()};
    }
    void barcode()
    {
        QFETCH(QStringList, scans);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        BillForm f(t.g(), purchasing::stockIn());
        open(t, f);
        t.dialogs().reset();
        // The return value is not looked at, because the rows mix scans that add a line with scans
        // that do not. The lines afterwards decide.
        for (const QString& s : scans)
            f.txm_codeEditReturn(s);
        QTEST(goodsOf(f), "goods");
        QVERIFY(t.dialogs().shownTexts().isEmpty());
        for (const billform::Line& l : f.lines())
            if (!l.value(QStringLiteral("wz_code")).toString().isEmpty())
                QCOMPARE(l.value(QStringLiteral("wz_num")).toDouble(), 1.0);
    }

    void lineButtons()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        BillForm f(t.g(), purchasing::stockIn());
        open(t, f);
        // "增加商品" does nothing while a line without goods exists.
        QCOMPARE(f.lines().size(), 1);
        // The form opens with one blank line, so asking for another is refused and the count stays
        // at 1.
        QVERIFY(!f.addBitBtnClick());
        QCOMPARE(f.lines().size(), 1);
        typeLine(f, QStringLiteral("G1"), 2);
        const QString g2 = typeLine(f, QStringLiteral("G2"), 2);
        typeLine(f, QStringLiteral("G3"), 2);
        QCOMPARE(f.lines().size(), 4);  // and the blank line for the next goods
        f.setCurrentLine(f.blankLine());
        // With the blank line gone, adding is allowed again and brings the count back to 4.
        QVERIFY(f.deleteBitBtnClick());
        QVERIFY(f.addBitBtnClick());
        QCOMPARE(f.lines().size(), 4);
        // "删除商品" removes the current line only.
        f.setCurrentLine(g2);
        QVERIFY(f.deleteBitBtnClick());
        QCOMPARE(goodsOf(f), (QStringList{QStringLiteral("G1"), QStringLiteral("G3"), QString()}));
        // G1 gives 5.00 plus 0.85 tax. G3 gives 0.25 plus 0.025 tax, which goes to the even cent
        // 0.02. Together that is 5.85 + 0.27 = 6.12, so the removed G2 is out of the total.
        QCOMPARE(f.header().total, QStringLiteral("6.12"));
    }

    // "导入数据" reads the kind's file straight into the bill: the lines on
    // screen replaced, keyed in the file's order, their money computed; a
    // kind without a file has no such button.
    void linesImportedFromTheKindsFile()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        // A copy of the kind with the file switched off; the shared kind stays as it is for the
        // second form below.
        bill::Kind noFile = purchasing::stockIn();
        noFile.form.csv = false;
        BillForm without(t.g(), noFile);
        open(t, without);
        t.dialogs().reset();
        // Both handlers tell that the function is not available and ask nothing first, so no
        // confirmation or file dialog appears among the messages.
        without.in_dataBitBtnClick();
        without.out_dataBitBtnClick();
        QCOMPARE(t.dialogs().shownTexts(), (QStringList{QStringLiteral("此功能尚未提供"), QStringLiteral("此功能尚未提供")}));

        BillForm f(t.g(), purchasing::stockIn());
        open(t, f);
        typeLine(f, QStringLiteral("G1"), 1);
        const QString path = QDir(t.dir()).filePath(QStringLiteral("lines.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The columns for amount, tax and line total are left empty in the file, so the amounts
        // checked below must have been worked out by the form.
        file.write(QStringLiteral("商品代码,商品名称,商品规格,计量单位,单价,数量,金额,税率(％),税额,小计,备注\r\n"
                                  "G2,螺母,M6,个,1.5,2,,0,,,\r\n"
                                  "G3,垫片,,片,0.5,4,,0,,,\r\n")
                       .toUtf8());
        file.close();
        t.dialogs().reset();
        // The dialogs are expected in this order: the question, the hint, the file choice and the
        // closing notice. An answer left over or a dialog not foreseen shows up in allMet or in
        // the problems printed with it.
        t.dialogs()
            .expect(QStringLiteral("确定要导入数据吗?"))
            .expect(QStringLiteral("提示：导入数据后，请运行 系统维护-〉库存校验"))
            .expectOpenFile(path)
            .expect(QStringLiteral("数据导入完毕，请运行 系统维护-〉库存校验"));
        f.in_dataBitBtnClick();
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));
        const QList<billform::Line> ls = f.lines();
        QCOMPARE(goodsOf(f), (QStringList{QStringLiteral("G2"), QStringLiteral("G3")}));
        QStringList keys;
        for (const billform::Line& l : ls)
            keys << l.value(QStringLiteral("a2")).toString();
        // The file has no key column, so the import has to make the keys. Two lines with the same
        // or an empty key could not be edited separately.
        QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()).size(), 2);
        QVERIFY(!keys.contains(QString()));
        QCOMPARE(ls[0].value(QStringLiteral("all_money")).toDouble(), 3.0);
        // G2 gives 2 x 1.5 = 3 and G3 gives 4 x 0.5 = 2, both without tax. The line typed before
        // the import is no longer counted.
        QCOMPARE(f.header().total, QStringLiteral("5"));
        // The keys hold: a cell typed into an imported line changes that line.
        QVERIFY(f.setCell(keys[1], QStringLiteral("wz_num"), 1));
        QCOMPARE(f.lines()[1].value(QStringLiteral("wz_num")).toDouble(), 1.0);
        QCOMPARE(f.lines()[0].value(QStringLiteral("wz_num")).toDouble(), 2.0);
    }

    void purchaseOrderImport()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        // Four orders that differ in one point each: DD-1 is open, DD-2 is already delivered, DD-3
        // belongs to the other supplier and DD-4 has no status.
        QVERIFY(t.exec(QStringLiteral("insert into buy1_name (code, date1, gfdm, status) values "
                                      "('DD-1', ?, 'C00002', '未发货'), ('DD-2', ?, 'C00002', '已发货'), ('DD-3', ?, 'C00001', '未发货'),"
                                      "('DD-4', ?, 'C00002', null)"),
                       {kDay, kDay, kDay, kDay}));
        QVERIFY(t.exec(QStringLiteral("insert into buy1_all (code, wz_code, wz_num, wz_price, tax_rate, remark) values "
                                      "('DD-1', 'G1', 4, 2.4, 13, '急'), ('DD-1', 'G2', 10, 1, 0, null)")));
        BillForm f(t.g(), purchasing::stockIn());
        open(t, f);
        f.appendBitBtnClick();
        fillHeader(f, kHeader);
        typeLine(f, QStringLiteral("G3"), 1);
        f.header().orderCode = QStringLiteral("old");
        QStringList orders;
        // Entering the box clears the order chosen before and lists the open orders of the
        // supplier in the header. A missing status counts as open, so DD-4 is offered beside DD-1.
        QVERIFY(f.orderBoxEnter(&orders));
        QCOMPARE(orders, (QStringList{QStringLiteral("DD-1"), QStringLiteral("DD-4")}));
        QCOMPARE(f.header().orderCode, QString());
        // Choosing an order replaces the lines on screen, so the G3 typed before is gone.
        QVERIFY(f.orderBoxChange(QStringLiteral("DD-1")));
        QCOMPARE(goodsOf(f), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
        const billform::Line l = f.lines().first();
        // The price is the one agreed in the order, 2.4, not the 2.5 of the goods master. The
        // order row here holds no name, so the name comes from the goods master.
        QCOMPARE(l.value(QStringLiteral("wz_price")).toDouble(), 2.4);
        QCOMPARE(l.value(QStringLiteral("wz_name")).toString(), QStringLiteral("螺丝"));
        QCOMPARE(l.value(QStringLiteral("remark")).toString(), QStringLiteral("急"));
        // G1 gives 4 x 2.4 = 9.60 plus 13 percent tax, 1.248 rounded to 1.25. G2 gives 10 x 1 = 10
        // without tax. The total is 10.85 + 10 = 20.85.
        QCOMPARE(f.header().total, QStringLiteral("20.85"));
        // The ordered prices stay; quantities may change.
        QVERIFY(f.priceLocked());
        const QString key = l.value(QStringLiteral("a2")).toString();
        QVERIFY(!f.setCell(key, QStringLiteral("wz_price"), 3));
        QVERIFY(f.setCell(key, QStringLiteral("wz_num"), 2));
        QVERIFY(f.okBitBtnClick());
        // The bill keeps the number of its order, and the quantity changed to 2 stays a matter of
        // the bill alone.
        QCOMPARE(t.scalar(QStringLiteral("select buy1_code from in_name")).toString(), QStringLiteral("DD-1"));
        QCOMPARE(t.scalar(QStringLiteral("select wz_price from in_all where wz_code='G1'")).toDouble(), 2.4);
        // The order itself is untouched.
        QCOMPARE(t.scalar(QStringLiteral("select wz_num from buy1_all where wz_code='G1'")).toDouble(), 4.0);
    }

    void bomImport()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        QVERIFY(t.exec(QStringLiteral("insert into bom (code, wz_code, wz_name, wz_type, wz_unit, in_price) values "
                                      "('P1', 'G2', '螺母(部件)', 'M6', '个', 0.9), ('P1', 'G3', '垫片(部件)', '', '片', 0.2)")));
        BillForm f(t.g(), purchasing::stockIn());
        open(t, f);
        f.appendBitBtnClick();
        fillHeader(f, kHeader);
        typeLine(f, QStringLiteral("G3"), 1);
        // The first goods taken from the parts list goes into the current line, so the blank line
        // is made current to protect G3.
        f.setCurrentLine(f.blankLine());
        plat::FormStandIn bomPicker(kBomPicker, handsBack({QStringLiteral("G2"), QStringLiteral("G3")}));
        t.dialogs().reset();
        f.in_bomBitBtnClick();
        // G3 is already on the bill and is refused by name, while G2 is still taken. One repeated
        // part does not stop the import.
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("G3数据重复,不能存盘")});
        QCOMPARE(goodsOf(f), (QStringList{QStringLiteral("G3"), QStringLiteral("G2")}));
        const billform::Line l = f.lines().last();
        // Name and price come from the parts list and not from the goods master, which has 螺母 at
        // 1.22.
        QCOMPARE(l.value(QStringLiteral("wz_name")).toString(), QStringLiteral("螺母(部件)"));
        QCOMPARE(l.value(QStringLiteral("wz_price")).toDouble(), 0.9);
        QCOMPARE(l.value(QStringLiteral("tax_rate")).toDouble(), 0.0);
    }

    // The orders have no warehouse: their BOM import leaves the pickers'
    // warehouse file as it is.
    void bomImportOfAnOrderWritesNoWarehouse_data()
    {
        QTest::addColumn<const bill::Kind*>("kind");
        QTest::newRow("采购订购单") << &purchasing::purchaseOrder();
        QTest::newRow("销售订单") << &sales::salesOrder();
    }
    void bomImportOfAnOrderWritesNoWarehouse()
    {
        QFETCH(const bill::Kind*, kind);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        QVERIFY(t.exec(QStringLiteral("insert into bom (code, wz_code, wz_name, wz_type, wz_unit, in_price) values "
                                      "('P1', 'G2', '螺母(部件)', 'M6', '个', 0.9)")));
        BillForm f(t.g(), *kind);
        open(t, f);
        f.appendBitBtnClick();
        // A value is written first that the form itself has no reason to write. Finding it again
        // after the import proves that the file was left alone.
        QVERIFY(picker::writeCodeFile1(QStringLiteral("成品库")));
        plat::FormStandIn bomPicker(kBomPicker, handsBack({QStringLiteral("G2")}));
        t.dialogs().reset();
        QVERIFY(f.in_bomBitBtnClick());
        QString warehouse;
        QVERIFY(picker::readCodeFile1(&warehouse, nullptr));
        QCOMPARE(warehouse, QStringLiteral("成品库"));
        QCOMPARE(goodsOf(f), QStringList{QStringLiteral("G2")});
    }

    void supplierPicker()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        BillForm f(t.g(), purchasing::stockIn());
        open(t, f);
        f.appendBitBtnClick();
        // The supplier is picked by code, because both suppliers have the same name and the name
        // could not show which one arrived.
        pickSupplier(f, {QStringLiteral("C00002")});
        QCOMPARE(f.header().partner, QStringLiteral("华南五金"));
        QCOMPARE(f.header().partnerCode, QStringLiteral("C00002"));
        // Nothing handed back: the box keeps its supplier.
        pickSupplier(f, {});
        QCOMPARE(f.header().partnerCode, QStringLiteral("C00002"));
    }

    // ---- the line editor -----------------------------------------------------------------------
    void lineEditor()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        BillForm f(t.g(), purchasing::stockIn());
        open(t, f);
        f.appendBitBtnClick();
        fillHeader(f, kHeader);
        billform::LineEditor e(f);

        // No line: the editor adds one, from the goods master.
        e.FormActivate();
        QVERIFY(e.adding());
        e.setBox(QStringLiteral("wz_code"), QStringLiteral("G3"));
        // Setting a box is only data; the change handler is what looks up the goods and fills the
        // other boxes.
        e.wz_codeEditChange();
        QCOMPARE(e.box(QStringLiteral("wz_name")), QStringLiteral("垫片"));
        QCOMPARE(e.box(QStringLiteral("tax_rate")), QStringLiteral("10"));
        e.setBox(QStringLiteral("wz_num"), QStringLiteral("1"));
        // Recomputes the amounts in the boxes: 0.125 becomes 0.12, and the tax of 0.0125 becomes
        // 0.01.
        QVERIFY(e.numberEditChange(QStringLiteral("wz_num")));
        QCOMPARE(e.box(QStringLiteral("wz_money")), QStringLiteral("0.12"));
        QCOMPARE(e.box(QStringLiteral("tax_money")), QStringLiteral("0.01"));
        // The total as the bill stores it, not the unrounded 0.1375.
        QCOMPARE(e.box(QStringLiteral("all_money")), QStringLiteral("0.13"));
        QVERIFY(e.okBitBtnClick());
        QCOMPARE(goodsOf(f), QStringList{QStringLiteral("G3")});
        QCOMPARE(f.lines().first().value(QStringLiteral("all_money")).toDouble(), 0.13);
        QCOMPARE(f.lines().first().value(QStringLiteral("hw_code")).toString(), QString());

        // A second "存盘" changes the same line.
        e.setBox(QStringLiteral("wz_num"), QStringLiteral("3"));
        // The first save turned the editor from adding to changing, so saving again must not
        // produce a second line.
        QVERIFY(e.okBitBtnClick());
        QCOMPARE(f.lines().size(), 1);
        QCOMPARE(f.lines().first().value(QStringLiteral("wz_num")).toDouble(), 3.0);

        // "增加": a goods already on the bill is refused.
        t.dialogs().reset();
        e.addBitBtnClick();
        e.setBox(QStringLiteral("wz_code"), QStringLiteral("G3"));
        e.setBox(QStringLiteral("wz_num"), QStringLiteral("2"));
        QVERIFY(!e.okBitBtnClick());
        e.setBox(QStringLiteral("wz_price"), QStringLiteral("x"));
        QVERIFY(!e.numberEditChange(QStringLiteral("wz_price")));
        e.setBox(QStringLiteral("wz_price"), QStringLiteral(""));
        // An empty number box is accepted while typing and gives no message; only text that is not
        // a number is refused.
        QVERIFY(e.numberEditChange(QStringLiteral("wz_price")));
        // Sixteen Chinese characters are one more than the 15 allowed, or 32 bytes against a limit
        // of 30.
        e.setBox(QStringLiteral("remark"), QString(16, QChar(0x4E2D)));
        QVERIFY(!e.remarkEditChange());
        QCOMPARE(t.dialogs().shownTexts(), (QStringList{QStringLiteral("商品重复,不能存盘"), QStringLiteral("请输入数字"),
                                                        QStringLiteral("备注不能超过30个字符或15个字")}));

        // Opened on a line: that line, edited in place.
        e.setBox(QStringLiteral("remark"), QString());
        // The editor is still adding after the refusals. With a free goods the same entry
        // succeeds, and its quantity is still the 2 typed before.
        e.setBox(QStringLiteral("wz_code"), QStringLiteral("G1"));
        e.wz_codeEditChange();
        QCOMPARE(e.box(QStringLiteral("hw_code")), QStringLiteral("A-1"));
        QVERIFY(e.okBitBtnClick());
        QCOMPARE(goodsOf(f), (QStringList{QStringLiteral("G3"), QStringLiteral("G1")}));
        f.setCurrentLine(f.lines().first().value(QStringLiteral("a2")).toString());
        e.FormActivate();
        QVERIFY(!e.adding());
        QCOMPARE(e.box(QStringLiteral("wz_code")), QStringLiteral("G3"));
        QCOMPARE(e.box(QStringLiteral("wz_num")), QStringLiteral("3"));
        // Only the goods is changed. The line keeps its place in the bill and its quantity of 3.
        e.setBox(QStringLiteral("wz_code"), QStringLiteral("G2"));
        e.wz_codeEditChange();
        QVERIFY(e.okBitBtnClick());
        QCOMPARE(goodsOf(f), (QStringList{QStringLiteral("G2"), QStringLiteral("G1")}));
        QCOMPARE(f.lines().first().value(QStringLiteral("wz_num")).toDouble(), 3.0);

        // A stored bill takes nothing from the editor.
        QVERIFY(f.okBitBtnClick());
        e.FormActivate();
        e.setBox(QStringLiteral("wz_num"), QStringLiteral("99"));
        QVERIFY(!e.okBitBtnClick());
        // The stored quantities are 3 of G2 and 2 of G1, so 5 shows that the 99 did not arrive.
        QCOMPARE(t.scalar(QStringLiteral("select sum(wz_num) from in_all")).toDouble(), 5.0);
    }

    // What "存盘" of the line editor refuses, on every kind: a number box
    // that is not a number, a goods the goods master does not know, and a
    // goods another line holds (also when a line is changed to it).  A
    // refusal writes nothing; "增加" alone adds no line.
    void lineEditorRefusals_data()
    {
        QTest::addColumn<const bill::Kind*>("kind");
        QTest::newRow("进仓单") << &purchasing::stockIn();
        QTest::newRow("工业进仓单") << &purchasing::industrialStockIn();
        QTest::newRow("采购订购单") << &purchasing::purchaseOrder();
        QTest::newRow("进货退货单") << &purchasing::purchaseReturn();
        QTest::newRow("销售单") << &sales::sale();
        QTest::newRow("销售订单") << &sales::salesOrder();
        QTest::newRow("现款销售单") << &sales::cashSale();
        QTest::newRow("销售退货单") << &sales::salesReturn();
    }
    void lineEditorRefusals()
    {
        QFETCH(const bill::Kind*, kind);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        BillForm f(t.g(), *kind);
        open(t, f);
        f.appendBitBtnClick();
        billform::LineEditor e(f);
        e.FormActivate();
        // Enters the code as an operator does: the change handler runs before the quantity is
        // typed, since it fills the other boxes.
        auto type = [&](const QString& goods, const QString& num) {
            e.setBox(QStringLiteral("wz_code"), goods);
            e.wz_codeEditChange();
            e.setBox(QStringLiteral("wz_num"), num);
        };
        // Shows the bill as short texts such as G1=2, so one comparison covers goods, quantities,
        // order and number of lines.
        auto lines = [&] {
            QStringList l;
            for (const billform::Line& x : f.lines())
                l << x.value(QStringLiteral("wz_code")).toString() + u'=' +
                         money::numberText(x.value(QStringLiteral("wz_num")).toDouble());
            return l;
        };
        type(QStringLiteral("G1"), QStringLiteral("2"));
        QVERIFY(e.okBitBtnClick());
        e.addBitBtnClick();
        QCOMPARE(lines(), QStringList{QStringLiteral("G1=2")});
        type(QStringLiteral("G2"), QStringLiteral("3"));
        QVERIFY(e.okBitBtnClick());
        const QStringList two{QStringLiteral("G1=2"), QStringLiteral("G2=3")};
        QCOMPARE(lines(), two);

        t.dialogs().reset();
        // Changing the second line: letters, unknown goods, the first line's goods.
        e.setBox(QStringLiteral("wz_num"), QStringLiteral("4x"));
        QVERIFY(!e.okBitBtnClick());
        type(QStringLiteral("NOSUCH"), QStringLiteral("4"));
        QVERIFY(!e.okBitBtnClick());
        type(QStringLiteral("G1"), QStringLiteral("4"));
        QVERIFY(!e.okBitBtnClick());
        QCOMPARE(lines(), two);
        // A new line: the same refusals.
        e.addBitBtnClick();
        type(QStringLiteral("G2"), QStringLiteral("1"));
        QVERIFY(!e.okBitBtnClick());
        type(QStringLiteral("NOSUCH"), QStringLiteral("1"));
        QVERIFY(!e.okBitBtnClick());
        QCOMPARE(lines(), two);
        // One message for each refusal, in the order they were tried: three while changing the
        // line and two while adding.
        QCOMPARE(t.dialogs().shownTexts(),
                 (QStringList{QStringLiteral("请输入数字"), QStringLiteral("商品代码NOSUCH不存在,不能存盘"),
                              QStringLiteral("商品重复,不能存盘"), QStringLiteral("商品重复,不能存盘"),
                              QStringLiteral("商品代码NOSUCH不存在,不能存盘")}));
        // Its own goods again is no repeat; a free goods is written.
        t.dialogs().reset();
        type(QStringLiteral("G3"), QStringLiteral("1"));
        QVERIFY(e.okBitBtnClick());
        // The line now holds G3 itself. The check for repeats has to leave out the line being
        // edited, or its quantity could not be changed.
        type(QStringLiteral("G3"), QStringLiteral("5"));
        QVERIFY(e.okBitBtnClick());
        QCOMPARE(lines(), (QStringList{QStringLiteral("G1=2"), QStringLiteral("G2=3"), QStringLiteral("G3=5")}));
        QVERIFY(t.dialogs().shownTexts().isEmpty());
    }

    // The line "存盘" of the line editor writes has its goods' name, though
    // the boxes did not show it: a code the goods master did not know when
    // it was typed (G9, added to the goods master before the save; a price
    // typed after the code stays), or a line opened without a name (a
    // return's code typed into the grid as it is; its price stays).
    void lineEditorWritesTheGoodsName_data()
    {
        QTest::addColumn<const bill::Kind*>("kind");
        QTest::addColumn<QString>("line");
        QTest::newRow("a code known late") << &purchasing::stockIn() << QStringLiteral("known late");
        QTest::newRow("a line without a name") << &purchasing::purchaseReturn() << QStringLiteral("no name");
    }
    void lineEditorWritesTheGoodsName()
    {
        QFETCH(const bill::Kind*, kind);
        QFETCH(QString, line);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        BillForm f(t.g(), *kind);
        open(t, f);
        f.appendBitBtnClick();
        billform::LineEditor e(f);
        QString goods;
        if (line == u"known late") {
            goods = QStringLiteral("G9");
            e.FormActivate();
            e.setBox(QStringLiteral("wz_code"), goods);
            // The goods master has no G9 yet, so the lookup leaves the name empty. The price of 3
            // typed next must outlast the lookup made at the save.
            e.wz_codeEditChange();
            e.setBox(QStringLiteral("wz_price"), QStringLiteral("3"));
            QVERIFY(e.numberEditChange(QStringLiteral("wz_price")));
            QCOMPARE(e.box(QStringLiteral("wz_name")), QString());
            // G9 gets a price of 7 in the goods master, different from the typed 3, so a price
            // overwritten by the late lookup would be noticed.
            QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, shape, units, ck_inprice) values ('G9', '新货', 'X1', '件', 7)")));
        } else {
            goods = QStringLiteral("G1");
            // On this kind a code typed into the grid does not fill in the name. The price of 3
            // differs from the 2.5 of the goods master for the same reason as in the other row.
            const QString key = typeLine(f, goods, 2, 3);
            QCOMPARE(lineOf(f, key).value(QStringLiteral("wz_name")).toString(), QString());
            f.setCurrentLine(key);
            e.FormActivate();
        }
        e.setBox(QStringLiteral("wz_num"), QStringLiteral("5"));
        QVERIFY(e.numberEditChange(QStringLiteral("wz_num")));
        QVERIFY(e.okBitBtnClick());
        QCOMPARE(goodsOf(f), QStringList{goods});
        const billform::Line l = lineOf(f, keyOf(f, goods));
        const QString name = line == u"known late" ? QStringLiteral("新货 X1 件") : QStringLiteral("螺丝 M6 个");
        QCOMPARE(l.value(QStringLiteral("wz_code")).toString(), goods);
        // Name, type and unit are joined so that one comparison shows all three were filled in by
        // the save.
        QCOMPARE(l.value(QStringLiteral("wz_name")).toString() + u' ' + l.value(QStringLiteral("wz_type")).toString() + u' ' +
                     l.value(QStringLiteral("wz_unit")).toString(),
                 name);
        // Both rows expect the typed price of 3. The save completes the description of the goods
        // but keeps the price.
        QCOMPARE(l.value(QStringLiteral("wz_price")).toDouble(), 3.0);
        QCOMPARE(l.value(QStringLiteral("wz_num")).toDouble(), 5.0);
    }

    // ---- printing -------------------------------------------------------------------------------
    void printing_data()
    {
        QTest::addColumn<QString>("bill");  // "new", "incomplete", "stored", "empty"
        QTest::addColumn<bool>("printed");
        QTest::addColumn<int>("bills");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("a new bill is saved first") << QStringLiteral("new") << true << 2 << QStringList();
        QTest::newRow("an incomplete bill is not printed")
            << QStringLiteral("incomplete") << false << 1 << QStringList{QStringLiteral("进仓仓库空，不能存盘")};
        QTest::newRow("a stored bill is printed as stored") << QStringLiteral("stored") << true << 1 << QStringList();
        // An empty bill is stopped with a message about printing, not the one the save gives for
        // missing data.
        QTest::newRow("no lines") << QStringLiteral("empty") << false << 1 << QStringList{QStringLiteral("没有数据，不能打印")};
    }
    void printing()
    {
        QFETCH(QString, bill);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        BillForm f(t.g(), purchasing::stockIn());
        open(t, f);
        QVERIFY(saveBill(f, {{QStringLiteral("G1"), 1}}));
        // One bill is stored already. The other rows start a second one, and the number of bills
        // afterwards shows whether printing saved it.
        if (bill != u"stored") {
            f.appendBitBtnClick();
            if (bill != u"empty")
                typeLine(f, QStringLiteral("G2"), 2);
            if (bill == u"incomplete")
                f.header().store.clear();
        }
        // Keeps what the print form was given. It stays empty if the form is not opened, which is
        // how a refused print is recognised.
        QVariantMap given;
        plat::FormStandIn print(QStringLiteral("Tinprint1Form"), [&](const QVariantMap& args) {
            given = args;
            return 1;
        });
        t.dialogs().reset();
        QFETCH(bool, printed);
        QCOMPARE(f.printBill(QStringLiteral("Tinprint1Form")), printed);
        QTEST(t.dialogs().shownTexts(), "messages");
        QTEST(t.scalar(QStringLiteral("select count(*) from in_name")).toInt(), "bills");
        QCOMPARE(!given.isEmpty(), printed);
        if (printed) {
            // A new bill must be printed under the number it was saved with, not under the next
            // one the header proposes after the save.
            const QString number = bill == u"new" ? QStringLiteral("CG-2612140002") : QStringLiteral("CG-2612140001");
            QCOMPARE(given.value(QStringLiteral("code")).toString(), number);
            // The print form gets the name of the working table, so it prints the lines the bill
            // form has on screen.
            QCOMPARE(given.value(QStringLiteral("table")).toString(), f.workTable());
            QCOMPARE(given.value(QStringLiteral("unitname")).toString(), QStringLiteral("华南五金"));
            // Printed once, saved once.
            QCOMPARE(stock(t, QStringLiteral("G2")), bill == u"new" ? 2.0 : 0.0);
        }
    }
};

// Runs the tests under QCoreApplication, so the code they reach cannot create widgets. The moc
// include below is needed because the class with Q_OBJECT is declared in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestBillForm)
#include "tst_billform.moc"
