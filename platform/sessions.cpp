#include "platform/sessions.h"

#include "platform/sqldb.h"

#include <QMutex>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

#include <optional>

namespace plat {

namespace {

// The lock that a restore takes alone and every connection of the program
// shares (an advisory lock of two keys: "jxc", 1; the program's other
// two-key locks are "jxc", 2 for the tables being made and "jxc", 3 below).
constexpr int kFenceClass = 0x6a7863;
constexpr int kFenceObject = 1;
// Held by the short connection that asks why a session ended: a restore
// leaves it be (it only reads the sessions the restore wrote down), where
// ending it would leave the answer unknown.
constexpr int kProbeObject = 3;

// How long a connect waits for a restore to finish, and a restore for the
// sessions it ended to be gone.
const QString kAdmitWait = QStringLiteral("60s");
const QString kFenceWait = QStringLiteral("5s");
constexpr int kTerminateWaitMs = 5000;

// The sessions restores ended, for the workstations to find theirs.  Not one
// of the program's tables: no backup holds it and no restore replaces it.
const QString kEndedTable = QStringLiteral("ended_sessions");

QMutex g_mutex;
SessionEndHandler g_handler;
// The connections whose sessions were lost and are not made again yet.
QSet<const Db*> g_lost;
// The connections whose sessions a restore ended, not opened again yet.
QSet<const Db*> g_restored;
// The databases this program is restoring: its own connections to them are
// let in.
QSet<QString> g_fencedHere;

QString databaseKey(const ConnectionSettings& s)
{
    return s.host + u':' + QString::number(s.port) + u'/' + s.database;
}

bool fencedHere(const ConnectionSettings& s)
{
    QMutexLocker lock(&g_mutex);
    return g_fencedHere.contains(databaseKey(s));
}

// Runs `statement` inside a transaction of its own that waits at most `wait`
// for a lock.
bool withLockWait(Db& db, const QString& wait, const QString& statement)
{
    if (!db.exec(QStringLiteral("BEGIN")))
        return false;
    if (db.exec(QStringLiteral("select set_config('lock_timeout', ?, true)"), {wait}) &&
        db.exec(statement, {kFenceClass, kFenceObject}) && db.exec(QStringLiteral("COMMIT")))
        return true;
    const QString e = db.lastError();
    const QString code = db.lastErrorCode();
    db.exec(QStringLiteral("ROLLBACK"));
    db.setError(e, code);
    return false;
}

// Another session on the database.
struct Other {
    int pid = 0;
    QString started;
    QString workstation;
    QString address;
    bool mayEnd = false;  // the server lets this user end it
};

QString advisoryFenceCondition()
{
    return QStringLiteral("l.locktype = 'advisory' and l.database = (select oid from pg_database where datname = current_database()) "
                          "and l.classid = ?::oid and l.objid = ?::oid and l.objsubid = 2");
}

// The other client sessions on the database, but for those waiting at their
// connect for the restore to finish (they do nothing until it has).  The
// server shows another role's session to a user without the right to watch
// it with its process, role and workstation name only: a session of a role
// (the server's own processes have none) whose kind is hidden counts.
bool listOthers(Db& db, QList<Other>* out)
{
    out->clear();
    Rows rows;
    if (!db.select(QStringLiteral("select a.pid, a.backend_start::text, coalesce(a.application_name, ''), coalesce(host(a.client_addr), ''), "
                                  "coalesce((not r.rolsuper or me.rolsuper) and "
                                  "(pg_has_role(a.usesysid, 'USAGE') or pg_has_role('pg_signal_backend', 'USAGE')), false) "
                                  "from pg_stat_activity a left join pg_roles r on r.oid = a.usesysid "
                                  "join pg_roles me on me.rolname = current_user "
                                  "where a.datname = current_database() and a.pid <> pg_backend_pid() and a.usesysid is not null "
                                  "and coalesce(a.backend_type, 'client backend') = 'client backend' "
                                  "and a.pid not in (select l.pid from pg_locks l where l.pid is not null and not l.granted and ") +
                       advisoryFenceCondition() +
                       QStringLiteral(") and a.pid not in (select l.pid from pg_locks l where l.pid is not null and l.granted and ") +
                       advisoryFenceCondition() + QStringLiteral(") order by a.pid"),
                   {kFenceClass, kFenceObject, kFenceClass, kProbeObject}, &rows))
        return false;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        Other o;
        o.pid = rows.value(r, 0).toInt();
        o.started = rows.value(r, 1).toString();
        o.workstation = rows.value(r, 2).toString();
        o.address = rows.value(r, 3).toString();
        o.mayEnd = rows.value(r, 4).toBool();
        out->append(o);
    }
    return true;
}

QString refusal(const QList<Other>& sessions)
{
    QStringList names;
    for (const Other& o : sessions) {
        QString name = o.workstation.isEmpty() ? QStringLiteral("(进程 %1)").arg(o.pid) : o.workstation;
        if (!o.address.isEmpty())
            name += QStringLiteral(" ") + o.address;
        names << name;
    }
    return QStringLiteral("以下工作站仍连接着数据库,不能恢复:\n") + names.join(u'\n');
}

// Writes the sessions down, then ends them, each waited for until it is gone.
bool endSessions(Db& db, const QList<Other>& sessions)
{
    if (sessions.isEmpty())
        return true;
    QVariant have;
    if (!db.scalar(QStringLiteral("select to_regclass(?) is not null"), {kEndedTable}, &have))
        return false;
    // Every workstation reads it, whatever its login; any restoring one writes.
    if (!have.toBool() &&
        (!db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (pid integer NOT NULL, started timestamptz, ended timestamptz NOT NULL, "
                                 "restorer text)")
                      .arg(kEndedTable)) ||
         !db.exec(QStringLiteral("GRANT SELECT, INSERT ON %1 TO PUBLIC").arg(kEndedTable))))
        return false;
    // Old rows go when the table's owner restores.
    const QString e = db.lastError();
    db.exec(QStringLiteral("delete from %1 where ended < now() - interval '30 days'").arg(kEndedTable));
    db.setError(e);
    for (const Other& o : sessions)
        if (!db.exec(QStringLiteral("insert into %1 (pid, started, ended, restorer) "
                                    "values (?, ?::timestamptz, now(), current_setting('application_name'))")
                         .arg(kEndedTable),
                     {o.pid, o.started.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(o.started)}))
            return false;
    for (const Other& o : sessions) {
        // False when it was gone already or did not go in time: the list
        // taken next says which stayed.
        QVariant ended;
        if (!db.scalar(QStringLiteral("select pg_terminate_backend(?::integer, ?)"), {o.pid, kTerminateWaitMs}, &ended))
            return false;
    }
    return true;
}

