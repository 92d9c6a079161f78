// The stock check, the stock rebuild and the stock reports over a million
// stored lines, on SQLite and on PostgreSQL.  The lines are spread over the
// line tables of every stock-moving kind (5,000 goods, 10 warehouses),
// written by bare multi-row inserts (saves are measured by bill_bench); the
// running stock is then rebuilt once.  Each routine is timed side by side
// with its floor, the same work by bare SQL, the two alternating call by
// call (bench/paired.h), and every pair's results compared row by row and
// value by value (bench/results.h; the run stops on a difference).  A floor
// is the best bare SQL for the same result, never the routine's statements:
//   - the check over a consistent stock and over 1,000 damaged rows, against
//     the same differences listed from the lines' net per warehouse and
//     goods held against kc_name_all and the goods master: on PostgreSQL one
//     statement (each line table grouped, the groups summed, a full join);
//     on SQLite each line table grouped on a read connection of its own, in
//     parallel as the routine reads, the nets held by their folded keys in
//     memory and met there by the stock rows and the goods read by one
//     select each;
//   - the rebuild over a consistent stock and over 1,000 damaged rows
//     (damaged again before each call, untimed), against those nets (on
//     PostgreSQL made into a working table) and only the differing rows
//     written: the rows whose quantity differs updated, the missing ones
//     inserted, those no line gives deleted, in one transaction;
//   - the quantity, value and alarm reports over all warehouses (明细 and
//     汇总) and over one warehouse, run as their windows run them (the
//     list's fill, its rows taken with the value report's total; no goods
//     named unknown), against a bare
//     select of the rows each lists, in its order (value: the stock rows
//     with the average prices of the bare grouped price sums joined in,
//     brought to cents; alarm: 下限告警 with stock 0 included).  PostgreSQL's
//     floors fold each text once (lower(x::text)) to join, group and sort.
//
//   stock_bench [lines] [pairs]   (default 1000000 lines, 30 pairs)
//   JXC_STOCK_ONLY=<pattern>      measures only the keys it matches (check,
//                                 rebuild_damaged, value_all_sum, ...)
//   JXC_BENCH_ENGINE=sqlite|postgres   one engine only

#include "bench/engines.h"
#include "bench/paired.h"
#include "bench/results.h"
#include "app/kinds/all_kinds.h"
#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/money.h"
#include "core/schema.h"
#include "core/stock_moves.h"
#include "inventory/stock_check.h"
#include "platform/bound_rows.h"
#include "inventory/stock_lists.h"
#include "inventory/stock_reports.h"
#include "listing/list.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr int kGoods = 5000, kWarehouses = 10, kDamaged = 1000;

QString goodsCode(int i) { return QStringLiteral("WJ-%1").arg(i, 5, 10, QLatin1Char('0')); }
QString store(int i) { return QStringLiteral("仓库%1").arg(i); }

struct Share {
    const char* table;
    int percent;
    QStringList subKinds;  // type1 values, in turn (empty text: none)
};
const QList<Share>& shares()
{
    static const QList<Share> list = {
        {"in_all", 30, {}},
        {"show_all", 25, {QStringLiteral("销售"), QStringLiteral("现款"), QStringLiteral("零售"), QString()}},
        {"out_all", 10, {}},
        {"chg_all", 8, {}},
        {"turn_all", 4, {}},
        {"togf_all", 4, {}},
        {"toxf_all", 4, {}},
        {"bad_all", 3, {}},
        {"loan_all", 6, {QStringLiteral("借出"), QStringLiteral("借入")}},
        {"check_all", 6, {QStringLiteral("盘赢"), QStringLiteral("盘亏")}},
    };
    return list;
}

bool fail(plat::Db& db, const char* what)
{
    fprintf(stderr, "%s failed: %s\n", what, qPrintable(db.lastError().left(300)));
    return false;
}

