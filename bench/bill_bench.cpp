// Stock-in bills through the program's save routine, on SQLite and on
// PostgreSQL: saving speed against the floor of bare prepared statements,
// statements sent per bill, and the stock-in query against a bare select.
//
//   bill_bench [lines]   (default 1000000; JXC_PG_CONN names the server file
//                         that bench/run.sh writes; without it only SQLite runs)

#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/schema.h"
#include "platform/sqldb.h"
#include "platform/workdir.h"
#include "bills/bill.h"
#include "purchasing/stockin_bill.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kGoods = 5000, kSuppliers = 200, kWarehouses = 10;
const QDate kFirstDay(2024, 1, 1);
constexpr int kDays = 730;

struct Figures {
    QString engine;
    double billsPerSecond = 0;
    double p95ms100 = 0;       // one 100-line bill through the save
    double floorMs100 = 0;     // the same rows by bare statements
    double saveRatio = 0;
    qint64 statements100 = 0;  // statements one 100-line bill's save sends
    double queryMonthMs = 0, queryMonthFloorMs = 0;
    double queryAllMs = 0, queryAllFloorMs = 0;
    double buildSeconds = 0;
    qint64 lines = 0;
};

QString goodsCode(int i) { return QStringLiteral("WJ-%1").arg(i, 5, 10, QLatin1Char('0')); }
QString store(int i) { return QStringLiteral("仓库%1").arg(i); }

bool seed(plat::Db& db)
{
    plat::Transaction tx(db);
    for (int i = 1; i <= kGoods; ++i)
        if (!db.exec(QStringLiteral("insert into wzdm (code, name, shape, units, type, ck_inprice, rate_in) values (?,?,?,?,?,?,?)"),
                     {goodsCode(i), QStringLiteral("商品%1").arg(i), QStringLiteral("M%1").arg(i % 40), QStringLiteral("个"),
                      QStringLiteral("五金"), 1.0 + i % 97, 13.0}))
            return false;
    for (int i = 1; i <= kSuppliers; ++i)
        if (!db.exec(QStringLiteral("insert into gfdm (code, unitname) values (?, ?)"),
                     {QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("供应商%1有限公司").arg(i)}))
            return false;
    for (int i = 1; i <= kWarehouses; ++i)
        if (!db.exec(QStringLiteral("insert into ck (storename, storeplace) values (?, ?)"), {store(i), QStringLiteral("位置%1").arg(i)}))
            return false;
    return tx.commit();
}

bill::Bill makeBill(QRandomGenerator& rnd, int serial, int lineCount)
{
    bill::Bill b;
    b.date = kFirstDay.addDays(serial % kDays);
    b.department = QStringLiteral("采购部");
    b.number = QStringLiteral("CG-%1%2").arg(b.date.toString(QStringLiteral("yyMMdd"))).arg(serial / kDays + 1, 4, 10, QLatin1Char('0'));
    b.store = store(1 + rnd.bounded(kWarehouses));
    b.header = {{QStringLiteral("input_date"), b.date}, {QStringLiteral("name1"), QStringLiteral("张三")},
                {QStringLiteral("input_name"), QStringLiteral("超级用户")},
                {QStringLiteral("gfdm"), QStringLiteral("C%1").arg(1 + rnd.bounded(kSuppliers), 5, 10, QLatin1Char('0'))},
                {QStringLiteral("explain"), QString()}};
    const int start = rnd.bounded(kGoods);
    for (int l = 0; l < lineCount; ++l) {
        const double num = 1 + rnd.bounded(50), price = 0.5 + rnd.bounded(2000) / 100.0;
        const bill::LineMoney m = bill::lineMoney(num, price, 13);
        b.lines.append({{QStringLiteral("wz_code"), goodsCode(1 + (start + l * 7) % kGoods)},
                        {QStringLiteral("wz_num"), num},
                        {QStringLiteral("wz_price"), price},
                        {QStringLiteral("tax_rate"), 13.0},
                        {QStringLiteral("remark"), QString()},
                        {QStringLiteral("wz_money"), m.wz_money},
                        {QStringLiteral("tax_money"), m.tax_money},
                        {QStringLiteral("all_money"), m.all_money}});
    }
    return b;
}

