// The retail counter's bill without its window: scans ended by Enter, the
// quantity typed, numbers per department, counter and day (two tills of one
// counter saving the same number), money in cents with the change, the
// receipt row, the stock-out test inside the save, save before slip, and
// the data of the day's summary.
#include "core/grobals.h"
#include "core/money.h"
#include "platform/sqldb.h"
#include "retail_fixture.h"

using namespace ptest;
using namespace rtest;

namespace {

// Reads the total straight from the database, so a test compares what was stored and not what the
// form in memory still holds.
double storedTotal(TestDb& t, const QString& number)
{
    return t.scalar(QStringLiteral("select wz_money from show_name where code=?"), {number}).toDouble();
}

}  // namespace

// Drives sales::RetailBill directly, with no window. Each test builds its own TestDb and seeds it,
// so no bill or number carries over from one test to the next. A message box is announced with
// expect() before the call that raises it; where a test ends with allMet(), an announced message
// that never came fails it too.
class TestRetailBill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A row gives the texts scanned in order and the lines that must result, written as linesOf()
    // writes them: code:quantity@discount in grid order. The seeded goods overlap on purpose,
    // since 6901 is both a goods code and the barcode of A01.
    void scans_data()
    {
        QTest::addColumn<QStringList>("scans");
        QTest::addColumn<QString>("quantity");  // typed on the current line afterwards; empty: none
        QTest::addColumn<QStringList>("lines");
        // Concerns the last scan alone; a failed scan in the middle shows up in the expected lines
        // instead.
        QTest::addColumn<bool>("lastAdded");
        // Four scans give a quantity of 3 because 6901x matches nothing, although it begins with a
        // real code and barcode. The discount of A01 is seeded as 0 and comes out as 100, so a
        // discount that is not set means full price.
        QTest::newRow("A A A: one line of 3") << QStringList{"A01", "6901x", "A01", "A01"} << QString()
                                             << QStringList{"A01:3@100"} << true;
        // The third scan raises the A01 line that is already there, even though B01 was scanned in
        // between; no third line appears and the order of the lines stays. 6902 is the barcode of
        // B01, which brings its own 90.
        QTest::newRow("A B A: A at 2 with its own discount") << QStringList{"A01", "6902", "A01"} << QString()
                                                            << QStringList{"A01:2@100", "B01:1@90"} << true;
        // 6901 finds the goods of that code, not A01 whose barcode it is. Their seeded discount is
        // null, which also comes out as 100.
        QTest::newRow("a code beats an equal barcode") << QStringList{"6901"} << QString() << QStringList{"6901:1@100"} << true;
        // The whole text has to match: cutting 69011234 down to 6901 would sell the wrong goods.
        QTest::newRow("a barcode starting with another code") << QStringList{"69011234"} << QString()
                                                             << QStringList{"D01:1@100"} << true;
        QTest::newRow("unknown code") << QStringList{"A01", "nothing"} << QString() << QStringList{"A01:1@100"} << false;
        // The typed quantity goes to the line scanned last, A01, and replaces its 1; B01 stays at
        // 1.
        QTest::newRow("quantity 12") << QStringList{"6902", "A01"} << QStringLiteral("12") << QStringList{"B01:1@90", "A01:12@100"}
                                     << true;
    }
    void scans()
    {
        QFETCH(QStringList, scans);
        QFETCH(QString, quantity);
        QFETCH(QStringList, lines);
        QFETCH(bool, lastAdded);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        sales::RetailBill f(t.g());
        openTill(t, f);
        // Starts from a value other than Added, so a row without scans could not pass as a
        // successful one.
        sales::RetailBill::Scan last = sales::RetailBill::Scan::Failed;
        for (const QString& s : scans)
            last = f.scan(s);
        QCOMPARE(last == sales::RetailBill::Scan::Added, lastAdded);
        if (!quantity.isEmpty())
            QVERIFY(f.setQuantity(quantity));
        QCOMPARE(linesOf(f), lines);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // A header that is not complete stops the scan with the first failing
    // message, and nothing is added; a non-number quantity changes nothing.
    void refusals()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        sales::RetailBill f(t.g());
        openTill(t, f);
        // The helper filled the whole header, so the empty warehouse is the one thing that can
        // stop the scan.
        f.header().store.clear();
        t.dialogs().expect(QStringLiteral("出仓仓库不能为空"));
        QCOMPARE(f.scan(QStringLiteral("A01")), sales::RetailBill::Scan::Refused);
        QVERIFY(linesOf(f).isEmpty());
        f.header().store = kStore;
        // The same scan passes once the warehouse is back: a refusal leaves the bill usable.
        QCOMPARE(f.scan(QStringLiteral("A01")), sales::RetailBill::Scan::Added);
        t.dialogs().expect(QStringLiteral("请输入数字"));
        // 2x is refused as a whole; its leading 2 is not taken as the quantity, and the line keeps
        // its 1.
        QVERIFY(!f.setQuantity(QStringLiteral("2x")));
        QCOMPARE(linesOf(f), QStringList{"A01:1@100"});
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // The header the cashier filled stays when the bill in hand is dropped
    // on a day without bills; the next scan is numbered at once.
    void theHeaderStays()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        sales::RetailBill f(t.g());
        openTill(t, f);
        QCOMPARE(f.scan(QStringLiteral("A01")), sales::RetailBill::Scan::Added);
        // The second argument is the answer given to the question, here the consent to delete.
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Ok);
        QVERIFY(f.deleteBitBtn1Click());
        QVERIFY(linesOf(f).isEmpty());
        QCOMPARE(f.header().department, kDept);
        QCOMPARE(f.header().partner, QStringLiteral("东方商行"));
        QCOMPARE(f.scan(QStringLiteral("6902")), sales::RetailBill::Scan::Added);
        // The number is the department's short code md in capitals, then ls, the counter 1, the
        // day 261214 and the running number 001. The dropped bill was never stored, so it used up
        // no number.
        QCOMPARE(f.header().number, QStringLiteral("MD-ls1261214001"));
        QVERIFY(f.okBitBtnClick());
        // One row, from the second bill: the dropped one left nothing behind.
        QCOMPARE(count(t, QStringLiteral("show_name")), 1);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("stored");  // a bill already stored that day; empty: none
        QTest::addColumn<QString>("number");  // the number proposed; empty: refused
        QTest::addColumn<QString>("message");
        QTest::newRow("first of a counter and day") << "1" << QString() << "MD-ls1261214001" << QString();
        // The running number has at least three digits but is not cut to three: after 999 comes
        // 1000, and the whole number grows by one character.
        QTest::newRow("after 999") << "1" << "MD-ls1261214999" << "MD-ls12612141000" << QString();
        // The 007 stored for counter 1 does not move counter 2, which starts at 001.
        QTest::newRow("another counter counts apart") << "2" << "MD-ls1261214007" << "MD-ls2261214001" << QString();
        // 0 is a valid counter; the limit is on the number of digits, so 999 passes and 1000 does
        // not.
        QTest::newRow("counter 0") << "0" << QString() << "MD-ls0261214001" << QString();
        QTest::newRow("counter 999") << "999" << QString() << "MD-ls999261214001" << QString();
        QTest::newRow("counter 1000") << "1000" << QString() << QString() << "收款台编号必须为数字，不得超过3位";
        QTest::newRow("empty counter") << "" << QString() << QString() << "请输入数字";
    }
    void numbers()
    {
        QFETCH(QString, counter);
        QFETCH(QString, stored);
        QFETCH(QString, number);
        QFETCH(QString, message);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        // Stored before the till opens, because the number proposed follows from the bills already
        // in the database.
        if (!stored.isEmpty())
            QVERIFY(t.exec(QStringLiteral("insert into show_name (code, date1, department, type1) values (?, ?, ?, '零售')"),
                           {stored, kDay, kDept}));
        sales::RetailBill f(t.g());
        openTill(t, f);
        // openTill() has already chosen counter 1, so a number is in the header by now. A refused
        // counter must leave that number as it was.
        const QString before = f.header().number;
        if (!message.isEmpty())
            t.dialogs().expect(message);
        QCOMPARE(f.tableEditChange(counter), message.isEmpty());
        QCOMPARE(f.header().number, number.isEmpty() ? before : number);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // Two tills of one counter propose the same number; both bills are
    // stored, the second under the next number, and its cashier is told.
    void twoTillsOfOneCounter()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        // Both tills are opened before either saves. Proposing a number reserves nothing, so both
        // show 001 and the clash comes to light in the second save.
        sales::RetailBill a(t.g()), b(t.g());
        openTill(t, a);
        openTill(t, b);
        QCOMPARE(a.header().number, QStringLiteral("MD-ls1261214001"));
        QCOMPARE(b.header().number, QStringLiteral("MD-ls1261214001"));
        QCOMPARE(a.scan(QStringLiteral("A01")), sales::RetailBill::Scan::Added);
        QCOMPARE(b.scan(QStringLiteral("6902")), sales::RetailBill::Scan::Added);
        QVERIFY(a.okBitBtnClick());
        t.dialogs().expect(QStringLiteral("销售单号MD-ls1261214001已被使用，本单已存为MD-ls1261214002"));
        QVERIFY(b.okBitBtnClick());
        // After a save the header already belongs to the next bill, so the number actually stored
        // has to be read from lastSave().
        QCOMPARE(b.lastSave().number, QStringLiteral("MD-ls1261214002"));
        // The lines must move to the new number together with the header. B01 is what till b
        // scanned, so finding it under 002 shows that the two bills were not mixed.
        QCOMPARE(t.scalar(QStringLiteral("select wz_code from show_all where code='MD-ls1261214002'")).toString(), QStringLiteral("B01"));
        // Each till is ready for its next customer with the next free number.
        QCOMPARE(b.header().number, QStringLiteral("MD-ls1261214003"));
        QVERIFY(linesOf(b).isEmpty());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // Lines to the cent, the total the sum of the rounded lines; the change
    // is received - total.
    void money()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        sales::RetailBill f(t.g());
        openTill(t, f);
        for (const char* g : {"P1", "P2", "P3"})
            QCOMPARE(f.scan(QString::fromLatin1(g)), sales::RetailBill::Scan::Added);
        // Each line of 0.125 becomes 0.12, and 3 x 0.12 = 0.36. Adding first would give 0.375,
        // which cannot round to 0.36, so this value tells the two orders apart.
        QCOMPARE(f.header().total, QStringLiteral("0.36"));
        QVERIFY(f.okBitBtnClick());
        QCOMPARE(storedTotal(t, f.lastSave().number), 0.36);
        // The stored lines must add up to the stored total to the cent, or the bill and its lines
        // would disagree in later sums.
        QCOMPARE(t.scalar(QStringLiteral("select sum(all_money) from show_all where code=?"), {f.lastSave().number}).toDouble(), 0.36);
        // Retail lines are stored with a tax of 0 and not null: a null would fail both comparisons
        // and the count would fall below 3.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_all where code=? and tax_rate=0 and tax_money=0"),
                          {f.lastSave().number})
                     .toInt(),
                 3);

        // The next customer's bill on the same form: 9998 is the barcode of Z99 at 99.8. The
        // change of 0.2 below also shows that nothing of the 0.36 was carried over.
        QCOMPARE(f.scan(QStringLiteral("9998")), sales::RetailBill::Scan::Added);
        QVERIFY(f.setReceived(QStringLiteral("100")));
        QCOMPARE(f.change(), 0.2);
        QVERIFY(f.setReceived(QStringLiteral("50")));
        // Too little money is accepted and gives a negative change, 50 - 99.8 = -49.8; it is not
        // raised to 0.
        QCOMPARE(f.change(), -49.8);
        t.dialogs().expect(QStringLiteral("请输入数字"));
        QVERIFY(!f.setReceived(QStringLiteral("abc")));
        // A refused text leaves the amount received before in force.
        QCOMPARE(f.change(), -49.8);
    }

    void receipt_data()
    {
        QTest::addColumn<QString>("discount");
        QTest::addColumn<int>("rows");
        // 2 x 10 at a discount of 0 is 0. The discount is the percentage that is paid, so 50 in
        // the next row leaves 10.
        QTest::newRow("total 0: no receipt row") << "0" << 0;
        QTest::newRow("total above 0: one row") << "50" << 1;
    }
    void receipt()
    {
        QFETCH(QString, discount);
        QFETCH(int, rows);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        sales::RetailBill f(t.g());
        openTill(t, f);
        QCOMPARE(f.scan(QStringLiteral("6902")), sales::RetailBill::Scan::Added);
        QVERIFY(f.setQuantity(QStringLiteral("2")));
        QVERIFY(f.setDiscount(discount));
        QVERIFY(f.okBitBtnClick());
        const QString number = f.lastSave().number;
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_sk")).toInt(), rows);
        QCOMPARE(t.scalar(QStringLiteral("select type1 from show_name where code=?"), {number}).toString(), QStringLiteral("零售"));
        QCOMPARE(t.scalar(QStringLiteral("select table1 from show_name where code=?"), {number}).toString(), QStringLiteral("1"));
        // Stock falls from 1000 to 998 in both rows: goods given away for 0 still leave the
        // warehouse.
        QCOMPARE(stock(t, QStringLiteral("B01")), 998.0);
        // The rest reads the first receipt row, which does not exist for a total of 0.
        if (rows == 0)
            return;
        QList<QSqlRecord> r;
        QVERIFY(t.db().select(QStringLiteral("select code, all_money, sk_money, sk_lx, sk_source, sk_check, remark, show_code, name1, "
                                             "input_name, sk_type, department, xfdm, show_date from show_sk"),
                              {}, &r));
        const QSqlRecord& s = r.first();
        // In the order of the columns selected above, so the two lists must change together. K001
        // was found through the member card 8888. The fourteenth column, show_date, is left out
        // here and compared as a date below.
        const QStringList expected = {number, "10", "10", "现金收款", "前台", "", "", number, kSuper, kSuper, "现金", kDept, "K001"};
        // The two amounts go through numberText, so that they compare as 10 however the database
        // writes the number.
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(i == 1 || i == 2 ? ::money::numberText(s.value(i).toDouble()) : s.value(i).toString(), expected[i]);
        QCOMPARE(plat::toDate(s.value(13)), kDay);
    }

    // 打印 saves first: a save the stock test refuses prints nothing and
    // keeps the bill; a failed print leaves the bill saved and on screen,
    // and the next 打印 reprints it with nothing received.
    void saveBeforeSlip()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        // The stock-out setting asks for the test.
        QVERIFY(t.exec(QStringLiteral("insert into function_limited (function1, yes1) values ('can_out', 'N')")));
        // One piece in stock against the two scanned below.
        QVERIFY(t.exec(QStringLiteral("update kc_name_all set num=1 where code1='A01'")));
        sales::RetailBill f(t.g());
        openTill(t, f);
        QList<sales::Slip> printed;
        bool printerWorks = true;
        // Records the slip before reporting the result, so printed counts attempts, failed ones
        // included. printerWorks is captured by reference and can be switched between calls.
        const auto print = [&](const sales::Slip& s) {
            printed << s;
            return printerWorks;
        };
        f.scan(QStringLiteral("A01"));
        f.scan(QStringLiteral("A01"));
        t.dialogs().expect(QStringLiteral("代码A01数量超出库存,不能存盘"));
        QVERIFY(!f.printBitBtnClick(print));
        QVERIFY(printed.isEmpty());
        QCOMPARE(linesOf(f), QStringList{"A01:2@100"});
        // The refused save leaves no header row behind, while the lines stay on the form to be
        // corrected.
        QCOMPARE(count(t, QStringLiteral("show_name")), 0);

        QVERIFY(f.setQuantity(QStringLiteral("1")));
        QVERIFY(f.setReceived(QStringLiteral("5")));
        printerWorks = false;
        t.dialogs().expect(QStringLiteral("小票打印失败，本单已存盘，可在本单上重新打印"));
        // False here tells of the slip and not of the save: the bill is in the database all the
        // same.
        QVERIFY(!f.printBitBtnClick(print));
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed[0].received, 5.0);
        // 5 received - 2.5 for one A01.
        QCOMPARE(printed[0].change, 2.5);
        QCOMPARE(count(t, QStringLiteral("show_name")), 1);
        // Unlike okBitBtnClick(), which moves on to the next customer, the bill stays loaded after
        // the failed print; that is what makes the reprint below possible.
        QCOMPARE(f.state(), billform::BillForm::State::Stored);
        QCOMPARE(f.loadedNumber(), QStringLiteral("MD-ls1261214001"));

        printerWorks = true;
        QVERIFY(f.printBitBtnClick(print));
        QCOMPARE(printed.size(), 2);
        QCOMPARE(printed[1].number, QStringLiteral("MD-ls1261214001"));
        QCOMPARE(printed[1].received, 0.0);
        // With nothing received the change is 0 and not -2.5.
        QCOMPARE(printed[1].change, 0.0);
        QCOMPARE(count(t, QStringLiteral("show_name")), 1);
        // Stock went from 1 to 0 once; a reprint that saved again would take out a second piece.
        QCOMPARE(stock(t, QStringLiteral("A01")), 0.0);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // An operator with the query right only pages through the day and
    // reprints: no scan, no save, no summary.
    void queryRightOnlyReprints()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        {
            // The block ends the cashier's till before the other operator opens one, leaving just
            // the stored bill.
            sales::RetailBill cashier(t.g());
            openTill(t, cashier);
            QCOMPARE(cashier.scan(QStringLiteral("A01")), sales::RetailBill::Scan::Added);
            QVERIFY(cashier.okBitBtnClick());
        }
        QVERIFY(t.exec(QStringLiteral("insert into empowers (name, menu2, empowers) values ('王五', 'show_ls', '查询')")));
        sales::RetailBill f(t.g());
        open(t, f, QStringLiteral("王五"));
        // The form's own openTill(), not the helper, which would fill in a header and enter a
        // card. Without the right to enter, the till opens on a stored bill of the day.
        f.openTill();
        QVERIFY(!f.canEnter());
        QCOMPARE(f.state(), billform::BillForm::State::Stored);
        QCOMPARE(f.scan(QStringLiteral("6902")), sales::RetailBill::Scan::Refused);
        QList<sales::Slip> printed;
        QVERIFY(f.printBitBtnClick([&](const sales::Slip& s) {
            printed << s;
            return true;
        }));
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed[0].number, QStringLiteral("MD-ls1261214001"));
        // The slip names the operator who prints it, not the one who made the sale.
        QCOMPARE(printed[0].cashier, QStringLiteral("王五"));
        QCOMPARE(printed[0].lines.size(), 1);
        QCOMPARE(printed[0].lines[0].name, QStringLiteral("可乐"));
        // A line whose goods no master row has shows its code; one in
        // another spelling its goods' name.
        QVERIFY(t.exec(QStringLiteral("insert into show_all (code, wz_code, wz_num, wz_money) values ('MD-ls1261214001', 'ZZ9', 1, 1), "
                                      "('MD-ls1261214001', 'a01', 1, 2.5)")));
        QVERIFY(f.printBitBtnClick([&](const sales::Slip& s) {
            printed << s;
            return true;
        }));
        // The rows added behind the form's back appear without loading the bill again: each print
        // reads the stored lines anew.
        QCOMPARE(printed.size(), 2);
        QCOMPARE(printed[1].lines.size(), 3);
        QCOMPARE(printed[1].lines[1].name, QStringLiteral("ZZ9"));
        QCOMPARE(printed[1].lines[2].name, QStringLiteral("可乐"));
        // The callback would report success, so the false comes from the refusal itself.
        QVERIFY(!f.print1BitBtnClick([](const sales::Summary&) { return true; }));
        QCOMPARE(count(t, QStringLiteral("show_name")), 1);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // The summary of a day: sales, cash-sale and retail lines by category;
    // weight bills and other days left out; goods not in the master in one
    // group without category.
    void summary_data()
    {
        QTest::addColumn<bool>("lines");
        QTest::addColumn<QString>("spelled");  // one more retail line of 1 at 2.5 of this code
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("money");
        // Drinks are 2 + 1 = 3 for 5 + 2.5 = 7.5, and the goods GONE make the group with the empty
        // name. In all 8 pieces for 7.5 + 30 + 99.8 + 9 = 146.3. The order of the groups is
        // compared as well.
        QTest::newRow("categories") << true << QString() << QStringList{":1:9", "杂货:1:99.8", "零食:3:30", "饮料:3:7.5"} << 8.0 << 146.3;
        // a01 must join the group of A01, 饮料, raising it to 4 for 10; unmatched it would land in
        // the group without category.
        QTest::newRow("a code in another spelling") << true << QStringLiteral("a01")
                                                    << QStringList{":1:9", "杂货:1:99.8", "零食:3:30", "饮料:4:10"} << 9.0 << 148.8;
        QTest::newRow("an empty day") << false << QString() << QStringList{} << 0.0 << 0.0;
    }
    void summary()
    {
        QFETCH(bool, lines);
        QFETCH(QString, spelled);
        QFETCH(QStringList, groups);
        QFETCH(double, quantity);
        QFETCH(double, money);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        if (lines) {
            const QString sql = QStringLiteral("insert into show_all (code, date1, wz_code, wz_num, wz_money, type1) values (?, ?, ?, ?, ?, ?)");
            QVERIFY(t.exec(sql, {"S1", kDay, "A01", 2, 5.0, "销售"}));
            QVERIFY(t.exec(sql, {"X1", kDay, "A01", 1, 2.5, "现款"}));
            QVERIFY(t.exec(sql, {"L1", kDay, "B01", 3, 30.0, "零售"}));
            QVERIFY(t.exec(sql, {"L1", kDay, "Z99", 1, 99.8, "零售"}));
            QVERIFY(t.exec(sql, {"L2", kDay, "GONE", 1, 9.0, "零售"}));
            // The day before: counted by mistake, it would raise 零食 from 3:30 to 8:80.
            QVERIFY(t.exec(sql, {"L3", kDay.addDays(-1), "B01", 5, 50.0, "零售"}));
            // A line without type1, standing for a weight bill; the summary picks lines by their
            // type1, so it stays out.
            QVERIFY(t.exec(QStringLiteral("insert into show_all (code, date1, wz_code, wz_num, wz_money) values ('W1', ?, 'B01', 7, 70)"),
                           {kDay}));
            if (!spelled.isEmpty())
                QVERIFY(t.exec(sql, {"L4", kDay, spelled, 1, 2.5, "零售"}));
        }
        sales::Summary s;
        // A day without lines is a success too, with sums of 0 and the company and day still
        // filled in.
        QVERIFY(sales::loadSummary(t.g(), kDay, &s));
        QStringList got;
        for (const sales::SummaryLine& l : s.lines)
            got << QStringLiteral("%1:%2:%3").arg(l.category).arg(l.quantity).arg(l.money);
        QCOMPARE(got, groups);
        QCOMPARE(s.quantity, quantity);
        QCOMPARE(s.money, money);
        QCOMPARE(s.company, QStringLiteral("样本超市"));
        QCOMPARE(s.day, kDay);
    }
};

// Runs under QCoreApplication, so nothing in this test may create a widget; tests of the till's
// window need a main with widgets.
QTEST_GUILESS_MAIN(TestRetailBill)
#include "tst_retail_bill.moc"
