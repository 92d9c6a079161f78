// The sales bill's rules below its form: discounted money, numbers of the
// kind's own bills in a table the cash sales share, and the stock-out test
// inside the save's transaction, one workstation and several at once.
#include "bill_fixture.h"
#include "core/grobals.h"
#include "sales/show_bill.h"

#include <QtTest>

using namespace ptest;

namespace {

// The type1 value of the sales bills: saleBill() gives it as the sub-kind, codenext_table()
// filters on it, and the stored rows are checked against it.
const QString kSales = QStringLiteral("销售");
const QString kCash = QStringLiteral("现款销售");
const QString kStore = QStringLiteral("总仓");

// Builds one bill line with its money already computed. The parameter rate is the tax rate and
// goes to tax_rate, while the column called rate holds the discount, so the two are easily
// swapped. With the defaults, a quantity of 2 gives 2 x 10 = 20, tax 3.4 and 23.4 in all.
QVariantMap saleLine(const QString& goods, double num, double price = 10, const QVariant& discount = 100.0, double rate = 17)
{
    QVariantMap l{{QStringLiteral("wz_code"), goods},
                  {QStringLiteral("wz_num"), num},
                  {QStringLiteral("wz_price"), price},
                  {QStringLiteral("rate"), discount},
                  {QStringLiteral("tax_rate"), rate},
                  {QStringLiteral("remark"), QString()}};
    // The rule reads quantity, price, discount and tax rate from the map and writes wz_money,
    // tax_money and all_money back into it, so it has to run after those four are set.
    sales::sale().money.apply(l);
    return l;
}

// A sales bill of 销售部 on the test's day to the customer K001 out of 总仓.
bill::Bill saleBill(const QString& number, const QList<QVariantMap>& lines)
{
    bill::Bill b;
    b.number = number;
    b.department = QStringLiteral("销售部");
    b.date = kDay;
    b.store = kStore;
    b.subKind = kSales;
    // Every header column of the kind starts as an empty string. The loop must stay ahead of the
    // inserts below, since a later insert replaces the value under the same key and the loop would
    // blank the customer and the store.
    for (const QString& c : sales::sale().headerColumns)
        b.header.insert(c, QString());
    b.header.insert(QStringLiteral("input_date"), kDay);
    b.header.insert(QStringLiteral("name1"), QStringLiteral("赵六"));
    b.header.insert(QStringLiteral("xfdm"), QStringLiteral("K001"));
    b.header.insert(QStringLiteral("department"), b.department);
    b.header.insert(QStringLiteral("store"), kStore);
    b.lines = lines;
    return b;
}

// A bill of another sales kind in the same tables, written as it stands.
bool otherKindBill(TestDb& t, const QString& number, const QString& type1)
{
    // Goes past bill::save, so no lines are written, no stock moves and no number is changed; a
    // test can plant exactly the number it wants to collide with.
    return t.exec(QStringLiteral("insert into show_name (code, date1, department, type1) values (?, ?, ?, ?)"),
                  {number, kDay, QStringLiteral("销售部"), type1});
}

bool setStockOut(TestDb& t, const QString& setting)
{
    // An empty setting means no can_out row at all, which is a case of its own beside "Y" and "N",
    // and counts as success.
    if (setting.isEmpty())
        return true;
    return t.exec(QStringLiteral("insert into function_limited (function1, yes1) values ('can_out', ?)"), {setting});
}

// Master data for saleBill() and saleLine(). No stock row is written, so a test that needs goods
// on hand inserts into kc_name_all itself.
bool seedSales(TestDb& t, const QString& shortCode = QStringLiteral("xs"))
{
    // An empty short code is bound as null, giving a department without one. The inserts are
    // chained with &&, so the first failure stops the rest and returns false.
    return t.exec(QStringLiteral("insert into department (department, short) values (?, ?)"),
                  {QStringLiteral("销售部"), shortCode.isEmpty() ? QVariant() : QVariant(shortCode)}) &&
           t.exec(QStringLiteral("insert into ck (storename) values (?)"), {kStore}) &&
           t.exec(QStringLiteral("insert into xfdm (code, unitname) values ('K001', '东方商行')")) &&
           t.exec(QStringLiteral("insert into wzdm (code, name, shape, units) values ('G1', '螺丝', 'M6', '个')")) &&
           t.exec(QStringLiteral("insert into wzdm (code, name, shape, units) values ('G2', '螺母', 'M6', '个')"));
}

}  // namespace

