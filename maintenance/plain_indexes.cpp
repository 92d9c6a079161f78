/*
 * Finds the plain indexes of given tables, drops them before a bulk insert and builds them again
 * afterwards, on PostgreSQL or SQLite. A set read from the catalogue carries each index's name and
 * its creating statement, so it must be read before the drop: afterwards the database no longer
 * holds the definitions. The set can then be rebuilt on the caller's own connection, or, after the
 * caller's commit, on several PostgreSQL connections at once, with that first route as the
 * fallback for what they leave. Two helpers serve the decision to drop at all: one takes the
 * table's lock, the other tests whether the table holds a given number of rows.
 */
#include "maintenance/plain_indexes.h"

#include <QAtomicInt>
#include <QDebug>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace plain_indexes {

// The table names go into the list unescaped, a and b becoming {a,b} for PostgreSQL and ["a","b"]
// for SQLite, so they must be simple names without quotes or commas. They must be lower case on
// SQLite too, since only the catalogue's side of that comparison is folded. An empty list succeeds
// with an empty set.
bool of(plat::Db& db, const QStringList& tables, Set* out, QString* error)
{
    *out = {};
    if (tables.isEmpty())
        return true;
    const bool pg = db.backend() == plat::Backend::Postgres;
    plat::Rows indexes;
    // Unique indexes and those behind a constraint stay out, because they guard the data while
    // rows go in. On SQLite the indexes it makes itself for a constraint have no sql text, which
    // the null test filters out.
    const QString sql =
        pg ? QStringLiteral("select i.indexrelid::regclass::text, pg_catalog.pg_get_indexdef(i.indexrelid) "
                            "from pg_catalog.pg_index i join pg_catalog.pg_class c on c.oid = i.indrelid "
                            "where c.relnamespace = current_schema()::regnamespace and c.relname = any(cast(? as text[])) "
                            "and not i.indisunique "
                            "and not exists (select 1 from pg_catalog.pg_constraint k where k.conindid = i.indexrelid) "
                            "order by 1")
           : QStringLiteral("select '\"' || name || '\"', sql from sqlite_master where type = 'index' and sql is not null "
                            "and lower(tbl_name) in (select value from json_each(?)) and sql not like 'create unique%' order by 1");
    const QString list = pg ? u'{' + tables.join(u',') + u'}' : QStringLiteral("[\"%1\"]").arg(tables.join(QStringLiteral("\",\"")));
    if (!db.select(sql, {list}, &indexes)) {
        *error = db.lastError();
        return false;
    }
    // Names and definitions are filled in step: entry j of one belongs to entry j of the other,
    // and buildApart relies on it.
    for (qsizetype r = 0; r < indexes.size(); ++r) {
        out->names << indexes.value(r, 0).toString();
        out->definitions << indexes.value(r, 1).toString();
    }
    return true;
}

namespace {
bool run(plat::Db& db, const QString& sql, QString* error)
{
    if (db.exec(sql))
        return true;
    *error = db.lastError();
    return false;
}
}  // namespace

bool drop(plat::Db& db, const Set& set, QString* error)
{
    if (set.isEmpty())
        return true;
    if (db.backend() == plat::Backend::Postgres)
        return run(db, QStringLiteral("drop index ") + set.names.join(QStringLiteral(", ")), error);
    // SQLite's DROP INDEX takes a single name, so each index needs its own statement. A failure
    // partway leaves the earlier ones dropped until the caller rolls back.
    for (const QString& n : set.names)
        if (!run(db, QStringLiteral("drop index ") + n, error))
            return false;
    return true;
}

bool build(plat::Db& db, const Set& set, QString* error)
{
    if (set.isEmpty())
        return true;
    if (db.backend() == plat::Backend::Postgres) {
        // SET LOCAL lasts only to the end of the transaction, so on PostgreSQL the caller must
        // have one open or the settings have no effect on the builds.
        for (const QString& s : kBuildSettings)
            if (!run(db, s, error))
                return false;
    } else if (!run(db, QStringLiteral("PRAGMA threads = %1").arg(kSqliteBuildThreads), error)) {
        return false;
    }
    bool ok = true;
    // The loop breaks rather than returns on a failure, so that the thread setting below is still
    // put back.
    for (const QString& d : set.definitions)
        if (!(ok = run(db, d, error)))
            break;
    // The connection's later sorts run on their own thread again.
    if (db.backend() == plat::Backend::Sqlite)
        db.exec(QStringLiteral("PRAGMA threads = 0"));
    return ok;
}

namespace {
// A build that leaves an index another connection built meanwhile.
QString ifMissing(const QString& definition)
{
    // Turns "CREATE INDEX a ON t" into "CREATE INDEX IF NOT EXISTS a ON t"; the lookahead leaves a
    // statement that already says IF as it is.
    static const QRegularExpression start(QStringLiteral("^\\s*CREATE\\s+INDEX\\s+(?!IF\\s)"), QRegularExpression::CaseInsensitiveOption);
    QString d = definition;
    return d.replace(start, QStringLiteral("CREATE INDEX IF NOT EXISTS "));
}

// Numbers the calls of buildApart, so that connection names differ between calls: worker 0 of the
// second call is index_builder_2_0.
QAtomicInt g_apart;
}  // namespace

