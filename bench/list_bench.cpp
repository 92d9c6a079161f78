// A list of a million lines on screen: the requisition journal (领料流水账)
// over a year of requisitions and material returns, on SQLite and on
// PostgreSQL.  The lines (90% requisitions, 10% returns, ten lines a bill,
// 5,000 goods, 10 warehouses, 8 departments) are written by bare multi-row
// inserts.  Then, side by side and alternating call by call
// (bench/paired.h):
//   - the routine: the journal's real window (listing::ListForm, offscreen)
//     with the year's dates and a sort order set, 查询 clicked, until the
//     first screen of rows is there: the grid's model holds the rows and its
//     view has painted once;
//   - the floor: the best bare select of the same rows, in the same order,
//     into plat::Rows: the goods master's few columns read once and joined
//     directly (SQLite looks them up in an index of its own and reads the
//     lines along their bills; PostgreSQL folds each text once to join and
//     sort).
// Every pair's results are compared row by row and value by value
// (bench/results.h); the run stops on a difference.
//
// Memory: what the shown list holds against what the rows alone hold, each
// measured once after the timed pairs as the growth of the bytes malloc
// has handed out and not taken back (glibc's mallinfo2: small blocks in use
// plus mmapped blocks), from just before the call to just after it, with
// the previous result freed first.  That counts the rows, the model, the
// totals and whatever else the window keeps for the result, and nothing of
// the window itself (made before); the statement's transient buffers
// (gone by the end) are left out on both sides alike.  Elsewhere than glibc
// the growth of the resident set stands in for it.
//
//   list_bench [lines] [pairs]        (default 1000000 lines, 10 pairs)
//   JXC_BENCH_ENGINE=sqlite|postgres  one engine only
//   JXC_PG_CONN=<conn.ini>            the PostgreSQL server (bench/run.sh)

#include "bench/engines.h"
#include "bench/paired.h"
#include "bench/results.h"
#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/schema.h"
#include "inventory/out_lsz.h"
#include "platform/bound_rows.h"
#include "listing/ui/listform.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unistd.h>

namespace {

constexpr int kGoods = 5000, kWarehouses = 10, kDepartments = 8, kLinesPerBill = 10;
const QDate kFirstDay{2026, 1, 1};

QString goodsCode(int i) { return QStringLiteral("WJ-%1").arg(i, 5, 10, QLatin1Char('0')); }
QString store(int i) { return QStringLiteral("仓库%1").arg(i); }
QString department(int i) { return QStringLiteral("部门%1").arg(i); }

bool fail(plat::Db& db, const char* what)
{
    fprintf(stderr, "%s failed: %s\n", what, qPrintable(db.lastError().left(300)));
    return false;
}

// The bytes in use by the process's heap (see the head of the file).
qint64 heapInUse()
{
#if defined(__GLIBC__)
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks) + qint64(m.hblkhd);
#else
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
#endif
}

// Every box the window shows is counted (and written to standard error):
// a box during a measured 查询 is a failure.
class CountedDialogs : public plat::ConsoleDialogs {
public:
    plat::Button message(const plat::MessageRequest& request) override
    {
        ++shown;
        return ConsoleDialogs::message(request);
    }
    int shown = 0;
};