QList<Other> refused(const QList<Other>& sessions)
{
    QList<Other> out;
    for (const Other& o : sessions)
        if (!o.mayEnd)
            out << o;
    return out;
}

}  // namespace

QString restoredText() { return QStringLiteral("数据库已被恢复,请重新登录"); }

QString restoringText() { return QStringLiteral("数据库正在恢复,请稍后再登录"); }

QString lostText() { return QStringLiteral("与服务器的连接已断开"); }

bool connectionLost()
{
    QMutexLocker lock(&g_mutex);
    return !g_lost.isEmpty();
}

bool sessionRestored()
{
    QMutexLocker lock(&g_mutex);
    return !g_restored.isEmpty();
}

QString endedSessionsTable() { return kEndedTable; }

SessionEndHandler setSessionEndHandler(SessionEndHandler handler)
{
    QMutexLocker lock(&g_mutex);
    std::swap(g_handler, handler);
    return handler;
}

RestoreFence::RestoreFence(Db& db) : m_db(db)
{
    if (db.backend() != Backend::Postgres) {
        m_ok = true;
        return;
    }
    m_key = databaseKey(db.settings());
    // Ended, then the fence taken: program sessions that come meanwhile wait
    // at their connect.  Anything else still there (or back) is ended once
    // more; what even that leaves refuses the restore.
    for (int round = 0; round < 3; ++round) {
        QList<Other> others;
        if (!listOthers(db, &others)) {
            m_error = db.lastError();
            break;
        }
        if (others.isEmpty() && m_held) {
            m_ok = true;
            break;
        }
        if (!refused(others).isEmpty()) {
            m_error = refusal(refused(others));
            break;
        }
        if (round == 2) {
            m_error = refusal(others);
            break;
        }
        if (!endSessions(db, others)) {
            m_error = db.lastError();
            break;
        }
        if (!m_held && !takeFence())
            break;
    }
    if (!m_ok) {
        release();
        return;
    }
    QMutexLocker lock(&g_mutex);
    g_fencedHere.insert(m_key);
}

RestoreFence::~RestoreFence() { release(); }

