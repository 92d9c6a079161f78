// The stock check, the stock rebuild and the stock reports over a million
// stored lines, on SQLite and on PostgreSQL.  The lines are spread over the
// line tables of every stock-moving kind (5,000 goods, 10 warehouses),
// written by bare multi-row inserts (saves are measured by bill_bench); the
// running stock is then rebuilt once.  Each routine is timed side by side
// with its floor, the same work by bare SQL, the two alternating call by
// call (bench/paired.h):
//   - the check over a consistent stock and over 1,000 damaged rows, against
//     the bare grouped sums over every line table (the statements the check
//     runs: SQLite one per line table, PostgreSQL one for them all) and a
//     bare select of kc_name_all;
//   - the rebuild over a consistent stock and over 1,000 damaged rows
//     (damaged again before each call, untimed), against those sums and a
//     bare delete and multi-row insert of the same rows in one transaction;
//   - the quantity, value and alarm reports over all warehouses (明细 and
//     汇总) and over one warehouse, read back as their windows read them,
//     against a bare select of the rows each lists, in its order, read into
//     the same rows the window holds (value: the stock rows with the
//     average prices of the bare grouped price sums joined in, valued in
//     floating point; alarm: 下限告警 with stock 0 included).
//
//   stock_bench [lines] [pairs]   (default 1000000 lines, 10 pairs)
//   JXC_STOCK_ONLY=<pattern>      measures only the keys it matches (check,
//                                 rebuild_damaged, value_all_sum, ...)
//   JXC_BENCH_ENGINE=sqlite|postgres   one engine only

#include "bench/engines.h"
#include "bench/paired.h"
#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/schema.h"
#include "core/stock_moves.h"
#include "inventory/stock_check.h"
#include "inventory/stock_data.h"
#include "inventory/stock_reports.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <functional>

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
    if (!stock_data::insertRows(db, QStringLiteral("wzdm"),
                                {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("shape"), QStringLiteral("units"),
                                 QStringLiteral("alarm_point"), QStringLiteral("alarm_point_hight")},
                                rows, &error))
        return fail(db, "goods");
    rows.clear();
    for (int w = 1; w <= kWarehouses; ++w)
        rows << QVariantList{store(w)};
    if (!stock_data::insertRows(db, QStringLiteral("ck"), {QStringLiteral("storename")}, rows, &error))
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
                if (!stock_data::insertRows(db, table, columns, rows, &error))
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

// Reads every row of a statement, as a routine reads its result.
bool readAll(plat::Db& db, const QString& sql, const QVariantList& binds = {}, int* count = nullptr)
{
    QSqlQuery q(db.handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return false;
    for (const QVariant& b : binds)
        q.addBindValue(b);
    if (!q.exec())
        return false;
    int n = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            (void)q.value(c);
        ++n;
    }
    if (count)
        *count = n;
    return !q.lastError().isValid();
}

