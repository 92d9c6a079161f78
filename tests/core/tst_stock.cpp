// The running stock: atomic adds per goods and warehouse, transfers, the
// stock test and the stock-out setting.
#include "core/datamodel1.h"
#include "core/grobals.h"
#include "testdb.h"

#include <QThread>
#include <QtTest>

namespace {

// A null or invalid value turns into 0 here, so an expected 0 doesn't show that a row exists;
// stockRows tells that.
double stock(TestDb& t, const QString& goods, const QString& store)
{
    return t.scalar(QStringLiteral("select num from kc_name_all where code1=? and store=?"), {goods, store}).toDouble();
}

// Counts over all warehouses, so one goods in two warehouses gives 2.
int stockRows(TestDb& t, const QString& goods)
{
    return t.scalar(QStringLiteral("select count(*) from kc_name_all where code1=?"), {goods}).toInt();
}

// Without type1 the column isn't named at all, so the helper also serves line tables that lack it.
// The table name goes in as text because SQL can't bind names. A failing QVERIFY marks the test as
// failed but returns only from this helper, not from the test that called it.
void addLine(TestDb& t, const QString& table, const QString& code, const QString& goods, double num,
             const QString& type1 = QString())
{
    if (type1.isEmpty())
        QVERIFY(t.exec(QStringLiteral("insert into %1 (code, wz_code, wz_num) values (?, ?, ?)").arg(table), {code, goods, num}));
    else
        QVERIFY(t.exec(QStringLiteral("insert into %1 (code, wz_code, wz_num, type1) values (?, ?, ?, ?)").arg(table),
                       {code, goods, num, type1}));
}

}  // namespace

