// Goods attributes on table rows, totals, prices and the weighted average
// purchase price.
#include "core/grobals.h"
#include "testdb.h"

#include <QtTest>

// Checks the routines that fill goods texts and prices into table rows and those that compute
// totals and averages. Each test opens its own TestDb, stores a few rows by plain SQL, calls a
// routine of t.g() and reads the outcome back by SQL or from the returned optional. Line tables
// are WorkTable objects made from a layout name, and their real name comes from name(). The tests
// that need a goods catalogue call goods() first, and their expected values come from its two
// rows.
class TestGoodsMoney : public QObject {
    Q_OBJECT
private:
    // Stores two goods whose numbers differ from column to column, so a value copied from the
    // wrong column shows up. A-00001 has a sales rate of 0, A-00002 one of 85, and the quote in
    // O'Ring would break a statement that pasted the text in.
    static void goods(TestDb& t)
    {
        const QString ins = QStringLiteral(
            "insert into wzdm (code, name, shape, units, ck_inprice, rate_in, ck_show, rate_show, tax_rate_show) values (?,?,?,?,?,?,?,?,?)");
        QVERIFY(t.exec(ins, {QStringLiteral("A-00001"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("个"), 1.25, 17.0,
                             2.5, 0.0, 13.0}));
        QVERIFY(t.exec(ins, {QStringLiteral("A-00002"), QStringLiteral("O'Ring"), QStringLiteral("20mm"), QStringLiteral("只"), 3.0, 0.0,
                             4.0, 85.0, 0.0}));
    }

private Q_SLOTS:
    void goodsAttributesFillEveryLineOfTheGoods()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        goods(t);
        TgrobalsForm& g = t.g();
        WorkTable w(g, QStringLiteral("SHOW1"));
        QVERIFY(w.ok());
        // A table name cannot be bound like a value, so it is placed into the text. The double
        // quotes keep its letter case on PostgreSQL, which folds unquoted names to lower case.
        const QString ins = QStringLiteral("insert into \"%1\" (wz_code, wz_num) values (?, 1)").arg(w.name());
        QVERIFY(t.exec(ins, {QStringLiteral("A-00001")}));
        // The same code a second time: the routine must fill both lines, not just the first it
        // finds.
        QVERIFY(t.exec(ins, {QStringLiteral("A-00001")}));
        QVERIFY(t.exec(ins, {QStringLiteral("A-00002")}));
        // This code is not in wzdm and serves the unknown goods check at the end.
        QVERIFY(t.exec(ins, {QStringLiteral("Z-00009")}));
        // Reads the lines of one code afresh at each call. The positions used below are 0 name, 1
        // type, 2 unit, 3 price, 4 rate and 5 tax rate.
        const auto row = [&](const QString& code) {
            QList<QSqlRecord> rows;
            t.db().select(QStringLiteral("select wz_name, wz_type, wz_unit, wz_price, rate, tax_rate from \"%1\" where wz_code=?").arg(w.name()),
                          {code}, &rows);
            return rows;
        };
        // Sales lines: a discount of 0 is the full price.
        QVERIFY(g.seekwzdm2_show_rate(w.name(), QStringLiteral("wz_code"), QStringLiteral("A-00001")));
        const auto a = row(QStringLiteral("A-00001"));
        QCOMPARE(a.size(), 2);
        for (const QSqlRecord& r : a) {
            QCOMPARE(r.value(0).toString(), QStringLiteral("螺丝"));
            QCOMPARE(r.value(3).toDouble(), 2.5);
            // The stored rate_show is 0, yet the line must get 100. The 85 of A-00002 further down
            // is taken as it stands.
            QCOMPARE(r.value(4).toDouble(), 100.0);
            QCOMPARE(r.value(5).toDouble(), 13.0);
        }
        QVERIFY(g.seekwzdm2(w.name(), QStringLiteral("wz_code"), QStringLiteral("A-00002")));
        QCOMPARE(row(QStringLiteral("A-00002"))[0].value(4).toDouble(), 85.0);
        QCOMPARE(row(QStringLiteral("A-00002"))[0].value(0).toString(), QStringLiteral("O'Ring"));
        // Purchase lines take the reference purchase price and tax rate.
        QVERIFY(g.seekwzdm1(w.name(), QStringLiteral("wz_code"), QStringLiteral("A-00001")));
        // These lines still held the sales values 2.5 and 13, so 1.25 and 17 also prove that
        // existing values are overwritten.
        QCOMPARE(row(QStringLiteral("A-00001"))[0].value(3).toDouble(), 1.25);
        QCOMPARE(row(QStringLiteral("A-00001"))[0].value(5).toDouble(), 17.0);
        // Unknown goods: names emptied, prices 0.
        QVERIFY(g.seekwzdm1(w.name(), QStringLiteral("wz_code"), QStringLiteral("Z-00009")));
        // The call still returned true, as unknown goods are not an error. A null and an empty
        // text both pass, because toString gives an empty string for either.
        QCOMPARE(row(QStringLiteral("Z-00009"))[0].value(0).toString(), QString());
        QCOMPARE(row(QStringLiteral("Z-00009"))[0].value(3).toDouble(), 0.0);
        // A column the table lacks is a failure, not silence.
        QVERIFY(!g.seekwzdm_bom(w.name(), QStringLiteral("wz_code"), QStringLiteral("A-00001")));
    }