// Each test that touches the database opens and seeds its own TestDb, once per data row, so no
// bill or stock carries over from one case to the next.
class TestShowBill : public QObject {
    Q_OBJECT
private slots:
    // 金额 = R(quantity x price x discount) / 100, 税款 = R(金额 x rate) / 100,
    // 小计 = 金额 + 税款.
    void money_data()
    {
        QTest::addColumn<double>("num");
        QTest::addColumn<double>("price");
        // A QVariant rather than a double, so that a row can hand over a null discount as well as
        // 0.
        QTest::addColumn<QVariant>("discount");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("total");
        QTest::newRow("full price, no tax") << 2.0 << 10.0 << QVariant(100.0) << 0.0 << 20.0 << 0.0 << 20.0;
        QTest::newRow("full price, 17%") << 2.0 << 10.0 << QVariant(100.0) << 17.0 << 20.0 << 3.4 << 23.4;
        // 1 x 0.125 x 100 is 12.5 cents and goes to the even 12, while 37.5 in the next row goes
        // to 38. Both prices are exact in binary, so these are true ties.
        QTest::newRow("half a cent to the even cent, down") << 1.0 << 0.125 << QVariant(100.0) << 0.0 << 0.12 << 0.0 << 0.12;
        QTest::newRow("half a cent to the even cent, up") << 1.0 << 0.375 << QVariant(100.0) << 0.0 << 0.38 << 0.0 << 0.38;
        QTest::newRow("90% and 13%") << 4.0 << 2.5 << QVariant(90.0) << 13.0 << 9.0 << 1.17 << 10.17;
        QTest::newRow("tax of the rounded amount") << 3.0 << 0.335 << QVariant(100.0) << 50.0 << 1.0 << 0.5 << 1.5;
        // Null counts as 100, but a 0 in the next row is taken literally and gives the line away.
        // Turning the goods master's discount 0 into 100 happens before this rule, when the form
        // prices the goods.
        QTest::newRow("no discount is full price") << 2.0 << 10.0 << QVariant() << 17.0 << 20.0 << 3.4 << 23.4;
        QTest::newRow("discount 0 gives nothing") << 2.0 << 10.0 << QVariant(0.0) << 17.0 << 0.0 << 0.0 << 0.0;
        // The sign runs through all three: -2 x 10 at 50% is -10, 17% of that is -1.7, together
        // -11.7.
        QTest::newRow("negative quantity") << -2.0 << 10.0 << QVariant(50.0) << 17.0 << -10.0 << -1.7 << -11.7;
    }
    void money()
    {
        QFETCH(double, num);
        QFETCH(double, price);
        QFETCH(QVariant, discount);
        QFETCH(double, rate);
        QVariantMap l{{QStringLiteral("wz_num"), num},
                      {QStringLiteral("wz_price"), price},
                      {QStringLiteral("rate"), discount},
                      {QStringLiteral("tax_rate"), rate}};
        sales::sale().money.apply(l);
        // QTEST compares with the named column of the current data row, which is why amount, tax
        // and total are not fetched above.
        QTEST(l.value(QStringLiteral("wz_money")).toDouble(), "amount");
        QTEST(l.value(QStringLiteral("tax_money")).toDouble(), "tax");
        QTEST(l.value(QStringLiteral("all_money")).toDouble(), "total");
    }

