#include "platform/sqldb.h"

#include "platform/dialogs.h"
#include "platform/file_cause.h"
#include "platform/sqlite_text.h"
#include "platform/workdir.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <atomic>
#include <limits>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace plat {

namespace {

bool isIdentChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

QString errorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    const QString d = e.driverText().trimmed();
    if (t.isEmpty())
        return d;
    if (!d.isEmpty() && !t.contains(d))
        t = d + QStringLiteral(": ") + t;
    return t;
}

// Only letters, digits, "_" and "-" go into the connection options.
QString conninfoWord(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (isIdentChar(c) || c == u'-')
            out += c;
    return out;
}

// The SQLite files connections of this process hold open (canonical
// paths), with the number of connections on each.
std::mutex g_heldMutex;
std::map<QString, int> g_held;

// The file a SQLite connection opens: a plain path, or the path of a
// "file:" name; empty for a database in memory.
QString sqliteFilePath(const QString& name)
{
    if (name.isEmpty() || name == u":memory:")
        return {};
    if (!name.startsWith(QStringLiteral("file:")))
        return canonicalPath(name);
    const QUrl url(name);
    const QString path = url.toLocalFile();
    return path.isEmpty() || url.query().contains(QStringLiteral("mode=memory")) ? QString() : canonicalPath(path);
}

bool sameFile(const struct stat& a, const QString& path)
{
    struct stat b;
    return ::stat(QFile::encodeName(path).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The database holds the whole business and every password hash: only its
// owner may read it.  A new file is made so before SQLite opens it (SQLite
// gives its -wal and -shm the main file's permissions); an existing one that
// others can read is tightened, with its -wal and -shm.
void keepSqliteFilesOwnerOnly(const QString& file)
{
    if (file.isEmpty() || file == u":memory:" || file.startsWith(QStringLiteral("file:")))
        return;
    QString error;
    if (!QFile::exists(file)) {
        // When it cannot be made, SQLite's own open says why.
        createOwnerOnly(file, &error);
        return;
    }
    for (const QString& f : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")})
        if (!keepOwnerOnly(f, &error))
            qWarning("%s", qPrintable(error));
}

// The turns of the program's event loop, counted while a lost session waits
// to be made again: it is, at a statement of a later turn than the one that
// found it lost (the operator has been told and gone on).  Without an
// application object every statement is a turn of its own.
std::atomic<quint64> g_turn{1};
std::atomic<bool> g_turnAsked{false};

quint64 currentTurn() { return g_turn.load(); }

void countNextTurn()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        ++g_turn;
        return;
    }
    if (g_turnAsked.exchange(true))
        return;
    QMetaObject::invokeMethod(
        app,
        [] {
            g_turnAsked = false;
            ++g_turn;
        },
        Qt::QueuedConnection);
}

// The last statement failure of the program for want of room, and the turn
// it came in; a later failure of another kind clears it.
QMutex g_shortMutex;
QString g_shortCause;
quint64 g_shortTurn = 0;

void noteShortCause(const QString& cause)
{
    QMutexLocker lock(&g_shortMutex);
    g_shortCause = cause;
    g_shortTurn = currentTurn();
    // Told in this turn, at the operator's step that met it; by the next,
    // the operator has read it.
    if (!cause.isEmpty() && QCoreApplication::instance())
        countNextTurn();
}

}  // namespace

QString shortageNow()
{
    QMutexLocker lock(&g_shortMutex);
    return g_shortTurn == currentTurn() ? g_shortCause : QString();
}

bool isWorkTableName(QStringView name)
{
    if (name.size() < 3 || !name.startsWith(u"#T"))
        return false;
    for (qsizetype i = 2; i < name.size(); ++i)
        if (!name[i].isDigit() || name[i].unicode() > 127)
            return false;
    return name.size() <= 8;
}

bool isSafeIdentifier(QStringView name)
{
    if (isWorkTableName(name))
        return true;
    if (name.isEmpty() || name.size() > 63 || name[0].isDigit())
        return false;
    for (QChar c : name)
        if (!isIdentChar(c))
            return false;
    return true;
}

QString likeEscape(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

QString containsSql(const QString& expression)
{
    // lower() on both sides: PostgreSQL's LIKE on plain text is exact.
    return QStringLiteral("lower(%1) like lower(?) escape '\\'").arg(expression);
}

QString containsPattern(const QString& value) { return u'%' + likeEscape(value) + u'%'; }

QDate toDate(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default: {
        const QString s = value.toString().trimmed();
        QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        return d;
    }
    }
}

