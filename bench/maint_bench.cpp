// Backup, restore and merge over a million stored lines, on SQLite and on
// PostgreSQL.  The database holds goods, warehouses and bills of six kinds
// (stock-in, sales, purchase and sales returns, scrapping, requisitions),
// about ten lines a bill, written by bare multi-row inserts (not measured).
//
// Then, each against its floor, alternating call by call (bench/paired.h):
//   - backup (backup::writeCopy at a path) against SQLite's own backup
//     interface copying the database into a file, or pg_dump itself;
//   - restore (the file check and the load in one transaction, with the
//     start-up upgrade; the safety copy is a backup and measured as one)
//     against SQLite's backup interface copying the file into the live
//     database, or pg_restore into an empty database, several tables and
//     indexes at once (PostgreSQL; the routine builds its indexes so);
//   - merge of that database, restored as the merge source, into one
//     holding 100,000 lines of other bills, a tenth of their numbers taken
//     by the source's bills, against the bare inserts of the same rows in
//     one transaction (on PostgreSQL read and written by COPY, as the
//     routine's are, and the indexes built several at once after the
//     commit, as the routine's are).
// Figures in lines a second.  Goals: at least 50,000 lines/s each, on
// either engine; restore and merge within 2.0 times their floors.
//   - first, the deletion of a 1,000-line stock-in bill by the bill deletion
//     tool against the bare statements of the same deletion (at least 20
//     pairs); goal: a median within 150 ms, median and p95 within 1.5
//     times the floor's.
//   JXC_MAINT_ONLY=<pattern>          only the figures it matches (backup,
//                                     restore, merge, delete)
//
//   maint_bench [lines] [pairs]       (default 1000000 lines, 1 pair; at least
//                                     10 for a backup, restore or merge whose
//                                     routine or floor took under a second)
//   JXC_BENCH_ENGINE=sqlite|postgres  one engine only
//   JXC_PG_CONN=<conn.ini>            the PostgreSQL server (bench/run.sh)

#include "app/kinds/all_kinds.h"
#include "bench/engines.h"
#include "bench/paired.h"
#include "bench/results.h"
#include "core/backup.h"
#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/schema.h"
#include "core/stock_moves.h"
#include "platform/bound_rows.h"
#include "platform/pg_copy.h"
#include "maintenance/backup_restore.h"
#include "maintenance/deletion.h"
#include "maintenance/merge.h"
#include "maintenance/plain_indexes.h"
#include "platform/sqldb.h"
#include "platform/sqlite_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

constexpr int kGoods = 5000, kWarehouses = 10;
const QDate kFirstDay(2025, 1, 1);
constexpr int kDays = 365;

QString goodsCode(int i) { return QStringLiteral("WJ-%1").arg(i, 5, 10, QLatin1Char('0')); }
QString store(int i) { return QStringLiteral("仓库%1").arg(i); }

struct KindTables {
    const char* header;
    const char* lines;
    const char* prefix;
    const char* type1;  // the lines' and header's sub-kind, or nullptr
};
const KindTables kKinds[] = {
    {"in_name", "in_all", "JC", nullptr},      {"show_name", "show_all", "XS", "销售"}, {"togf_name", "togf_all", "TH", nullptr},
    {"toxf_name", "toxf_all", "XT", nullptr},  {"bad_name", "bad_all", "BF", nullptr},  {"out_name", "out_all", "LL", nullptr},
};

bool fail(const char* what, const QString& error)
{
    fprintf(stderr, "%s failed: %s\n", what, qPrintable(error.left(400)));
    return false;
}