bool bareSums(plat::Db& db)
{
    for (const stock_moves::Statement& st : stock_moves::groupedStatements(db))
        if (!readAll(db, st.sql, st.binds))
            return false;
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
    QCoreApplication app(argc, argv);
    const qint64 lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1000000;
    const int pairs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10;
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

        // The rows a bare rebuild writes: the consistent stock as it stands.
        QList<QVariantList> consistent;
        {
            QList<QSqlRecord> rec;
            db.select(QStringLiteral("select %1 from kc_name_all").arg(kcColumns()), {}, &rec);
            for (const QSqlRecord& r : rec)
                consistent << QVariantList{r.value(0), r.value(1), r.value(2), r.value(3), r.value(4), r.value(5)};
        }
        const auto floorRebuild = [&](int) {
            plat::Transaction tx(db);
            QString e;
            return tx.ok() && bareSums(db) && db.exec(QStringLiteral("delete from kc_name_all")) &&
                   stock_data::insertRows(db, QStringLiteral("kc_name_all"),
                                          {QStringLiteral("code1"), QStringLiteral("wz_name"), QStringLiteral("wz_type"),
                                           QStringLiteral("wz_unit"), QStringLiteral("store"), QStringLiteral("num")},
                                          consistent, &e) &&
                   tx.commit();
        };
        const auto floorCheck = [&](int) { return bareSums(db) && readAll(db, QStringLiteral("select %1 from kc_name_all").arg(kcColumns())); };
        QList<Result> results;
        // JXC_STOCK_ONLY: a pattern of the keys to measure (for profiling one of them).
        const QRegularExpression only(qEnvironmentVariable("JXC_STOCK_ONLY", QStringLiteral(".")));
        const auto wanted = [&](const QString& key) { return only.match(key).hasMatch(); };
        using Step = std::function<bool(int)>;
        const auto add = [&](const QString& key, const QString& what, double limit, const Step& routine, const Step& floor,
                             const Step& prepare = [](int) { return true; }) {
            if (!wanted(key))
                return true;
            const std::optional<bench::Paired> p = bench::alternate(pairs, routine, floor, prepare);
            if (!p) {
                fprintf(stderr, "%s: a call failed: %s\n", qPrintable(key), qPrintable(db.lastError()));
                return false;
            }
            results << Result{key, what, *p, limit};
            printf("  %s\n", qPrintable(p->describe(what)));
            fflush(stdout);
            return true;
        };
        const Step rebuilt = [&](int) { return stock_check::rebuild(g).state == stock_check::Outcome::Done; };
        bool ok = add(QStringLiteral("check"), QStringLiteral("check, consistent stock"), 2000,
                      [&](int) { return stock_check::check(g).clean(); }, floorCheck);
        ok = ok && add(QStringLiteral("rebuild"), QStringLiteral("rebuild, consistent stock"), 2000, rebuilt, floorRebuild);
        ok = ok && damage(db);
        ok = ok && add(QStringLiteral("check_damaged"), QStringLiteral("check, 1000 damaged rows"), 2000,
                       [&](int) { return stock_check::check(g).differences.size() == kDamaged; }, floorCheck);
        ok = ok && add(QStringLiteral("rebuild_damaged"), QStringLiteral("rebuild, 1000 damaged rows"), 2000, rebuilt, floorRebuild,
                       [&](int) { return damage(db); });
        if (!ok)
            return 1;
        if (wanted(QStringLiteral("rebuild_damaged")) && !stock_check::check(g).clean())
            return fail(db, "the stock after the rebuilds"), 1;

        // The reports: run and read back as the window does.
        const auto report = [&](stock_reports::Report& r, const std::function<bool()>& run) {
            plat::Rows rows;
            return run() && r.rows(&rows);
        };
        // The floors select the rows each report lists, in the order it lists
        // them, into the rows the window holds, with no working table.
        const QString one = store(3);
        const QString stockSelect = QStringLiteral("select code1, wz_name, wz_type, wz_unit, num, store from kc_name_all "
                                                 "where code1 <> ''%1 order by code1, store");
        const QString stockSums = QStringLiteral("select s.code1, w.name, w.shape, w.units, s.num, ? from (select code1, sum(num) as num "
                                                 "from kc_name_all where code1 <> '' group by code1) s left join wzdm w on w.code = s.code1");
        const QString alarmRows = QStringLiteral("select k.code1, k.wz_name, k.wz_type, k.wz_unit, k.num, coalesce(w.alarm_point, 0), k.store "
                                                 "from kc_name_all k left join wzdm w on w.code = k.code1 where k.code1 <> ''%1 "
                                                 "and k.num <= coalesce(w.alarm_point, 0) order by k.store, k.code1");
        // The value report's rows: the stock rows with the average prices of
        // the bare grouped price sums joined in, valued in floating point.
        const QString prices = QStringLiteral("(select wz_code, sum(all_money) / nullif(sum(case when wz_price > 0 then wz_num else 0 end), 0) "
                                              "as price from in_all where wz_code <> '' group by wz_code) p");
        const QString valueSelect = QStringLiteral("select k.code1, k.wz_name, k.wz_type, k.wz_unit, k.num, k.num * coalesce(p.price, 0), "
                                                   "coalesce(p.price, 0), k.store from kc_name_all k left join %1 on p.wz_code = k.code1 "
                                                   "where k.code1 <> ''%2 order by k.code1, k.store");
        const QString valueSums = QStringLiteral("select s.code1, w.name, w.shape, w.units, s.num, s.money, s.money / s.num, ? from "
                                                 "(select k.code1, sum(k.num) as num, sum(k.num * coalesce(p.price, 0)) as money "
                                                 "from kc_name_all k left join %1 on p.wz_code = k.code1 where k.code1 <> '' group by k.code1) s "
                                                 "left join wzdm w on w.code = s.code1 where s.num <> 0 order by s.code1")
                                      .arg(prices);
        struct View {
            const char* key;
            QString view;
            QString stockSql, valueSql, alarmSql;
            QVariantList binds;
        };
        const QString oneStore = QStringLiteral(" and store = ?");
        const QList<View> views = {
            {"all_rows", stock_reports::kAllDetail, stockSelect.arg(QString()), valueSelect.arg(prices, QString()),
             alarmRows.arg(QString()), {}},
            {"all_sum", stock_reports::kAllSummary, stockSums + QStringLiteral(" order by s.code1"), valueSums,
             stockSums + QStringLiteral(" where s.num <= coalesce(w.alarm_point, 0) order by s.code1"),
             {stock_reports::kAllSummary}},
            {"one", one, stockSelect.arg(oneStore), valueSelect.arg(prices, QStringLiteral(" and k.store = ?")),
             alarmRows.arg(QStringLiteral(" and k.store = ?")), {one}}};
        // The rows a bare select reads; -1 when it fails.
        const auto selectRows = [&](const QString& sql, const QVariantList& binds) {
            plat::Rows rows;
            return db.select(sql, binds, &rows) ? rows.size() : qsizetype(-1);
        };
        const auto bare = [&](const QString& sql, const QVariantList& binds) { return selectRows(sql, binds) > 0; };
        stock_reports::QuantityReport quantity(g);
        stock_reports::ValueReport value(g);
        stock_reports::AlarmReport alarm(g);
        const QString sort = stock_reports::sortChoices().first();
        for (const View& v : views) {
            const QString k = QString::fromLatin1(v.key);
            const auto floorRows = [&](int) { return bare(v.stockSql, v.binds); };
            ok = ok && add(QStringLiteral("quantity_") + k, QStringLiteral("quantity report, ") + v.view, 1000,
                           [&](int) { return report(quantity, [&] { return quantity.run({v.view, {}}, sort).done(); }); },
                           floorRows);
            ok = ok && add(QStringLiteral("value_") + k, QStringLiteral("value report, ") + v.view, 1000,
                           [&](int) { return report(value, [&] { return value.run({v.view, {}}, sort).done(); }); },
                           [&](int) { return bare(v.valueSql, v.binds); });
            ok = ok && add(QStringLiteral("alarm_") + k, QStringLiteral("alarm report, ") + v.view, 1000,
                           [&](int) {
                               return report(alarm, [&] {
                                   return alarm.run(QStringLiteral("下限告警"), {v.view, {}}, QStringLiteral("数量包含0")).done();
                               });
                           },
                           [&](int) { return bare(v.alarmSql, v.binds); });
            // The floors list the rows the reports list (each report holds its last run's).
            const auto listed = [&](const stock_reports::Report& r) {
                plat::Rows rows;
                return r.rows(&rows) ? rows.size() : qsizetype(-2);
            };
            const auto selected = [&](const QString& sql) { return selectRows(sql, v.binds); };
            if (ok && ((wanted(QStringLiteral("quantity_") + k) && listed(quantity) != selected(v.stockSql)) ||
                       (wanted(QStringLiteral("value_") + k) && listed(value) != selected(v.valueSql)) ||
                       (wanted(QStringLiteral("alarm_") + k) && listed(alarm) != selected(v.alarmSql)))) {
                fprintf(stderr, "%s: a floor lists other rows than its report\n", qPrintable(k));
                return 1;
            }
        }
        if (!ok)
            return 1;
        kv << engine + QStringLiteral("_lines=%1").arg(lines) << engine + QStringLiteral("_build_s=%1").arg(buildS, 0, 'f', 1)
           << engine + QStringLiteral("_stock_rows=%1").arg(stockRows.toInt())
           << engine + QStringLiteral("_pairs=%1").arg(pairs);
        for (const Result& r : results) {
            kv << r.p.keyValues(engine + u'_' + r.key);
            const bool met = r.p.routine.median() <= r.limitMs && r.p.medianRatio() <= 1.5;
            if (!met) {
                goals = false;
                printf("  GOAL MISSED: %s (limit %.0f ms and 1.5x its floor)\n", qPrintable(r.what), r.limitMs);
            }
        }
    }
    kv << QStringLiteral("goals_met=%1").arg(goals ? 1 : 0);
    printf("%s\n", qPrintable(kv.join(u' ')));
    return 0;
}