QSqlDatabase addPostgres(const ConnectionSettings& settings, const QString& connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.database);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    QString opts = QStringLiteral("connect_timeout=%1").arg(qMax(1, settings.connectTimeoutSeconds));
    const QString app = conninfoWord(settings.workstation);
    if (!app.isEmpty())
        opts += QStringLiteral(";application_name=") + app;
    db.setConnectOptions(opts);
    return db;
}

Db::Db(QString connectionName) : m_name(std::move(connectionName)) {}

Db::~Db() { close(); }

QSqlDatabase Db::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

bool isOpenDatabaseFile(const QString& path)
{
    const QString canonical = canonicalPath(path);
    struct stat file;
    const bool exists = ::stat(QFile::encodeName(path).constData(), &file) == 0;
    std::lock_guard lock(g_heldMutex);
    for (const auto& [database, connections] : g_held) {
        Q_UNUSED(connections);
        for (const QString& name : databaseFiles(database))
            if (canonical == name || (exists && sameFile(file, name)))
                return true;
    }
    return false;
}

bool Db::isOpen() const
{
    return m_end == SessionEnd::None && QSqlDatabase::contains(m_name) && handle().isOpen();
}

// A file's user_version from which its NOCASE indexes are ordered by the
// program's own folding of all letters; older files ordered them by A to Z
// only, so the first open rebuilds them once.
static constexpr int kFoldedIndexes = 1;