// Bills over the kinds, `lines` lines in all, numbered "<prefix><yyMMdd><seq>"
// from `firstSeq` on; `tag` goes into every line's remark.
bool writeBills(plat::Db& db, qint64 lines, int firstSeq, const QString& tag, quint32 seed)
{
    QRandomGenerator rnd(seed);
    const QStringList hc{QStringLiteral("code"), QStringLiteral("date1"), QStringLiteral("store"), QStringLiteral("name1"),
                         QStringLiteral("department"), QStringLiteral("all_money")};
    const QStringList lc{QStringLiteral("code"), QStringLiteral("line_no"), QStringLiteral("date1"), QStringLiteral("store"),
                         QStringLiteral("wz_code"), QStringLiteral("wz_num"), QStringLiteral("wz_price"), QStringLiteral("wz_money"),
                         QStringLiteral("remark")};
    // Each kind's tables take the columns of these they have.
    QList<QList<int>> hKeep, lKeep;
    QList<QStringList> hCols, lCols;
    for (const KindTables& k : kKinds) {
        QList<int> hk, lk;
        QStringList hn, ln;
        for (int i = 0; i < hc.size(); ++i)
            if (db.columnExists(QLatin1String(k.header), hc[i])) {
                hk << i;
                hn << hc[i];
            }
        for (int i = 0; i < lc.size(); ++i)
            if (db.columnExists(QLatin1String(k.lines), lc[i])) {
                lk << i;
                ln << lc[i];
            }
        hKeep << hk;
        lKeep << lk;
        hCols << hn;
        lCols << ln;
    }
    const auto keep = [](const QVariantList& row, const QList<int>& at) {
        QVariantList out;
        for (int i : at)
            out << row[i];
        return out;
    };
    QHash<int, QList<QVariantList>> headers, bodies;
    QHash<QString, int> seq;
    qint64 written = 0;
    const qint64 bills = std::max<qint64>(1, lines / 10);
    QString error;
    if (!db.begin())
        return fail("begin", db.lastError());
    for (qint64 b = 0; written < lines; ++b) {
        const int k = int(b % std::size(kKinds));
        const QDate day = kFirstDay.addDays(int(std::min<qint64>(kDays - 1, b * kDays / bills)));
        const QString stem = QLatin1String(kKinds[k].prefix) + day.toString(QStringLiteral("yyMMdd"));
        int& s = seq[stem];
        if (s == 0)
            s = firstSeq - 1;
        const QString number = stem + QStringLiteral("%1").arg(++s, 4, 10, QLatin1Char('0'));
        const QString where = store(1 + int(rnd.bounded(kWarehouses)));
        const int count = int(std::min<qint64>(1 + rnd.bounded(19), lines - written));
        double total = 0;
        for (int l = 0; l < count; ++l) {
            const double num = 1 + rnd.bounded(50), price = 0.5 + rnd.bounded(2000) / 100.0;
            total += num * price;
            bodies[k] << keep(QVariantList{number, l + 1, day, where, goodsCode(1 + int(rnd.bounded(kGoods))), num, price, num * price, tag},
                              lKeep[k]);
        }
        written += count;
        headers[k] << keep(QVariantList{number, day, where, QStringLiteral("张三"), QStringLiteral("业务部"), total}, hKeep[k]);
        if (headers[k].size() >= 2000) {
            if (!plat::insertRows(db, QLatin1String(kKinds[k].header), hCols[k], headers[k], &error) ||
                !plat::insertRows(db, QLatin1String(kKinds[k].lines), lCols[k], bodies[k], &error))
                return fail("bills", error);
            headers[k].clear();
            bodies[k].clear();
        }
    }
    for (int k = 0; k < int(std::size(kKinds)); ++k)
        if (!plat::insertRows(db, QLatin1String(kKinds[k].header), hCols[k], headers[k], &error) ||
            !plat::insertRows(db, QLatin1String(kKinds[k].lines), lCols[k], bodies[k], &error))
            return fail("bills", error);
    // Sub-kinds where the kind has them.
    for (const KindTables& k : kKinds)
        if (k.type1 && (!db.exec(QStringLiteral("update %1 set type1 = ?").arg(QLatin1String(k.header)), {QString::fromUtf8(k.type1)}) ||
                        !db.exec(QStringLiteral("update %1 set type1 = ?").arg(QLatin1String(k.lines)), {QString::fromUtf8(k.type1)})))
            return fail("sub-kinds", db.lastError());
    if (!db.commit())
        return fail("commit", db.lastError());
    return true;
}

bool writeMasters(plat::Db& db)
{
    QList<QVariantList> goods, stores;
    for (int i = 1; i <= kGoods; ++i)
        goods << QVariantList{goodsCode(i), QStringLiteral("商品%1").arg(i), QStringLiteral("个")};
    for (int i = 1; i <= kWarehouses; ++i)
        stores << QVariantList{store(i)};
    QString error;
    return (plat::insertRows(db, QStringLiteral("wzdm"), {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("units")},
                                   goods, &error) &&
            plat::insertRows(db, QStringLiteral("ck"), {QStringLiteral("storename")}, stores, &error)) ||
           fail("masters", error);
}

bool clearBills(plat::Db& db)
{
    for (const KindTables& k : kKinds)
        if (!db.exec(QStringLiteral("delete from %1").arg(QLatin1String(k.header))) ||
            !db.exec(QStringLiteral("delete from %1").arg(QLatin1String(k.lines))))
            return fail("clear", db.lastError());
    return db.exec(QStringLiteral("delete from kc_name_all")) || fail("clear", db.lastError());
}