bool build(plat::Db& db, qint64 lines)
{
    plat::Transaction tx(db);
    QList<QVariantList> rows;
    for (int i = 1; i <= kGoods; ++i)
        rows << QVariantList{goodsCode(i), QStringLiteral("商品%1").arg(i), QStringLiteral("M%1").arg(i % 40), QStringLiteral("个"),
                             double(i % 7), double(i % 11 ? 0 : 500)};
    QString error;
    if (!plat::insertRows(db, QStringLiteral("wzdm"),
                                {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("shape"), QStringLiteral("units"),
                                 QStringLiteral("alarm_point"), QStringLiteral("alarm_point_hight")},
                                rows, &error))
        return fail(db, "goods");
    rows.clear();
    for (int w = 1; w <= kWarehouses; ++w)
        rows << QVariantList{store(w)};
    if (!plat::insertRows(db, QStringLiteral("ck"), {QStringLiteral("storename")}, rows, &error))
        return fail(db, "warehouses");
    QRandomGenerator rnd(24);
    qint64 serial = 0;
    for (const Share& s : shares()) {
        const qint64 n = lines * s.percent / 100;
        const QString table = QString::fromLatin1(s.table);
        QStringList columns = {QStringLiteral("code"), QStringLiteral("wz_code"), QStringLiteral("wz_num")};
        if (table == QStringLiteral("chg_all"))
            columns << QStringLiteral("in_store") << QStringLiteral("out_store");
        else
            columns << QStringLiteral("store");
        if (!s.subKinds.isEmpty())
            columns << QStringLiteral("type1");
        if (table == QStringLiteral("in_all"))
            columns << QStringLiteral("wz_price") << QStringLiteral("all_money");
        rows.clear();
        for (qint64 i = 0; i < n; ++i, ++serial) {
            const int goods = 1 + int(rnd.bounded(kGoods));
            const double num = 1 + rnd.bounded(50);
            QVariantList v = {QStringLiteral("B%1").arg(serial / 10), goodsCode(goods), num};
            const int w = 1 + int(rnd.bounded(kWarehouses));
            v << store(w);
            if (table == QStringLiteral("chg_all"))
                v << store(1 + (w % kWarehouses));
            if (!s.subKinds.isEmpty()) {
                const QString k = s.subKinds.at(int(i % s.subKinds.size()));
                v << (k.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(k));
            }
            if (table == QStringLiteral("in_all")) {
                const double price = i % 20 ? 1 + goods % 97 : 0;
                v << price << double(qRound64(num * price * 113)) / 100;
            }
            rows << v;
            if (rows.size() == 5000 || i == n - 1) {
                if (!plat::insertRows(db, table, columns, rows, &error))
                    return fail(db, "lines");
                rows.clear();
            }
        }
    }
    if (!tx.commit())
        return fail(db, "commit");
    // Planner statistics, as a database in use has them.
    db.exec(QStringLiteral("analyze"));
    return true;
}

// The lines' net per warehouse and goods, as bare SQL: each line table
// grouped (SQLite along its covering index), its movements signed, the
// groups summed and brought to 3 decimals.  Columns store, code, num.
struct Sql {
    QString sql;
    QVariantList binds;
    // Each line table's (and warehouse column's) grouped arm on its own,
    // columns store, code, q.
    QList<std::pair<QString, QVariantList>> arms;
};
Sql netSql(plat::Db& db)
{
    const bool pg = db.backend() == plat::Backend::Postgres;
    const auto text = [&](const QString& c) { return pg ? c + QStringLiteral("::text") : c; };
    QList<std::pair<QString, QString>> sources;  // table, warehouse column
    QHash<QString, QStringList> cases;           // per source: the signed cases
    QHash<QString, QVariantList> caseBinds;
    for (const stock_moves::Move& m : stock_moves::moves()) {
        const QString key = m.lineTable + u'.' + m.storeColumn;
        if (!cases.contains(key))
            sources.append({m.lineTable, m.storeColumn});
        const QString n = m.sign > 0 ? QStringLiteral("wz_num") : QStringLiteral("-wz_num");
        QString when;
        switch (m.lines) {
        case stock_moves::Move::Lines::All:
            when = QStringLiteral("true");
            break;
        case stock_moves::Move::Lines::SubKinds:
            when = QStringLiteral("type1 in (%1)").arg(QStringList(m.subKinds.size(), QStringLiteral("?")).join(u','));
            for (const QString& v : m.subKinds)
                caseBinds[key] << v;
            break;
        case stock_moves::Move::Lines::NoSubKind:
            when = QStringLiteral("coalesce(length(type1), 0) = 0");
            break;
        }
        cases[key] << QStringLiteral("when %1 then %2").arg(when, n);
    }
    QStringList arms;
    Sql out;
    for (const auto& [table, column] : sources) {
        out.binds << caseBinds.value(table + u'.' + column);
        out.arms.append({QString(), caseBinds.value(table + u'.' + column)});
        arms << QStringLiteral("select %1 as store, %2 as code, sum(case %3 end) as q from %4 where %2 <> '' group by %1, %2")
                    .arg(text(column), text(QStringLiteral("wz_code")), cases[table + u'.' + column].join(u' '), table);
    }
    out.sql = QStringLiteral("select store, code, %1 as num from (%2) u where q is not null group by store, code")
                  .arg(pg ? QStringLiteral("round(sum(q)::numeric, 3)::float8") : QStringLiteral("round(sum(q), 3)"),
                       arms.join(QStringLiteral(" union all ")));
    for (qsizetype i = 0; i < arms.size(); ++i)
        out.arms[i].first = arms.at(i);
    return out;
}

