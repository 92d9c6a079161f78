#pragma once
// One database connection, on the embedded SQLite file or on a PostgreSQL
// server, with bound statements, write transactions and catalog lookups.

#include "platform/rows.h"
#include "platform/sessions.h"

#include <QList>
#include <functional>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace plat {

enum class Backend { Sqlite, Postgres };

// How long a statement waits for a lock that another workstation holds (a
// row, a table's turn) before it gives up: PostgreSQL's lock_timeout, the
// busy timeout of SQLite.
constexpr int kLockWaitMs = 10000;

struct ConnectionSettings {
    Backend backend = Backend::Sqlite;
    QString sqliteFile;          // SQLite: the database file
    QString host;                // PostgreSQL
    int port = 5432;
    QString database = QStringLiteral("dunov");
    QString user;
    QString password;
    QString workstation;         // sent as application_name
    int connectTimeoutSeconds = 5;
    // The wait for another workstation's lock (kLockWaitMs); 0 or less: the
    // wait has no end.
    int lockWaitMs = kLockWaitMs;
    // Reads only: SQLite opens the file read-only (it must exist) and leaves
    // its journal mode alone; PostgreSQL sessions refuse every write.
    bool readOnly = false;
};

enum class ColumnKind { Text, Number, Date, Blob, Other };

struct ColumnInfo {
    QString name;   // as the catalog gives it
    ColumnKind kind = ColumnKind::Other;
    QString declaredType;
};

// A checked table or column name: letters, digits and "_", or a working
// table "#T" + digits.  Anything else is refused before it reaches SQL.
bool isSafeIdentifier(QStringView name);
bool isWorkTableName(QStringView name);

// Whether `path` names a file of a SQLite database that a connection of
// this process holds open: the database itself, its -wal, -shm or -journal,
// under any name that leads to it (links included).  Such a file is SQLite's
// alone while the connection lasts: closing any other descriptor of it drops
// every lock the process holds on it, and another program's SQLite then
// takes the database for unused and deletes its log under the program.
bool isOpenDatabaseFile(const QString& path);

class Db {
public:
    explicit Db(QString connectionName = QStringLiteral("jxc"));
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    bool open(const ConnectionSettings& settings);
    void close();
    bool isOpen() const;
    Backend backend() const { return m_settings.backend; }
    const ConnectionSettings& settings() const { return m_settings; }
    QSqlDatabase handle() const;
    QString connectionName() const { return m_name; }

    // Runs one statement with its values bound in order.  False on failure;
    // lastError() then says why.
    bool exec(const QString& sql, const QVariantList& binds = {});
    // Runs a select and hands back every row.
    bool select(const QString& sql, const QVariantList& binds, QList<QSqlRecord>* rows);
    // The same for many rows, far sooner.
    bool select(const QString& sql, const QVariantList& binds, Rows* rows);
    // The same for very many rows (a whole table): on SQLite straight from
    // the connection's own handle, the same values without the driver's
    // QVariant a value (plat::sqliteSelect); on the server as select().
    bool selectMany(const QString& sql, const QVariantList& binds, Rows* rows);
    // The first column of the first row, or an invalid QVariant when there is
    // no row; false when the statement failed.
    bool scalar(const QString& sql, const QVariantList& binds, QVariant* value);
    // Statements sent to the server since the connection opened.
    qint64 statementCount() const { return m_statements; }
    // Counts the statements and calls that have failed on this connection,
    // and the transactions it has committed: a caller compares them before
    // and after its work to learn whether anything of it failed, or was
    // stored, whoever told it.
    quint64 failureCount() const { return m_failures; }
    quint64 commitCount() const { return m_commits; }
    // Rows changed by the last successful exec().
    int lastAffected() const { return m_lastAffected; }

    QString lastError() const { return m_lastError; }
    // The server's SQLSTATE of the last failure, when it gave one (SQLite:
    // its result code).
    QString lastErrorCode() const { return m_lastCode; }
    // The last failure was a wait for another workstation's lock that ran
    // out (PostgreSQL lock_not_available, SQLite busy): nothing of the
    // statement was done, and its transaction can only roll back.
    bool lockTimedOut() const;
    // The last failure was the database running out of room: a full disk
    // or database (SQLite SQLITE_FULL, PostgreSQL disk_full) or, on the
    // server, too little memory or too many connections (the class of
    // insufficient resources).  Nothing of the statement was done.
    bool resourcesShort() const;
    // SQLite: the system's error number (errno) of the file call that made
    // the last statement fail, 0 when none or not known.
    int lastSystemError() const { return m_lastSystemError; }
    void setError(const QString& text, const QString& code = QString(), int systemError = 0)
    {
        ++m_failures;
        m_lastError = text;
        m_lastCode = code;
        m_lastSystemError = systemError;
    }

    // PostgreSQL: whether the session has ended under this connection (found
    // at the statement that failed for it; every later statement fails at
    // once, and the program's handler was told).  open() starts afresh.
    SessionEnd sessionEnd() const { return m_end; }
    // The last open() failed because another workstation was restoring the
    // database all the while it waited.
    bool restoreRunning() const { return m_restoring; }
    // Counts the sessions this object has opened: what a session holds (its
    // working tables) belongs to the number it was made under.
    quint64 sessionNumber() const { return m_session; }
    // Whether statements can run now: a lost session is made again here
    // once the operator has gone on (as at any statement).  False, with the
    // reason, while it cannot be.
    bool resume() { return usable(); }