// What a restore or a merge leaves, to compare the routine's result with
// its floor's: per bill table its rows and, for lines, their summed
// quantities; the masters' rows; the running stock's rows and sum.
bool digest(plat::Db& db, QString* out)
{
    QStringList parts;
    const auto add = [&](const QString& sql) {
        plat::Rows r;
        if (!db.select(sql, {}, &r) || r.isEmpty())
            return fail("digest", db.lastError());
        QStringList cells;
        for (const QVariant& v : r.row(0))
            cells << QString::number(v.toDouble(), 'f', 2);
        parts << cells.join(u'/');
        return true;
    };
    for (const KindTables& k : kKinds)
        if (!add(QStringLiteral("select count(*) from %1").arg(QLatin1String(k.header))) ||
            !add(QStringLiteral("select count(*), sum(wz_num) from %1").arg(QLatin1String(k.lines))))
            return false;
    if (!add(QStringLiteral("select count(*) from wzdm")) || !add(QStringLiteral("select count(*) from ck")) ||
        !add(QStringLiteral("select count(*), sum(num) from kc_name_all where num <> 0")))
        return false;
    *out = parts.join(u' ');
    return true;
}

bool same(const char* what, const QString& routine, const QString& floor)
{
    if (routine == floor)
        return true;
    fprintf(stderr, "%s: the routine's result differs from the floor's\n  routine %s\n  floor   %s\n", what, qPrintable(routine),
            qPrintable(floor));
    return false;
}

bool runTool(const QString& tool, const QStringList& args, const plat::ConnectionSettings& s)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), s.password);
    p.setProcessEnvironment(env);
    p.start(QStandardPaths::findExecutable(tool), args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return fail(qPrintable(tool), QString::fromLocal8Bit(p.readAllStandardError()));
    return true;
}

QStringList pgArgs(const plat::ConnectionSettings& s)
{
    return {QStringLiteral("--host"), s.host, QStringLiteral("--port"), QString::number(s.port), QStringLiteral("--username"), s.user,
            QStringLiteral("--no-password")};
}

double linesPerSecond(qint64 lines, double ms) { return ms > 0 ? double(lines) * 1000.0 / ms : 0; }

struct Figures {
    double backup = 0, backupFloor = 0, restore = 0, restoreFloor = 0, merge = 0, mergeFloor = 0;
    std::optional<bench::Paired> deletion;  // ms
};

// Whether a figure (backup, restore, merge, delete) is measured this run
// (JXC_MAINT_ONLY, a pattern; the restore and the merge need the backup).
bool wanted(const QString& key)
{
    static const QRegularExpression only(qEnvironmentVariable("JXC_MAINT_ONLY", QStringLiteral(".")));
    return only.match(key).hasMatch() || (key == u"backup" && (only.match(QStringLiteral("restore")).hasMatch() ||
                                                                only.match(QStringLiteral("merge")).hasMatch()));
}

constexpr int kDeletedLines = 1000;
// Backup, restore and merge: when a call of the first pair took under
// kQuickMs, at least kQuickPairs pairs (of one or two short calls the
// median is mostly the machine's noise); longer ones take the pairs asked.
constexpr int kQuickPairs = 10;
constexpr double kQuickMs = 1000;

// At least this many pairs, so that the 95th percentile is not the slowest
// call alone.
constexpr int kDeletionPairs = 20;