// A year of requisitions and returns: bills spread evenly over the days.
bool build(plat::Db& db, qint64 lines)
{
    plat::Transaction tx(db);
    QString error;
    QList<QVariantList> rows;
    for (int i = 1; i <= kGoods; ++i)
        rows << QVariantList{goodsCode(i), QStringLiteral("商品%1").arg(i), QStringLiteral("M%1").arg(i % 40), QStringLiteral("个"),
                             QStringLiteral("69%1").arg(i, 8, 10, QLatin1Char('0'))};
    if (!plat::insertRows(db, QStringLiteral("wzdm"),
                                {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("shape"), QStringLiteral("units"),
                                 QStringLiteral("txm_code")},
                                rows, &error))
        return fail(db, "goods");
    rows.clear();
    for (int w = 1; w <= kWarehouses; ++w)
        rows << QVariantList{store(w)};
    if (!plat::insertRows(db, QStringLiteral("ck"), {QStringLiteral("storename")}, rows, &error))
        return fail(db, "warehouses");
    rows.clear();
    for (int d = 1; d <= kDepartments; ++d)
        rows << QVariantList{department(d)};
    if (!plat::insertRows(db, QStringLiteral("department"), {QStringLiteral("department")}, rows, &error))
        return fail(db, "departments");
    QRandomGenerator rnd(33);
    const QStringList headerColumns = {QStringLiteral("code"),  QStringLiteral("date1"),   QStringLiteral("name1"),
                                       QStringLiteral("store"), QStringLiteral("explain"), QStringLiteral("department")};
    const QStringList lineColumns = {QStringLiteral("code"),     QStringLiteral("date1"),    QStringLiteral("wz_code"),
                                     QStringLiteral("wz_num"),   QStringLiteral("wz_price"), QStringLiteral("wz_money"),
                                     QStringLiteral("remark"),   QStringLiteral("store")};
    for (const auto& [header, table, percent, prefix] :
         {std::tuple{"out_name", "out_all", 90, "LL"}, std::tuple{"turn_name", "turn_all", 10, "TL"}}) {
        const qint64 n = lines * percent / 100;
        const qint64 bills = (n + kLinesPerBill - 1) / kLinesPerBill;
        QList<QVariantList> heads;
        rows.clear();
        for (qint64 b = 0; b < bills; ++b) {
            const QString code = QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(b, 7, 10, QLatin1Char('0'));
            const QDate day = kFirstDay.addDays(b * 365 / bills);
            const int d = 1 + int(rnd.bounded(kDepartments));
            const QString where = store(1 + int(rnd.bounded(kWarehouses)));
            heads << QVariantList{code, day, QStringLiteral("经手人%1").arg(d * 10 + int(rnd.bounded(5))), where,
                                  QStringLiteral("说明%1").arg(b), department(d)};
            for (qint64 l = b * kLinesPerBill; l < qMin(n, (b + 1) * kLinesPerBill); ++l) {
                const int goods = 1 + int(rnd.bounded(kGoods));
                const double num = 1 + rnd.bounded(50);
                const double price = double(100 + rnd.bounded(9900)) / 100;
                rows << QVariantList{code, day, goodsCode(goods), num, price, double(qRound64(num * price * 100)) / 100,
                                     l % 3 ? QStringLiteral("备注%1").arg(l % 97) : QString(), where};
            }
            if (heads.size() == 2000 || b == bills - 1) {
                if (!plat::insertRows(db, QString::fromLatin1(header), headerColumns, heads, &error) ||
                    !plat::insertRows(db, QString::fromLatin1(table), lineColumns, rows, &error))
                    return fail(db, "bills");
                heads.clear();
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

// The floor: the year's lines, the returns negated, named from the goods
// master joined directly, ordered by date, goods code, requisitions before
// returns and each as its lines lie.
QString floorSql(plat::Db& db)
{
    const bool pg = db.backend() == plat::Backend::Postgres;
    const QString code = pg ? QStringLiteral("lower(a.wz_code::text)") : QStringLiteral("a.wz_code");
    const auto arm = [&](const char* lines, const char* header, const char* sign, int n) {
        return QStringLiteral("select a.date1 as date1, a.wz_code as wz_code, %1coalesce(a.wz_num,0) as wz_num, a.wz_price as wz_price, "
                              "%1coalesce(a.wz_money,0) as wz_money, a.store as store, a.code as code, h.department as department, "
                              "h.name1 as name1, h.explain as explain, a.remark as remark, %2 as k, %3 as arm, a.%4 as seq "
                              "from %5 a join %6 h on h.code = a.code where a.date1 >= ? and a.date1 < ?")
            .arg(QLatin1String(sign), code, QString::number(n), db.rowOrderColumn(), QLatin1String(lines), QLatin1String(header));
    };
    const QString columns = QStringLiteral("j.date1, j.wz_code, g.name as wz_name, g.shape as wz_type, g.units as wz_unit, j.wz_num, "
                                           "j.wz_price, j.wz_money, g.txm_code, j.store, j.code, j.department, j.name1, j.explain, j.remark");
    // PostgreSQL: the goods' few columns by their folded codes (told they
    // are distinct, it joins them by hash; a bare join of folded codes it
    // misjudges into a merge join, sorting every line), joined once to both
    // arms, so that the lines are read by parallel workers.  SQLite looks
    // them up in an index of its own making (cheaper than the master's
    // index and rows), the lines read along their bills.
    if (pg)
        return QStringLiteral("select %1 from (%2 union all %3) j join (select distinct on (lower(code::text)) lower(code::text) as code, name, shape, "
                              "units, txm_code from wzdm) g on g.code = j.k order by j.date1, j.k, j.arm, j.seq")
            .arg(columns, arm("out_all", "out_name", "", 0), arm("turn_all", "turn_name", "-", 1));
    const auto named = [&](const char* lines, const char* header, const char* sign, int n) {
        return QStringLiteral("select a.date1 as date1, a.wz_code as wz_code, g.name as wz_name, g.shape as wz_type, g.units as wz_unit, "
                              "%1coalesce(a.wz_num,0) as wz_num, a.wz_price as wz_price, %1coalesce(a.wz_money,0) as wz_money, "
                              "g.txm_code as txm_code, a.store as store, a.code as code, h.department as department, h.name1 as name1, "
                              "h.explain as explain, a.remark as remark, a.wz_code as k, %2 as arm, a.%3 as seq "
                              "from %4 a join %5 h on h.code = a.code join goods g on g.code = +a.wz_code where a.date1 >= ? and a.date1 < ?")
            .arg(QLatin1String(sign), QString::number(n), db.rowOrderColumn(), QLatin1String(lines), QLatin1String(header));
    };
    return QStringLiteral("with goods as materialized (select code, name, shape, units, txm_code from wzdm) "
                          "select date1, wz_code, wz_name, wz_type, wz_unit, wz_num, wz_price, wz_money, txm_code, store, code, "
                          "department, name1, explain, remark from (%1 union all %2) j order by date1, k, arm, seq")
        .arg(named("out_all", "out_name", "", 0), named("turn_all", "turn_name", "-", 1));
}

struct Figures {
    bench::Paired p;
    qint64 rows = 0;
    qint64 textBytes = 0;  // the rows' own size: the UTF-8 text of every value
    qint64 rowsBytes = 0;  // what plat::Rows takes for them
    qint64 listBytes = 0;  // what the shown list takes
    double memRatio() const { return textBytes > 0 ? double(listBytes) / double(textBytes) : 0; }
    // At most 300 bytes a row: 300 MB for a million rows.
    bool memoryMet() const { return listBytes <= rows * 300; }
};

// The rows' own size: every value's text (numbers and dates as the
// database would spell them), in UTF-8.
qint64 textBytes(const plat::Rows& rows)
{
    qint64 n = 0;
    for (const plat::Rows::Row r : rows)
        for (int c = 0; c < r.size(); ++c)
            if (const QVariant v = r.value(c); !v.isNull())
                n += v.typeId() == QMetaType::QString ? v.toString().toUtf8().size() : v.toString().size();
    return n;
}

// The journal's window, shown, its dates over the year and 商品代码 chosen.
class Window {
public:
    explicit Window(TgrobalsForm& g) : form(g, out_lsz::spec())
    {
        form.show();
        QApplication::processEvents();
        form.DateTimePicker1->setDate(kFirstDay);
        form.DateTimePicker2->setDate(kFirstDay.addDays(364));
        form.listBox(QStringLiteral("sort"))->setCurrentIndex(0);
        form.DBGrid1->viewport()->installEventFilter(&painted);
        QApplication::processEvents();
    }
    // 查询, until the first screen of rows is painted; false when the rows
    // did not come (in 60 s) or a box was shown.
    bool query(CountedDialogs& dialogs, qint64 expected)
    {
        const int boxes = dialogs.shown;
        painted.count = 0;
        form.findBitBtn->click();
        QElapsedTimer t;
        t.start();
        while (!(form.DBGrid1->rowCount() == expected && painted.count > 0)) {
            if (dialogs.shown != boxes || t.elapsed() > 60000)
                return false;
            QApplication::processEvents();
        }
        return dialogs.shown == boxes;
    }
    const plat::Rows& rows() { return form.list().result().rows; }

    listing::ListForm form;

private:
    struct PaintCounter : QObject {
        int count = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++count;
            return QObject::eventFilter(watched, event);
        }
    } painted;
};

bool measure(TgrobalsForm& g, plat::Db& db, CountedDialogs& dialogs, int pairs, Figures* f)
{
    const QString sql = floorSql(db);
    const QVariantList binds = {kFirstDay, kFirstDay.addDays(365), kFirstDay, kFirstDay.addDays(365)};
    plat::Rows floorRows;
    if (!db.select(QStringLiteral("select (select count(*) from out_all) + (select count(*) from turn_all)"), {}, &floorRows))
        return fail(db, "count");
    f->rows = floorRows.value(0, 0).toLongLong();
    floorRows = {};
    {
        Window w(g);
        bool haveRoutine = false, haveFloor = false;
        // A pair's two results, compared before the next pair (untimed).
        const auto settle = [&](int) {
            if (!haveRoutine || !haveFloor)
                return true;
            haveRoutine = haveFloor = false;
            if (const std::optional<QString> d = bench::difference(w.rows(), floorRows, 1e-9)) {
                fprintf(stderr, "the window's rows differ from the floor's: %s\n", qPrintable(*d));
                return false;
            }
            if (w.rows().columns.size() != floorRows.columns.size()) {
                fprintf(stderr, "the window's rows have %lld columns, the floor's %lld\n", qint64(w.rows().columns.size()),
                        qint64(floorRows.columns.size()));
                return false;
            }
            return true;
        };
        const std::optional<bench::Paired> p = bench::alternate(
            pairs,
            [&](int) {
                haveRoutine = w.query(dialogs, f->rows);
                return haveRoutine;
            },
            [&](int) {
                haveFloor = db.select(sql, binds, &floorRows) && floorRows.size() == f->rows;
                return haveFloor;
            },
            settle);
        if (!p || !settle(0)) {
            fprintf(stderr, "a call failed: %s\n", qPrintable(db.lastError()));
            return false;
        }
        f->p = *p;
    }
    // Memory, each once, the previous result gone.
    floorRows = {};
    qint64 before = heapInUse();
    if (!db.select(sql, binds, &floorRows))
        return fail(db, "the floor");
    f->rowsBytes = heapInUse() - before;
    f->textBytes = textBytes(floorRows);
    floorRows = {};
    Window w(g);
    before = heapInUse();
    if (!w.query(dialogs, f->rows))
        return fail(db, "the window");
    f->listBytes = heapInUse() - before;
    return true;
}

QString mb(qint64 bytes) { return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1); }

}  // namespace

int main(int argc, char* argv[])
{
    bench::allocatorAsTheProgram();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1000000;
    const int pairs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10;
    if (lines <= 0 || pairs <= 0) {
        fprintf(stderr, "usage: list_bench [lines] [pairs]\n");
        return 2;
    }
    CountedDialogs dialogs;
    plat::DialogsScope scope(&dialogs);
    QStringList kv;
    bool goals = true;
    for (plat::Backend backend : bench::engines()) {
        const QString engine = backend == plat::Backend::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite");
        Figures f;
        double buildS = 0;
        const bool ok = bench::onEngine(backend, QStringLiteral("listbench"), [&](Tdm1& dm) {
            TgrobalsForm g(dm);
            plat::Db& db = dm.ADOConnection1;
            QElapsedTimer t;
            t.start();
            if (!schema::install(db).ok() || !build(db, lines))
                return false;
            buildS = t.elapsed() / 1000.0;
            printf("== %s: %lld lines built in %.1f s\n", qPrintable(engine), lines, buildS);
            fflush(stdout);
            return measure(g, db, dialogs, pairs, &f);
        });
        if (!ok)
            return 1;
        printf("  %s\n", qPrintable(f.p.describe(QStringLiteral("领料流水账 查询 to the first screen, %1 rows").arg(f.rows))));
        printf("  memory: shown list %s MB, the rows' text %s MB, ratio %.2f (plat::Rows of them %s MB)\n", qPrintable(mb(f.listBytes)),
               qPrintable(mb(f.textBytes)), f.memRatio(), qPrintable(mb(f.rowsBytes)));
        fflush(stdout);
        const QString p = engine + QStringLiteral("_list");
        kv << p + QStringLiteral("_lines=%1").arg(lines) << p + QStringLiteral("_rows=%1").arg(f.rows)
           << p + QStringLiteral("_build_s=%1").arg(buildS, 0, 'f', 1) << p + QStringLiteral("_pairs=%1").arg(f.p.pairs());
        kv << f.p.keyValues(p);
        kv << p + QStringLiteral("_text_mb=") + mb(f.textBytes) << p + QStringLiteral("_rows_mb=") + mb(f.rowsBytes)
           << p + QStringLiteral("_shown_mb=") + mb(f.listBytes);
        kv << p + QStringLiteral("_1m_ratio=%1").arg(f.p.medianRatio(), 0, 'f', 2)
           << p + QStringLiteral("_1m_mem_ratio=%1").arg(f.memRatio(), 0, 'f', 2);
        if (f.p.medianRatio() > 1.5 || f.p.p95Ratio() > 1.5 || !f.memoryMet()) {
            goals = false;
            printf("  GOAL MISSED: %s (time: median and p95 1.5x the floor; memory 300 bytes a row)\n", qPrintable(engine));
        }
    }
    bench::memoryGoal(&kv, &goals);
    kv << QStringLiteral("goals_met=%1").arg(goals ? 1 : 0);
    printf("%s\n", qPrintable(kv.join(u' ')));
    return 0;
}
