// Saving a bill: line money, header, lines and stock in one transaction, a
// number taken meanwhile, failures half way, several workstations at once.
#include "app/kinds/all_kinds.h"
#include "bills/registry.h"
#include "core/datamodel1.h"
#include "purchasing/togf_bill.h"
#include "purchasing/buy1_bill.h"
#include "purchasing/stockin_bill.h"
#include "core/grobals.h"
#include "bills/bill.h"
#include "bill_fixture.h"

#include <QThread>
#include <QtTest>

using namespace ptest;

// Registers the pointer type with QVariant so that replacingAStoredOrder can keep a kind in a test
// data column. It has to stand at global scope, ahead of the addColumn and QFETCH that use it.
Q_DECLARE_METATYPE(const bill::Kind*)

namespace {

// A stock-in bill into 总仓 of the test's day, entered by the superuser; its
// explain holds a quote and a percent sign.
bill::Bill stockInBill(const QString& number, const QList<QVariantMap>& lines)
{
    // The quote would end an SQL string literal if the text were pasted into the statement;
    // aSaveWritesHeaderLinesAndStock reads it back whole.
    return enteredBill(number, kDay, QStringLiteral("总仓"), lines,
                       {{QStringLiteral("input_name"), kSuper}, {QStringLiteral("explain"), QStringLiteral("O'Neil 50%")}});
}

}  // namespace