// The deletion of a stock-in bill of 1,000 lines (each of its own goods) by
// the bill deletion tool, against its floor: in one transaction the header
// found (and locked on the server), the rows naming the bill counted, the
// running stock moved back by one grouped statement, the lines and the
// header deleted, the log row written.  Before each call (untimed) the
// previous one's result is checked (the bill gone, the stock as before the
// bill, one log row more) and the bill written again with its stock.
bool measureDeletion(TgrobalsForm& g, plat::Db& db, int pairs, const QString& engine, Figures* f)
{
    const QString number = QStringLiteral("SC%1").arg(QStringLiteral("9").repeated(10));
    const QString where = store(1);
    QList<QVariantList> body;
    double total = 0;
    for (int l = 0; l < kDeletedLines; ++l) {
        const double num = 1 + l % 7, price = 1 + (l % 100) / 10.0;
        total += num * price;
        body << QVariantList{number, kFirstDay, where, goodsCode(1 + l), num, price, num * price, num * price};
    }
    const QVariantList header{number, kFirstDay, where, QStringLiteral("张三"), QStringLiteral("业务部"), total};
    const auto scalar = [&](const QString& sql, const QVariantList& binds) {
        QVariant v;
        return db.scalar(sql, binds, &v) ? v.toDouble() : std::nan("");
    };
    const double stockBefore = scalar(QStringLiteral("select coalesce(sum(num), 0) from kc_name_all"), {});
    double logRows = scalar(QStringLiteral("select count(*) from delete_mx"), {});
    // SQLite copies its write-ahead log into the database file (with a sync)
    // at the commit that finds it over 1,000 pages: about every other pair,
    // its pages mostly written by the untimed rewriting of the bill, landing
    // on the routine or the floor by chance (twice a call's time under load,
    // the whole 95th percentile of a few pairs).  The log is copied here,
    // untimed, so that each timed call writes and syncs only its own work.
    const auto checkpoint = [&] {
        return db.backend() != plat::Backend::Sqlite || db.exec(QStringLiteral("pragma wal_checkpoint(truncate)"));
    };
    bool pending = false;
    const auto prepare = [&](int) {
        QString error;
        if (pending) {
            pending = false;
            const double lines = scalar(QStringLiteral("select count(*) from in_all where code = ?"), {number}) +
                                 scalar(QStringLiteral("select count(*) from in_name where code = ?"), {number});
            const double stock = scalar(QStringLiteral("select coalesce(sum(num), 0) from kc_name_all"), {});
            const double log = scalar(QStringLiteral("select count(*) from delete_mx"), {});
            if (lines != 0 || !(std::abs(stock - stockBefore) <= 1e-6 * std::max(1.0, std::abs(stockBefore))) || log != logRows + 1)
                return fail("deletion", QStringLiteral("%1 rows of the bill left, stock %2 (before %3), %4 log rows (%5 expected)")
                                            .arg(lines).arg(stock).arg(stockBefore).arg(log).arg(logRows + 1));
            logRows = log;
        }
        pending = true;
        plat::Transaction tx(db);
        return (tx.ok() &&
                plat::insertRows(db, QStringLiteral("in_name"),
                                       {QStringLiteral("code"), QStringLiteral("date1"), QStringLiteral("store"), QStringLiteral("name1"),
                                        QStringLiteral("department"), QStringLiteral("all_money")},
                                       {header}, &error) &&
                plat::insertRows(db, QStringLiteral("in_all"),
                                       {QStringLiteral("code"), QStringLiteral("date1"), QStringLiteral("store"), QStringLiteral("wz_code"),
                                        QStringLiteral("wz_num"), QStringLiteral("wz_price"), QStringLiteral("wz_money"),
                                        QStringLiteral("all_money")},
                                       body, &error) &&
                g.cacu_kc_name_all1(QStringLiteral("in_all"), number, where, 1) && tx.commit() && checkpoint()) ||
               fail("the bill to delete", error + db.lastError() + g.lastError());
    };
    const bool pg = db.backend() == plat::Backend::Postgres;
    const std::optional<bench::Paired> p = bench::alternate(
        pairs,
        [&](int) {
            const deletion::Result r = deletion::deleteBill(g, {QStringLiteral("进仓单"), number, QStringLiteral("测试")});
            return r.state == deletion::Result::Deleted || fail("deleteBill", r.error + r.messages.join(u' '));
        },
        [&](int) {
            plat::Transaction tx(db);
            plat::Rows found, dependents;
            const QDateTime at = QDateTime::currentDateTime();
            const bool ok =
                tx.ok() &&
                db.select(QStringLiteral("select code from in_name where code = ?") + (pg ? QStringLiteral(" for update") : QString()), {number},
                          &found) &&
                found.size() == 1 &&
                db.select(QStringLiteral("select code from in_fk where in_code = ? union all select code from togf_name where in_code = ?"),
                          {number, number}, &dependents) &&
                dependents.isEmpty() &&
                db.exec(QStringLiteral("insert into kc_name_all (code1, store, num) select wz_code, store, -sum(wz_num) from in_all "
                                       "where code = ? group by wz_code, store order by wz_code, store "
                                       "on conflict (code1, store) do update set num = coalesce(kc_name_all.num, 0) + excluded.num"),
                        {number}) &&
                db.exec(QStringLiteral("delete from in_all where code = ?"), {number}) &&
                db.exec(QStringLiteral("delete from in_name where code = ?"), {number}) &&
                db.exec(QStringLiteral("insert into delete_mx (date1, time1, function1, code1, remarks, name1) values (?, ?, ?, ?, ?, ?)"),
                        {at.date(), at.time().toString(QStringLiteral("HH:mm:ss")), QStringLiteral("进仓单"), number, QStringLiteral("测试"),
                         g.get_Operator()}) &&
                tx.commit();
            return ok || fail("the deletion's floor", db.lastError());
        },
        prepare);
    if (!p || !prepare(0))
        return false;
    // The last prepare wrote the bill again: gone with it.
    if (deletion::deleteBill(g, {QStringLiteral("进仓单"), number, QStringLiteral("测试")}).state != deletion::Result::Deleted)
        return fail("the last deletion", db.lastError());
    fprintf(stderr, "%s\n", qPrintable(p->describe(engine + QStringLiteral(" deletion of a 1,000-line bill"))));
    f->deletion = p;
    return true;
}