// The floor: the same header, line and stock rows written by bare prepared
// statements in one transaction.
bool floorSave(plat::Db& db, const bill::Bill& b)
{
    plat::Transaction tx(db);
    double total = 0;
    for (const QVariantMap& l : b.lines)
        total += l.value(QStringLiteral("all_money")).toDouble();
    if (!db.exec(QStringLiteral("insert into in_name (code,date1,input_date,name1,input_name,store,gfdm,explain,department,buy1_code,all_money) "
                                "values (?,?,?,?,?,?,?,?,?,?,?)"),
                 {b.number, b.date, b.date, QStringLiteral("张三"), QStringLiteral("超级用户"), b.store, b.header.value(QStringLiteral("gfdm")),
                  QString(), b.department, QString(), total}))
        return false;
    QStringList rows;
    QVariantList v;
    int lineNo = 0;
    for (const QVariantMap& l : b.lines) {
        rows << QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?)");
        v << b.number << ++lineNo << b.date << l.value(QStringLiteral("wz_code")) << l.value(QStringLiteral("wz_num")) << l.value(QStringLiteral("wz_price"))
          << 13.0 << QString() << b.store << l.value(QStringLiteral("wz_money")) << l.value(QStringLiteral("tax_money"))
          << l.value(QStringLiteral("all_money"));
    }
    if (!db.exec(QStringLiteral("insert into in_all (code,line_no,date1,wz_code,wz_num,wz_price,tax_rate,remark,store,wz_money,tax_money,all_money) values ") +
                     rows.join(u','),
                 v))
        return false;
    QStringList srows;
    QVariantList sv;
    QMap<QString, double> perGoods;
    for (const QVariantMap& l : b.lines)
        perGoods[l.value(QStringLiteral("wz_code")).toString()] += l.value(QStringLiteral("wz_num")).toDouble();
    for (auto it = perGoods.cbegin(); it != perGoods.cend(); ++it) {
        srows << QStringLiteral("(?,?,?)");
        sv << it.key() << b.store << it.value();
    }
    if (!db.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ") + srows.join(u',') +
                     QStringLiteral(" on conflict (code1, store) do update set num = kc_name_all.num + excluded.num"),
                 sv))
        return false;
    return tx.commit();
}

// The stock-in query: the list of a date range with the suppliers' names,
// into its working table.
bool stockInQuery(TgrobalsForm& g, const QString& list, const QDate& from, const QDate& to, int* rows)
{
    plat::Db& db = g.db();
    if (!g.db_clear(list))
        return false;
    if (!db.exec(QStringLiteral("insert into \"%1\" (code,date1,store,gfmc,name1,department,money1) "
                                "select n.code, n.date1, n.store, (select g.unitname from gfdm g where g.code = n.gfdm limit 1), "
                                "n.name1, n.department, n.all_money from in_name n where n.date1 > ? and n.date1 < ? order by n.code")
                     .arg(list),
                 {from.addDays(-1), to.addDays(1)}))
        return false;
    *rows = db.lastAffected();
    return true;
}

bool bareQuery(plat::Db& db, const QDate& from, const QDate& to, int* rows)
{
    QList<QSqlRecord> r;
    if (!db.select(QStringLiteral("select n.code, n.date1, n.store, (select g.unitname from gfdm g where g.code = n.gfdm limit 1), "
                                  "n.name1, n.department, n.all_money from in_name n "
                                  "where n.date1 > ? and n.date1 < ? order by n.code"),
                   {from.addDays(-1), to.addDays(1)}, &r))
        return false;
    *rows = int(r.size());
    return true;
}

template <typename F>
double bestOf(int runs, F f)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!f())
            return -1;
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

