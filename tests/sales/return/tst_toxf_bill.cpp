// The sales return without a window: one money formula on every way in,
// the credit with the tax of the lines sold, the import of a sales bill
// (what is left to return), the over-return test inside the save (one
// workstation and several at once), the stock, the checks and the printout.
#include "bills/line_editor.h"
#include "bills/ui/bill_printout.h"
#include "core/grobals.h"
#include "platform/forms.h"
#include "sales/show_bill.h"
#include "sales/toxf_bill.h"
#include "sales/toxf_print.h"
#include "bill_fixture.h"

#include <QDir>
#include <QtTest>

using sales::SalesReturnBill;
using namespace ptest;

namespace {

// The number a new return gets on the test's day while no return of that day is stored. Tests look
// the stored return up by it, so it has to change together with kDay.
const QString kFirst = QStringLiteral("xfdmCG-2612140001");
// Only the tail of the refusal. The save puts the goods in front, so tests compare with 代码G1 +
// kOver.
const QString kOver = QStringLiteral("退货数量超出销售数量,不能存盘");

// Builds one line of a sales bill as the grid would hold it, at 100% and with the given tax rate.
// The name and unit of the goods are not set here.
QVariantMap saleLine(const QString& goods, double num, double price, double rate)
{
    QVariantMap l{{QStringLiteral("wz_code"), goods},   {QStringLiteral("wz_num"), num},    {QStringLiteral("wz_price"), price},
                  {QStringLiteral("rate"), 100.0},      {QStringLiteral("tax_rate"), rate}, {QStringLiteral("remark"), QString()}};
    // The money fields are left to the sales bill's own formula instead of being written by hand,
    // so the seeded bills agree with what the program would store. For 10 pieces at 10 with 17%
    // this gives 100 and 17 of tax.
    sales::sale().money.apply(l);
    return l;
}

// Stores a sales bill straight through storeBill, without a form. It answers false when the save
// fails, which seed checks for each bill.
bool saveSale(TestDb& t, const QString& number, const QString& customer, const QList<QVariantMap>& lines)
{
    bill::Bill b = enteredBill(number, kDay, QStringLiteral("总仓"), lines, {{QStringLiteral("xfdm"), customer}});
    b.subKind = QStringLiteral("销售");
    return storeBill(t.g(), sales::sale(), b);
}

// A stored return of `num` pieces of G1 against a sales bill, saved as a
// workstation saves it.
bill::Bill returnOf(const QString& number, const QString& sale, const QList<QVariantMap>& lines)
{
    // This only builds the bill; the caller stores it. The customer is fixed to K001, the buyer on
    // XS-1, and show_code is the link by which returned pieces are counted against the sales bill.
    bill::Bill b = enteredBill(number, kDay, QStringLiteral("总仓"), lines,
                               {{QStringLiteral("xfdm"), QStringLiteral("K001")}, {QStringLiteral("show_code"), sale}});
    return b;
}
// One line to go back, at the price and tax rate of the line in XS-1. The formula used is that of
// the return, not that of the sale.
QVariantMap returnLine(const QString& goods, double num)
{
    QVariantMap l{{QStringLiteral("wz_code"), goods}, {QStringLiteral("wz_num"), num},    {QStringLiteral("wz_price"), 10.0},
                  {QStringLiteral("rate"), 100.0},    {QStringLiteral("tax_rate"), 17.0}, {QStringLiteral("remark"), QString()}};
    sales::salesReturn().money.apply(l);
    return l;
}

// The customers K001 东方商行 and K002 西山公司; the goods G1 (sold at 1.25,
// no discount given) and G2 (10 at 90%); the sales bills XS-1 of K001 (10 G1
// at 10 with 17% tax: 100 + 17), XS-2 of K002 and XS-3 of K001 (3 G2 at 1.25,
// no tax), and a cash sale XK-1 of K001 without lines.
void seed(TestDb& t)
{
    MasterData m = billForms();
    m.company = true;
    m.ownUnit = QStringLiteral("本公司");
    m.footer = kFooter;
    QVERIFY(ptest::seed(t, m));
    // A rate_show of 0 stands for no discount: the line editor is expected to show 100 for G1, not
    // 0. Were it taken literally, every amount of G1 would be 0.
    QVERIFY(t.exec(QStringLiteral("update wzdm set ck_show=1.25, rate_show=0 where code='G1'")));
    QVERIFY(t.exec(QStringLiteral("update wzdm set ck_show=10, rate_show=90 where code='G2'")));
    // K002 has no address or contact on purpose; the printout test uses K001, whose details are
    // all filled.
    QVERIFY(t.exec(QStringLiteral("insert into xfdm (code, unitname, address, tel, fax, name) values "
                                  "('K001', '东方商行', '杭州市湖滨路2号', '0571-1111', '0571-2222', '钱经理'), "
                                  "('K002', '西山公司', null, null, null, null)")));
    // No opening stock is entered, so the sales drive the stock below zero: G1 stands at -11 after
    // XS-1 and XS-2, G2 at -3 after XS-3. The stock checks of the tests start from these numbers.
    QVERIFY(saveSale(t, QStringLiteral("XS-1"), QStringLiteral("K001"), {saleLine(QStringLiteral("G1"), 10, 10, 17)}));
    QVERIFY(saveSale(t, QStringLiteral("XS-2"), QStringLiteral("K002"), {saleLine(QStringLiteral("G1"), 1, 10, 17)}));
    // G2 is sold here at 1.25 although its own price is 10 at 90%. An import that took the goods'
    // price would give 3 × 10 × 0.9 = 27 instead of 3.75.
    QVERIFY(saveSale(t, QStringLiteral("XS-3"), QStringLiteral("K001"), {saleLine(QStringLiteral("G2"), 3, 1.25, 0)}));
    // Written directly into show_name because it has no lines. It is there to show that the import
    // list also offers bills of the kind 现款.
    QVERIFY(t.exec(QStringLiteral("insert into show_name (code, date1, xfdm, type1) values ('XK-1', ?, 'K001', '现款')"), {kDay}));
}

// Name and code must belong to the same row of xfdm, since the import checks the customer's code
// against the one on the sales bill.
HeaderValues customer()
{
    HeaderValues v;
    v.partner = QStringLiteral("东方商行");
    v.partnerCode = QStringLiteral("K001");
    return v;
}

// A new return of K001 on the test's day (a stored return of the day shows
// first).
void openReturn(TestDb& t, SalesReturnBill& f)
{
    // The order matters: opening may load a stored return, which cannot be edited, so a new one is
    // begun before the header is filled.
    open(t, f);
    f.appendBitBtnClick();
    fillHeader(f, customer());
}

}  // namespace

