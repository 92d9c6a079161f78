// The stock of the scrap and transfer bills: what a save moves, the
// stock-out setting inside the save, a failing stock step, and several
// workstations saving transfers, requisitions and scrap bills of the same
// goods at once.
#include "bill_fixture.h"
#include "core/datamodel1.h"
#include "core/grobals.h"
#include "inventory/bad_bill.h"
#include "inventory/chg_bill.h"
#include "inventory/out_bill.h"

#include <QThread>
#include <QtTest>

using namespace ptest;

namespace {

const QString kA = QStringLiteral("甲仓");
const QString kB = QStringLiteral("乙仓");

QVariantMap qline(const QString& goods, double num)
{
    return {{QStringLiteral("wz_code"), goods}, {QStringLiteral("wz_num"), num}, {QStringLiteral("remark"), QString()}};
}

// A bill of one warehouse of the kind (scrap or requisition).
bill::Bill warehouseBill(const bill::Kind& kind, const QString& number, const QString& store, const QList<QVariantMap>& lines)
{
    bill::Bill b;
    b.number = number;
    b.department = QStringLiteral("仓储部");
    b.date = kDay;
    b.store = store;
    for (const QString& c : kind.headerColumns)
        b.header.insert(c, QString());
    b.header.insert(QStringLiteral("input_date"), kDay);
    b.header.insert(QStringLiteral("name1"), QStringLiteral("李四"));
    b.lines = lines;
    return b;
}

bill::Bill transferBill(const QString& number, const QString& from, const QString& to, const QList<QVariantMap>& lines)
{
    bill::Bill b = warehouseBill(inventory::transfer(), number, QString(), lines);
    b.header.insert(QStringLiteral("out_store"), from);
    b.header.insert(QStringLiteral("in_store"), to);
    return b;
}

// The kind's bill moving `lines` out of `from` (a transfer: into `to`),
// with the kind's stock-out test.
bill::Saved saveOf(TgrobalsForm& g, const QString& kind, const QString& number, const QString& from, const QString& to,
                   const QList<QVariantMap>& lines)
{
    if (kind == u"scrap" || kind == u"requisition") {
        const bill::Kind& k = kind == u"scrap" ? inventory::scrap() : inventory::requisition();
        bill::Bill b = warehouseBill(k, number, from, lines);
        b.guard = bill::stockOutGuard(g, b);
        return bill::save(g, k, b);
    }
    bill::Bill b = transferBill(number, from, to, lines);
    b.guard = inventory::transferGuard(g, b);
    return bill::save(g, inventory::transfer(), b);
}

bool seedStock(TestDb& t, const QString& goods, const QString& store, double num)
{
    // The warehouse is one of CK's, as every warehouse a bill moves stock in.
    return t.exec(QStringLiteral("insert into ck (storename) select ? where not exists (select 1 from ck where storename = ?)"),
                  {store, store}) &&
           t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values (?, ?, ?)"), {goods, store, num});
}

bool setStockOut(TestDb& t, const QString& setting)
{
    return setting.isEmpty() ||
           t.exec(QStringLiteral("insert into function_limited (function1, yes1) values ('can_out', ?)"), {setting});
}

// The stock of every (goods, warehouse) as the stored lines give it, from
// the starting stock `start`.
QString stockFollowsLines(TestDb& t, const QMap<QPair<QString, QString>, double>& start)
{
    QMap<QPair<QString, QString>, double> expect = start;
    plat::Db& db = t.db();
    QList<QSqlRecord> rows;
    if (!db.select(QStringLiteral("select wz_code, in_store, out_store, wz_num from chg_all"), {}, &rows))
        return db.lastError();
    for (const QSqlRecord& r : rows) {
        expect[{r.value(0).toString(), r.value(1).toString()}] += r.value(3).toDouble();
        expect[{r.value(0).toString(), r.value(2).toString()}] -= r.value(3).toDouble();
    }
    for (const char* outgoing : {"bad_all", "out_all"}) {
        if (!db.select(QStringLiteral("select wz_code, store, wz_num from %1").arg(QLatin1String(outgoing)), {}, &rows))
            return db.lastError();
        for (const QSqlRecord& r : rows)
            expect[{r.value(0).toString(), r.value(1).toString()}] -= r.value(2).toDouble();
    }
    for (auto it = expect.constBegin(); it != expect.constEnd(); ++it) {
        const double have = stock(t, it.key().first, it.key().second);
        if (qAbs(have - it.value()) > 1e-9)
            return QStringLiteral("%1 in %2: %3, the lines say %4").arg(it.key().first, it.key().second).arg(have).arg(it.value());
    }
    return {};
}

}  // namespace