bool measure(Tdm1& dm, qint64 lines, int pairs, const QString& engine, Figures* f)
{
    TgrobalsForm g(dm);
    plat::Db& db = dm.ADOConnection1;
    const schema::InstallReport installed = schema::install(db);
    if (!installed.ok())
        return fail("install", installed.error);
    QElapsedTimer fill;
    fill.start();
    if (!writeMasters(db) || !writeBills(db, lines, 1, QStringLiteral("源"), 7))
        return false;
    fprintf(stderr, "%s: %lld lines written in %.1f s\n", qPrintable(engine), lines, fill.elapsed() / 1000.0);
    if (wanted(QStringLiteral("delete")) && !measureDeletion(g, db, std::max(kDeletionPairs, pairs), engine, f))
        return false;
    if (!wanted(QStringLiteral("backup")))
        return true;
    const bool sqlite = db.backend() == plat::Backend::Sqlite;
    const QString folder = QDir(plat::workDir()).absoluteFilePath(QStringLiteral("copies"));
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/full");
    QString error;

    // Backup against a file copy / pg_dump.
    const std::optional<bench::Paired> b = bench::alternate(
        pairs, kQuickPairs, kQuickMs, [&](int) { return backup_restore::backupTo(dm, file, &error) || fail("backup", error); },
        [&](int) {
            const QString floorFile = folder + QStringLiteral("/floor");
            QFile::remove(floorFile);
            if (sqlite)
                return plat::sqliteBackupCopy(db.handle(), floorFile, true, &error) || fail("backup interface", error);
            QStringList args = pgArgs(db.settings());
            args << QStringLiteral("--format=custom") << QStringLiteral("--file") << floorFile << db.settings().database;
            return runTool(QStringLiteral("pg_dump"), args, db.settings());
        },
        [](int) { return true; });
    if (!b)
        return false;
    fprintf(stderr, "%s\n", qPrintable(b->describe(engine + QStringLiteral(" backup"))));
    f->backup = linesPerSecond(lines, b->routine.median());
    f->backupFloor = linesPerSecond(lines, b->floor.median());
    if (!wanted(QStringLiteral("restore")) && !wanted(QStringLiteral("merge")))
        return true;

    // Restore against the bare load.  Each side's result is compared,
    // untimed before the next call, with the database as it was backed up.
    QString expected, got;
    if (!digest(db, &expected))
        return false;
    enum class Last { None, Routine, Floor };
    Last last = Last::None;
    plat::ConnectionSettings floorDb = db.settings();
    floorDb.database = db.settings().database + QStringLiteral("_floor");
    const auto admin = [&](const QString& sql) {
        plat::Db a(QStringLiteral("floor_admin"));
        plat::ConnectionSettings s = db.settings();
        s.database = QStringLiteral("postgres");
        return (a.open(s) && a.exec(sql)) || fail("floor database", a.lastError());
    };
    const auto checkRestored = [&]() {
        if (last == Last::None)
            return true;
        const char* what = last == Last::Routine ? "restore" : "restore floor";
        bool ok;
        if (last == Last::Floor && !sqlite) {
            {
                plat::Db f(QStringLiteral("floor_result"));
                ok = (f.open(floorDb) || fail("floor result", f.lastError())) && digest(f, &got);
            }
            ok = admin(QStringLiteral("drop database if exists %1").arg(floorDb.database)) && ok;
        } else {
            ok = digest(db, &got);
        }
        last = Last::None;
        return ok && same(what, got, expected);
    };
    const std::optional<bench::Paired> r = bench::alternate(
        pairs, kQuickPairs, kQuickMs,
        [&](int) {
            last = Last::Routine;
            backup_restore::FileCheck check;
            return (backup_restore::checkFile(db, file, &check) && backup_restore::loadLive(g, file, check, &error)) ||
                   fail("restore", check.reason + error);
        },
        [&](int) {
            last = Last::Floor;
            if (sqlite)
                return plat::sqliteBackupCopy(db.handle(), file, false, &error) || fail("backup interface", error);
            QStringList args = pgArgs(db.settings());
            // Its tables loaded and their indexes built several at once, as
            // the routine builds its indexes.
            args << QStringLiteral("--dbname") << floorDb.database << QStringLiteral("--no-owner")
                 << QStringLiteral("--jobs=%1").arg(plain_indexes::kApartBuilds) << file;
            return runTool(QStringLiteral("pg_restore"), args, db.settings());
        },
        [&](int) {
            // The floor's empty database is made before the calls, untimed;
            // on SQLite the log the last call left is copied into the
            // database file, untimed, so that each call starts from none.
            return checkRestored() && (sqlite ? db.exec(QStringLiteral("pragma wal_checkpoint(truncate)")) || fail("checkpoint", db.lastError())
                                              : (admin(QStringLiteral("drop database if exists %1").arg(floorDb.database)) &&
                                                  admin(QStringLiteral("create database %1").arg(floorDb.database))));
        });
    if (!r || !checkRestored())
        return false;
    if (!sqlite && !admin(QStringLiteral("drop database if exists %1").arg(floorDb.database)))
        return false;
    fprintf(stderr, "%s\n", qPrintable(r->describe(engine + QStringLiteral(" restore"))));
    f->restore = linesPerSecond(lines, r->routine.median());
    f->restoreFloor = linesPerSecond(lines, r->floor.median());
    if (!wanted(QStringLiteral("merge")))
        return true;

    // Merge: the full database as the source, ours 100,000 lines of other
    // bills whose numbers start where a tenth of the source's are taken.
    backup_restore::FileCheck check;
    if (!backup_restore::checkFile(db, file, &check, true) || !backup_restore::restoreMergeSource(g, file, check, &error))
        return fail("merge source", check.reason + error);
    plat::ConnectionSettings source;
    if (!merge::findSource(db, &source))
        return fail("merge source", QStringLiteral("not found"));
    bool reported = false;
    // The first result is the one the other calls must leave too; each is
    // read, untimed, before the next call puts our bills back.
    QString merged;
    bool pendingMerge = false;
    const auto checkMerged = [&](const char* what) {
        if (!pendingMerge)
            return true;
        pendingMerge = false;
        QString now;
        if (!digest(db, &now))
            return false;
        if (merged.isEmpty())
            merged = now;
        return same(what, now, merged);
    };
    const char* lastMerge = "merge";
    const std::optional<bench::Paired> m = bench::alternate(
        pairs, kQuickPairs, kQuickMs,
        [&](int) {
            const merge::Outcome out = merge::run(g, source, kFirstDay, kFirstDay.addDays(kDays));
            if (!out.ok)
                return fail("merge", out.error);
            if (!reported)
                fprintf(stderr, "%s merge: %d bills copied, %d renumbered, %lld rows\n", qPrintable(engine), out.bills,
                        int(out.renumbered.size()), out.rows);
            reported = true;
            pendingMerge = true;
            lastMerge = "merge";
            return true;
        },
        [&](int) {
            // The same rows read from the source and written by bare inserts
            // in one transaction: the masters ours lacks, the bills with the
            // taken numbers changed in memory, and the running stock moved
            // by one grouped statement per movement over the merged lines.
            plat::Db src(QStringLiteral("floor_source"));
            if (!src.open(source))
                return fail("floor source", src.lastError());
            if (!db.begin())
                return fail("begin", db.lastError());
            const auto undo = [&](const char* what, const QString& why) {
                db.rollback();
                return fail(what, why);
            };
            for (const auto& [table, key] : {std::pair{"wzdm", "code"}, std::pair{"ck", "storename"}}) {
                plat::Rows theirs, ours;
                if (!src.selectMany(QStringLiteral("select * from %1").arg(QLatin1String(table)), {}, &theirs) ||
                    !db.select(QStringLiteral("select %1 from %2").arg(QLatin1String(key), QLatin1String(table)), {}, &ours))
                    return undo("floor masters", db.lastError() + src.lastError());
                QSet<QString> have;
                for (const plat::Rows::Row v : ours)
                    have.insert(plat::foldCase(v.text(0)));
                const int at = theirs.column(QLatin1String(key));
                QList<QVariantList> missing;
                for (const plat::Rows::Row v : theirs)
                    if (!have.contains(plat::foldCase(v.text(at))))
                        missing << v.toList();
                if (!missing.isEmpty() && !plat::insertRows(db, QLatin1String(table), theirs.columns, missing, &error))
                    return undo("floor masters", error);
            }
            // The line tables' plain indexes go until the rows are in and are
            // built once then, a sort each, with more memory and parallel
            // workers on the server and the sorter's helper threads on
            // SQLite (a folded key folds both sides at every comparison: an
            // entry a row costs far more).
            plat::Rows plain;
            QStringList lineTables;
            for (const KindTables& k : kKinds)
                lineTables << QLatin1String(k.lines);
            if (sqlite) {
                if (!db.select(QStringLiteral("select name, sql from sqlite_master where type = 'index' and sql is not null "
                                              "and lower(tbl_name) in (select value from json_each(?)) "
                                              "and sql not like 'create unique%'"),
                               {QStringLiteral("[\"%1\"]").arg(lineTables.join(QStringLiteral("\",\"")))}, &plain))
                    return undo("floor indexes", db.lastError());
            } else {
                if (!db.select(QStringLiteral("select indexname, indexdef from pg_indexes where schemaname = current_schema() "
                                              "and tablename = any(cast(? as text[])) and indexdef not like 'CREATE UNIQUE %'"),
                               {u'{' + lineTables.join(u',') + u'}'}, &plain))
                    return undo("floor indexes", db.lastError());
            }
            for (qsizetype r = 0; r < plain.size(); ++r)
                if (!db.exec(QStringLiteral("drop index %1").arg(plain.text(r, 0))))
                    return undo("floor indexes", db.lastError());
            // (folded goods code, folded warehouse) -> the merged lines' move,
            // spelled as first met
            struct Moved {
                QString code, store;
                double num = 0;
            };
            QHash<std::pair<QString, QString>, Moved> moved;
            for (const KindTables& k : kKinds) {
                const QString header = QLatin1String(k.header), body = QLatin1String(k.lines);
                plat::Rows taken, h, l;
                // The server's dates read as their text (the driver takes far
                // longer to make a date and time of a value), which a date
                // column takes back as it was.
                const auto columnsOf = [&](const QString& table) {
                    QStringList out;
                    for (const plat::ColumnInfo& c : src.columns(table))
                        out << (!sqlite && c.kind == plat::ColumnKind::Date
                                    ? QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS') as %1").arg(src.columnSql(c.name))
                                    : src.columnSql(c.name));
                    return out.join(QStringLiteral(", "));
                };
                // The server's rows come and go by COPY, as the routine's do.
                const auto read = [&](const QString& table, plat::Rows* rows) {
                    const QString sql = QStringLiteral("select %1 from %2").arg(columnsOf(table), table);
                    if (sqlite)
                        return src.selectMany(sql, {}, rows);
                    QStringList names;
                    QList<plat::ColumnKind> kinds;
                    for (const plat::ColumnInfo& c : src.columns(table)) {
                        names << c.name;
                        kinds << c.kind;
                    }
                    *rows = plat::Rows(names);
                    return plat::copyOut(src, sql, kinds, rows);
                };
                const auto write = [&](const QString& table, const plat::Rows& rows) {
                    return sqlite ? plat::insertRows(db, table, rows.columns, bench::lists(rows), &error)
                                  : plat::copyRows(db, table, rows.columns, bench::lists(rows), &error);
                };
                if (!db.selectMany(QStringLiteral("select code from %1").arg(header), {}, &taken) || !read(header, &h) || !read(body, &l))
                    return undo("floor read", db.lastError() + src.lastError());
                QSet<QString> ours;
                for (qsizetype row = 0; row < taken.size(); ++row)
                    ours.insert(taken.value(row, 0).toString());
                const int hn = h.column(QStringLiteral("code")), ln = l.column(QStringLiteral("code"));
                for (qsizetype r = 0; r < h.size(); ++r)
                    if (ours.contains(h.text(r, hn)))
                        h.setValue(r, hn, h.text(r, hn) + QStringLiteral("M"));
                for (qsizetype r = 0; r < l.size(); ++r)
                    if (ours.contains(l.text(r, ln)))
                        l.setValue(r, ln, l.text(r, ln) + QStringLiteral("M"));
                if (!write(header, h) || !write(body, l))
                    return undo("floor insert", error);
                for (const stock_moves::Move& mv : stock_moves::moves()) {
                    if (mv.lineTable.compare(body, Qt::CaseInsensitive) != 0)
                        continue;
                    const int code = l.column(QStringLiteral("wz_code")), num = l.column(QStringLiteral("wz_num")),
                              store = l.column(mv.storeColumn.toLower()), type1 = l.column(QStringLiteral("type1"));
                    for (qsizetype r = 0; r < l.size(); ++r) {
                        const QString sub = type1 < 0 ? QString() : l.text(r, type1);
                        if ((mv.lines == stock_moves::Move::Lines::SubKinds && !mv.subKinds.contains(sub)) ||
                            (mv.lines == stock_moves::Move::Lines::NoSubKind && !sub.isEmpty()))
                            continue;
                        const QString c = l.text(r, code), w = l.text(r, store);
                        Moved& m = moved[{plat::foldCase(c), plat::foldCase(w)}];
                        if (m.code.isEmpty()) {
                            m.code = c;
                            m.store = w;
                        }
                        m.num += l.number(r, num) * mv.sign;
                    }
                }
            }
            // The running stock: the merged lines' moves added up in memory
            // (a grouped statement over each line table groups by the folded
            // code, several times slower), then every pair by one statement,
            // as the routine writes them.
            QList<QVariantList> pairs;
            for (auto it = moved.constBegin(); it != moved.constEnd(); ++it)
                if (it.value().num != 0)
                    pairs << QVariantList{it.value().code, it.value().store, it.value().num};
            std::sort(pairs.begin(), pairs.end(), [](const QVariantList& a, const QVariantList& b) {
                return std::pair(a[0].toString(), a[1].toString()) < std::pair(b[0].toString(), b[1].toString());
            });
            QVariantList binds;
            const QString pairsSql = plat::boundRows(db, {QStringLiteral("wz_code"), QStringLiteral("store"), QStringLiteral("n")},
                                                     {false, false, true}, pairs, &binds);
            if (!pairs.isEmpty() &&
                !db.exec(QStringLiteral("with g as (%1) insert into kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) "
                                        "select g.wz_code, coalesce(w.name, ''), coalesce(w.shape, ''), coalesce(w.units, ''), g.store, g.n "
                                        "from g left join wzdm w on w.code = g.wz_code where true order by g.wz_code, g.store "
                                        "on conflict (code1, store) do update set num = coalesce(kc_name_all.num, 0) + excluded.num")
                             .arg(pairsSql),
                         binds))
                return undo("floor stock", db.lastError());
            // SQLite builds them in the transaction; the server once the
            // rows are committed, several at once on connections of their
            // own, as the routine does.
            if (!plain.isEmpty() && sqlite && !db.exec(QStringLiteral("PRAGMA threads = 4")))
                return undo("floor indexes", db.lastError());
            for (qsizetype r = 0; sqlite && r < plain.size(); ++r)
                if (!db.exec(plain.text(r, 1)))
                    return undo("floor indexes", db.lastError());
            if (sqlite)
                db.exec(QStringLiteral("PRAGMA threads = 0"));
            pendingMerge = true;
            lastMerge = "merge floor";
            if (!db.commit())
                return fail("floor commit", db.lastError());
            if (sqlite)
                return true;
            // The same means as the routine's: four connections of their
            // own building at once.
            plain_indexes::Set set;
            for (qsizetype r = 0; r < plain.size(); ++r) {
                set.names << plain.text(r, 0);
                set.definitions << plain.text(r, 1);
            }
            return plain_indexes::buildApart(db, set, &error) || fail("floor indexes", error);
        },
        [&](int) { return checkMerged(lastMerge) && clearBills(db) && writeBills(db, 100000, 1, QStringLiteral("本"), 11); });
    if (!m || !checkMerged(lastMerge))
        return false;
    fprintf(stderr, "%s\n", qPrintable(m->describe(engine + QStringLiteral(" merge"))));
    f->merge = linesPerSecond(lines, m->routine.median());
    f->mergeFloor = linesPerSecond(lines, m->floor.median());
    if (!sqlite) {
        plat::Db admin(QStringLiteral("source_admin"));
        plat::ConnectionSettings s = db.settings();
        s.database = QStringLiteral("postgres");
        if (admin.open(s))
            admin.exec(QStringLiteral("drop database if exists %1 with (force)").arg(source.database));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::allocatorAsTheProgram();
    QCoreApplication app(argc, argv);
    const qint64 lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1000000;
    const int pairs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1;
    registerAllKinds();
    QStringList keys;
    bool ok = true, allMet = true;
    for (const plat::Backend engine : bench::engines()) {
        const QString name = engine == plat::Backend::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgres");
        Figures f;
        if (!bench::onEngine(engine, QStringLiteral("maint"), [&](Tdm1& dm) { return measure(dm, lines, pairs, name, &f); })) {
            ok = false;
            continue;
        }
        const double restoreRatio = f.restore > 0 ? f.restoreFloor / f.restore : 0;
        const double mergeRatio = f.merge > 0 ? f.mergeFloor / f.merge : 0;
        printf("%s: backup %.0f lines/s (floor %.0f), restore %.0f lines/s (floor %.0f, ratio %.2f), merge %.0f lines/s (floor %.0f, ratio %.2f)\n",
               qPrintable(name), f.backup, f.backupFloor, f.restore, f.restoreFloor, restoreRatio, f.merge, f.mergeFloor, mergeRatio);
        keys << QStringLiteral("%1_backup_lines_per_s=%2").arg(name).arg(qRound64(f.backup))
             << QStringLiteral("%1_restore_lines_per_s=%2").arg(name).arg(qRound64(f.restore))
             << QStringLiteral("%1_merge_lines_per_s=%2").arg(name).arg(qRound64(f.merge))
             << QStringLiteral("%1_restore_ratio=%2").arg(name).arg(restoreRatio, 0, 'f', 2)
             << QStringLiteral("%1_merge_ratio=%2").arg(name).arg(mergeRatio, 0, 'f', 2);
        bool met = (!wanted(QStringLiteral("backup")) || f.backup >= 50000) &&
                   (!wanted(QStringLiteral("restore")) || (f.restore >= 50000 && restoreRatio <= 2.0)) &&
                   (!wanted(QStringLiteral("merge")) || (f.merge >= 50000 && mergeRatio <= 2.0));
        if (f.deletion) {
            keys << f.deletion->keyValues(name + QStringLiteral("_delete_1000"));
            if (f.deletion->routine.median() > 150 || f.deletion->medianRatio() > 1.5 || f.deletion->p95Ratio() > 1.5) {
                met = false;
                printf("  GOAL MISSED: %s deletion of a 1,000-line bill (median within 150 ms, median and p95 within 1.5x its floor)\n",
                       qPrintable(name));
            }
        }
        keys << QStringLiteral("%1_goals_met=%2").arg(name).arg(met ? 1 : 0);
        allMet = allMet && met;
    }
    bench::memoryGoal(&keys, &allMet);
    keys << QStringLiteral("goals_met=%1").arg(allMet ? 1 : 0);
    printf("%s\n", qPrintable(keys.join(u' ')));
    return ok ? 0 : 1;
}