// Qt Test runs each private slot as a test and repeats it for every row of the slot with the same
// name and _data. Each test makes and seeds its own TestDb, so none depends on what another
// stored.
class TestToxfBill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test and every data row. The form registry is reached through a global
    // function, so entries left under these names would still be there for the next test.
    void cleanup()
    {
        for (const char* form : {"TtoxfForm", "Ttoxf_inForm", "Ttoxfprint1Form"})
            plat::forms().remove(QString::fromLatin1(form));
    }

    // ---- money ------------------------------------------------------------------------------
    // 3 × 1.25 at 100 % is 3.75 in the grid, the line editor and the import
    // alike; the stored return shows what was stored.
    void oneMoneyOnEveryPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("grid") << "grid";
        QTest::newRow("line editor") << "editor";
        QTest::newRow("import") << "import";
    }
    // Each branch enters the same 3 pieces at 1.25 in its own way; the checks after the branches
    // are shared, so a path that rounds or multiplies differently fails there.
    void oneMoneyOnEveryPath()
    {
        QFETCH(QString, path);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        SalesReturnBill f(t.g());
        openReturn(t, f);
        if (path == u"grid") {
            typeLine(f, QStringLiteral("G1"), 3);
        } else if (path == u"editor") {
            billform::LineEditor e(f);
            e.FormActivate();
            e.setBox(QStringLiteral("wz_code"), QStringLiteral("G1"));
            // Choosing the goods fills in price and discount from the goods' record. It has to
            // come before the quantity, whose change event then works out 3 × 1.25.
            e.wz_codeEditChange();
            QCOMPARE(e.box(QStringLiteral("wz_price")), QStringLiteral("1.25"));
            QCOMPARE(e.box(QStringLiteral("rate")), QStringLiteral("100"));
            e.setBox(QStringLiteral("wz_num"), QStringLiteral("3"));
            QVERIFY(e.numberEditChange(QStringLiteral("wz_num")));
            QCOMPARE(e.box(QStringLiteral("wz_money")), QStringLiteral("3.75"));
            QVERIFY(e.okBitBtnClick());
        } else {
            QVERIFY(f.show_codeBoxChange(QStringLiteral("XS-3")));
        }
        const QList<billform::Line> ls = f.lines();
        double money = 0;
        // All lines are summed rather than the first one read, so a stray extra line with money
        // would show up. A blank line adds 0.
        for (const billform::Line& l : ls)
            money += l.value(QStringLiteral("wz_money")).toDouble();
        QCOMPARE(money, 3.75);
        QCOMPARE(f.header().total, QStringLiteral("3.75"));
        QVERIFY2(f.okBitBtnClick(), qPrintable(shown(t)));
        QCOMPARE(t.scalar(QStringLiteral("select wz_money from toxf_all")).toDouble(), 3.75);
        QCOMPARE(t.scalar(QStringLiteral("select all_money from toxf_name")).toDouble(), 3.75);

        // Reloaded, the stored money shows as stored.
        QVERIFY(t.exec(QStringLiteral("update toxf_all set wz_money=4, all_money=4")));
        // The lines now hold 4, which the formula cannot give for 3 × 1.25. A reload that
        // calculated again would show 3.75.
        f.firstBitBtnClick();
        QCOMPARE(f.loadedNumber(), kFirst);
        QCOMPARE(f.lines().first().value(QStringLiteral("wz_money")).toDouble(), 4.0);
        // Only toxf_all was changed; toxf_name still holds 3.75. A total of 4 therefore comes from
        // the loaded lines and not from the stored header.
        QCOMPARE(f.header().total, QStringLiteral("4"));
    }

    // The credit: a line from a sales bill keeps its tax rate, the header's
    // all_money sums amount and tax; a line typed by hand has no tax.
    void creditWithTheTaxSold_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("credit");
        QTest::newRow("the whole bill") << "import" << 10.0 << 100.0 << 17.0 << 117.0;
        QTest::newRow("half of it") << "import" << 5.0 << 50.0 << 8.5 << 58.5;
        QTest::newRow("typed by hand") << "hand" << 10.0 << 100.0 << 0.0 << 100.0;
    }
    // For half the bill, 5 × 10 is 50, 17% of that is 8.5, and the credit is 58.5. The same
    // quantity and price typed by hand give the amount alone.
    void creditWithTheTaxSold()
    {
        QFETCH(QString, how);
        QFETCH(double, quantity);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        SalesReturnBill f(t.g());
        openReturn(t, f);
        if (how == u"import") {
            QVERIFY(f.show_codeBoxChange(QStringLiteral("XS-1")));
            // The import brings all ten pieces; changing the quantity must work out amount and tax
            // anew while the line keeps the rate of 17 it was sold with.
            QVERIFY(f.setCell(keyOf(f, QStringLiteral("G1")), QStringLiteral("wz_num"), quantity));
        } else {
            // The price of 10 is typed as well, because G1's own price is 1.25 and the amount has
            // to match that of the imported row.
            const QString key = typeLine(f, QStringLiteral("G1"), quantity, 10);
            // The tax rate is not the operator's to type.
            QVERIFY(f.config().columns[8].readOnly);
            // The column is reached by its position, so its name is checked too. If columns are
            // added or moved in the configuration, this line tells that the index 8 has to follow.
            QCOMPARE(f.config().columns[8].column, QStringLiteral("tax_rate"));
            QCOMPARE(lineOf(f, key).value(QStringLiteral("tax_rate")).toDouble(), 0.0);
        }
        QVERIFY2(f.okBitBtnClick(), qPrintable(shown(t)));
        // QTEST compares with the column of that name in the current data row, which is why
        // amount, tax and credit are not fetched above.
        QTEST(t.scalar(QStringLiteral("select wz_money from toxf_all")).toDouble(), "amount");
        QTEST(t.scalar(QStringLiteral("select tax_money from toxf_all")).toDouble(), "tax");
        QTEST(t.scalar(QStringLiteral("select all_money from toxf_all")).toDouble(), "credit");
        QTEST(t.scalar(QStringLiteral("select all_money from toxf_name")).toDouble(), "credit");
        // Only an imported return carries the number of a sales bill; one typed by hand is stored
        // without a link.
        QCOMPARE(t.scalar(QStringLiteral("select show_code from toxf_name")).toString(), how == u"import" ? QStringLiteral("XS-1") : QString());
        // The goods come back into the warehouse.
        QCOMPARE(stock(t, QStringLiteral("G1")), -11.0 + quantity);
    }

    // ---- import -------------------------------------------------------------------------------
    // The customer's bills of every sales kind are offered; a bill brings
    // what is left to return of each line.
    void importBringsWhatIsLeft_data()
    {
        QTest::addColumn<double>("returnedBefore");
        QTest::addColumn<QStringList>("goods");
        QTest::addColumn<double>("left");
        QTest::newRow("nothing returned yet") << 0.0 << QStringList{"G1"} << 10.0;
        QTest::newRow("four returned") << 4.0 << QStringList{"G1"} << 6.0;
        // With nothing left the form still shows one blank line, which goodsOf reports as an empty
        // string, so the expected list is not an empty one.
        QTest::newRow("all returned") << 10.0 << QStringList{""} << 0.0;
    }
    // What is left is the quantity sold less what stored returns naming the bill have taken back:
    // 10 sold and 4 returned leave 6.
    void importBringsWhatIsLeft()
    {
        QFETCH(double, returnedBefore);
        QFETCH(QStringList, goods);
        QFETCH(double, left);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        // The earlier return is stored without a form, under a number different from kFirst. In
        // the first row there is none, and the whole quantity must come over.
        if (returnedBefore > 0)
            QVERIFY(storeBill(t.g(), sales::salesReturn(),
                              returnOf(QStringLiteral("xfdmCG-2612130001"), QStringLiteral("XS-1"), {returnLine(QStringLiteral("G1"), returnedBefore)})));
        SalesReturnBill f(t.g());
        openReturn(t, f);
        QStringList numbers;
        // XS-2 is missing from the list because it belongs to K002, while XK-1 is offered although
        // it has no lines.
        QVERIFY(f.show_codeBoxEnter(&numbers));
        QCOMPARE(numbers, (QStringList{QStringLiteral("XK-1"), QStringLiteral("XS-1"), QStringLiteral("XS-3")}));
        // The number is typed in small letters; the form finds the bill and keeps the number as it
        // is stored.
        QVERIFY(f.show_codeBoxChange(QStringLiteral("xs-1")));
        QCOMPARE(f.showCode(), QStringLiteral("XS-1"));
        QCOMPARE(goodsOf(f), goods);
        // Where everything has been returned there is no line whose quantity, name or tax rate
        // could be checked.
        if (left > 0) {
            const billform::Line l = f.lines().first();
            QCOMPARE(l.value(QStringLiteral("wz_num")).toDouble(), left);
            QCOMPARE(l.value(QStringLiteral("wz_name")).toString(), QStringLiteral("螺丝"));
            QCOMPARE(l.value(QStringLiteral("tax_rate")).toDouble(), 17.0);
        }
    }

    void importRefused_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("customer");  // the customer's code when choosing
        QTest::addColumn<QString>("message");
        QTest::newRow("another customer's bill") << "XS-2" << "K001" << "该销售单不属于此客户，不能导入";
        QTest::newRow("no sales bill") << "XS-9" << "K001" << "没有此销售单，不能导入";
        QTest::newRow("no customer chosen") << "XS-1" << "" << "请先选择客户";
    }
    // A refused import must leave the return as it was. So a good import comes first, and its
    // lines are compared before and after the refused one.
    void importRefused()
    {
        QFETCH(QString, number);
        QFETCH(QString, customer);
        QFETCH(QString, message);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        SalesReturnBill f(t.g());
        openReturn(t, f);
        QVERIFY(f.show_codeBoxChange(QStringLiteral("XS-3")));
        // Three becomes two, so the lines differ from what XS-3 holds. Lines cleared or imported
        // afresh could not pass for untouched ones.
        QVERIFY(f.setCell(keyOf(f, QStringLiteral("G2")), QStringLiteral("wz_num"), 2));
        const QList<billform::Line> before = f.lines();
        // The customer is written straight into the header, past xfdmEditChange, which would drop
        // the link to XS-3 on its own.
        f.header().partnerCode = customer;
        f.header().partner = customer.isEmpty() ? QString() : QStringLiteral("东方商行");
        t.dialogs().reset();
        QVERIFY(!f.show_codeBoxChange(number));
        QCOMPARE(t.dialogs().shownTexts(), QStringList{message});
        QCOMPARE(f.lines(), before);
        // Without a customer the link is gone even though the lines stay; with the customer still
        // chosen, the link remains on the earlier bill, not on the refused number.
        QCOMPARE(f.showCode(), customer.isEmpty() ? QString() : QStringLiteral("XS-3"));
    }

    // Another customer drops the link; the customer code box chooses one.
    void anotherCustomerDropsTheLink()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        SalesReturnBill f(t.g());
        openReturn(t, f);
        QVERIFY(f.show_codeBoxChange(QStringLiteral("XS-1")));
        // An unfinished code matches no customer. It is answered with false and must not cost the
        // link, since the box reports changes while the operator is still typing.
        QVERIFY(!f.xfdmEditChange(QStringLiteral("K00")));
        QCOMPARE(f.showCode(), QStringLiteral("XS-1"));
        // A full code is found whatever its case. It fills in the customer's name and clears the
        // link, as XS-1 was not sold to K002.
        QVERIFY(f.xfdmEditChange(QStringLiteral("k002")));
        QCOMPARE(f.header().partner, QStringLiteral("西山公司"));
        QCOMPARE(f.showCode(), QString());
        // The return can still be saved, now for K002 and with no sales bill named, so nothing is
        // counted against XS-1.
        QVERIFY2(f.okBitBtnClick(), qPrintable(shown(t)));
        QCOMPARE(t.scalar(QStringLiteral("select xfdm from toxf_name")).toString(), QStringLiteral("K002"));
        QCOMPARE(t.scalar(QStringLiteral("select show_code from toxf_name")).toString(), QString());
    }

    // ---- the over-return test of the save ------------------------------------------------------------
    void overReturnRefused_data()
    {
        QTest::addColumn<double>("before");      // G1 returned against XS-1 earlier
        QTest::addColumn<QList<double>>("now");  // this return's G1 lines
        QTest::addColumn<bool>("linked");        // this return names XS-1
        QTest::addColumn<bool>("stored");
        QTest::newRow("what is left") << 4.0 << QList<double>{6} << true << true;
        QTest::newRow("one too many") << 4.0 << QList<double>{7} << true << false;
        // Each line alone is within the ten sold, but 5 + 6 is 11. The test has to add up the
        // lines of the same goods before comparing.
        QTest::newRow("two lines summed") << 0.0 << QList<double>{5, 6} << true << false;
        // Without a link there is no quantity sold to compare with, so even 70 pieces are stored.
        QTest::newRow("no sales bill named") << 4.0 << QList<double>{70} << false << true;
    }
    // The limit is exact: 4 returned earlier and 6 now make the 10 sold and are stored, while 4
    // and 7 are refused.
    void overReturnRefused()
    {
        QFETCH(double, before);
        QFETCH(QList<double>, now);
        QFETCH(bool, linked);
        QFETCH(bool, stored);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        if (before > 0)
            QVERIFY(storeBill(t.g(), sales::salesReturn(),
                              returnOf(QStringLiteral("xfdmCG-2612130001"), QStringLiteral("XS-1"), {returnLine(QStringLiteral("G1"), before)})));
        // Taken after the earlier return is stored, so the comparison at the end sees the effect
        // of this save alone. With 4 returned before, it is -7.
        const double stockBefore = stock(t, QStringLiteral("G1"));
        SalesReturnBill f(t.g());
        openReturn(t, f);
        if (linked) {
            QVERIFY(f.show_codeBoxChange(QStringLiteral("XS-1")));
            // The first quantity goes into the imported line. This happens before further lines
            // are typed, while G1 still names just one line.
            QVERIFY(f.setCell(keyOf(f, QStringLiteral("G1")), QStringLiteral("wz_num"), now[0]));
            for (int i = 1; i < now.size(); ++i)
                typeLine(f, QStringLiteral("G1"), now[i], 10);
        } else {
            for (double q : now)
                typeLine(f, QStringLiteral("G1"), q, 10);
        }
        t.dialogs().reset();
        // The row decides whether the save should succeed. On a mismatch the dialogs shown are
        // printed as the reason.
        QVERIFY2(f.okBitBtnClick() == stored, qPrintable(shown(t)));
        QCOMPARE(count(t, QStringLiteral("toxf_name")), (before > 0 ? 1 : 0) + (stored ? 1 : 0));
        double sum = 0;
        for (double q : now)
            sum += q;
        // A refused save must move no stock at all, not even for the part that would still have
        // been allowed.
        QCOMPARE(stock(t, QStringLiteral("G1")), stored ? stockBefore + sum : stockBefore);
        if (!stored) {
            QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("代码G1") + kOver});
            // The return stays on screen to be mended.
            QCOMPARE(goodsOf(f).first(), QStringLiteral("G1"));
        }
    }

    // Four workstations return one piece of the ten sold at a time, five
    // returns each, against the same sales bill: ten are stored, the others
    // refused, and no more comes back than was sold.
    void workstationsReturnAtOnce()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        // Twenty returns of one piece against ten sold, so that half must be refused whichever
        // workstation gets there first.
        constexpr int kWriters = 4, kBills = 5;
        const ConcurrentSaves c = saveConcurrently(sales::salesReturn(), kWriters, kBills, [](TgrobalsForm& g) {
            bill::Bill b = returnOf(QStringLiteral("xfdmCG-2612140001"), QStringLiteral("XS-1"), {returnLine(QStringLiteral("G1"), 1)});
            // The guard is made last, from the finished bill and with the calling writer's own g,
            // and goes into the save with the bill. Checked only before the save, two writers
            // could both see one piece left and both store it.
            b.guard = billform::overReturnGuard(g, sales::salesReturn(), sales::salesSource(), b);
            return b;
        }, QStringLiteral("代码G1") + kOver);
        // Any error is reported before the counts are compared, since wrong counts would otherwise
        // hide the cause.
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        const int stored = c.stored, refused = c.refused;
        QCOMPARE(stored, 10);
        QCOMPARE(refused, kWriters * kBills - 10);
        QCOMPARE(t.scalar(QStringLiteral("select sum(wz_num) from toxf_all")).toDouble(), 10.0);
        // G1 starts at -11 and ten pieces come back. A refused return that still moved stock, or a
        // stored one counted twice, would show here.
        QCOMPARE(stock(t, QStringLiteral("G1")), -1.0);
    }

    // ---- the save, the stored return ---------------------------------------------------------------
    void storedOnceAndReadOnly()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        SalesReturnBill f(t.g());
        openReturn(t, f);
        QCOMPARE(f.header().number, kFirst);
        QVERIFY(f.show_codeBoxChange(QStringLiteral("XS-1")));
        QVERIFY2(f.okBitBtnClick(), qPrintable(shown(t)));
        QCOMPARE(stock(t, QStringLiteral("G1")), -1.0);
        // Read-only once stored.
        f.firstBitBtnClick();
        QCOMPARE(f.state(), SalesReturnBill::State::Stored);
        QVERIFY(!f.editable());
        // The form itself refuses the change, not just the grid in a window, so code that calls
        // setCell directly is held back as well.
        QVERIFY(!f.setCell(keyOf(f, QStringLiteral("G1")), QStringLiteral("wz_num"), 1));
        QCOMPARE(f.showCode(), QStringLiteral("XS-1"));
        QCOMPARE(f.header().total, QStringLiteral("117"));

        // The same number from another form is refused; the stock rises once.
        SalesReturnBill other(t.g());
        openReturn(t, other);
        // The form has chosen a number of its own; it is overwritten to force the clash with the
        // stored return.
        other.header().number = kFirst;
        // G2 is used so that stock moved by the refused save would be seen apart from the G1 of
        // the first return.
        typeLine(other, QStringLiteral("G2"), 1);
        t.dialogs().reset();
        QVERIFY(!other.okBitBtnClick());
        QCOMPARE(t.dialogs().shownTexts().first(), QStringLiteral("此退货退款单号已经存在，不能存盘"));
        QCOMPARE(count(t, QStringLiteral("toxf_name")), 1);
        QCOMPARE(stock(t, QStringLiteral("G1")), -1.0);
        QCOMPARE(stock(t, QStringLiteral("G2")), -3.0);
    }

    // Goods typed into the grid are looked up; unknown goods are not stored.
    void goodsTypedIntoTheGrid()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        SalesReturnBill f(t.g());
        openReturn(t, f);
        // Only goods and quantity are typed; name, price and discount come from the goods' record,
        // giving 2 × 10 × 90% = 18.
        const QString key = typeLine(f, QStringLiteral("G2"), 2);
        const billform::Line l = lineOf(f, key);
        QCOMPARE(l.value(QStringLiteral("wz_name")).toString(), QStringLiteral("螺母"));
        QCOMPARE(l.value(QStringLiteral("wz_price")).toDouble(), 10.0);
        QCOMPARE(l.value(QStringLiteral("rate")).toDouble(), 90.0);
        QCOMPARE(l.value(QStringLiteral("wz_money")).toDouble(), 18.0);
        // G9 is not in the goods' table. A price is given so that the line has money, and the save
        // stops at the empty name.
        typeLine(f, QStringLiteral("G9"), 1, 5);
        t.dialogs().reset();
        QVERIFY(!f.okBitBtnClick());
        QVERIFY2(t.dialogs().shownTexts().contains(QStringLiteral("商品名称不能为空")), qPrintable(shown(t)));
        // The good G2 line is not stored either: one bad line refuses the whole return.
        QCOMPARE(count(t, QStringLiteral("toxf_name")), 0);
    }

    // The line editor replaces the line it edits, by its row key; a remark
    // over 30 bytes is refused at its 存盘.
    void lineEditorReplacesItsLine()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        SalesReturnBill f(t.g());
        openReturn(t, f);
        const QString first = typeLine(f, QStringLiteral("G1"), 2);
        typeLine(f, QStringLiteral("G2"), 2);
        // The last line typed was G2, so the current line is set back explicitly. The editor takes
        // its target from it when it is activated.
        f.setCurrentLine(first);
        billform::LineEditor e(f);
        e.FormActivate();
        QCOMPARE(e.target(), first);
        e.setBox(QStringLiteral("wz_num"), QStringLiteral("5"));
        QVERIFY(e.numberEditChange(QStringLiteral("wz_num")));
        QCOMPARE(e.box(QStringLiteral("wz_money")), QStringLiteral("6.25"));
        // Sixteen Chinese characters count two bytes each, 32 in all, just over the limit of 30.
        e.setBox(QStringLiteral("remark"), QStringLiteral("一二三四五六七八九十一二三四五六"));
        t.dialogs().reset();
        QVERIFY(!e.okBitBtnClick());
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("备注不能超过30个字符或15个字")});
        // The boxes already say 5, but the grid keeps 2 until the editor's 存盘 has passed its
        // checks.
        QCOMPARE(lineOf(f, first).value(QStringLiteral("wz_num")).toDouble(), 2.0);
        e.setBox(QStringLiteral("remark"), QStringLiteral("退回"));
        // The refusal leaves the editor usable with its boxes as typed, so only the remark has to
        // be corrected.
        QVERIFY2(e.okBitBtnClick(), qPrintable(shown(t)));
        QCOMPARE(goodsOf(f), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
        QCOMPARE(lineOf(f, first).value(QStringLiteral("wz_num")).toDouble(), 5.0);
        QCOMPARE(lineOf(f, first).value(QStringLiteral("remark")).toString(), QStringLiteral("退回"));
        QCOMPARE(lineOf(f, keyOf(f, QStringLiteral("G2"))).value(QStringLiteral("wz_num")).toDouble(), 2.0);
        QCOMPARE(f.header().total, QStringLiteral("24.25"));
    }

    // ---- the printout ----------------------------------------------------------------------------------
    void printedToPdf()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        SalesReturnBill f(t.g());
        openReturn(t, f);
        f.header().explain = QStringLiteral("质量问题");
        QVERIFY(f.show_codeBoxChange(QStringLiteral("XS-1")));
        QVERIFY(f.setCell(keyOf(f, QStringLiteral("G1")), QStringLiteral("wz_num"), 5));
        QVERIFY2(f.okBitBtnClick(), qPrintable(shown(t)));

        toxf_print::Printout p;
        // The printout is read from the database by number, not from the form, so the return has
        // to be stored first.
        QCOMPARE(toxf_print::storedPrintout(t.g(), kFirst, &p), toxf_print::Load::Found);
        const plat::print::Document doc = bill_print::pages(bill_print::report(toxf_print::layout(), p), p);
        const pdftext::Pdf pdf = pdftext::read(doc, QDir(t.dir()).filePath(QStringLiteral("toxf.pdf")));
        PTEST_VERIFY(pdftext::mismatch(pdf, 1, QSizeF(210, 140)));
        // The cells of a row are expected run together without spaces: 51010050 is quantity 5,
        // price 10, discount 100 and amount 50. The line shows the amount without tax, while the
        // total of 58.5 includes the 8.5.
        const QStringList present = {"本公司销售退货退款单",
                                     "退货单号：" + kFirst,
                                     "退货日期：2026-12-14",
                                     "出仓仓库：总仓",
                                     "客户单位:东方商行",
                                     "电话传真:0571-1111/0571-2222",
                                     "联系人:钱经理",
                                     "客户地址:杭州市湖滨路2号",
                                     "经手人：张三",
                                     "收款人：",
                                     "商品代码商品名称商品规格单位数量单价折扣(%)金额",
                                     "G1螺丝M6个51010050",
                                     "金额合计：￥58.5元",
                                     "大写金额：伍拾捌元伍角",
                                     "其中税款：8.5",
                                     "开单人：超级用户",
                                     "备注：质量问题",
                                     kFooter,
                                     "页码1"};
        PTEST_VERIFY(pdftext::missing(pdf.text, present));
        // The picture is for looking at by hand. It is written only when the variable names a
        // folder; otherwise nothing is drawn.
        const QString pngDir = qEnvironmentVariable("JXC_PRINT_PNG_DIR");
        if (!pngDir.isEmpty())
            QVERIFY(plat::print::renderPage(doc, 0, 100).save(QDir(pngDir).filePath(QStringLiteral("toxf.png"))));
    }

    // A return without tax prints no tax line.
    void noTaxNoTaxLine()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        SalesReturnBill f(t.g());
        openReturn(t, f);
        // Typed by hand, the line has no tax rate, so the total is simply 2 × 1.25 = 2.5.
        typeLine(f, QStringLiteral("G1"), 2);
        QVERIFY2(f.okBitBtnClick(), qPrintable(shown(t)));
        toxf_print::Printout p;
        QCOMPARE(toxf_print::storedPrintout(t.g(), kFirst, &p), toxf_print::Load::Found);
        // The whole label must be empty, caption included, or the printout would show a tax of
        // nothing.
        QCOMPARE(p.labels.value(QStringLiteral("tax_text")).toString(), QString());
        QCOMPARE(p.labels.value(QStringLiteral("all_money1")).toString(), QStringLiteral("￥2.5元"));
    }
};

// Supplies main for this test program. The moc file is included below it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestToxfBill)
#include "tst_toxf_bill.moc"