class TestInventoryStock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {}

    // ---- what a save moves -----------------------------------------------------------------
    void stockAfterSave_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("a");  // 甲仓 afterwards (from 10)
        QTest::addColumn<double>("b");  // 乙仓 afterwards (from 1)
        QTest::newRow("scrap out of 甲仓") << "scrap" << "" << 6.0 << 1.0;
        QTest::newRow("transfer 甲仓 to 乙仓") << "transfer" << kB << 6.0 << 5.0;
        QTest::newRow("transfer into its own warehouse") << "transfer" << kA << 10.0 << 1.0;
    }
    void stockAfterSave()
    {
        QFETCH(QString, kind);
        QFETCH(QString, to);
        QFETCH(double, a);
        QFETCH(double, b);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedStock(t, QStringLiteral("G1"), kA, 10) && seedStock(t, QStringLiteral("G1"), kB, 1));
        // Two lines of one goods: 1 + 3.
        const bill::Saved s = saveOf(t.g(), kind, QStringLiteral("CK-2612140001"), kA, to,
                                     {qline(QStringLiteral("G1"), 1), qline(QStringLiteral("G1"), 3)});
        QVERIFY2(s.ok, qPrintable(s.error));
        QCOMPARE(stock(t, QStringLiteral("G1"), kA), a);
        QCOMPARE(stock(t, QStringLiteral("G1"), kB), b);
        PTEST_VERIFY(stockFollowsLines(t, {{{QStringLiteral("G1"), kA}, 10.0}, {{QStringLiteral("G1"), kB}, 1.0}}));
    }

    // ---- the stock-out setting ------------------------------------------------------------------
    void stockOutSetting_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("setting");  // empty: no can_out row
        QTest::addColumn<double>("num");       // against 5 in 甲仓 (a transfer's 乙仓 holds 100)
        QTest::addColumn<bool>("saved");
        for (const char* kind : {"scrap", "transfer"}) {
            for (const auto& [setting, refuses] : {std::pair{"", false}, std::pair{"Y", false}, std::pair{"N", true}}) {
                QTest::addRow("%s, setting '%s', within stock", kind, setting) << kind << setting << 5.0 << true;
                QTest::addRow("%s, setting '%s', over stock", kind, setting) << kind << setting << 6.0 << !refuses;
            }
        }
    }
    void stockOutSetting()
    {
        QFETCH(QString, kind);
        QFETCH(QString, setting);
        QFETCH(double, num);
        QFETCH(bool, saved);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(setStockOut(t, setting));
        QVERIFY(seedStock(t, QStringLiteral("G1"), kA, 5) && seedStock(t, QStringLiteral("G1"), kB, 100));
        // A transfer out of 甲仓 into 乙仓: the stock of 乙仓 does not help.
        const bill::Saved s = saveOf(t.g(), kind, QStringLiteral("CK-2612140001"), kA, kB,
                                     {qline(QStringLiteral("G1"), num - 1), qline(QStringLiteral("G1"), 1)});
        QCOMPARE(s.ok, saved);
        const QString header = kind == u"scrap" ? QStringLiteral("bad_name") : QStringLiteral("chg_name");
        const QString lines = kind == u"scrap" ? QStringLiteral("bad_all") : QStringLiteral("chg_all");
        if (saved) {
            QCOMPARE(stock(t, QStringLiteral("G1"), kA), 5 - num);
            return;
        }
        QCOMPARE(s.refused, QStringList{QStringLiteral("代码G1数量超出库存,不能存盘")});
        QCOMPARE(count(t, header), 0);
        QCOMPARE(count(t, lines), 0);
        QCOMPARE(stock(t, QStringLiteral("G1"), kA), 5.0);
        QCOMPARE(stock(t, QStringLiteral("G1"), kB), 100.0);
    }

    // ---- a failing stock step ------------------------------------------------------------------
    // The sending warehouse's row refuses the change: nothing of the
    // transfer stays, the receiving warehouse included.
    void transferFailingOnTheSendingSide()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedStock(t, QStringLiteral("G1"), kA, 10) && seedStock(t, QStringLiteral("G1"), kB, 1));
        if (TestDb::backend() == plat::Backend::Postgres) {
            QVERIFY(t.exec(QStringLiteral("create function refuse_a() returns trigger language plpgsql as $$ begin "
                                          "if new.store = '甲仓' then raise exception 'refused'; end if; return new; end $$")));
            QVERIFY(t.exec(QStringLiteral(
                "create trigger refuse_a before insert or update on kc_name_all for each row execute function refuse_a()")));
        } else {
            QVERIFY(t.exec(QStringLiteral("create trigger refuse_a before update on kc_name_all when new.store = '甲仓' "
                                          "begin select raise(abort, 'refused'); end")));
        }
        const bill::Saved s = saveOf(t.g(), QStringLiteral("transfer"), QStringLiteral("CK-2612140001"), kA, kB,
                                     {qline(QStringLiteral("G1"), 4)});
        QVERIFY(!s.ok);
        QVERIFY(!s.error.isEmpty());
        QCOMPARE(count(t, QStringLiteral("chg_name")), 0);
        QCOMPARE(count(t, QStringLiteral("chg_all")), 0);
        QCOMPARE(stock(t, QStringLiteral("G1"), kA), 10.0);
        QCOMPARE(stock(t, QStringLiteral("G1"), kB), 1.0);
    }

    // ---- several workstations --------------------------------------------------------------------
    // Four workstations transfer the same goods between 甲仓 and 乙仓 both
    // ways while a fifth takes them out of 甲仓 by requisitions and scrap
    // bills in turn, the stock-out test on:
    // no save waits for another for ever, no warehouse goes below 0, every
    // warehouse equals its stored lines, numbers are unique and a refused
    // save leaves nothing.
    void workstationsAtOnce()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(setStockOut(t, QStringLiteral("N")));
        QVERIFY(t.exec(QStringLiteral("insert into department (department, short) values ('仓储部', 'cc')")));
        const QStringList goods = {QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3"), QStringLiteral("G4")};
        QMap<QPair<QString, QString>, double> start;
        // Stock rows written against the goods-code order, so that the
        // table's own order is not the order of the codes.
        for (auto code = goods.crbegin(); code != goods.crend(); ++code)
            for (const QString& store : {kA, kB}) {
                QVERIFY(seedStock(t, *code, store, 60));
                start[{*code, store}] = 60;
            }
        constexpr int kWorkers = 5, kBills = 100;
        struct Outcome {
            int stored = 0;
            int refused = 0;
            QString error;
        };
        auto worker = [&goods](int w, Outcome* out) {
            Tdm1 dm(QStringLiteral("desk%1").arg(w));
            if (!dm.connect(&out->error))
                return;
            TgrobalsForm g(dm);
            for (int i = 0; i < kBills; ++i) {
                // Lines in differing goods orders, so that saves meet in the middle.
                QList<QVariantMap> lines;
                for (int n = 0; n < goods.size(); ++n)
                    lines << qline(goods.at((n + i + w) % goods.size()), 1 + (i + n) % 3);
                const bool outOfA = w == 4 || (i + w) % 2 == 0;
                const QString kind = w < 4 ? QStringLiteral("transfer") : i % 2 ? QStringLiteral("scrap") : QStringLiteral("requisition");
                const bill::Saved s = saveOf(g, kind, QStringLiteral("CC-2612140001"), outOfA ? kA : kB, outOfA ? kB : kA, lines);
                if (s.ok)
                    ++out->stored;
                else if (!s.refused.isEmpty())
                    ++out->refused;
                else {
                    out->error = s.error;
                    return;
                }
            }
        };
        Outcome outcomes[kWorkers];
        QList<QThread*> threads;
        for (int w = 0; w < kWorkers; ++w)
            threads << QThread::create(worker, w, &outcomes[w]);
        for (QThread* th : threads)
            th->start();
        for (QThread* th : threads) {
            QVERIFY(th->wait(280000));
            delete th;
        }
        int transfers = 0;
        for (int w = 0; w < kWorkers; ++w) {
            QVERIFY2(outcomes[w].error.isEmpty(), qPrintable(outcomes[w].error));
            QCOMPARE(outcomes[w].stored + outcomes[w].refused, kBills);
            if (w < 4)
                transfers += outcomes[w].stored;
        }
        const int scraps = count(t, QStringLiteral("bad_name")), requisitions = count(t, QStringLiteral("out_name"));
        QVERIFY(scraps > 0 && requisitions > 0);
        QCOMPARE(scraps + requisitions, outcomes[4].stored);
        QCOMPARE(count(t, QStringLiteral("chg_name")), transfers);
        QCOMPARE(t.scalar(QStringLiteral("select count(distinct code) from chg_name")).toInt(), transfers);
        QCOMPARE(t.scalar(QStringLiteral("select count(distinct code) from bad_name")).toInt(), scraps);
        QCOMPARE(t.scalar(QStringLiteral("select count(distinct code) from out_name")).toInt(), requisitions);
        QCOMPARE(t.scalar(QStringLiteral("select count(distinct code) from chg_all")).toInt(), transfers);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from kc_name_all where num < 0")).toInt(), 0);
        PTEST_VERIFY(stockFollowsLines(t, start));
        // Over both warehouses only the scrapped and requisitioned quantities left.
        for (const QString& code : goods)
            QCOMPARE(t.scalar(QStringLiteral("select sum(num) from kc_name_all where code1=?"), {code}).toDouble(),
                     120 - t.scalar(QStringLiteral("select coalesce(sum(wz_num), 0) from bad_all where wz_code=?"), {code}).toDouble() -
                         t.scalar(QStringLiteral("select coalesce(sum(wz_num), 0) from out_all where wz_code=?"), {code}).toDouble());
    }
};

QTEST_GUILESS_MAIN(TestInventoryStock)
#include "tst_inventory_stock.moc"