bool Db::open(const ConnectionSettings& settings)
{
    close();
    m_settings = settings;
    m_lastError.clear();
    m_lastCode.clear();
    m_restoring = false;
    {
        QSqlDatabase db;
        if (settings.backend == Backend::Sqlite) {
            if (!settings.readOnly)
                keepSqliteFilesOwnerOnly(settings.sqliteFile);
            sqliteWithoutMemoryStatistics();
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            db.setDatabaseName(settings.sqliteFile);
            // URI names let a statement attach another file read-only
            // ("file:...?mode=ro"); plain paths open as before.
            const int busy = settings.lockWaitMs > 0 ? settings.lockWaitMs : std::numeric_limits<int>::max();
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;").arg(busy) +
                                 (settings.readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY") : QStringLiteral("QSQLITE_OPEN_URI")));
        } else {
            db = addPostgres(settings, m_name);
        }
        if (!db.isValid()) {
            m_lastError = QStringLiteral("database driver missing: ") +
                          (settings.backend == Backend::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"));
        } else if (!db.open()) {
            m_lastError = errorText(db.lastError());
            if (m_lastError.isEmpty())
                m_lastError = QStringLiteral("cannot connect");
        }
        if (m_lastError.isEmpty() && settings.backend == Backend::Sqlite && !registerSqliteText(db, &m_lastError))
            db.close();
    }
    if (!m_lastError.isEmpty()) {
        QSqlDatabase::removeDatabase(m_name);
        return false;
    }
    bool ok = true;
    if (settings.backend == Backend::Sqlite) {
        // Years of bills: a page cache of 64 MB rather than the 2 MB default,
        // and sorts and working tables kept in memory.
        if (settings.readOnly) {
            ok = exec(QStringLiteral("PRAGMA cache_size=-65536")) && exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
            // A file whose text indexes are still in A-to-Z order, which a
            // connection that only reads cannot rebuild, is compared as they
            // were built.
            QVariant version;
            if (ok)
                ok = scalar(QStringLiteral("PRAGMA user_version"), {}, &version) &&
                     (version.toInt() >= kFoldedIndexes || foldNocaseAsciiOnly(handle(), &m_lastError));
        } else {
            ok = exec(QStringLiteral("PRAGMA journal_mode=WAL")) && exec(QStringLiteral("PRAGMA synchronous=NORMAL")) &&
                 exec(QStringLiteral("PRAGMA cache_size=-65536")) && exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
            if (ok)
                ok = reorderTextIndexes();
        }
    } else {
        // Reports sort and join tens of thousands of rows and hold them in
        // working tables: in memory, not in files, as with the embedded
        // database (temp_buffers only takes before the session's first
        // working table); and none of their statements runs long enough for
        // compiling it to pay (the server's estimate of working tables
        // without statistics would often have it compiled).
        ok = exec(QStringLiteral("SET client_min_messages = warning")) && exec(QStringLiteral("SET datestyle = ISO, YMD")) &&
             exec(QStringLiteral("SET work_mem = '64MB'")) && exec(QStringLiteral("SET temp_buffers = '64MB'")) &&
             exec(QStringLiteral("SET jit = off")) &&
             exec(QStringLiteral("select set_config('lock_timeout', ?, false)"),
                  {QStringLiteral("%1ms").arg(qMax(0, settings.lockWaitMs))});
        if (ok && settings.readOnly)
            ok = exec(QStringLiteral("SET default_transaction_read_only = on"));
        // Last: a restore in progress keeps the session waiting here.
        if (ok)
            ok = session::admit(*this, &m_identity, &m_restoring);
    }
    if (!ok) {
        const QString e = m_lastError;
        close();
        m_lastError = e;
        return false;
    }
    if (settings.backend == Backend::Sqlite) {
        m_heldFile = sqliteFilePath(settings.sqliteFile);
        if (!m_heldFile.isEmpty()) {
            std::lock_guard lock(g_heldMutex);
            ++g_held[m_heldFile];
        }
    }
    ++m_session;
    return true;
}

bool Db::reorderTextIndexes()
{
    QVariant version;
    if (!scalar(QStringLiteral("PRAGMA user_version"), {}, &version))
        return false;
    if (version.toInt() >= kFoldedIndexes)
        return true;
    if (begin() && exec(QStringLiteral("REINDEX NOCASE")) && exec(QStringLiteral("PRAGMA user_version = %1").arg(kFoldedIndexes)) &&
        commit())
        return true;
    // Text that the full folding makes equal in a unique index, or a file
    // that cannot be written: the file keeps its indexes, and this connection
    // compares its text columns by A to Z only, as they were built; the next
    // start tries again.
    qWarning().noquote() << "text indexes not rebuilt, letters other than A to Z compare by case:" << m_lastError;
    rollback();
    m_lastError.clear();
    return foldNocaseAsciiOnly(handle(), &m_lastError);
}

void Db::endTransaction()
{
    m_inTransaction = false;
    if (m_busy)
        endBusy();
    m_busy = false;
}

void Db::close()
{
    // Whatever happens below, the connection's file is SQLite's no more.
    struct Release {
        QString& file;
        ~Release()
        {
            if (file.isEmpty())
                return;
            std::lock_guard lock(g_heldMutex);
            if (--g_held[file] <= 0)
                g_held.erase(file);
            file.clear();
        }
    } release{m_heldFile};
    if (!QSqlDatabase::contains(m_name)) {
        endTransaction();
        m_end = SessionEnd::None;
        session::noteEnd(this, SessionEnd::None);
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    endTransaction();
    m_identity = {};
    m_end = SessionEnd::None;
    session::noteEnd(this, SessionEnd::None);
}

bool Db::run(QSqlQuery& q, const QString& sql, const QVariantList& binds)
{
    ++m_statements;
    bool ok;
    if (binds.isEmpty()) {
        // Statements without values run as they are (the server cannot
        // prepare schema statements).
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant& v : binds)
                q.addBindValue(v);
            ok = q.exec();
        }
    }
    if (!ok)
        failed(q, sql);
    return ok;
}

void Db::failed(const QSqlQuery& q, const QString& sql)
{
    ++m_failures;
    const QSqlError e = q.lastError();
    m_lastError = errorText(e) + QStringLiteral(" [") + sql + u']';
    m_lastCode = e.nativeErrorCode();
    m_lastSystemError = m_settings.backend == Backend::Sqlite ? sqliteSystemError(handle()) : 0;
    noteShortage();
    // The driver closes a connection whose session is gone (ended by the
    // server: 57P01 and the like; or the link broke).
    if (!handle().isOpen() || m_lastCode.startsWith(QStringLiteral("57P0")) || m_lastCode.startsWith(QStringLiteral("08")))
        noticeEnd();
}

void Db::noteShortage()
{
    // A failed ROLLBACK is not what went wrong; on the server, the statements
    // after a failure in a transaction fail for that one.
    if (m_rollingBack || (m_settings.backend == Backend::Postgres && m_lastCode == u"25P02"))
        return;
    noteShortCause(resourcesShort() ? dbCause(*this) : QString());
}

void Db::noticeEnd()
{
    // Told once, and only for a session that was fully open.
    if (m_settings.backend != Backend::Postgres || m_identity.pid == 0 || m_end != SessionEnd::None)
        return;
    // A transaction of the session stays open for its owner to end (the
    // server rolled it back).
    m_end = session::whyEnded(m_settings, m_identity, m_name + QStringLiteral("_why"));
    if (m_end == SessionEnd::Restored) {
        m_lastError = restoredText() + u'\n' + m_lastError;
        session::noteEnd(this, m_end);
    } else {
        lose(m_lastError);
    }
    session::tell(*this, m_end);
}

void Db::lose(const QString& why)
{
    m_end = SessionEnd::Lost;
    m_lostTurn = currentTurn();
    countNextTurn();
    session::noteEnd(this, SessionEnd::Lost);
    m_lastError = why;
}

bool Db::reopen()
{
    const ConnectionSettings settings = m_settings;
    if (open(settings))
        return true;
    // Still out of reach: tried again at a later turn.
    lose(QStringLiteral("server connection lost, not made again: ") + m_lastError);
    return false;
}

bool Db::usable()
{
    // The session may have gone while the driver freed an earlier statement.
    if (m_end == SessionEnd::None && QSqlDatabase::contains(m_name) && !handle().isOpen()) {
        setError(QStringLiteral("no database connection"));
        noticeEnd();
    }
    if (m_end == SessionEnd::Restored) {
        setError(restoredText());
        return false;
    }
    if (m_end == SessionEnd::Lost) {
        // Made again once the operator has gone on, never inside the
        // transaction the lost session held.
        if (m_inTransaction || currentTurn() == m_lostTurn) {
            setError(QStringLiteral("server connection lost"));
            return false;
        }
        return reopen();
    }
    if (!isOpen()) {
        setError(QStringLiteral("no database connection"));
        return false;
    }
    return true;
}

bool Db::lockTimedOut() const
{
    if (m_settings.backend == Backend::Postgres)
        return m_lastCode == u"55P03";  // lock_not_available
    // SQLITE_BUSY, and its extended codes.
    bool number = false;
    const int code = m_lastCode.toInt(&number);
    return number && (code & 0xff) == 5;
}

bool Db::resourcesShort() const
{
    if (m_settings.backend == Backend::Postgres)
        return m_lastCode.startsWith(QStringLiteral("53"));  // insufficient_resources: disk_full 53100 and its kin
    // SQLITE_FULL: the disk, or the database's page limit.
    bool number = false;
    const int code = m_lastCode.toInt(&number);
    return number && (code & 0xff) == 13;
}

bool Db::exec(const QString& sql, const QVariantList& binds)
{
    m_lastAffected = 0;
    if (!usable())
        return false;
    QSqlQuery q(handle());
    if (!run(q, sql, binds))
        return false;
    m_lastAffected = q.numRowsAffected();
    return true;
}

bool Db::eachRow(const QString& sql, const QVariantList& binds, const std::function<void(const QSqlQuery&)>& each)
{
    if (!usable())
        return false;
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!run(q, sql, binds))
        return false;
    while (q.next())
        each(q);
    if (q.lastError().isValid()) {
        failed(q, sql);
        return false;
    }
    return true;
}