    // A writing transaction: BEGIN IMMEDIATE on SQLite, so that a second
    // writer waits at the start instead of failing half way.  From its start
    // to its end the program shows that it waits (plat::beginBusy): it may
    // wait there for another workstation's lock, kLockWaitMs at most.
    bool begin();
    bool commit();
    bool rollback();
    bool inTransaction() const { return m_inTransaction; }

    // A table name as it goes into SQL: schema tables bare (so that the
    // case of the name does not matter), working tables quoted.  Empty when
    // the name is not a safe identifier.
    QString tableSql(const QString& table) const;
    // A column name as it goes into SQL; empty when unsafe.
    QString columnSql(const QString& column) const;

    // Catalog lookups (names compared without regard to case).  Temporary
    // tables of this connection count as well.
    bool tableExists(const QString& table);
    QList<ColumnInfo> columns(const QString& table);
    bool columnExists(const QString& table, const QString& column);

    // SQL type names of this engine.
    QString textType() const;    // case-insensitive text
    QString numberType() const;  // double precision
    QString dateType() const;    // whole days
    QString blobType() const;
    // The hidden column that gives a table's rows in the order they were
    // written (rowid / ctid), for tables without a key of their own.
    QString rowOrderColumn() const;

private:
    // Runs a select and hands each row to `each`.
    bool eachRow(const QString& sql, const QVariantList& binds, const std::function<void(const QSqlQuery&)>& each);
    bool run(QSqlQuery& query, const QString& sql, const QVariantList& binds);
    // Notes why a statement failed; on PostgreSQL finds out whether the
    // session has ended with it.
    void failed(const QSqlQuery& query, const QString& sql);
    // Tells the program whether the failure just noted was for want of room
    // (shortageNow()).
    void noteShortage();
    // The session has ended: finds out why and tells the program, once.
    void noticeEnd();
    // False (with the reason) when the session has ended; a lost one is
    // made again here, once the operator has gone on.
    bool usable();
    // Opens a lost session anew with the same settings; false (and still
    // lost) when the server cannot be reached.
    bool reopen();
    void lose(const QString& why);
    bool reorderTextIndexes();

    QString m_name;
    ConnectionSettings m_settings;
    QString m_heldFile;  // SQLite: the file noted as open (isOpenDatabaseFile)
    QString m_lastError;
    QString m_lastCode;
    int m_lastSystemError = 0;
    bool m_rollingBack = false;  // a failed ROLLBACK is not what went wrong
    session::Identity m_identity;
    SessionEnd m_end = SessionEnd::None;
    bool m_restoring = false;
    quint64 m_session = 0;
    quint64 m_lostTurn = 0;  // the event loop's turn at which the session was found lost
    int m_lastAffected = 0;
    qint64 m_statements = 0;
    quint64 m_failures = 0;
    quint64 m_commits = 0;
    bool m_inTransaction = false;
    bool m_busy = false;  // the transaction shows the program busy
    void endTransaction();
};

// Commits on commit(); rolls back when it goes out of scope unfinished.
class Transaction {
public:
    explicit Transaction(Db& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool ok() const { return m_ok; }
    bool commit();
    void rollback();

private:
    Db& m_db;
    bool m_ok = false;
    bool m_done = false;
};

// The cause (plat::dbCause) of a statement that failed for want of room
// (Db::resourcesShort) on any connection of the program, while the turn of
// the event loop in which it failed lasts and no other failure came after
// it: the forms' failure messages name it.  Empty otherwise.
QString shortageNow();

// A PostgreSQL connection of Qt's to the settings' server and database, with
// their login, connect timeout and workstation name; not yet opened.
QSqlDatabase addPostgres(const ConnectionSettings& settings, const QString& connectionName);

// Inside a transaction on the server: waits for the other workstations'
// transactions that took their turn at the table and holds new ones off
// until this one ends; one turn per table, however its name is spelled.
// Nothing to do on SQLite, whose writing transactions run one at a time.
// False when the statement failed.
bool takeTurns(Db& db, const QString& table);

// Escapes "%", "_" and "\" of operator text for a LIKE pattern written with
// ESCAPE '\'.
QString likeEscape(const QString& text);

// Text compares without regard to letter case on both engines, for every
// script: PostgreSQL folds its citext columns with lower(), and the SQLite
// connection registers the same folding (lower(), upper(), LIKE and the
// collation NOCASE of its text columns).  This is that folding: each
// character's simple lower-case mapping ("ＰＶＣ" -> "ｐｖｃ", "CAFÉ" -> "café").
QString foldCase(const QString& text);

// Which letters a database's text comparison (its "=" and unique indexes on
// text columns) folds: every letter of every script, as above; or A to Z
// alone, on an older SQLite file whose text indexes could not be rebuilt
// (its connection keeps SQLite's own NOCASE) and on a server database whose
// character classes are those of C (citext folds by its lower()).
enum class Folding { EveryLetter, AToZ };

// Asks the connection how it folds text.  False when the statement failed
// (db.lastError() says why).
bool foldingOf(Db& db, Folding* folding);

// The text as a database folding so compares it: texts it takes for equal,
// and only those, fold to one key.
QString foldCase(const QString& text, Folding folding);

// A condition that the text expression holds a value anywhere, letter case
// ignored as above; bind containsPattern(value) to its one "?".  "%", "_"
// and "\" in the value match themselves.
QString containsSql(const QString& expression);
QString containsPattern(const QString& value);

// Reads a stored date, whatever form the engine hands it back in.
QDate toDate(const QVariant& value);

}  // namespace plat