bool run(Figures& f, qint64 totalLines, plat::Backend backend)
{
    QTemporaryDir dir;
    plat::setWorkDir(dir.path());
    QString pgDatabase;
    QSettings pg(qEnvironmentVariable("JXC_PG_CONN"), QSettings::IniFormat);
    if (backend == plat::Backend::Postgres) {
        pgDatabase = QStringLiteral("bench_%1").arg(QCoreApplication::applicationPid());
        plat::Db admin(QStringLiteral("admin"));
        plat::ConnectionSettings s;
        s.backend = backend;
        s.host = pg.value(QStringLiteral("pg/host")).toString();
        s.port = pg.value(QStringLiteral("pg/port")).toInt();
        s.user = pg.value(QStringLiteral("pg/user")).toString();
        s.password = pg.value(QStringLiteral("pg/password")).toString();
        s.database = QStringLiteral("postgres");
        if (!admin.open(s) || !admin.exec(QStringLiteral("create database %1").arg(pgDatabase))) {
            fprintf(stderr, "cannot make the database: %s\n", qPrintable(admin.lastError()));
            return false;
        }
        plat::writeLines(plat::workFile(QStringLiteral("ip.txt")), {QStringLiteral("%1:%2").arg(s.host).arg(s.port)});
        plat::writeLines(plat::workFile(QStringLiteral("db.ini")),
                         {QStringLiteral("[server]"), QStringLiteral("user=") + s.user, QStringLiteral("password=") + s.password,
                          QStringLiteral("database=") + pgDatabase});
    } else {
        plat::writeLines(plat::workFile(QStringLiteral("ip.txt")), {QStringLiteral(".")});
    }
    f.engine = backend == plat::Backend::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite");
    bool ok = true;
    {
        Tdm1 dm(QStringLiteral("bench"));
        QString error;
        if (!dm.connect(&error)) {
            fprintf(stderr, "cannot connect: %s\n", qPrintable(error));
            return false;
        }
        plat::Db& db = dm.ADOConnection1;
        TgrobalsForm g(dm);
        if (!schema::install(db).ok() || !seed(db)) {
            fprintf(stderr, "cannot set up: %s\n", qPrintable(db.lastError()));
            return false;
        }
        QRandomGenerator rnd(20261214);
        // Half of the lines in bills of 10, half in bills of 100.
        QElapsedTimer build;
        build.start();
        QList<double> times100;
        int serial = 0;
        qint64 lines = 0;
        while (lines < totalLines) {
            const int n = (serial % 11 == 10) ? 100 : 10;
            const bill::Bill b = makeBill(rnd, serial++, n);
            const qint64 before = db.statementCount();
            QElapsedTimer one;
            one.start();
            const bill::Saved s = bill::save(g, purchasing::stockIn(), b);
            if (!s.ok) {
                fprintf(stderr, "save failed: %s\n", qPrintable(s.error));
                return false;
            }
            if (n == 100) {
                times100.append(one.nsecsElapsed() / 1e6);
                f.statements100 = db.statementCount() - before;
            }
            lines += n;
        }
        f.buildSeconds = build.nsecsElapsed() / 1e9;
        f.lines = lines;
        f.billsPerSecond = serial / f.buildSeconds;
        std::sort(times100.begin(), times100.end());
        f.p95ms100 = times100.isEmpty() ? 0 : times100[int(times100.size() * 0.95)];

        // The floor on the same bill shape, into the same tables.
        QList<double> floorTimes;
        for (int i = 0; i < 200; ++i) {
            bill::Bill b = makeBill(rnd, serial + i, 100);
            b.number = QStringLiteral("FL-%1").arg(i, 6, 10, QLatin1Char('0'));
            QElapsedTimer one;
            one.start();
            if (!floorSave(db, b)) {
                fprintf(stderr, "floor failed: %s\n", qPrintable(db.lastError()));
                return false;
            }
            floorTimes.append(one.nsecsElapsed() / 1e6);
        }
        std::sort(floorTimes.begin(), floorTimes.end());
        f.floorMs100 = floorTimes[int(floorTimes.size() * 0.95)];
        f.saveRatio = f.floorMs100 > 0 ? f.p95ms100 / f.floorMs100 : 0;

        // The stock-in query over one month and over the whole period.
        if (backend == plat::Backend::Postgres)
            db.exec(QStringLiteral("analyze"));
        WorkTable list(g, QStringLiteral("in_cx"));
        int rows = 0;
        const QDate monthFrom(2024, 6, 1), monthTo(2024, 6, 30), allFrom = kFirstDay, allTo = kFirstDay.addDays(kDays);
        f.queryMonthMs = bestOf(5, [&] { return stockInQuery(g, list.name(), monthFrom, monthTo, &rows); });
        f.queryMonthFloorMs = bestOf(5, [&] { return bareQuery(db, monthFrom, monthTo, &rows); });
        f.queryAllMs = bestOf(3, [&] { return stockInQuery(g, list.name(), allFrom, allTo, &rows); });
        f.queryAllFloorMs = bestOf(3, [&] { return bareQuery(db, allFrom, allTo, &rows); });
        ok = f.queryMonthMs >= 0 && f.queryAllMs >= 0;
    }
    if (!pgDatabase.isEmpty()) {
        plat::Db admin(QStringLiteral("admin2"));
        plat::ConnectionSettings s;
        s.backend = backend;
        s.host = pg.value(QStringLiteral("pg/host")).toString();
        s.port = pg.value(QStringLiteral("pg/port")).toInt();
        s.user = pg.value(QStringLiteral("pg/user")).toString();
        s.password = pg.value(QStringLiteral("pg/password")).toString();
        s.database = QStringLiteral("postgres");
        if (admin.open(s))
            admin.exec(QStringLiteral("drop database if exists %1 with (force)").arg(pgDatabase));
    }
    return ok;
}