// The caller must have committed first. The builders are separate connections: they would wait for
// a table lock still held by `db`, while this thread waits for them in join.
bool buildApart(plat::Db& db, const Set& set, QString* error)
{
    if (set.isEmpty())
        return true;
    if (db.backend() != plat::Backend::Postgres)
        return build(db, set, error);
    // No more threads than indexes: two definitions start two threads, nine start kApartBuilds.
    const qsizetype count = std::min<qsizetype>(kApartBuilds, set.definitions.size());
    // One char per index, not vector<bool>, whose packed bits could not be written by several
    // threads without a lock.
    std::vector<char> built(size_t(set.definitions.size()), 0);
    std::atomic<qsizetype> next{0};
    const plat::ConnectionSettings settings = db.settings();
    const int run = ++g_apart;
    std::vector<std::thread> threads;
    for (qsizetype i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
            plat::Db builder(QStringLiteral("index_builder_%1_%2").arg(run).arg(i));
            if (!builder.open(settings))
                return;
            // Workers draw the next index from the shared counter. With six indexes and four
            // workers, 0 to 3 go out first and whoever finishes first takes 4. A worker that could
            // not connect draws nothing, so the others take up its share.
            for (qsizetype j = next++; j < set.definitions.size(); j = next++) {
                // A transaction for each index keeps one failure from undoing the others, and
                // gives the SET LOCAL settings something to last for.
                bool ok = builder.begin();
                for (const QString& s : kBuildSettings)
                    ok = ok && builder.exec(s);
                ok = ok && builder.exec(ifMissing(set.definitions[j])) && builder.commit();
                if (ok)
                    built[size_t(j)] = 1;
                else if (builder.inTransaction())
                    builder.rollback();
            }
            // The connection goes with `builder`, in its own thread.
        });
    // `built` may be read only after every thread has been joined.
    for (std::thread& t : threads)
        t.join();
    Set left;
    for (qsizetype j = 0; j < set.definitions.size(); ++j)
        if (!built[size_t(j)]) {
            left.names << set.names[j];
            left.definitions << ifMissing(set.definitions[j]);
        }
    if (left.isEmpty())
        return true;
    // The remainder goes in as one transaction: if a single build fails, all of them are rolled
    // back, which is why the log line names the whole remainder.
    bool ok = db.begin();
    if (!ok)
        *error = db.lastError();
    else if (!(ok = build(db, left, error)))
        db.rollback();
    else if (!(ok = db.commit()))
        *error = db.lastError();
    if (!ok)
        qWarning().noquote() << "indexes left for the next start:" << left.names.join(QStringLiteral(", ")) << *error;
    return ok;
}

// Needs an open transaction on PostgreSQL, for the savepoint and because the lock lasts until that
// transaction ends. A failed lock statement would otherwise abort the caller's transaction; going
// back to the savepoint keeps it usable.
bool takeAlone(plat::Db& db, const QString& table)
{
    if (db.backend() != plat::Backend::Postgres)
        return true;
    const QString t = db.tableSql(table);
    if (t.isEmpty() || !db.exec(QStringLiteral("savepoint plain_indexes")))
        return false;
    bool locked = db.exec(QStringLiteral("lock table %1 in access exclusive mode nowait").arg(t));
    if (!locked) {
        db.exec(QStringLiteral("rollback to savepoint plain_indexes"));
        // Only the server's own upkeep in the table (autovacuum after many
        // rows went in): it gives way to a waiting lock after the server's
        // deadlock_timeout, so the lock is waited for, briefly.
        QVariant upkeepOnly;
        // True only when every other session found with a lock on the table is an autovacuum
        // worker. If the holder has gone meanwhile there are no rows, bool_and gives null, and the
        // answer is false without a second try.
        if (db.scalar(QStringLiteral("select bool_and(coalesce(a.backend_type, '') = 'autovacuum worker') "
                                     "from pg_catalog.pg_locks l left join pg_catalog.pg_stat_activity a on a.pid = l.pid "
                                     "where l.locktype = 'relation' and l.relation = cast(cast(? as text) as regclass) "
                                     "and l.pid <> pg_catalog.pg_backend_pid()"),
                      {t}, &upkeepOnly) &&
            upkeepOnly.toBool()) {
            // The caller's lock_timeout is put back after success; after a failure the rollback to
            // the savepoint undoes the change.
            QVariant before;
            locked = db.scalar(QStringLiteral("select current_setting('lock_timeout')"), {}, &before) &&
                     db.exec(QStringLiteral("set local lock_timeout = '%1ms'").arg(kUpkeepWaitMs)) &&
                     db.exec(QStringLiteral("lock table %1 in access exclusive mode").arg(t));
            if (!locked)
                db.exec(QStringLiteral("rollback to savepoint plain_indexes"));
            else
                db.exec(QStringLiteral("select set_config('lock_timeout', ?, true)"), {before.toString()});
        }
    }
    // Releasing the savepoint keeps a lock taken since; it is also needed after a rollback to it,
    // which leaves the savepoint standing.
    db.exec(QStringLiteral("release savepoint plain_indexes"));
    return locked;
}

// With `rows` at 1000, a table of a million is read only as far as its thousandth row. An unknown
// table or a failed query also answers false.
bool holdsAtLeast(plat::Db& db, const QString& table, qint64 rows)
{
    const QString t = db.tableSql(table);
    QVariant n;
    // Rows are counted only as far as the answer needs them.
    return !t.isEmpty() && db.scalar(QStringLiteral("select count(*) from (select 1 from %1 limit ?) r").arg(t), {rows}, &n) &&
           n.toLongLong() >= rows;
}

}  // namespace plain_indexes