bool Db::select(const QString& sql, const QVariantList& binds, QList<QSqlRecord>* rows)
{
    if (rows)
        rows->clear();
    // The columns' description once; each row copies it with its values
    // (the SQLite driver describes the columns anew at every record()).
    QSqlRecord shape;
    bool described = false;
    return eachRow(sql, binds, [&](const QSqlQuery& q) {
        if (!rows)
            return;
        if (!described) {
            shape = q.record();
            described = true;
            rows->append(shape);
            return;
        }
        QSqlRecord r = shape;
        for (int i = 0, n = r.count(); i < n; ++i)
            r.setValue(i, q.value(i));
        rows->append(r);
    });
}

bool Db::select(const QString& sql, const QVariantList& binds, Rows* rows)
{
    *rows = {};
    int n = -1;
    const bool ok = eachRow(sql, binds, [&](const QSqlQuery& q) {
        if (n < 0) {
            const QSqlRecord shape = q.record();
            n = shape.count();
            for (int i = 0; i < n; ++i)
                rows->columns << shape.fieldName(i);
        }
        rows->appendRow(n, [&](int i) { return q.value(i); });
    });
    rows->squeeze();
    return ok;
}

bool Db::selectMany(const QString& sql, const QVariantList& binds, Rows* rows)
{
    if (m_settings.backend != Backend::Sqlite)
        return select(sql, binds, rows);
    *rows = {};
    if (!usable())
        return false;
    ++m_statements;
    QString error;
    int code = 0;
    if (sqliteSelect(handle(), sql, binds, rows, &error, &code))
        return true;
    setError(error + QStringLiteral(" [") + sql + u']', QString::number(code), sqliteSystemError(handle()));
    noteShortage();
    return false;
}