void print(const Figures& f)
{
    printf("== %s: %lld lines in %.1f s\n", qPrintable(f.engine), f.lines, f.buildSeconds);
    printf("  save: %.0f bills/s; 100-line bill p95 %.2f ms, floor %.2f ms, ratio %.2f; %lld statements per bill\n", f.billsPerSecond,
           f.p95ms100, f.floorMs100, f.saveRatio, f.statements100);
    printf("  query one month: %.2f ms, floor %.2f ms, ratio %.2f\n", f.queryMonthMs, f.queryMonthFloorMs,
           f.queryMonthFloorMs > 0 ? f.queryMonthMs / f.queryMonthFloorMs : 0);
    printf("  query all: %.2f ms, floor %.2f ms, ratio %.2f\n", f.queryAllMs, f.queryAllFloorMs,
           f.queryAllFloorMs > 0 ? f.queryAllMs / f.queryAllFloorMs : 0);
    fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const qint64 lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1000000;
    QList<Figures> all;
    QList<plat::Backend> engines = {plat::Backend::Sqlite};
    if (!qEnvironmentVariable("JXC_PG_CONN").isEmpty())
        engines << plat::Backend::Postgres;
    for (plat::Backend b : engines) {
        Figures f;
        if (!run(f, lines, b))
            return 1;
        print(f);
        all << f;
    }
    QStringList kv;
    for (const Figures& f : all) {
        const QString p = f.engine + u'_';
        kv << p + QStringLiteral("lines=%1").arg(f.lines) << p + QStringLiteral("build_s=%1").arg(f.buildSeconds, 0, 'f', 1)
           << p + QStringLiteral("bills_per_s=%1").arg(f.billsPerSecond, 0, 'f', 0)
           << p + QStringLiteral("p95_100_ms=%1").arg(f.p95ms100, 0, 'f', 2)
           << p + QStringLiteral("floor_100_ms=%1").arg(f.floorMs100, 0, 'f', 2)
           << p + QStringLiteral("save_ratio=%1").arg(f.saveRatio, 0, 'f', 2)
           << p + QStringLiteral("statements_per_bill=%1").arg(f.statements100)
           << p + QStringLiteral("query_month_ratio=%1").arg(f.queryMonthFloorMs > 0 ? f.queryMonthMs / f.queryMonthFloorMs : 0, 0, 'f', 2)
           << p + QStringLiteral("query_all_ratio=%1").arg(f.queryAllFloorMs > 0 ? f.queryAllMs / f.queryAllFloorMs : 0, 0, 'f', 2);
    }
    printf("%s\n", qPrintable(kv.join(u' ')));
    return 0;
}