    // The stored bill: header and lines under type1 "销售", the header's
    // wz_money the total with tax to the cent, the stock lowered.
    void aSaleIsStored()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedSales(t));
        // Three lines go in, the last with quantity 0. The bill has no guard and no can_out
        // setting exists, so it may take goods the warehouse does not hold.
        const bill::Saved s = bill::save(t.g(), sales::sale(),
                                         saleBill(QStringLiteral("XS-2612140001"),
                                                  {saleLine(QStringLiteral("G1"), 2), saleLine(QStringLiteral("G2"), 1, 0.125, 100, 0),
                                                   saleLine(QStringLiteral("G2"), 0)}));
        QVERIFY2(s.ok, qPrintable(s.error));
        QCOMPARE(t.scalar(QStringLiteral("select type1 from show_name")).toString(), kSales);
        // 23.4 for G1 (20 and 17% tax) and 0.12 for G2 (0.125 rounded, no tax).
        QCOMPARE(t.scalar(QStringLiteral("select wz_money from show_name")).toDouble(), 23.52);
        // Two, not three: the line with quantity 0 is not stored.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_all where type1=?"), {kSales}).toInt(), 2);
        QCOMPARE(t.scalar(QStringLiteral("select rate from show_all where wz_code='G1'")).toDouble(), 100.0);
        // Stock without a row counts from 0, so selling 2 leaves -2.
        QCOMPARE(stock(t, QStringLiteral("G1")), -2.0);
        QCOMPARE(stock(t, QStringLiteral("G2")), -1.0);
    }

    // The next number and a taken number's renumbering see the sales bills
    // only; numbers stay unique over every bill of show_name.
    void numbering_data()
    {
        QTest::addColumn<QString>("shortCode");
        QTest::addColumn<QStringList>("sales");
        QTest::addColumn<QStringList>("cash");
        QTest::addColumn<QString>("proposed");  // the next number of the sales bills
        QTest::addColumn<QString>("stored");    // the number a save of the day's first sales number gets
        // The cash sales end in 0003 and 0002, yet the next sales number follows 0001 alone.
        QTest::newRow("short code, after cash sales") << "xs" << QStringList{"XS-2612140001"}
                                                      << QStringList{"xkXS-2612140003", "xkXS-2612140002"} << "XS-2612140002"
                                                      << "XS-2612140002";
        // Without a short code the number is the bare date and counter; 0007 of the cash sale does
        // not count, so 0003 follows 0002.
        QTest::newRow("no short code, after cash sales") << "" << QStringList{"2612140001", "2612140002"}
                                                         << QStringList{"xk2612140007"} << "2612140003" << "2612140003";
        // With no sales bill of the day there is nothing to count on from, and the proposal is
        // empty.
        QTest::newRow("cash sales only") << "xs" << QStringList{} << QStringList{"xkXS-2612140003"} << "" << "";
        // The proposal looks at sales bills only and so names 0002, which the cash sale holds; the
        // save has to step on to 0003.
        QTest::newRow("a cash sale took the next number") << "xs" << QStringList{"XS-2612140001"} << QStringList{"XS-2612140002"}
                                                          << "XS-2612140002" << "XS-2612140003";
    }
    void numbering()
    {
        QFETCH(QString, shortCode);
        QFETCH(QStringList, sales);
        QFETCH(QStringList, cash);
        QFETCH(QString, proposed);
        QFETCH(QString, stored);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedSales(t, shortCode));
        for (const QString& n : sales)
            QVERIFY(bill::save(t.g(), sales::sale(), saleBill(n, {saleLine(QStringLiteral("G1"), 1)})).ok);
        for (const QString& n : cash)
            QVERIFY(otherKindBill(t, n, kCash));
        QString next;
        // The last two arguments, column and value, narrow the search to the rows whose type1 is
        // the sales kind.
        QVERIFY(t.g().codenext_table(QStringLiteral("show_name"), QStringLiteral("销售部"), kDay, &next, QStringLiteral("type1"), kSales));
        QCOMPARE(next, proposed);
        // Without a stored sales bill there is no taken number to save again.
        if (sales.isEmpty())
            return;
        // A taken number: the next free one after the sales bills, free of the cash sales too.
        const bill::Saved s = bill::save(t.g(), sales::sale(), saleBill(sales.first(), {saleLine(QStringLiteral("G1"), 1)}));
        QVERIFY2(s.ok, qPrintable(s.error));
        // The caller learns of the change from renumbered and number; the bill is stored under a
        // number other than the one it was given.
        QVERIFY(s.renumbered);
        QCOMPARE(s.number, stored);
        QCOMPARE(t.scalar(QStringLiteral("select type1 from show_name where code=?"), {stored}).toString(), kSales);
    }

    // The stock-out setting decides: "N" refuses a bill that takes more than
    // the warehouse holds (quantities of a goods summed over its lines), and
    // nothing is stored; "Y" or no setting stores it.
    void stockOut_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<double>("onHand");
        QTest::addColumn<QList<double>>("quantities");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<double>("after");
        QTest::newRow("N, 5 wanted of 3") << "N" << 3.0 << QList<double>{5} << false << 3.0;
        // Each line alone would fit into 5; only their sum of 6 is too much.
        QTest::newRow("N, two lines of 3 against 5") << "N" << 5.0 << QList<double>{3, 3} << false << 5.0;
        // 3 + 2 takes exactly the 5 on hand, which is allowed and leaves 0.
        QTest::newRow("N, within the stock") << "N" << 5.0 << QList<double>{3, 2} << true << 0.0;
        QTest::newRow("N, a negative line nets") << "N" << 3.0 << QList<double>{5, -2} << true << 0.0;
        // An onHand below 0 tells stockOut() to insert no stock row; the missing row counts as
        // nothing on hand, so even 1 is refused.
        QTest::newRow("N, no stock row") << "N" << -1.0 << QList<double>{1} << false << 0.0;
        QTest::newRow("Y, 5 wanted of 3") << "Y" << 3.0 << QList<double>{5} << true << -2.0;
        QTest::newRow("no setting, 5 wanted of 3") << "" << 3.0 << QList<double>{5} << true << -2.0;
    }
    void stockOut()
    {
        QFETCH(QString, setting);
        QFETCH(double, onHand);
        QFETCH(QList<double>, quantities);
        QFETCH(bool, stored);
        QFETCH(double, after);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedSales(t));
        QVERIFY(setStockOut(t, setting));
        if (onHand >= 0)
            QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('G1', ?, ?)"), {kStore, onHand}));
        QList<QVariantMap> lines;
        for (double q : quantities)
            lines << saleLine(QStringLiteral("G1"), q);
        bill::Bill b = saleBill(QStringLiteral("XS-2612140001"), lines);
        // Built once the bill has its store and lines, and set before the save that is to be
        // refused.
        b.guard = bill::stockOutGuard(t.g(), b);
        const bill::Saved s = bill::save(t.g(), sales::sale(), b);
        QCOMPARE(s.ok, stored);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_name")).toInt(), stored ? 1 : 0);
        // Lines of the same goods are stored one by one, not merged: 3 and 2 give two rows.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_all")).toInt(), stored ? int(quantities.size()) : 0);
        if (!stored) {
            // A refusal is told apart from a failure: ok is false in both, but here error stays
            // empty and refused names the goods once, even when two lines share it.
            QVERIFY(s.error.isEmpty());
            QCOMPARE(s.refused, QStringList{QStringLiteral("代码G1数量超出库存,不能存盘")});
        }
        QCOMPARE(stock(t, QStringLiteral("G1")), after);
    }

    // A step that fails after the lines and stock are written leaves nothing.
    void aFailureMidwayLeavesNothing()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedSales(t));
        QVERIFY(setStockOut(t, QStringLiteral("N")));
        QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('G1', ?, 10)"), {kStore}));
        bill::Bill b = saleBill(QStringLiteral("XS-2612140001"), {saleLine(QStringLiteral("G1"), 4)});
        b.guard = bill::stockOutGuard(t.g(), b);
        // The guard lets 4 of 10 pass, so this false is the one thing that makes the save fail.
        b.afterWrite = [](const QString&) { return false; };
        QVERIFY(!bill::save(t.g(), sales::sale(), b).ok);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_name")).toInt(), 0);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_all")).toInt(), 0);
        // 10 and not 6: the stock change is undone together with the header and the line.
        QCOMPARE(stock(t, QStringLiteral("G1")), 10.0);
    }

    // Four workstations sell one goods of stock 100, fifty one-piece bills
    // each, with the stock-out test on: exactly 100 are stored, the others
    // refused, the stock ends at 0 and every number is unique.
    void workstationsAtOnce()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedSales(t));
        QVERIFY(setStockOut(t, QStringLiteral("N")));
        QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('G1', ?, 100)"), {kStore}));
        constexpr int kWriters = 4, kBills = 50;
        // Every bill proposes the same number, so at most one can keep it and the others depend on
        // renumbering under load. The guard is built on the g handed to the lambda, not on t.g().
        const ConcurrentSaves c = saveConcurrently(sales::sale(), kWriters, kBills, [](TgrobalsForm& g) {
            bill::Bill b = saleBill(QStringLiteral("XS-2612140001"), {saleLine(QStringLiteral("G1"), 1)});
            b.guard = bill::stockOutGuard(g, b);
            return b;
        }, QStringLiteral("代码G1数量超出库存,不能存盘"));
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        const int stored = c.stored, refused = c.refused;
        QCOMPARE(stored, 100);
        // 4 x 50 = 200 attempts less the 100 stored leaves 100 refused.
        QCOMPARE(refused, kWriters * kBills - 100);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_name")).toInt(), 100);
        QCOMPARE(t.scalar(QStringLiteral("select count(distinct code) from show_name")).toInt(), 100);
        QCOMPARE(t.scalar(QStringLiteral("select sum(wz_num) from show_all")).toDouble(), 100.0);
        // Selling too much would end below 0, and a lost stock update above it.
        QCOMPARE(stock(t, QStringLiteral("G1")), 0.0);
    }
};

// Runs on a QCoreApplication, so a test added here must not create a QWidget; tests of the window
// belong with the form's.
QTEST_GUILESS_MAIN(TestShowBill)
#include "tst_show_bill.moc"