bool Db::scalar(const QString& sql, const QVariantList& binds, QVariant* value)
{
    QList<QSqlRecord> rows;
    if (!select(sql, binds, &rows))
        return false;
    if (value)
        *value = rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().value(0);
    return true;
}

bool Db::begin()
{
    if (m_inTransaction) {
        setError(QStringLiteral("a transaction is already open"));
        return false;
    }
    // SQLite waits here for another writer.
    const bool busy = beginBusy();
    const bool ok = exec(m_settings.backend == Backend::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    if (ok) {
        m_inTransaction = true;
        m_busy = busy;
    } else if (busy) {
        endBusy();
    }
    return ok;
}

bool Db::commit()
{
    if (!m_inTransaction) {
        setError(QStringLiteral("no transaction is open"));
        return false;
    }
    const bool ok = exec(QStringLiteral("COMMIT"));
    if (ok) {
        ++m_commits;
        endTransaction();
    } else {
        const QString e = m_lastError;
        rollback();
        m_lastError = e;
    }
    return ok;
}

bool Db::rollback()
{
    if (!m_inTransaction)
        return true;
    endTransaction();
    // An ended session took its transaction with it.
    if (m_end != SessionEnd::None)
        return true;
    // The reason the caller rolled back for stays, whatever the ROLLBACK
    // does (SQLite may have rolled back already, at a full disk).
    const QString before = m_lastError;
    const QString beforeCode = m_lastCode;
    const int beforeSystem = m_lastSystemError;
    m_rollingBack = true;
    const bool ok = exec(QStringLiteral("ROLLBACK"));
    m_rollingBack = false;
    if (!ok)
        qWarning().noquote() << "rollback:" << m_lastError;
    setError(before, beforeCode, beforeSystem);
    return ok;
}

QString Db::tableSql(const QString& table) const
{
    if (isWorkTableName(table))
        return u'"' + table + u'"';
    if (!isSafeIdentifier(table))
        return {};
    return table.toLower();
}

QString Db::columnSql(const QString& column) const
{
    if (isWorkTableName(column) || !isSafeIdentifier(column))
        return {};
    return column.toLower();
}

bool Db::tableExists(const QString& table)
{
    if (!isSafeIdentifier(table))
        return false;
    QVariant v;
    if (m_settings.backend == Backend::Sqlite) {
        if (!scalar(QStringLiteral("SELECT count(*) FROM (SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE "
                                   "UNION ALL SELECT name FROM sqlite_temp_master WHERE type='table' AND name=? COLLATE NOCASE)"),
                    {table, table}, &v))
            return false;
    } else {
        if (!scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                   "WHERE c.relkind IN ('r','p') AND c.relname = ? "
                                   "AND (n.nspname = current_schema() OR n.oid = pg_my_temp_schema())"),
                    {isWorkTableName(table) ? table : table.toLower()}, &v))
            return false;
    }
    return v.toInt() > 0;
}

namespace {

ColumnKind kindOfSqliteType(const QString& declared)
{
    const QString t = declared.toUpper();
    if (t.contains(u"DATE") || t.contains(u"TIME"))
        return ColumnKind::Date;
    if (t.contains(u"CHAR") || t.contains(u"TEXT") || t.contains(u"CLOB"))
        return ColumnKind::Text;
    if (t.contains(u"BLOB") || t.isEmpty())
        return t.isEmpty() ? ColumnKind::Other : ColumnKind::Blob;
    if (t.contains(u"INT") || t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB") || t.contains(u"NUM") ||
        t.contains(u"DEC") || t.contains(u"MONEY"))
        return ColumnKind::Number;
    return ColumnKind::Other;
}

ColumnKind kindOfPgType(const QString& declared)
{
    const QString t = declared.toLower();
    if (t == u"citext" || t == u"text" || t.startsWith(u"character") || t.startsWith(u"varchar"))
        return ColumnKind::Text;
    if (t.startsWith(u"timestamp") || t == u"date")
        return ColumnKind::Date;
    if (t == u"bytea")
        return ColumnKind::Blob;
    if (t.startsWith(u"double") || t == u"real" || t.startsWith(u"numeric") || t == u"integer" || t == u"bigint" ||
        t == u"smallint" || t == u"money")
        return ColumnKind::Number;
    return ColumnKind::Other;
}

}  // namespace