// SQLite's nets as the routine reads them: each line table's grouped arm on
// a read connection of its own, in a thread of its own (as many as the
// machine has cores, each taking the next arm left), the sums put together
// per folded warehouse and goods and brought to 3 decimals, half to even.
// Rows store, code, num.
// The folded warehouse and goods a net is held by.
QString netKey(const QVariant& store, const QVariant& code)
{
    return plat::foldCase(store.toString()) + QChar(0x1f) + plat::foldCase(code.toString());
}

bool parallelNets(plat::Db& db, const Sql& net, QList<QVariantList>* rows, QHash<QString, int>* byKey = nullptr)
{
    const int n = int(net.arms.size());
    QList<plat::Rows> got(n);
    QList<QString> errors(n);
    std::atomic<int> next{0};
    const int threads = std::max(1, std::min<int>(n, int(std::thread::hardware_concurrency())));
    std::vector<std::thread> readers;
    for (int t = 0; t < threads; ++t)
        readers.emplace_back([&, t] {
            plat::Db reader(QStringLiteral("fl_reader%1").arg(t));
            if (!reader.open(db.settings())) {
                errors[0] = reader.lastError();
                return;
            }
            for (int i = next++; i < n; i = next++)
                if (!reader.select(net.arms.at(i).first, net.arms.at(i).second, &got[i]))
                    errors[i] = reader.lastError();
        });
    for (std::thread& r : readers)
        r.join();
    for (const QString& e : std::as_const(errors))
        if (!e.isEmpty()) {
            fprintf(stderr, "a reader failed: %s\n", qPrintable(e));
            return false;
        }
    QHash<QString, int> at;
    rows->clear();
    for (const plat::Rows& r : std::as_const(got))
        for (const plat::Rows::Row v : r) {
            if (v.at(2).isNull())
                continue;
            const QString key = netKey(v.at(0), v.at(1));
            const auto it = at.constFind(key);
            if (it == at.constEnd()) {
                at.insert(key, int(rows->size()));
                rows->append({v.at(0), v.at(1), v.at(2).toDouble()});
            } else {
                (*rows)[*it][2] = (*rows)[*it][2].toDouble() + v.at(2).toDouble();
            }
        }
    for (QVariantList& r : *rows)
        r[2] = money::roundHalfEven(r.at(2).toDouble(), 3);
    if (byKey)
        *byKey = std::move(at);
    return true;
}

QString kcColumns() { return QStringLiteral("code1, wz_name, wz_type, wz_unit, store, num"); }

bool damage(plat::Db& db)
{
    // 1,000 rows off by one.
    return db.exec(QStringLiteral("update kc_name_all set num = num + 1 where code1 in (select code1 from kc_name_all "
                                  "where store = ? order by code1 limit %1) and store = ?")
                       .arg(kDamaged / 2),
                   {store(1), store(1)}) &&
           db.exec(QStringLiteral("update kc_name_all set num = num + 1 where code1 in (select code1 from kc_name_all "
                                  "where store = ? order by code1 limit %1) and store = ?")
                       .arg(kDamaged / 2),
                   {store(2), store(2)});
}

struct Result {
    QString key;
    QString what;
    bench::Paired p;
    double limitMs;
};

}  // namespace