// Saves bills through bill::save and then reads the tables directly, so the checks do not depend
// on what the save reports about itself. Qt calls a slot once per row of the slot with the same
// name plus _data. Each test that needs tables makes its own TestDb, which is why many counts have
// no where clause and expect exact numbers.
class TestBillSave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lineMoney_data()
    {
        // The values of each row below must follow this column order and be doubles: Qt Test
        // checks the type at run time, so 10 instead of 10.0 would stop the run.
        QTest::addColumn<double>("num");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("money");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("total");
        QTest::newRow("plain") << 10.0 << 5.0 << 17.0 << 50.0 << 8.5 << 58.5;
        // 0.125 lies halfway between 0.12 and 0.13 and goes to the even digit, 2.
        QTest::newRow("half cent down to even") << 1.0 << 0.125 << 0.0 << 0.12 << 0.0 << 0.12;
        // Rounding halves up would give 0.14 here too; it is the row above, where that rule would
        // give 0.13, that tells the two apart.
        QTest::newRow("half cent up to even") << 1.0 << 0.135 << 0.0 << 0.14 << 0.0 << 0.14;
        // 3 × 0.335 is 1.005, stored as 1.00, and the tax of 0.1005 is stored as 0.10. The total
        // is the sum of these rounded parts, 1.10; rounding 1.1055 in one go would give 1.11.
        QTest::newRow("tax on the unrounded amount") << 3.0 << 0.335 << 10.0 << 1.0 << 0.1 << 1.1;
        // 13% of 2.50 is 0.325, again a half cent that goes to the even digit, so 0.32.
        QTest::newRow("tax rounds alone") << 1.0 << 2.5 << 13.0 << 2.5 << 0.32 << 2.82;
        QTest::newRow("no quantity") << 0.0 << 5.0 << 17.0 << 0.0 << 0.0 << 0.0;
        // A negative quantity carries its sign through all three amounts: -3.00, then -0.51 tax,
        // then -3.51.
        QTest::newRow("return") << -2.0 << 1.5 << 17.0 << -3.0 << -0.51 << -3.51;
        QTest::newRow("fractions") << 0.333 << 3.0 << 0.0 << 1.0 << 0.0 << 1.0;
    }
    void lineMoney()
    {
        QFETCH(double, num);
        QFETCH(double, price);
        QFETCH(double, rate);
        const bill::LineMoney m = bill::lineMoney(num, price, rate);
        // QTEST compares with the named column of the current row. Doubles are compared with a
        // tiny relative tolerance, so binary noise passes but an amount left unrounded does not.
        QTEST(m.wz_money, "money");
        QTEST(m.tax_money, "tax");
        QTEST(m.all_money, "total");
    }

    void aSaveWritesHeaderLinesAndStock()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('总仓')")));
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, shape, units) values ('G1', '螺丝', 'M6', '个')")));
        // G1 starts with a stock row and G2 with none, so one save has to cover both cases: G1
        // ends at 2 + 10 + 1 = 13 and G2 at 3.
        QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('G1', '总仓', 2)")));
        // G1 stands on two lines, which must stay two stored lines while both add to the same
        // stock. The line without a code and the one with quantity 0 are there to be dropped.
        const bill::Saved s = bill::save(t.g(), purchasing::stockIn(),
                                         stockInBill(QStringLiteral("CG-2612140001"),
                                                     {line(QStringLiteral("G1"), 10, 5, 17), line(QStringLiteral("G2"), 3, 1.5, 0),
                                                      line(QStringLiteral("G1"), 1, 5, 17), line(QString(), 4, 1, 0),
                                                      line(QStringLiteral("G3"), 0, 9, 0)}));
        QVERIFY2(s.ok, qPrintable(s.error));
        QCOMPARE(s.number, QStringLiteral("CG-2612140001"));
        QVERIFY(!s.renumbered);
        // The header's total is the lines' total, computed at the save.
        QCOMPARE(s.total, 58.5 + 4.5 + 5.85);
        // The lines come to 50 + 8.50, 4.50 without tax, and 5 + 0.85, together 68.85. The stored
        // header must hold the same figure the caller was handed.
        QCOMPARE(t.scalar(QStringLiteral("select all_money from in_name where code='CG-2612140001'")).toDouble(), s.total);
        QCOMPARE(t.scalar(QStringLiteral("select explain from in_name")).toString(), QStringLiteral("O'Neil 50%"));
        QCOMPARE(plat::toDate(t.scalar(QStringLiteral("select date1 from in_name"))), kDay);
        // Lines without goods or quantity are not stored.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all where code='CG-2612140001'")).toInt(), 3);
        // The calls to line() name no warehouse or date, so the save has to take both from the
        // bill and write them on each line.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all where store='总仓' and date1=?"), {kDay}).toInt(), 3);
        QCOMPARE(stock(t, QStringLiteral("G1")), 13.0);
        QCOMPARE(stock(t, QStringLiteral("G2")), 3.0);
        // A line dropped for its zero quantity must not leave an empty stock row behind either.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from kc_name_all where code1='G3'")).toInt(), 0);
    }

    void aTakenNumberGivesTheNextFreeOne()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('总仓')")));
        QVERIFY(bill::save(t.g(), purchasing::stockIn(), stockInBill(QStringLiteral("CG-2612140001"), {line(QStringLiteral("G1"), 1, 1, 0)})).ok);
        // With 0002 taken as well, adding one to the proposed number is not enough: the save below
        // has to get to 0003.
        QVERIFY(bill::save(t.g(), purchasing::stockIn(), stockInBill(QStringLiteral("CG-2612140002"), {line(QStringLiteral("G1"), 2, 1, 0)})).ok);
        const bill::Saved s =
            bill::save(t.g(), purchasing::stockIn(), stockInBill(QStringLiteral("CG-2612140001"), {line(QStringLiteral("G1"), 4, 1, 0)}));
        QVERIFY2(s.ok, qPrintable(s.error));
        QVERIFY(s.renumbered);
        QCOMPARE(s.number, QStringLiteral("CG-2612140003"));
        // The first bill is untouched.
        QCOMPARE(t.scalar(QStringLiteral("select wz_num from in_all where code='CG-2612140001'")).toDouble(), 1.0);
        // 1 + 2 + 4: the renumbered bill moves stock once, whatever number it first tried.
        QCOMPARE(stock(t, QStringLiteral("G1")), 7.0);
    }

    // Goods a bill showed from the goods master must still be there: those
    // that are not are named, each once in line order, and nothing is
    // stored; letter case aside, as the table compares codes.  Goods the
    // bill does not name so are stored whatever the goods master holds.
    void goodsNoLongerThere_data()
    {
        QTest::addColumn<QStringList>("goods");
        QTest::addColumn<bool>("known");
        // An empty refusal means that the save must succeed; the checks below derive their
        // expected counts from it.
        QTest::addColumn<QString>("refusal");
        QTest::newRow("all there") << QStringList{"G1", "G2"} << true << QString();
        QTest::newRow("letter case aside") << QStringList{"g1", "G2"} << true << QString();
        QTest::newRow("one gone") << QStringList{"G1", "G9"} << true << QStringLiteral("商品代码G9已不存在,不能存盘");
        // G1 exists and is passed over. g9 is the same goods as G9, so the message names it once,
        // in the spelling that came first.
        QTest::newRow("two gone, in line order, each once")
            << QStringList{"G9", "G1", "G8", "g9"} << true << QStringLiteral("商品代码G9、G8已不存在,不能存盘");
        // G9 is missing here too, but knownGoods stays empty, so the save does not check it.
        QTest::newRow("not asked") << QStringList{"G1", "G9"} << false << QString();
    }
    void goodsNoLongerThere()
    {
        QFETCH(QStringList, goods);
        QFETCH(bool, known);
        QFETCH(QString, refusal);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('总仓')")));
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name) values ('G1', '螺丝'), ('G2', '螺母')")));
        QList<QVariantMap> lines;
        for (const QString& g : goods)
            lines << line(g, 2, 1, 0);
        bill::Bill b = stockInBill(QStringLiteral("CG-2612140001"), lines);
        if (known)
            b.knownGoods = goods;
        const bill::Saved s = bill::save(t.g(), purchasing::stockIn(), b);
        QCOMPARE(s.ok, refusal.isEmpty());
        // A refusal comes back as one message in refused while error stays empty. A caller can
        // thus tell a bill that was turned down from a database failure.
        QCOMPARE(s.refused, refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QVERIFY2(s.error.isEmpty(), qPrintable(s.error));
        const int stored = refusal.isEmpty() ? 1 : 0;
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_name")).toInt(), stored);
        // Every line given has goods and a quantity of 2, so either all of them are stored or
        // none.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all")).toInt(), stored * int(goods.size()));
        // In the row that enters g1 the stock is still looked up as G1 and must be 2, so the other
        // spelling may not open a stock of its own.
        QCOMPARE(stock(t, QStringLiteral("G1")), refusal.isEmpty() ? 2.0 : 0.0);
    }

    // Once the save found the goods, another workstation cannot delete them
    // until it ends: the delete waits for the save and gives up here.
    void theGoodsFoundStayUntilTheSaveEnds()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('总仓')")));
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name) values ('G1', '螺丝')")));
        auto other = t.secondConnection();
        QVERIFY(other);
        // The delete below runs inside the guard, on the same thread as the save, so the save
        // cannot end before the delete returns. Without a limit on the wait, each would wait for
        // the other for good. Postgres and SQLite name this limit differently.
        QVERIFY(other->exec(TestDb::backend() == plat::Backend::Postgres ? QStringLiteral("set lock_timeout = '300ms'")
                                                                         : QStringLiteral("pragma busy_timeout = 300")));
        bill::Bill b = stockInBill(QStringLiteral("CG-2612140001"), {line(QStringLiteral("G1"), 2, 1, 0)});
        b.knownGoods = {QStringLiteral("G1")};
        // Starts as true so that the test also fails if the guard is never called.
        bool deleted = true;
        // The guard is called while the save is still under way, which gives the other connection
        // its chance at the worst moment. Returning true lets the save go on.
        b.guard = [&](QStringList*) {
            deleted = other->exec(QStringLiteral("delete from wzdm where code='G1'"));
            return true;
        };
        const bill::Saved s = bill::save(t.g(), purchasing::stockIn(), b);
        QVERIFY2(s.ok, qPrintable(s.error + s.refused.join(u';')));
        QVERIFY(!deleted);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from wzdm where code='G1'")).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all where wz_code='G1'")).toInt(), 1);
    }

    // A kind with numbers of its own gives the next one itself; a number it
    // gives that is taken as well is asked for again.
    void aKindsOwnNextNumber()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('总仓')")));
        // OWN-3 must exist too, since the hook below offers it first and has to be asked a second
        // time.
        for (const char* n : {"OWN-1", "OWN-2", "OWN-3"})
            QVERIFY(bill::save(t.g(), purchasing::stockIn(), stockInBill(QString::fromLatin1(n), {line(QStringLiteral("G1"), 1, 1, 0)})).ok);
        QStringList asked;
        bill::Bill b = stockInBill(QStringLiteral("OWN-1"), {line(QStringLiteral("G1"), 4, 1, 0)});
        // The hook receives the number that was just found taken. OWN-1 leads to OWN-3, which is
        // taken, so it is called again with OWN-3 and answers OWN-9, which is free.
        b.renumber = [&asked](const QString& taken) {
            asked << taken;
            return taken == u"OWN-1" ? QStringLiteral("OWN-3") : QStringLiteral("OWN-9");
        };
        const bill::Saved s = bill::save(t.g(), purchasing::stockIn(), b);
        QVERIFY2(s.ok, qPrintable(s.error));
        QVERIFY(s.renumbered);
        QCOMPARE(s.number, QStringLiteral("OWN-9"));
        QCOMPARE(asked, (QStringList{QStringLiteral("OWN-1"), QStringLiteral("OWN-3")}));
        // A failing hook (no number) undoes the save.
        b.renumber = [](const QString&) { return QString(); };
        QVERIFY(!bill::save(t.g(), purchasing::stockIn(), b).ok);
        // The three bills stored first and OWN-9 make four, and their stock is 3 × 1 + 4 = 7. The
        // save whose hook gave no number added to neither.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_name")).toInt(), 4);
        QCOMPARE(stock(t, QStringLiteral("G1")), 7.0);
    }

    void aFailureHalfWayLeavesNothing_data()
    {
        QTest::addColumn<QString>("breaks");
        QTest::newRow("a line") << QStringLiteral("line");
        QTest::newRow("the stock") << QStringLiteral("stock");
    }
    void aFailureHalfWayLeavesNothing()
    {
        QFETCH(QString, breaks);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('总仓')")));
        // This row must be in place before the triggers are made, because the stock trigger
        // refuses every insert and update on the table. It also gives the rollback a value to
        // restore.
        QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('G1', '总仓', 5)")));
        const bool pg = t.backend() == plat::Backend::Postgres;
        const QString table = breaks == u"line" ? QStringLiteral("in_all") : QStringLiteral("kc_name_all");
        // The line case refuses only the goods BAD, which come second in the bill, after a good
        // line. The stock case refuses any write to the stock table.
        const QString when = breaks == u"line" ? QStringLiteral("new.wz_code = 'BAD'") : QStringLiteral("true");
        if (pg) {
            // A Postgres trigger calls a function, which must exist first; one trigger can then
            // cover both insert and update.
            QVERIFY(t.exec(QStringLiteral("create function refuse() returns trigger language plpgsql as $$ begin "
                                          "raise exception 'refused'; end $$")));
            QVERIFY(t.exec(QStringLiteral("create trigger refuse before insert or update on %1 for each row when (%2) execute function refuse()")
                               .arg(table, when)));
        } else {
            // SQLite keeps the body in the trigger and allows one event for each, hence the second
            // trigger for updates. raise(abort) undoes only the failing statement and leaves the
            // transaction open, so the save itself has to roll back what came before.
            QVERIFY(t.exec(QStringLiteral("create trigger refuse before insert on %1 when %2 begin select raise(abort, 'refused'); end")
                               .arg(table, when)));
            QVERIFY(t.exec(QStringLiteral("create trigger refuse2 before update on %1 when %2 begin select raise(abort, 'refused'); end")
                               .arg(table, when)));
        }
        const bill::Saved s = bill::save(t.g(), purchasing::stockIn(),
                                         stockInBill(QStringLiteral("CG-2612140001"),
                                                     {line(QStringLiteral("G1"), 3, 1, 0), line(QStringLiteral("BAD"), 1, 1, 0)}));
        QVERIFY(!s.ok);
        QVERIFY(!s.error.isEmpty());
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_name")).toInt(), 0);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all")).toInt(), 0);
        QCOMPARE(stock(t, QStringLiteral("G1")), 5.0);
        // An open transaction left on this connection would swallow whatever is saved next, so the
        // failure must close it.
        QVERIFY(!t.db().inTransaction());
    }

    void inclusiveMoney_data()
    {
        QTest::addColumn<double>("num");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("money");
        // 3 × 1.25 × 1.17 is 4.3875, rounded once at the end to 4.39. Rounding the unit price with
        // tax first would give 3 × 1.46 = 4.38.
        QTest::newRow("to the cent") << 3.0 << 1.25 << 17.0 << 4.39;
        QTest::newRow("no tax") << 4.0 << 2.5 << 0.0 << 10.0;
        QTest::newRow("whole units stay") << 10.0 << 2.0 << 17.0 << 23.4;
        QTest::newRow("half cent to even") << 1.0 << 0.125 << 0.0 << 0.12;
        QTest::newRow("no quantity") << 0.0 << 9.0 << 17.0 << 0.0;
    }
    void inclusiveMoney()
    {
        QFETCH(double, num);
        QFETCH(double, price);
        QFETCH(double, rate);
        QTEST(bill::inclusiveMoney(num, price, rate), "money");
    }

    // The guard runs inside the transaction: a refusal writes nothing and
    // hands its reasons back; a failure after the stock undoes everything.
    void aGuardOrALateFailureLeavesNothing_data()
    {
        QTest::addColumn<bool>("refuse");
        QTest::newRow("guard refuses") << true;
        QTest::newRow("after the stock") << false;
    }
    void aGuardOrALateFailureLeavesNothing()
    {
        QFETCH(bool, refuse);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('总仓')")));
        QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('G1', '总仓', 5)")));
        bill::Bill b = stockInBill(QStringLiteral("CG-2612140001"), {line(QStringLiteral("G1"), 3, 1, 0)});
        // Set only by the hooks below, so the test fails if the hook was not called or ran outside
        // the transaction.
        bool inside = false;
        if (refuse)
            b.guard = [&](QStringList* problems) {
                inside = t.db().inTransaction();
                *problems << QStringLiteral("超过订单数");
                return false;
            };
        else
            b.afterWrite = [&](const QString& number) {
                // afterWrite is handed the number the bill was stored under.
                inside = t.db().inTransaction() && number == u"CG-2612140001";
                return false;
            };
        const bill::Saved s = bill::save(t.g(), purchasing::stockIn(), b);
        QVERIFY(!s.ok);
        QVERIFY(inside);
        // Only the guard has reasons to give; a failing afterWrite makes the save fail with
        // refused left empty.
        QCOMPARE(s.refused, refuse ? QStringList{QStringLiteral("超过订单数")} : QStringList());
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_name")).toInt(), 0);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all")).toInt(), 0);
        // In the afterWrite case the stock had already gone from 5 to 8, and the rollback must
        // bring it back.
        QCOMPARE(stock(t, QStringLiteral("G1")), 5.0);
        QVERIFY(!t.db().inTransaction());
    }

    // An order saved again under its number replaces header and lines; a
    // kind that moves stock is never replaced.
    // A row per registered kind whose stored bills may be saved again.
    void replacingAStoredOrder_data()
    {
        // The rows are built from the registry, so it has to be filled first. A kind that sets
        // storedRewritable gets its row without any change here.
        registerAllKinds();
        QTest::addColumn<const bill::Kind*>("kind");
        for (const bill::KindEntry& e : bill::kinds())
            if (e.kind->form.storedRewritable)
                QTest::newRow(qPrintable(e.name)) << e.kind;
    }
    void replacingAStoredOrder()
    {
        QFETCH(const bill::Kind*, kind);
        const QString total = kind->headerTotalColumn;
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('总仓')")));
        // Builds the same order twice with other figures: the first save totals 3 × 2 + 1 = 7, the
        // second, without its G2 line, 5 × 2 = 10.
        auto order = [](double num, const QString& status) {
            bill::Bill b = stockInBill(QStringLiteral("CG-2612140001"), {line(QStringLiteral("G1"), num, 2, 0), line(QStringLiteral("G2"), 1, 1, 0)});
            // stockInBill puts the bill into 总仓; an order is saved here without a warehouse, and
            // no stock row may appear.
            b.store.clear();
            b.header.insert(QStringLiteral("status"), status);
            b.header.insert(QStringLiteral("jh_date"), QDate(2026, 12, 20));
            return b;
        };
        const QString header = kind->headerTable;
        const QString lines = kind->lineTable;
        QVERIFY(bill::save(t.g(), *kind, order(3, QStringLiteral("未完成"))).ok);
        bill::Bill again = order(5, QStringLiteral("已完成"));
        // With a line fewer than before, an old line that was not deleted would show in the count
        // of 1 below.
        again.lines.removeLast();
        again.replace = true;
        const bill::Saved s = bill::save(t.g(), *kind, again);
        QVERIFY2(s.ok, qPrintable(s.error));
        QCOMPARE(s.number, QStringLiteral("CG-2612140001"));
        QVERIFY(!s.renumbered);
        // Table and column names cannot be bound as parameters, so they are put into the text;
        // they come from the kind, not from input.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1").arg(header)).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select status from %1").arg(header)).toString(), QStringLiteral("已完成"));
        QCOMPARE(t.scalar(QStringLiteral("select %1 from %2").arg(total, header)).toDouble(), 10.0);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1").arg(lines)).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select wz_num from %1").arg(lines)).toDouble(), 5.0);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from kc_name_all")).toInt(), 0);

        QVERIFY(bill::save(t.g(), purchasing::stockIn(), stockInBill(QStringLiteral("CG-2612140001"), {line(QStringLiteral("G1"), 1, 1, 0)})).ok);
        bill::Bill in = stockInBill(QStringLiteral("CG-2612140001"), {line(QStringLiteral("G1"), 9, 1, 0)});
        in.replace = true;
        // The kind decides, not the flag: for a stock-in bill replace makes the save fail, and
        // both line and stock stay at 1 instead of 9.
        QVERIFY(!bill::save(t.g(), purchasing::stockIn(), in).ok);
        QCOMPARE(t.scalar(QStringLiteral("select wz_num from in_all")).toDouble(), 1.0);
        QCOMPARE(stock(t, QStringLiteral("G1")), 1.0);
    }

    // A return lowers the stock of its warehouse; its total is the sum of
    // its tax-inclusive amounts.
    void aReturnLowersTheStock()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('总仓')")));
        QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('G1', '总仓', 10)")));
        bill::Bill b = stockInBill(QStringLiteral("gfdmCG-2612140001"), {});
        // A return refers to the stock-in bill it goes back on through in_code, in place of the
        // buy1_code field.
        b.header.remove(QStringLiteral("buy1_code"));
        b.header.insert(QStringLiteral("in_code"), QStringLiteral("CG-2612010001"));
        // The line is written out because wz_money here already includes the tax: 4 × 1.25 × 1.17
        // = 5.85, which is also the total expected of the save.
        b.lines = {{{QStringLiteral("wz_code"), QStringLiteral("G1")}, {QStringLiteral("wz_num"), 4.0}, {QStringLiteral("wz_price"), 1.25},
                    {QStringLiteral("tax_rate"), 17.0}, {QStringLiteral("remark"), QString()},
                    {QStringLiteral("wz_money"), bill::inclusiveMoney(4, 1.25, 17)}}};
        const bill::Saved s = bill::save(t.g(), purchasing::purchaseReturn(), b);
        QVERIFY2(s.ok, qPrintable(s.error));
        QCOMPARE(s.total, 5.85);
        // The quantity is entered as a positive 4 and the kind supplies the direction: 10 - 4 = 6.
        QCOMPARE(stock(t, QStringLiteral("G1")), 6.0);
        QCOMPARE(t.scalar(QStringLiteral("select in_code from togf_name")).toString(), QStringLiteral("CG-2612010001"));
        QCOMPARE(t.scalar(QStringLiteral("select store from togf_all")).toString(), QStringLiteral("总仓"));
    }

    void severalWorkstationsAtOnce()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('总仓')")));
        constexpr int kWriters = 4, kBills = 100, kLines = 10;
        // Runs on its own thread with its own Tdm1, named after the writer, so the writers meet
        // only in the database, as separate workstations would. It captures nothing; the constants
        // can be used because they are constexpr.
        auto writer = [](int w, QString* error) {
            Tdm1 dm(QStringLiteral("writer%1").arg(w));
            if (!dm.connect(error))
                return;
            TgrobalsForm g(dm);
            for (int b = 0; b < kBills; ++b) {
                QList<QVariantMap> lines;
                for (int l = 0; l < kLines; ++l)
                    lines << line(QStringLiteral("G%1").arg(l), 1 + (w + b + l) % 3, 2.5, 13);
                // Every workstation proposes the same number: the save finds the free one.
                const bill::Saved s = bill::save(g, purchasing::stockIn(), stockInBill(QStringLiteral("CG-2612140001"), lines));
                // QVERIFY only returns from the function it stands in, so a writer passes its
                // error out and the main thread checks it after the threads have ended.
                if (!s.ok) {
                    *error = s.error;
                    return;
                }
            }
        };
        // Each thread writes only its own element, and the array is read after the waits, so no
        // lock is needed.
        QString errors[kWriters];
        QList<QThread*> threads;
        for (int w = 0; w < kWriters; ++w)
            threads << QThread::create(writer, w, &errors[w]);
        for (QThread* th : threads)
            th->start();
        for (QThread* th : threads) {
            // Waits up to ten minutes for each writer. A QThread may be deleted only once it has
            // finished.
            QVERIFY(th->wait(600000));
            delete th;
        }
        for (const QString& e : errors)
            QVERIFY2(e.isEmpty(), qPrintable(e));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_name")).toInt(), kWriters * kBills);
        // As many distinct numbers as bills, 400, although every save proposed the same one: no
        // number was given out twice.
        QCOMPARE(t.scalar(QStringLiteral("select count(distinct code) from in_name")).toInt(), kWriters * kBills);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all")).toInt(), kWriters * kBills * kLines);
        // The running stock is the sum of the stored lines, goods by goods.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from kc_name_all k where k.num <> "
                                         "(select sum(wz_num) from in_all l where l.wz_code = k.code1 and l.store = k.store)"))
                     .toInt(),
                 0);
        // The query above compares only stock rows that exist. This count also catches goods left
        // without a row, or given a second one by two writers starting it at once.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from kc_name_all")).toInt(), kLines);
    }
};

// Runs with an application object but no GUI, so no display is needed; a test that creates widgets
// could not live here.
QTEST_GUILESS_MAIN(TestBillSave)
#include "tst_bill_save.moc"