QList<ColumnInfo> Db::columns(const QString& table)
{
    QList<ColumnInfo> out;
    const QString t = tableSql(table);
    if (t.isEmpty())
        return out;
    QList<QSqlRecord> rows;
    if (m_settings.backend == Backend::Sqlite) {
        // A working table lives in the temp schema, a stored one in main.
        const QString schema = isWorkTableName(table) ? QStringLiteral("temp") : QStringLiteral("main");
        if (!select(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, u'"' + (isWorkTableName(table) ? table : table.toLower()) + u'"'), {}, &rows))
            return out;
        for (const QSqlRecord& r : rows) {
            ColumnInfo c;
            c.name = r.value(QStringLiteral("name")).toString();
            c.declaredType = r.value(QStringLiteral("type")).toString();
            c.kind = kindOfSqliteType(c.declaredType);
            out.append(c);
        }
    } else {
        if (!select(QStringLiteral("SELECT a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod) FROM pg_catalog.pg_attribute a "
                                   "WHERE a.attrelid = to_regclass(?) AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
                    {t}, &rows))
            return out;
        for (const QSqlRecord& r : rows) {
            ColumnInfo c;
            c.name = r.value(0).toString();
            c.declaredType = r.value(1).toString();
            c.kind = kindOfPgType(c.declaredType);
            out.append(c);
        }
    }
    return out;
}

bool Db::columnExists(const QString& table, const QString& column)
{
    const auto cols = columns(table);
    for (const ColumnInfo& c : cols)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool foldingOf(Db& db, Folding* folding)
{
    // Two letters beyond A to Z that differ in case alone, compared as the
    // text columns compare.
    const QString sql = db.backend() == Backend::Sqlite ? QStringLiteral("select ? = ? collate nocase")
                                                        : QStringLiteral("select cast(? as %1) = cast(? as %1)").arg(db.textType());
    QVariant same;
    if (!db.scalar(sql, {QStringLiteral("Ä"), QStringLiteral("ä")}, &same))
        return false;
    *folding = same.toBool() ? Folding::EveryLetter : Folding::AToZ;
    return true;
}

QString Db::textType() const
{
    return m_settings.backend == Backend::Sqlite ? QStringLiteral("TEXT COLLATE NOCASE") : QStringLiteral("citext");
}

QString Db::numberType() const
{
    return m_settings.backend == Backend::Sqlite ? QStringLiteral("REAL") : QStringLiteral("double precision");
}

QString Db::dateType() const
{
    // SQLite keeps dates as ISO text; the declared type has text affinity.
    return m_settings.backend == Backend::Sqlite ? QStringLiteral("DATETEXT") : QStringLiteral("timestamp(0)");
}

QString Db::blobType() const
{
    return m_settings.backend == Backend::Sqlite ? QStringLiteral("BLOB") : QStringLiteral("bytea");
}

QString Db::rowOrderColumn() const
{
    return m_settings.backend == Backend::Sqlite ? QStringLiteral("rowid") : QStringLiteral("ctid");
}

bool takeTurns(Db& db, const QString& table)
{
    return db.backend() != Backend::Postgres ||
           db.exec(QStringLiteral("select pg_advisory_xact_lock(hashtext(?))"), {table.toLower()});
}

Transaction::Transaction(Db& db) : m_db(db) { m_ok = m_db.begin(); }

Transaction::~Transaction()
{
    if (m_ok && !m_done)
        m_db.rollback();
}

bool Transaction::commit()
{
    if (!m_ok || m_done)
        return false;
    m_done = true;
    return m_db.commit();
}

void Transaction::rollback()
{
    if (m_ok && !m_done) {
        m_done = true;
        m_db.rollback();
    }
}

}  // namespace plat