    // towzdm fills the texts of a whole table in one call, matching codes without regard to case.
    // Unlike seekwzdm1, it leaves the row of an unknown code as it was.
    void namesForAWholeTable()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        goods(t);
        TgrobalsForm& g = t.g();
        WorkTable w(g, QStringLiteral("KC_NAME"));
        const QString ins = QStringLiteral("insert into \"%1\" (code1, wz_name) values (?, ?)").arg(w.name());
        QVERIFY(t.exec(ins, {QStringLiteral("A-00001"), QString()}));
        // Differs from the stored code in case and already has a name, which must be replaced.
        QVERIFY(t.exec(ins, {QStringLiteral("a-00002"), QStringLiteral("old")}));
        QVERIFY(t.exec(ins, {QStringLiteral("GONE"), QStringLiteral("kept")}));
        QVERIFY(t.exec(ins, {QStringLiteral("a-00001"), QString()}));
        // A-00002's code stored a second time in another spelling: the rows
        // take all three texts from the first stored.
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, shape, units) values ('a-00002', 'O形圈', '30mm', '盒')")));
        QVERIFY2(g.towzdm(w.name(), QStringLiteral("code1")), qPrintable(g.lastError()));
        QList<QSqlRecord> rows;
        // The positions checked below need an order that ignores case: by plain byte order GONE
        // would come before the codes starting with a small a.
        QVERIFY(t.db().select(QStringLiteral("select code1, wz_name, wz_type, wz_unit from \"%1\" order by code1").arg(w.name()), {}, &rows));
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].value(1).toString(), QStringLiteral("螺丝"));  // A-00001 and a-00001
        QCOMPARE(rows[1].value(1).toString(), QStringLiteral("螺丝"));
        // Joined so that all three texts are seen to come from one goods row. A mixture such as
        // O'Ring/30mm would fail.
        QCOMPARE(rows[2].value(1).toString() + u'/' + rows[2].value(2).toString() + u'/' + rows[2].value(3).toString(),
                 QStringLiteral("O'Ring/20mm/只"));
        QCOMPARE(rows[3].value(1).toString(), QStringLiteral("kept"));
    }

    // The bom row has its own unit and prices, different from those in wzdm, so each result tells
    // which table it was read from.
    void billOfMaterialsPrices()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        goods(t);
        TgrobalsForm& g = t.g();
        QVERIFY(t.exec(QStringLiteral("insert into bom (code, wz_code, wz_name, wz_type, wz_unit, in_price, show_price) values "
                                      "('P-1', 'A-00001', 'BOM螺丝', 'M6x', '套', 1.1, 9.9)")));
        WorkTable w(g, QStringLiteral("IN1"));
        QVERIFY(t.exec(QStringLiteral("insert into \"%1\" (wz_code) values ('A-00001')").arg(w.name())));
        // The last argument names the bom column that supplies the price: show_price gives 9.9,
        // where in_price would give 1.1 and the catalogue 2.5.
        QVERIFY(g.seekwzdm_bom_in(w.name(), QStringLiteral("wz_code"), QStringLiteral("A-00001"), QStringLiteral("show_price")));
        QCOMPARE(t.scalar(QStringLiteral("select wz_price from \"%1\"").arg(w.name())).toDouble(), 9.9);
        QCOMPARE(t.scalar(QStringLiteral("select wz_unit from \"%1\"").arg(w.name())).toString(), QStringLiteral("套"));
        WorkTable b(g, QStringLiteral("bomtemp"));
        QVERIFY(t.exec(QStringLiteral("insert into \"%1\" (wz_code) values ('A-00002')").arg(b.name())));
        QVERIFY(g.seekwzdm_bom(b.name(), QStringLiteral("wz_code"), QStringLiteral("A-00002")));
        // A-00002 has no bom row, so the price is the catalogue's ck_show of 4.0 and not its
        // purchase price of 3.0.
        QCOMPARE(t.scalar(QStringLiteral("select show_price from \"%1\"").arg(b.name())).toDouble(), 4.0);
    }

    void totalsOverTables()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        WorkTable w(g, QStringLiteral("IN1"));
        // An empty table is a valid case: the totals are 0 and the highest price is an empty text,
        // all with a value present. A missing value is kept for failures.
        QCOMPARE(g.All_num1(w.name()), std::optional<double>(0.0));
        QCOMPARE(g.All_money1(w.name(), QStringLiteral("wz_money")), std::optional<double>(0.0));
        QCOMPARE(g.max_price(w.name(), QStringLiteral("wz_price")), std::optional<QString>(QString()));
        const QString ins = QStringLiteral("insert into \"%1\" (code, wz_code, wz_num, wz_price, wz_money) values ('B', ?, ?, ?, ?)").arg(w.name());
        QVERIFY(t.exec(ins, {QStringLiteral("G1"), 2.0, 0.05, 0.1}));
        QVERIFY(t.exec(ins, {QStringLiteral("G2"), 0.0, 7.0, 0.2}));
        // Adding 0.1 and 0.2 as doubles gives 0.30000000000000004. Optionals are compared exactly,
        // without the tolerance QCOMPARE has for plain doubles, so the total has to come out as
        // 0.3 itself.
        QCOMPARE(g.All_money1(w.name(), QStringLiteral("wz_money")), std::optional<double>(0.3));
        QCOMPARE(g.All_num1(w.name()), std::optional<double>(2.0));
        QCOMPARE(g.all_num(w.name()), std::optional<int>(2));
        // The price limits come back as text without padding, "7" and not "7.0".
        QCOMPARE(g.max_price(w.name(), QStringLiteral("wz_price")), std::optional<QString>(QStringLiteral("7")));
        QCOMPARE(g.min_price(w.name(), QStringLiteral("wz_price")), std::optional<QString>(QStringLiteral("0.05")));
        // Recomputes each price as money divided by quantity. G1 gives 0.1 / 2 = 0.05; G2 has
        // quantity 0 and gets 0 in place of its old 7, with no division by zero.
        QVERIFY(g.cal_price(w.name()));
        QCOMPARE(t.scalar(QStringLiteral("select wz_price from \"%1\" where wz_code='G1'").arg(w.name())).toDouble(), 0.05);
        QCOMPARE(t.scalar(QStringLiteral("select wz_price from \"%1\" where wz_code='G2'").arg(w.name())).toDouble(), 0.0);
        // A failing aggregate says so instead of giving 0.
        QVERIFY(!g.All_num1(QStringLiteral("no_such_table")).has_value());
        QVERIFY(!g.All_money1(w.name(), QStringLiteral("no_such_column")).has_value());
        // all_num tells the operator about the failure itself, so the dialog has to be expected
        // before the call.
        t.dialogs().expect(QStringLiteral("恢复原来数据库"));
        QVERIFY(!g.all_num(QStringLiteral("no_such_table")).has_value());
        QVERIFY(t.dialogs().allMet());
    }

    void pricesToThreeDecimals()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        WorkTable w(g, QStringLiteral("GFDM_MX"));
        const QString ins = QStringLiteral("insert into \"%1\" (wz_code, wz_price) values (?, ?)").arg(w.name());
        QVERIFY(t.exec(ins, {QStringLiteral("G1"), 1.23456}));
        QVERIFY(t.exec(ins, {QStringLiteral("G2"), 0.1235}));
        // No code value is passed, and both rows are rounded by the one call: 1.23456 becomes
        // 1.235, and 0.1235, halfway between two steps, becomes 0.124.
        QVERIFY(g.get_price_2(w.name(), QStringLiteral("wz_code"), QStringLiteral("wz_price")));
        QCOMPARE(t.scalar(QStringLiteral("select wz_price from \"%1\" where wz_code='G1'").arg(w.name())).toDouble(), 1.235);
        QCOMPARE(t.scalar(QStringLiteral("select wz_price from \"%1\" where wz_code='G2'").arg(w.name())).toDouble(), 0.124);
    }

    void weightedAveragePurchasePrice_data()
    {
        QTest::addColumn<QList<QList<double>>>("lines");  // quantity, price, all_money
        QTest::addColumn<double>("price");
        // 50 / 10 = 5. Counting the two free pieces would give 50 / 12, about 4.17.
        QTest::newRow("free lines add no quantity") << QList<QList<double>>{{10, 5, 50}, {2, 0, 0}} << 5.0;
        // (3 + 6) / (3 + 3) = 1.5.
        QTest::newRow("two prices") << QList<QList<double>>{{3, 1, 3}, {3, 2, 6}} << 1.5;
        QTest::newRow("no lines") << QList<QList<double>>{} << 0.0;
        // A quantity of 0 gives the price 0 instead of a division by zero.
        QTest::newRow("quantity 0") << QList<QList<double>>{{0, 5, 0}} << 0.0;
        QTest::newRow("rounded to 3") << QList<QList<double>>{{3, 3.3333, 10}} << 3.333;
        // Each 0.005 comes to 0.00 before the lines are added, so the price is 0 / 2 = 0. Adding
        // first would give 0.01 / 2 = 0.005.
        QTest::newRow("money rounded per line") << QList<QList<double>>{{1, 1, 0.005}, {1, 1, 0.005}} << 0.0;
    }
    void weightedAveragePurchasePrice()
    {
        QFETCH(QList<QList<double>>, lines);
        QFETCH(double, price);
        TestDb t;
        TESTDB_VERIFY(t);
        for (const QList<double>& l : lines)
            QVERIFY(t.exec(QStringLiteral("insert into in_all (code, wz_code, wz_num, wz_price, all_money) values ('B', 'G1', ?, ?, ?)"),
                           {l[0], l[1], l[2]}));
        // Lines of other goods must not count. With this one included, the row "two prices" would
        // give 10009 / 106, about 94.4, instead of 1.5. It also keeps in_all from being empty in
        // the row "no lines".
        QVERIFY(t.exec(QStringLiteral("insert into in_all (code, wz_code, wz_num, wz_price, all_money) values ('B', 'G2', 100, 100, 10000)")));
        QCOMPARE(t.g().jj_price(QStringLiteral("G1")), std::optional<double>(price));
    }
};

QTEST_GUILESS_MAIN(TestGoodsMoney)
#include "tst_goodsmoney.moc"