bool RestoreFence::takeFence()
{
    if (withLockWait(m_db, kFenceWait, QStringLiteral("select pg_advisory_lock(?, ?)"))) {
        m_held = true;
        return true;
    }
    // Workstations that connected between the ending and the fence.
    Rows rows;
    QList<Other> holders;
    if (m_db.select(QStringLiteral("select a.pid, coalesce(a.application_name, ''), coalesce(host(a.client_addr), '') "
                                   "from pg_locks l join pg_stat_activity a on a.pid = l.pid "
                                   "where l.granted and l.pid <> pg_backend_pid() and ") +
                        advisoryFenceCondition() + QStringLiteral(" order by a.pid"),
                    {kFenceClass, kFenceObject}, &rows))
        for (qsizetype r = 0; r < rows.size(); ++r) {
            Other o;
            o.pid = rows.value(r, 0).toInt();
            o.workstation = rows.value(r, 1).toString();
            o.address = rows.value(r, 2).toString();
            holders << o;
        }
    m_error = holders.isEmpty() ? m_db.lastError() : refusal(holders);
    return false;
}

void RestoreFence::release()
{
    if (!m_key.isEmpty()) {
        QMutexLocker lock(&g_mutex);
        g_fencedHere.remove(m_key);
    }
    if (!m_held)
        return;
    m_held = false;
    // A connection that is gone took the lock with it.
    const QString e = m_db.lastError();
    if (m_db.isOpen())
        m_db.exec(QStringLiteral("select pg_advisory_unlock(?, ?)"), {kFenceClass, kFenceObject});
    m_db.setError(e);
}

namespace session {

bool admit(Db& db, Identity* identity, bool* restoring)
{
    *restoring = false;
    *identity = {};
    if (!fencedHere(db.settings()) && !withLockWait(db, kAdmitWait, QStringLiteral("select pg_advisory_lock_shared(?, ?)"))) {
        // lock_not_available: the wait ran out.
        *restoring = db.lastErrorCode() == u"55P03";
        if (*restoring)
            db.setError(restoringText());
        return false;
    }
    Rows rows;
    if (!db.select(QStringLiteral("select pg_backend_pid(), backend_start::text from pg_stat_activity where pid = pg_backend_pid()"), {},
                   &rows))
        return false;
    identity->pid = rows.value(0, 0).toInt();
    identity->started = rows.value(0, 1).toString();
    return true;
}

SessionEnd whyEnded(const ConnectionSettings& settings, const Identity& identity, const QString& connectionName)
{
    if (identity.pid == 0)
        return SessionEnd::Lost;
    // Whether the restore's list names the session; unknown when the
    // question could not be asked (the server out of reach, or the asking
    // connection ended by the restore before it was marked as such).
    bool reached = false;
    const auto ask = [&]() -> std::optional<bool> {
        std::optional<bool> named;
        {
            QSqlDatabase probe = addPostgres(settings, connectionName);
            if (probe.open()) {
                reached = true;
                QSqlQuery q(probe);
                q.prepare(QStringLiteral("select pg_advisory_lock_shared(?, ?)"));
                q.addBindValue(kFenceClass);
                q.addBindValue(kProbeObject);
                if (q.exec() && q.exec(QStringLiteral("select to_regclass('%1') is not null").arg(kEndedTable)) && q.next()) {
                    if (!q.value(0).toBool()) {
                        named = false;
                    } else if (q.prepare(QStringLiteral("select count(*) from %1 where pid = ? "
                                                        "and (started = ?::timestamptz or (started is null and ended >= ?::timestamptz))")
                                             .arg(kEndedTable))) {
                        q.addBindValue(identity.pid);
                        q.addBindValue(identity.started);
                        q.addBindValue(identity.started);
                        if (q.exec() && q.next())
                            named = q.value(0).toInt() > 0;
                    }
                }
                q.finish();
                probe.close();
            }
        }
        QSqlDatabase::removeDatabase(connectionName);
        return named;
    };
    // Asked again only when the asking connection was ended under it: a
    // server out of reach has made the operator wait its connect timeout once.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            QThread::msleep(200);
        reached = false;
        if (const std::optional<bool> named = ask())
            return *named ? SessionEnd::Restored : SessionEnd::Lost;
        if (!reached)
            break;
    }
    return SessionEnd::Lost;
}

void tell(Db& db, SessionEnd why)
{
    SessionEndHandler handler;
    {
        QMutexLocker lock(&g_mutex);
        handler = g_handler;
    }
    if (handler)
        handler(db, why);
}

void noteEnd(const Db* db, SessionEnd end)
{
    QMutexLocker lock(&g_mutex);
    g_lost.remove(db);
    g_restored.remove(db);
    if (end == SessionEnd::Lost)
        g_lost.insert(db);
    else if (end == SessionEnd::Restored)
        g_restored.insert(db);
}

}  // namespace session

}  // namespace plat