// The tests write bill lines, goods and stock rows straight into a fresh database, call the
// methods of TgrobalsForm on it, and read kc_name_all back. The posting methods take a factor of 1
// or -1, so the same lines can raise or lower the stock. The later tests fill a WorkTable instead
// and see whether its lines may leave the warehouse.
class TestStock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One running example: the stock of A-00001 in the first warehouse goes 7, 6, 6.5, and every
    // later figure builds on the earlier ones, so a step inserted here shifts those after it.
    void billLinesRaiseAndLowerTheStock()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, shape, units) values ('A-00001', '螺丝', 'M6', '个')")));
        // The same code stored a second time in another spelling: the first
        // stored row names the stock.
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, shape, units) values ('a-00001', '螺钉', 'M8', '盒')")));
        addLine(t, QStringLiteral("in_all"), QStringLiteral("B1"), QStringLiteral("A-00001"), 3);
        addLine(t, QStringLiteral("in_all"), QStringLiteral("B1"), QStringLiteral("a-00001"), 4);  // same goods, other spelling
        addLine(t, QStringLiteral("in_all"), QStringLiteral("B1"), QStringLiteral("X-99999"), 5);  // not in the goods master
        addLine(t, QStringLiteral("in_all"), QStringLiteral("B2"), QStringLiteral("A-00001"), 100);  // another bill
        // Only bill B1 counts: 3 + 4 = 7 for the two spellings of one goods and 5 for X-99999. The
        // 100 of B2 must stay out.
        QVERIFY2(g.cacu_kc_name_all1(QStringLiteral("in_all"), QStringLiteral("B1"), QStringLiteral("总仓"), 1), qPrintable(g.lastError()));
        QCOMPARE(stock(t, QStringLiteral("A-00001"), QStringLiteral("总仓")), 7.0);
        // Both spellings were added to a single row.
        QCOMPARE(stockRows(t, QStringLiteral("A-00001")), 1);
        // The new row carries the goods' name, model and unit.
        QCOMPARE(t.scalar(QStringLiteral("select wz_name || '/' || wz_type || '/' || wz_unit from kc_name_all where code1='A-00001'")).toString(),
                 QStringLiteral("螺丝/M6/个"));
        // A goods the master lacks still gets its row, with empty names.
        QCOMPARE(stock(t, QStringLiteral("X-99999"), QStringLiteral("总仓")), 5.0);
        // The row is still made, so a goods missing from the master doesn't lose its quantity.
        QCOMPARE(t.scalar(QStringLiteral("select wz_name from kc_name_all where code1='X-99999'")).toString(), QString());

        // A return of 2 on a warehouse without stock goes below zero.
        addLine(t, QStringLiteral("togf_all"), QStringLiteral("R1"), QStringLiteral("A-00001"), 2);
        // Factor -1 turns the quantity 2 into -2. There is no stock row to take it from, so one is
        // created already below zero.
        QVERIFY(g.cacu_kc_name_all1(QStringLiteral("togf_all"), QStringLiteral("R1"), QStringLiteral("分仓"), -1));
        QCOMPARE(stock(t, QStringLiteral("A-00001"), QStringLiteral("分仓")), -2.0);
        QCOMPARE(stockRows(t, QStringLiteral("A-00001")), 2);
        // In SQL a null part makes the whole concatenation null, so this match shows that all
        // three texts were filled in.
        QCOMPARE(t.scalar(QStringLiteral("select wz_name || '/' || wz_type || '/' || wz_unit from kc_name_all where store='分仓'")).toString(),
                 QStringLiteral("螺丝/M6/个"));

        // Sub-kinds of a shared line table.
        addLine(t, QStringLiteral("loan_all"), QStringLiteral("L1"), QStringLiteral("A-00001"), 1, QStringLiteral("借出"));
        // Same bill and goods, but the other sub-kind. If the filter on type1 were ignored, the
        // stock would fall to 7 - 11 = -4.
        addLine(t, QStringLiteral("loan_all"), QStringLiteral("L1"), QStringLiteral("A-00001"), 10, QStringLiteral("借入"));
        // Takes off only the line of the sub-kind passed last: 7 - 1 = 6.
        QVERIFY(g.cacu_kc_name_all2(QStringLiteral("loan_all"), QStringLiteral("L1"), QStringLiteral("总仓"), -1, QStringLiteral("借出")));
        QCOMPARE(stock(t, QStringLiteral("A-00001"), QStringLiteral("总仓")), 6.0);
        // Adds straight to the stock without any bill line, fractions included: 6 + 0.5 = 6.5.
        QVERIFY(g.inserttokc_name_all(QStringLiteral("A-00001"), QStringLiteral("总仓"), 0.5));
        QCOMPARE(stock(t, QStringLiteral("A-00001"), QStringLiteral("总仓")), 6.5);
        // A single add makes its new row named the same way, or empty.
        QVERIFY(g.inserttokc_name_all(QStringLiteral("a-00001"), QStringLiteral("三号仓"), 1));
        QVERIFY(g.inserttokc_name_all(QStringLiteral("X-99999"), QStringLiteral("三号仓"), 1));
        // The add was made as a-00001, yet the row is found as A-00001 and has the texts of the
        // first master row, not those stored under the spelling used.
        QCOMPARE(t.scalar(QStringLiteral("select wz_name || '/' || wz_type || '/' || wz_unit from kc_name_all where code1='A-00001' and "
                                         "store='三号仓'"))
                     .toString(),
                 QStringLiteral("螺丝/M6/个"));
        QCOMPARE(t.scalar(QStringLiteral("select wz_name || wz_type || wz_unit from kc_name_all where code1='X-99999' and store='三号仓'"))
                     .toString(),
                 QString());
    }

    // A transfer takes each line's quantity from the warehouse in one column and adds it to the
    // warehouse in another, and is undone by the opposite factor.
    void transferMovesStockBetweenWarehouses()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        // Comes before the master rows exist, so only the row the transfer creates in Y can show
        // which texts are chosen.
        QVERIFY(g.inserttokc_name_all(QStringLiteral("G1"), QStringLiteral("X"), 10));
        // g1 is stored first and G1 second. The transfer line says G1, so the expected texts show
        // that the first stored row wins even over an exact spelling.
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, shape, units) values ('g1', '螺母', 'M6', '个'), ('G1', '螺丝', 'M8', '盒')")));
        QVERIFY(t.exec(QStringLiteral("insert into chg_all (code, wz_code, wz_num, in_store, out_store) values ('T1', 'G1', 4, 'Y', 'X')")));
        // Z9 has neither stock nor a master row, so both of its stock rows have to be created by
        // the transfer.
        QVERIFY(t.exec(QStringLiteral("insert into chg_all (code, wz_code, wz_num, in_store, out_store) values ('T1', 'Z9', 1, 'Y', 'X')")));
        // The column names say which side gains and which loses. For G1, X goes from 10 to 6 and Y
        // from nothing to 4; for Z9, Y gets 1 and X goes to -1.
        QVERIFY(g.cacu_kc_name_all_chg(QStringLiteral("chg_all"), QStringLiteral("in_store"), QStringLiteral("out_store"), QStringLiteral("T1"), 1));
        QCOMPARE(stock(t, QStringLiteral("G1"), QStringLiteral("X")), 6.0);
        QCOMPARE(stock(t, QStringLiteral("G1"), QStringLiteral("Y")), 4.0);
        // The new row takes the texts of the code's first stored row; goods
        // no master row has get their rows with empty texts.
        QCOMPARE(t.scalar(QStringLiteral("select wz_name || '/' || wz_type || '/' || wz_unit from kc_name_all where code1='G1' and store='Y'"))
                     .toString(),
                 QStringLiteral("螺母/M6/个"));
        QCOMPARE(stock(t, QStringLiteral("Z9"), QStringLiteral("Y")), 1.0);
        QCOMPARE(stock(t, QStringLiteral("Z9"), QStringLiteral("X")), -1.0);
        // max() over the two rows of Z9 comes out non-empty if either of them got a text.
        QCOMPARE(t.scalar(QStringLiteral("select max(wz_name || wz_type || wz_unit) from kc_name_all where code1='Z9'")).toString(), QString());
        // Deleting the transfer applies it with the opposite sign.
        QVERIFY(g.cacu_kc_name_all_chg(QStringLiteral("chg_all"), QStringLiteral("in_store"), QStringLiteral("out_store"), QStringLiteral("T1"), -1));
        QCOMPARE(stock(t, QStringLiteral("G1"), QStringLiteral("X")), 10.0);
        QCOMPARE(stock(t, QStringLiteral("G1"), QStringLiteral("Y")), 0.0);
        QCOMPARE(stock(t, QStringLiteral("Z9"), QStringLiteral("Y")), 0.0);
    }

    // The posting methods leave the decision to the caller: when a later bill fails, what was
    // already added in the same transaction must go too.
    void aFailureAbortsTheCallersTransaction()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        addLine(t, QStringLiteral("in_all"), QStringLiteral("B1"), QStringLiteral("G1"), 3);
        {
            // Lives in its own block, so that leaving the block without a commit ends the
            // transaction before the stock is read.
            plat::Transaction tx(t.db());
            QVERIFY(tx.ok());
            QVERIFY(g.cacu_kc_name_all1(QStringLiteral("in_all"), QStringLiteral("B1"), QStringLiteral("总仓"), 1));
            // The table doesn't exist, so this call fails after the first one has succeeded.
            QVERIFY(!g.cacu_kc_name_all1(QStringLiteral("no_such_all"), QStringLiteral("B1"), QStringLiteral("总仓"), 1));
            QVERIFY(!g.lastError().isEmpty());
            // The caller rolls back: nothing of the bill stays.
        }
        // No row remains, so the successful first add was undone together with the failed one.
        QCOMPARE(stockRows(t, QStringLiteral("G1")), 0);
    }

    // Two threads add 1 to the same goods and warehouse at the same time. Reading the quantity and
    // writing back the sum in two steps would lose adds here, and both threads may also try to
    // create the first row.
    void concurrentAddsKeepEveryChange()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        constexpr int kAdds = 300;
        // Each thread opens its own connection under its own name, since a Qt SQL connection may
        // only be used in the thread that made it. kAdds needs no capture because it is a constant
        // expression.
        auto worker = [](const QString& name, QString* error) {
            Tdm1 dm(name);
            if (!dm.connect(error))
                return;
            TgrobalsForm g(dm);
            for (int i = 0; i < kAdds; ++i)
                if (!g.inserttokc_name_all(QStringLiteral("G1"), QStringLiteral("总仓"), 1)) {
                    *error = g.lastError();
                    return;
                }
        };
        // One string per thread, read only after both threads have ended, so no lock is needed.
        QString e1, e2;
        QThread* a = QThread::create(worker, QStringLiteral("writer1"), &e1);
        QThread* b = QThread::create(worker, QStringLiteral("writer2"), &e2);
        a->start();
        b->start();
        // Waits up to two minutes per thread. The threads are deleted only after both waits
        // succeed, because a QThread must not be destroyed while running.
        QVERIFY(a->wait(120000));
        QVERIFY(b->wait(120000));
        delete a;
        delete b;
        QVERIFY2(e1.isEmpty(), qPrintable(e1));
        QVERIFY2(e2.isEmpty(), qPrintable(e2));
        QCOMPARE(stockRows(t, QStringLiteral("G1")), 1);
        // 2 * 300 = 600; a smaller number means that an add was lost.
        QCOMPARE(stock(t, QStringLiteral("G1"), QStringLiteral("总仓")), double(2 * kAdds));
    }

    void stockTestSumsEachGoods_data()
    {
        QTest::addColumn<QList<double>>("lines");  // quantities of goods A-00001
        QTest::addColumn<bool>("stockRow");        // a stock row of 5 exists
        QTest::addColumn<bool>("passes");
        // Each line alone would fit the stock of 5; only their sum, 7, exceeds it.
        QTest::newRow("3 and 4 against 5") << QList<double>{3, 4} << true << false;
        // The limit is inclusive: a sum equal to the stock passes.
        QTest::newRow("2 and 3 against 5") << QList<double>{2, 3} << true << true;
        QTest::newRow("one of 5") << QList<double>{5} << true << true;
        QTest::newRow("one of 6") << QList<double>{6} << true << false;
        // A missing stock row counts as nothing in stock, so even 1 is too much.
        QTest::newRow("no stock row") << QList<double>{1} << false << false;
        QTest::newRow("no lines") << QList<double>{} << false << true;
    }
    void stockTestSumsEachGoods()
    {
        QFETCH(QList<double>, lines);
        QFETCH(bool, stockRow);
        QFETCH(bool, passes);
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        if (stockRow)
            QVERIFY(g.inserttokc_name_all(QStringLiteral("A-00001"), QStringLiteral("总仓"), 5));
        // Would hide the shortage if the check summed all warehouses: 7 against 105 would pass.
        QVERIFY(g.inserttokc_name_all(QStringLiteral("A-00001"), QStringLiteral("分仓"), 100));  // another warehouse
        WorkTable w(g, QStringLiteral("TOGF1"));
        QVERIFY(w.ok());
        for (double q : lines)
            QVERIFY(t.exec(QStringLiteral("insert into \"%1\" (wz_code, wz_num) values ('A-00001', ?)").arg(w.name()), {q}));
        // The expected message has to be registered before check_num runs, as that call brings up
        // the dialog.
        if (!passes)
            t.dialogs().expect(QStringLiteral("代码A-00001数量超出库存,不能存盘"));
        QCOMPARE(g.check_num(w.name(), QStringLiteral("总仓")), passes);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
    }

    // The bill's lines are summed per goods as the database compares codes:
    // spellings of one code in other letter case are one goods, letters that
    // the database tells apart are two.
    void stockTestTakesTheDatabasesGoods_data()
    {
        QTest::addColumn<QStringList>("lines");       // goods of a line of 3, then of a line of 4
        QTest::addColumn<QStringList>("stockRows");   // goods with 5 in stock
        QTest::addColumn<bool>("passes");
        QTest::newRow("ASCII") << QStringList{"a-00001", "A-00001"} << QStringList{"A-00001"} << false;
        // Letters outside ASCII: folding only A to Z would leave these as two goods of 3 and 4,
        // each within the stock of 5.
        QTest::newRow("full-width") << QStringList{"ｐｖｃ-1", "ＰＶＣ-1"} << QStringList{"ＰＶＣ-1"} << false;
        QTest::newRow("Cyrillic") << QStringList{"болт-1", "БОЛТ-1"} << QStringList{"Болт-1"} << false;
        // Lower-casing makes these two one letter, whereas upper-casing wouldn't, as ß usually
        // becomes SS.
        QTest::newRow("sharp s") << QStringList{"ß-1", "ẞ-1"} << QStringList{"ẞ-1"} << false;
        // Both letters have the same capital, so comparing in upper case would add 3 + 4 = 7
        // against 5. Kept apart, each line fits its own stock.
        QTest::newRow("final sigma is another letter") << QStringList{"ς-1", "σ-1"} << QStringList{"ς-1", "σ-1"} << true;
    }
    void stockTestTakesTheDatabasesGoods()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, stockRows);
        QFETCH(bool, passes);
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        for (const QString& goods : stockRows)
            QVERIFY(g.inserttokc_name_all(goods, QStringLiteral("总仓"), 5));
        WorkTable w(g, QStringLiteral("TOGF1"));
        QVERIFY(w.ok());
        QVERIFY(t.exec(QStringLiteral("insert into \"%1\" (wz_code, wz_num) values (?, 3)").arg(w.name()), {lines[0]}));
        QVERIFY(t.exec(QStringLiteral("insert into \"%1\" (wz_code, wz_num) values (?, 4)").arg(w.name()), {lines[1]}));
        // The message names the code as spelled in the first line, not as in the stock row:
        // болт-1, although the stock says Болт-1.
        if (!passes)
            t.dialogs().expect(QStringLiteral("代码%1数量超出库存,不能存盘").arg(lines[0]));
        QCOMPARE(g.check_num(w.name(), QStringLiteral("总仓")), passes);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
    }

    // Stock is checked only when the can_out setting is N. Without a row the result is the same as
    // for Y: goods may go out unchecked.
    void stockOutSetting_data()
    {
        QTest::addColumn<QString>("setting");  // "none", "Y", "N"
        QTest::addColumn<bool>("checked");
        QTest::newRow("no row") << QStringLiteral("none") << false;
        QTest::newRow("Y") << QStringLiteral("Y") << false;
        QTest::newRow("N") << QStringLiteral("N") << true;
    }
    void stockOutSetting()
    {
        QFETCH(QString, setting);
        QFETCH(bool, checked);
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        if (setting != u"none")
            QVERIFY(t.exec(QStringLiteral("insert into function_limited (function1, yes1) values ('can_out', ?)"), {setting}));
        // Compared as an optional, so an empty result fails too instead of passing for false.
        QCOMPARE(g.stock_out_checked(), std::optional<bool>(checked));
        WorkTable w(g, QStringLiteral("OUT1"));
        // G9 has no stock row, so this line exceeds the stock whenever the check is made, and the
        // guard's result depends on the setting alone.
        QVERIFY(t.exec(QStringLiteral("insert into \"%1\" (wz_code, wz_num) values ('G9', 1)").arg(w.name())));
        if (checked)
            t.dialogs().expect(QStringLiteral("代码G9数量超出库存,不能存盘"));
        QCOMPARE(g.stock_out_guard(w.name(), QStringLiteral("总仓")), !checked);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestStock)
#include "tst_stock.moc"