int main(int argc, char* argv[])
{
    bench::allocatorAsTheProgram();
    QCoreApplication app(argc, argv);
    // The stock sums count the lines of every kind.
    registerAllKinds();
    const qint64 lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1000000;
    const int pairs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 30;
    if (lines <= 0 || pairs <= 0) {
        fprintf(stderr, "usage: stock_bench [lines] [pairs]\n");
        return 2;
    }
    QStringList kv;
    bool goals = true;
    for (plat::Backend backend : bench::engines()) {
        const QString engine = backend == plat::Backend::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite");
        bench::Database database(backend, QStringLiteral("stockbench"));
        if (!database.ok())
            return 1;
        Tdm1 dm(QStringLiteral("bench"));
        QString error;
        if (!dm.connect(&error)) {
            fprintf(stderr, "cannot connect: %s\n", qPrintable(error));
            return 1;
        }
        TgrobalsForm g(dm);
        plat::Db& db = dm.ADOConnection1;
        QElapsedTimer t;
        t.start();
        if (!schema::install(db).ok() || !build(db, lines))
            return 1;
        const double buildS = t.elapsed() / 1000.0;
        t.restart();
        if (stock_check::rebuild(g).state != stock_check::Outcome::Done)
            return fail(db, "first rebuild"), 1;
        // Planner statistics of the running stock too, as a database in use has them.
        db.exec(QStringLiteral("analyze"));
        QVariant stockRows;
        db.scalar(QStringLiteral("select count(*) from kc_name_all"), {}, &stockRows);
        printf("== %s: %lld lines built in %.1f s; %d stock rows\n", qPrintable(engine), lines, buildS, stockRows.toInt());
        fflush(stdout);

        const bool pg = backend == plat::Backend::Postgres;
        // A warehouse and goods key of kc_name_all k against the nets s:
        // PostgreSQL folds each text once, SQLite compares along kc_name_all's
        // folding columns.
        const QString key = pg ? QStringLiteral("lower(k.store::text) = lower(s.store) and lower(k.code1::text) = lower(s.code)")
                               : QStringLiteral("k.store = s.store and k.code1 = s.code");
        const QString goodsKey = pg ? QStringLiteral("lower(w.code::text) = lower(%1::text)") : QStringLiteral("w.code = %1");
        const Sql net = netSql(db);

        // The running stock as the rebuild leaves it, and a result's rows.
        const QString stockOrdered = QStringLiteral("select %1 from kc_name_all order by store, code1").arg(kcColumns());
        const auto stockNow = [&](bench::ResultRows* rows) {
            plat::Rows r;
            if (!db.select(stockOrdered, {}, &r))
                return false;
            *rows = bench::lists(r);
            return true;
        };
        bench::ResultRows consistent;
        if (!stockNow(&consistent))
            return fail(db, "the stock"), 1;

        // A pair's two results, compared before the next pair (untimed).
        struct Pairing {
            bench::ResultRows routine, floor;
            bool haveRoutine = false, haveFloor = false;
            double tolerance = 1e-9;
        };
        QString key_;
        const auto settle = [&](Pairing& p) {
            if (!p.haveRoutine || !p.haveFloor)
                return true;
            p.haveRoutine = p.haveFloor = false;
            if (const std::optional<QString> d = bench::difference(p.routine, p.floor, p.tolerance)) {
                fprintf(stderr, "%s: the routine's result differs from its floor's: %s\n", qPrintable(key_), qPrintable(*d));
                return false;
            }
            return true;
        };
        // The stock after each rebuild, the routine's or the floor's, is the consistent one.
        const auto stockRight = [&] {
            bench::ResultRows now;
            if (!stockNow(&now))
                return false;
            if (const std::optional<QString> d = bench::difference(now, consistent)) {
                fprintf(stderr, "%s: the stock differs after a rebuild: %s\n", qPrintable(key_), qPrintable(*d));
                return false;
            }
            return true;
        };

        // PostgreSQL's floors put the nets into a working table by one
        // insert-select (the rebuild's).
        if (pg && !db.exec(QStringLiteral("create temp table fl_net (store text, code text, num float8)")))
            return fail(db, "the floor's working table"), 1;
        // SQLite's floors read the nets in parallel as the routine reads them
        // and meet the stock rows, read by one select, in memory by the
        // folded warehouse and goods, as the routine does: one connection
        // can't read the line tables in parallel, and a working table of the
        // nets costs their insert and its index.
        const auto differs = [](const QVariant& a, const QVariant& b) { return !a.isNull() && !b.isNull() && a.toString() != b.toString(); };
        const auto sqliteCheck = [&](bench::ResultRows* out) {
            QList<QVariantList> nets;
            QHash<QString, int> at;
            plat::Rows k;
            plat::Rows goods;
            if (!parallelNets(db, net, &nets, &at) ||
                !db.select(QStringLiteral("select store, code1, num, wz_name, wz_type, wz_unit from kc_name_all"), {}, &k) ||
                !db.select(QStringLiteral("select code, name, shape, units from wzdm"), {}, &goods))
                return false;
            QHash<QString, qsizetype> named;  // the goods by folded code, the first row of a code naming it
            named.reserve(goods.size());
            for (qsizetype r = 0; r < goods.size(); ++r)
                if (const QString c = plat::foldCase(goods.text(r, 0)); !named.contains(c))
                    named.insert(c, r);
            QList<bool> seen(nets.size(), false);
            out->clear();
            for (qsizetype r = 0; r < k.size(); ++r) {
                const QVariant store = k.value(r, 0), code = k.value(r, 1), num = k.value(r, 2);
                const auto it = at.constFind(netKey(store, code));
                if (it == at.cend()) {
                    *out << QVariantList{2, store, code, num, QVariant()};
                    continue;
                }
                seen[*it] = true;
                const QVariant s = nets.at(*it).at(2);
                if (!num.isNull() && num.toDouble() != s.toDouble())
                    *out << QVariantList{0, store, code, num, s};
                if (const auto w = named.constFind(plat::foldCase(code.toString())); w != named.cend() &&
                    (differs(k.value(r, 3), goods.value(*w, 1)) || differs(k.value(r, 4), goods.value(*w, 2)) ||
                     differs(k.value(r, 5), goods.value(*w, 3))))
                    *out << QVariantList{3, store, code, num, s};
            }
            for (qsizetype i = 0; i < nets.size(); ++i)
                if (!seen.at(i))
                    *out << QVariantList{1, nets.at(i).at(0), nets.at(i).at(1), QVariant(), nets.at(i).at(2)};
            std::stable_sort(out->begin(), out->end(), [](const QVariantList& a, const QVariantList& b) {
                const int st = QString::compare(a.at(1).toString(), b.at(1).toString());
                if (st != 0)
                    return st < 0;
                const int c = QString::compare(a.at(2).toString(), b.at(2).toString());
                return c != 0 ? c < 0 : a.at(0).toInt() < b.at(0).toInt();
            });
            return true;
        };
        // The rebuild: the rows whose quantity differs updated, those no net
        // gives deleted, the missing ones inserted with their goods' names.
        const auto sqliteRebuild = [&] {
            QList<QVariantList> nets;
            QHash<QString, int> at;
            plat::Rows k;
            if (!parallelNets(db, net, &nets, &at) || !db.select(QStringLiteral("select rowid, store, code1, num from kc_name_all"), {}, &k))
                return false;
            QList<bool> seen(nets.size(), false);
            QSqlQuery update(db.handle()), remove(db.handle()), insert(db.handle());
            if (!update.prepare(QStringLiteral("update kc_name_all set num = ? where rowid = ?")) ||
                !remove.prepare(QStringLiteral("delete from kc_name_all where rowid = ?")) ||
                !insert.prepare(QStringLiteral("insert into kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) "
                                               "select ?, coalesce(max(w.name), ''), coalesce(max(w.shape), ''), coalesce(max(w.units), ''), ?, ? "
                                               "from (select 1) o left join wzdm w on w.code = ?")))
                return false;
            for (qsizetype r = 0; r < k.size(); ++r) {
                const auto it = at.constFind(netKey(k.value(r, 1), k.value(r, 2)));
                if (it == at.cend()) {
                    remove.addBindValue(k.value(r, 0));
                    if (!remove.exec())
                        return false;
                    continue;
                }
                seen[*it] = true;
                const QVariant num = k.value(r, 3), s = nets.at(*it).at(2);
                if (!num.isNull() && num.toDouble() != s.toDouble()) {
                    update.addBindValue(s);
                    update.addBindValue(k.value(r, 0));
                    if (!update.exec())
                        return false;
                }
            }
            for (qsizetype i = 0; i < nets.size(); ++i)
                if (!seen.at(i)) {
                    for (const QVariant& v : {nets.at(i).at(1), nets.at(i).at(0), nets.at(i).at(2), nets.at(i).at(1)})
                        insert.addBindValue(v);
                    if (!insert.exec())
                        return false;
                }
            return true;
        };
        // The check's floor: the differences it lists (kind, warehouse, goods,
        // stored, computed).  PostgreSQL: one statement, the stock rows and
        // the nets met by one full join, each pair's kinds taken from it.
        // SQLite: in memory, as above.
        const QString checkSql =
            QStringLiteral("select x.kind, x.store, x.code, x.stored, x.computed from kc_name_all k full join (%1) s on %2 "
                           "left join wzdm w on %3 and s.code is not null "
                           "cross join lateral (values "
                           "(case when k.code1 is null then 1 when s.code is null then 2 when k.num <> s.num then 0 end, "
                           "coalesce(k.store::text, s.store), coalesce(k.code1::text, s.code), k.num, s.num), "
                           "(case when k.code1 is not null and s.code is not null and (k.wz_name <> w.name or k.wz_type <> w.shape "
                           "or k.wz_unit <> w.units) then 3 end, k.store::text, k.code1::text, k.num, s.num)) "
                           "x(kind, store, code, stored, computed) "
                           "where x.kind is not null order by lower(x.store), lower(x.code), x.kind")
                .arg(net.sql, key, goodsKey.arg(QStringLiteral("k.code1")));
        Pairing checked;
        const auto floorCheck = [&](int) {
            if (!pg) {
                checked.haveFloor = sqliteCheck(&checked.floor);
                return checked.haveFloor;
            }
            plat::Rows r;
            // As many parallel workers as the routine takes.
            plat::Transaction tx(db);
            if (!tx.ok() || !db.exec(QStringLiteral("set local max_parallel_workers_per_gather = 4")) || !db.select(checkSql, net.binds, &r) ||
                !tx.commit())
                return false;
            checked.floor = bench::lists(r);
            checked.haveFloor = true;
            return true;
        };
        const auto routineCheck = [&](int) {
            const stock_check::Outcome o = stock_check::check(g);
            if (o.state != stock_check::Outcome::Done)
                return false;
            checked.routine.clear();
            for (const stock_check::Difference& d : o.differences)
                checked.routine << QVariantList{int(d.kind), d.store, d.code, d.stored, d.computed};
            checked.haveRoutine = true;
            return true;
        };
        // The rebuild's floor on PostgreSQL: the nets into a working table,
        // then only the differing rows written (SQLite: in memory, as above).
        const QStringList rebuildSql = {
            QStringLiteral("update kc_name_all set num = s.num from fl_net s where %1 and kc_name_all.num <> s.num")
                .arg(QString(key).replace(QStringLiteral("k."), QStringLiteral("kc_name_all."))),
            QStringLiteral("insert into kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) "
                           "select s.code, coalesce(w.name, ''), coalesce(w.shape, ''), coalesce(w.units, ''), s.store, s.num "
                           "from fl_net s left join wzdm w on %1 where not exists (select 1 from kc_name_all k where %2)")
                .arg(goodsKey.arg(QStringLiteral("s.code")), key),
            QStringLiteral("delete from kc_name_all where not exists (select 1 from fl_net s where %1)")
                .arg(QString(key).replace(QStringLiteral("k."), QStringLiteral("kc_name_all."))),
        };
        const auto floorRebuild = [&](int) {
            plat::Transaction tx(db);
            if (!tx.ok())
                return false;
            if (!pg)
                return sqliteRebuild() && tx.commit();
            if (!(db.exec(QStringLiteral("set local max_parallel_workers_per_gather = 4")) && db.exec(QStringLiteral("truncate fl_net")) &&
                  db.exec(QStringLiteral("insert into fl_net (store, code, num) ") + net.sql, net.binds)))
                return false;
            for (const QString& sql : rebuildSql)
                if (!db.exec(sql))
                    return false;
            return tx.commit();
        };
        QList<Result> results;
        // JXC_STOCK_ONLY: a pattern of the keys to measure (for profiling one of them).
        const QRegularExpression only(qEnvironmentVariable("JXC_STOCK_ONLY", QStringLiteral(".")));
        const auto wanted = [&](const QString& key) { return only.match(key).hasMatch(); };
        using Step = std::function<bool(int)>;
        const auto add = [&](const QString& key, const QString& what, double limit, const Step& routine, const Step& floor,
                             const Step& prepare, const std::function<bool()>& last) {
            if (!wanted(key))
                return true;
            key_ = key;
            const std::optional<bench::Paired> p = bench::alternate(pairs, routine, floor, prepare);
            if (!p || !last()) {
                fprintf(stderr, "%s: a call failed: %s\n", qPrintable(key), qPrintable(db.lastError()));
                return false;
            }
            results << Result{key, what, *p, limit};
            printf("  %s\n", qPrintable(p->describe(what)));
            fflush(stdout);
            return true;
        };
        const Step rebuilt = [&](int) { return stock_check::rebuild(g).state == stock_check::Outcome::Done; };
        const auto compareChecks = [&](int) { return settle(checked); };
        const auto lastCheck = [&] { return settle(checked); };
        bool ok = add(QStringLiteral("check"), QStringLiteral("check, consistent stock"), 2000, routineCheck, floorCheck, compareChecks,
                      lastCheck);
        ok = ok && add(QStringLiteral("rebuild"), QStringLiteral("rebuild, consistent stock"), 2000, rebuilt, floorRebuild,
                       [&](int) { return stockRight(); }, stockRight);
        ok = ok && damage(db);
        ok = ok && add(QStringLiteral("check_damaged"), QStringLiteral("check, 1000 damaged rows"), 2000,
                       [&](int i) { return routineCheck(i) && checked.routine.size() == kDamaged; }, floorCheck, compareChecks,
                       lastCheck);
        ok = ok && add(QStringLiteral("rebuild_damaged"), QStringLiteral("rebuild, 1000 damaged rows"), 2000, rebuilt, floorRebuild,
                       [&, calls = 0](int) mutable { return (calls++ == 0 || stockRight()) && damage(db); },
                       [&] { return stockRight(); });
        if (!ok)
            return 1;
        if (!stock_check::check(g).clean() && stock_check::rebuild(g).state != stock_check::Outcome::Done)
            return fail(db, "the stock after the rebuilds"), 1;

        // The reports: run and read back as the window does.
        const QString one = store(3);
        // The floors select the rows each report lists, in the order it lists
        // them, named as its columns, with no working table.  The stock rows
        // in their own order come along kc_name_all's unique index (its
        // folding columns compare as the order folds).
        const QString code1 = pg ? QStringLiteral("lower(k.code1::text)") : QStringLiteral("k.code1");
        const QString byCode = pg ? QStringLiteral("order by lower(k.code1::text), lower(k.store::text)") : QStringLiteral("order by k.code1, k.store");
        const QString nonEmpty = pg ? QStringLiteral("k.code1::text <> ''") : QStringLiteral("k.code1 <> ''");
        // Per goods over every warehouse: code (its first spelling), folded code, quantity, value.
        const auto perGoods = [&](const QString& extra, const QString& from) {
            return pg ? QStringLiteral("(select min(k.code1::text) as code1, lower(k.code1::text) as fc, sum(k.num) as num%1 from %2 "
                                       "where %3 group by lower(k.code1::text)) s")
                            .arg(extra, from, nonEmpty)
                      : QStringLiteral("(select k.code1 as code1, k.code1 as fc, sum(k.num) as num%1 from %2 where %3 group by k.code1) s")
                            .arg(extra, from, nonEmpty);
        };
        const QString goodsOfSums = pg ? QStringLiteral("left join wzdm w on lower(w.code::text) = s.fc") : QStringLiteral("left join wzdm w on w.code = s.fc");
        const QString stockSelect = QStringLiteral("select k.code1 as code1, k.wz_name as wz_name, k.wz_type as wz_type, k.wz_unit as wz_unit, "
                                                   "k.num as num, k.store as store from kc_name_all k where %1%2 order by k.code1, k.store")
                                        .arg(nonEmpty, QStringLiteral("%1"));
        const QString stockSums = QStringLiteral("select s.code1 as code1, coalesce(w.name, '') as wz_name, coalesce(w.shape, '') as wz_type, "
                                                 "coalesce(w.units, '') as wz_unit, s.num as num, ? as store from %1 %2 order by s.fc")
                                      .arg(perGoods({}, QStringLiteral("kc_name_all k")), goodsOfSums);
        const QString alarmRows = QStringLiteral("select k.code1 as code1, k.wz_name as wz_name, k.wz_type as wz_type, k.wz_unit as wz_unit, "
                                                 "k.num as num, coalesce(w.alarm_point, 0) as alarm_num, k.store as store "
                                                 "from kc_name_all k left join wzdm w on %1 where %2%3 "
                                                 "and k.num <= coalesce(w.alarm_point, 0) order by %4")
                                      .arg(goodsKey.arg(QStringLiteral("k.code1")), nonEmpty, QStringLiteral("%1"),
                                           pg ? QStringLiteral("lower(k.store::text), lower(k.code1::text)") : QStringLiteral("k.store, k.code1"));
        const QString alarmSums = QStringLiteral("select s.code1 as code1, w.name as wz_name, w.shape as wz_type, w.units as wz_unit, s.num as num, "
                                                 "coalesce(w.alarm_point, 0) as alarm_num, ? as store from %1 %2 "
                                                 "where s.num <= coalesce(w.alarm_point, 0) order by s.fc")
                                      .arg(perGoods({}, QStringLiteral("kc_name_all k")), goodsOfSums);
        // The value report's rows: the stock rows with the average prices of
        // the bare grouped price sums joined in, brought to cents.  SQL's
        // round() takes halves away from zero where the report takes them
        // to even; here none arises: every line's money is its whole
        // quantity times its price and 1.13, in whole cents, so a goods'
        // average price has two places and a row's value (a whole quantity
        // times it) is whole cents.
        const QString prices =
            pg ? QStringLiteral("(select lower(wz_code::text) as fc, round((sum(all_money) / nullif(sum(case when wz_price > 0 then wz_num else 0 end), 0))::numeric, 3)::float8 "
                                "as price from in_all where wz_code::text <> '' group by lower(wz_code::text)) p on p.fc = lower(k.code1::text)")
               : QStringLiteral("(select wz_code, round(sum(all_money) / nullif(sum(case when wz_price > 0 then wz_num else 0 end), 0), 3) "
                                "as price from in_all where wz_code <> '' group by wz_code) p on p.wz_code = k.code1");
        const QString money = pg ? QStringLiteral("round((k.num * coalesce(p.price, 0))::numeric, 2)::float8") : QStringLiteral("round(k.num * coalesce(p.price, 0), 2)");
        const QString valueSelect = QStringLiteral("select k.code1 as code1, k.wz_name as wz_name, k.wz_type as wz_type, k.wz_unit as wz_unit, "
                                                   "k.num as num, %1 as money1, coalesce(p.price, 0) as price1, k.store as store "
                                                   "from kc_name_all k left join %2 where %3%4 %5")
                                        .arg(money, prices, nonEmpty, QStringLiteral("%1"), byCode);
        const QString valueSums = QStringLiteral("select s.code1 as code1, w.name as wz_name, w.shape as wz_type, w.units as wz_unit, s.num as num, "
                                                 "s.money as money1, %1 as price1, ? as store from %2 %3 where s.num <> 0 order by s.fc")
                                      .arg(pg ? QStringLiteral("round((s.money / s.num)::numeric, 3)::float8") : QStringLiteral("round(s.money / s.num, 3)"),
                                           perGoods(QStringLiteral(", sum(%1) as money").arg(money), QStringLiteral("kc_name_all k left join ") + prices),
                                           goodsOfSums);
        struct View {
            const char* key;
            QString view;
            QString stockSql, valueSql, alarmSql;
            QVariantList binds;
        };
        const QString oneStore = QStringLiteral(" and k.store = ?");
        const QList<View> views = {
            {"all_rows", stock_reports::kAllDetail, stockSelect.arg(QString()), valueSelect.arg(QString()), alarmRows.arg(QString()), {}},
            {"all_sum", stock_reports::kAllSummary, stockSums, valueSums, alarmSums, {stock_reports::kAll}},
            {"one", one, stockSelect.arg(oneStore), valueSelect.arg(oneStore), alarmRows.arg(oneStore), {one}}};
        // Each report as its window runs it: its list's fill, the rows
        // taken into the list's result with their totals.
        listing::List quantity(g, stock_lists::quantity());
        listing::List value(g, stock_lists::value());
        listing::List alarm(g, stock_lists::alarm());
        const QString sort = stock_reports::sortChoices().first();
        for (const View& v : views) {
            const QString k = QString::fromLatin1(v.key);
            const auto measure = [&](const QString& name, const QString& what, listing::List& list, const listing::Criteria& criteria,
                                     const std::function<bool(const listing::Outcome&)>& shown, const QString& floorSql, double tolerance) {
                Pairing p;
                p.tolerance = tolerance;
                plat::Rows floorRows;
                const auto settleRows = [&] {
                    // The routine's rows, its columns those of the floor's select.
                    if (p.haveRoutine && p.haveFloor)
                        p.routine = bench::lists(bench::Picked(list.result().rows, floorRows.columns)), p.floor = bench::lists(floorRows);
                    return settle(p);
                };
                return add(name, what, 1000,
                           [&](int) {
                               const listing::Outcome o = list.run(criteria);
                               if (o.state != listing::Outcome::Done || !shown(o))
                                   return false;
                               p.haveRoutine = true;
                               return true;
                           },
                           [&](int) {
                               if (!db.select(floorSql, v.binds, &floorRows))
                                   return false;
                               p.haveFloor = true;
                               return true;
                           },
                           [&](int) { return settleRows(); }, settleRows);
            };
            const auto choices = [&] {
                listing::Criteria c;
                c.set(QStringLiteral("store"), v.view).set(QStringLiteral("sort"), sort);
                return c;
            };
            const auto always = [](const listing::Outcome&) { return true; };
            ok = ok && measure(QStringLiteral("quantity_") + k, QStringLiteral("quantity report, ") + v.view, quantity, choices(), always,
                               v.stockSql, 1e-9);
            // The window shows the total and names the unknown goods as well.
            ok = ok && measure(QStringLiteral("value_") + k, QStringLiteral("value report, ") + v.view, value, choices(),
                               [&](const listing::Outcome& o) { return o.notes.isEmpty() && !value.totalText(0).isEmpty(); }, v.valueSql, 1e-4);
            ok = ok && measure(QStringLiteral("alarm_") + k, QStringLiteral("alarm report, ") + v.view, alarm,
                               choices().set(QStringLiteral("seek_type"), QStringLiteral("下限告警"))
                                   .set(QStringLiteral("num_type"), QStringLiteral("数量包含0")),
                               always, v.alarmSql, 1e-9);
        }
        if (!ok)
            return 1;
        kv << engine + QStringLiteral("_lines=%1").arg(lines) << engine + QStringLiteral("_build_s=%1").arg(buildS, 0, 'f', 1)
           << engine + QStringLiteral("_stock_rows=%1").arg(stockRows.toInt())
           << engine + QStringLiteral("_pairs=%1").arg(pairs);
        for (const Result& r : results) {
            kv << r.p.keyValues(engine + u'_' + r.key);
            const bool met = r.p.routine.median() <= r.limitMs && r.p.medianRatio() <= 1.5 && r.p.p95Ratio() <= 1.5;
            if (!met) {
                goals = false;
                printf("  GOAL MISSED: %s (median within %.0f ms, median and p95 within 1.5x its floor)\n", qPrintable(r.what),
                       r.limitMs);
            }
        }
    }
    bench::memoryGoal(&kv, &goals);
    kv << QStringLiteral("goals_met=%1").arg(goals ? 1 : 0);
    printf("%s\n", qPrintable(kv.join(u' ')));
    return 0;
}
