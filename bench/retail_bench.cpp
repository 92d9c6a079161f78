// The retail counter's scan, on SQLite and on PostgreSQL: with 50,000 goods
// with barcodes, a barcode scanned on a bill of 30 lines, from the scan's
// Enter to the line and the total (the till's routine), side by side with
// its floor, the same lookups and writes by bare statements on a working
// table of its own (bench/paired.h): the goods by code (no hit) and by
// barcode, the goods' line on the bill, its quantity and money written, the
// total summed.  The last line ends with goals_met: the scan's 95th
// percentile within 5 ms and within twice its floor's on every engine.
//
//   retail_bench [pairs]   (default 400 pairs; JXC_PG_CONN names the server
//                           file that bench/run.sh writes; without it only
//                           SQLite runs)

#include "bench/engines.h"
#include "bench/paired.h"
#include "bills/bill.h"
#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/money.h"
#include "core/schema.h"
#include "platform/sqldb.h"
#include "platform/workdir.h"
#include "sales/show_ls_bill.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

namespace {

constexpr int kGoods = 50000;
constexpr int kLines = 30;
const QString kDept = QStringLiteral("门店"), kStore = QStringLiteral("总仓");

QString goodsCode(int i) { return QStringLiteral("SP-%1").arg(i, 5, 10, QLatin1Char('0')); }
QString barcode(int i) { return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')); }

struct Figures {
    QString engine;
    bench::Paired scan;
    qint64 statements = 0, floorStatements = 0;
};

bool seed(plat::Db& db)
{
    plat::Transaction tx(db);
    constexpr int perStatement = 500;
    for (int from = 1; from <= kGoods; from += perStatement) {
        QStringList rows;
        QVariantList v;
        for (int i = from; i < from + perStatement && i <= kGoods; ++i) {
            rows << QStringLiteral("(?,?,?,?,?,?,?,?)");
            v << goodsCode(i) << QStringLiteral("商品%1").arg(i) << QStringLiteral("规格%1").arg(i % 50) << QStringLiteral("个")
              << QStringLiteral("类别%1").arg(i % 20) << 0.5 + (i % 400) / 4.0 << (i % 3 == 0 ? 90.0 : 0.0) << barcode(i);
        }
        if (!db.exec(QStringLiteral("insert into wzdm (code, name, shape, units, type, ck_show, rate_show, txm_code) values ") +
                         rows.join(u','),
                     v))
            return false;
    }
    return db.exec(QStringLiteral("insert into department (department, short) values (?, 'md')"), {kDept}) &&
           db.exec(QStringLiteral("insert into ck (storename) values (?)"), {kStore}) &&
           db.exec(QStringLiteral("insert into xfdm (code, unitname, card) values ('K001', '零散客户', '8888')")) &&
           tx.commit();
}

// The floor: the lookups and writes of a scan of a goods already on the
// bill, by bare statements.
bool floorScan(plat::Db& db, const QString& work, const QString& scanned, double* total)
{
    QList<QSqlRecord> goods;
    if (!db.select(QStringLiteral("select code, name, shape, units, ck_show, rate_show from wzdm where code=?"), {scanned}, &goods))
        return false;
    if (goods.isEmpty() &&
        !db.select(QStringLiteral("select code, name, shape, units, ck_show, rate_show from wzdm where txm_code=?"), {scanned}, &goods))
        return false;
    if (goods.isEmpty())
        return false;
    QList<QSqlRecord> line;
    if (!db.select(QStringLiteral("select a2, wz_num, wz_price, rate from %1 where wz_code=?").arg(work), {goods.first().value(0)}, &line) ||
        line.isEmpty())
        return false;
    const double n = line.first().value(1).toDouble() + 1;
    const double m = bill::discountedMoney(n, line.first().value(2).toDouble(), line.first().value(3).toDouble(), 0).wz_money;
    if (!db.exec(QStringLiteral("update %1 set wz_num=?, wz_money=?, all_money=? where a2=?").arg(work), {n, m, m, line.first().value(0)}))
        return false;
    QVariant sum;
    if (!db.scalar(QStringLiteral("select sum(wz_money) from %1").arg(work), {}, &sum))
        return false;
    *total = money::roundHalfEven(sum.toDouble(), 2);
    return true;
}

bool measure(Figures& f, int pairs, Tdm1& dm)
{
    plat::Db& db = dm.ADOConnection1;
    TgrobalsForm g(dm);
    if (!schema::install(db).ok() || !seed(db)) {
        fprintf(stderr, "cannot set up: %s\n", qPrintable(db.lastError()));
        return false;
    }
    if (db.backend() == plat::Backend::Postgres && !db.exec(QStringLiteral("analyze"))) {
        fprintf(stderr, "analyze failed: %s\n", qPrintable(db.lastError()));
        return false;
    }
    g.setOperator(QStringLiteral("超级用户"));
    sales::RetailBill till(g);
    if (!till.FormActivate()) {
        fprintf(stderr, "the till does not open: %s\n", qPrintable(db.lastError()));
        return false;
    }
    till.header().department = kDept;
    till.header().store = kStore;
    for (const char* c : {"sk_lx", "sfk", "sk_source"})
        till.header().extra.insert(QString::fromLatin1(c), QStringLiteral("现金"));
    till.cardEntered(QStringLiteral("8888"));
    till.departmentChanged();
    // A bill of 30 lines, goods spread over the master; the floor's
    // working table holds the same lines.
    QStringList onBill;
    for (int l = 0; l < kLines; ++l)
        onBill << barcode(1 + (l * 1637) % kGoods);
    for (const QString& b : onBill)
        if (till.scan(b) != sales::RetailBill::Scan::Added) {
            fprintf(stderr, "scan failed: %s\n", qPrintable(db.lastError()));
            return false;
        }
    WorkTable floorWork(g, QStringLiteral("SHOW1"));
    if (!floorWork.ok() ||
        !db.exec(QStringLiteral("insert into %1 select * from %2").arg(db.tableSql(floorWork.name()), db.tableSql(till.workTable())))) {
        fprintf(stderr, "no floor table: %s\n", qPrintable(db.lastError()));
        return false;
    }
    double floorTotal = 0;
    const auto routine = [&](int i) {
        const qint64 before = db.statementCount();
        const bool ok = till.scan(onBill[i % kLines]) == sales::RetailBill::Scan::Added;
        f.statements = db.statementCount() - before;
        return ok;
    };
    const auto floor = [&](int i) {
        const qint64 before = db.statementCount();
        const bool ok = floorScan(db, db.tableSql(floorWork.name()), onBill[i % kLines], &floorTotal);
        f.floorStatements = db.statementCount() - before;
        return ok;
    };
    std::optional<bench::Paired> p = bench::alternate(pairs, routine, floor);
    if (!p) {
        fprintf(stderr, "a scan failed: %s\n", qPrintable(db.lastError()));
        return false;
    }
    // Both did the same: the same lines and total.
    if (!money::sameMoney(till.total(), floorTotal) || till.lines().size() != kLines) {
        fprintf(stderr, "the till's total %s against the floor's %s\n", qPrintable(till.header().total),
                qPrintable(money::numberText(floorTotal)));
        return false;
    }
    f.scan = *p;
    return true;
}

bool run(Figures& f, int pairs, plat::Backend backend)
{
    f.engine = backend == plat::Backend::Postgres ? QStringLiteral("pg") : QStringLiteral("sqlite");
    return bench::onEngine(backend, QStringLiteral("retail_bench"), [&](Tdm1& dm) { return measure(f, pairs, dm); });
}

}  // namespace

int main(int argc, char* argv[])
{
    bench::allocatorAsTheProgram();
    QCoreApplication app(argc, argv);
    const int pairs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 400;
    if (pairs <= 0) {
        fprintf(stderr, "usage: retail_bench [pairs]\n");
        return 2;
    }
    QStringList kv;
    bool goals = true;
    for (plat::Backend b : bench::engines()) {
        Figures f;
        if (!run(f, pairs, b))
            return 1;
        printf("== %s: %d goods with barcodes, a %d-line bill\n", qPrintable(f.engine), kGoods, kLines);
        printf("  %s\n", qPrintable(f.scan.describe(QStringLiteral("scan to line and total"))));
        printf("  statements per scan: %lld, floor %lld\n", f.statements, f.floorStatements);
        fflush(stdout);
        // The goals: the scan's 95th percentile within 5 ms and within twice
        // its floor's.
        if (f.scan.routine.p95() > 5.0 || f.scan.p95Ratio() > 2.0) {
            goals = false;
            printf("  GOAL MISSED: scan on %s (p95 %.3f ms, %.2f times its floor; limits 5 ms and 2.0)\n", qPrintable(f.engine),
                   f.scan.routine.p95(), f.scan.p95Ratio());
            fflush(stdout);
        }
        const QString p = f.engine + QStringLiteral("_retail_scan");
        kv << p + QStringLiteral("_p95_ms=") + QString::number(f.scan.routine.p95(), 'f', 3)
           << p + QStringLiteral("_ratio=") + QString::number(f.scan.p95Ratio(), 'f', 2)
           << p + QStringLiteral("_med_ms=") + QString::number(f.scan.routine.median(), 'f', 3)
           << p + QStringLiteral("_floor_p95_ms=") + QString::number(f.scan.floor.p95(), 'f', 3)
           << p + QStringLiteral("_statements=") + QString::number(f.statements)
           << p + QStringLiteral("_floor_statements=") + QString::number(f.floorStatements);
    }
    bench::memoryGoal(&kv, &goals);
    kv << QStringLiteral("goals_met=%1").arg(goals ? 1 : 0);
    printf("%s\n", qPrintable(kv.join(u' ')));
    return 0;
}
