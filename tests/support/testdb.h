#pragma once
// A fresh database for one test case, on the engine the test run is for
// (JXC_TEST_BACKEND=sqlite or postgres).  SQLite: a file in a temporary
// working directory.  PostgreSQL: a new database on the throw-away server
// whose address the test command wrote to $JXC_PG_CONN; it is dropped again
// when the fixture goes away.

#include "core/datamodel1.h"
#include "core/grobals.h"
#include "platform/dialogs.h"
#include "platform/sqldb.h"

#include <QHash>
#include <QTemporaryDir>
#include <memory>

class TestDb {
public:
    // install: make the schema as the program does on an empty database.
    // ctype (PostgreSQL): the database made with this collation and these
    // character classes, as a server made with another default may have it.
    explicit TestDb(bool install = true, const QString& ctype = QString());
    ~TestDb();

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    static plat::Backend backend();
    static QString backendName();

    Tdm1& dm() { return *m_dm; }
    TgrobalsForm& g() { return *m_g; }
    plat::Db& db() { return m_dm->ADOConnection1; }
    plat::ScriptedDialogs& dialogs() { return m_dialogs; }
    QString dir() const { return m_dir.path(); }

    // Writes ip.txt and db.ini so that Tdm1 connects to this database.
    void writeConnectionFiles();
    // A second, independent connection to the same database.
    std::unique_ptr<plat::Db> secondConnection();

    // Runs a statement and fails loudly when it does not work (for fixtures).
    bool exec(const QString& sql, const QVariantList& binds = {});
    QVariant scalar(const QString& sql, const QVariantList& binds = {});

private:
    QTemporaryDir m_dir;
    QString m_error;
    QString m_pgDatabase;
    std::unique_ptr<Tdm1> m_dm;
    std::unique_ptr<TgrobalsForm> m_g;
    plat::ScriptedDialogs m_dialogs;
    plat::DialogsScope m_dialogScope{&m_dialogs};
};

// The server's process of the connection's session (PostgreSQL); 0 when
// it cannot be read.
int backendPid(plat::Db& db);

// Ends the session of the test's connection from a connection of its own, as
// an administrator on the server would (PostgreSQL); the connection finds
// out at its next statement.  False when it could not be ended.
bool endSessionOnServer(TestDb& t);

// Starts a writing transaction on `db` as another workstation's program
// would, out of this program's sight (it shows nothing busy here); it ends
// by db.exec("ROLLBACK") or "COMMIT".
bool beginElsewhere(plat::Db& db);

// The throw-away server's address and its administrator login.
struct PgServer {
    QString host;
    int port = 0;
    QString user;
    QString password;
    static bool load(PgServer* server, QString* error);
    plat::ConnectionSettings settings(const QString& database) const;
};

// Every master table the menu's gate counts gets a row (where it has none),
// so the gate lets bills and payments through.  False when a row cannot be
// written.
bool fillMasterData(TestDb& t);

// From now on the database has no room for new rows of `table`, as on a
// full disk: SQLite's database may not grow (its pages now are its limit,
// and each new row of the table brings a megabyte along in tst_filler); the
// server reports `state` at each (disk_full, or another of its shortages).
// noRoomFor... again: roomAgain().  False when the fixture cannot be made.
bool noRoomFor(TestDb& t, const QString& table, const QString& state = QStringLiteral("53100"));
bool roomAgain(TestDb& t, const QString& table);

// From now on every read of `table` fails, as a read that finds no room for
// its sorting on a full disk would: on the server with `state` (disk_full,
// or another of its shortages); SQLite has no such failure to give and
// fails with an error of its own (a fault of the database).  Writes are not
// meant to come meanwhile.  Made from a connection of its own, so that it
// may come between a statement of the test's connection and the next.
// readsAgain() undoes it.  False when the fixture cannot be made.
bool readsFail(TestDb& t, const QString& table, const QString& state = QStringLiteral("53100"));
bool readsAgain(TestDb& t, const QString& table);

// A long test's run may be split into parts that ctest runs side by side
// (jxc_add_db_test_part): JXC_TEST_PART names the parts of this run, apart
// by commas ("main" the functions of no part), unset when the run is whole.
// True when a test function of part `part` (empty: the main part) is
// another run's, to be skipped from init().
bool inAnotherPart(const QString& part);
// The same for the test function running now, its part looked up in
// `parts` by its name and its data row's tag ("function:tag") where a row
// has a part of its own, else by its name (the functions not named are the
// main part's).
bool runningInAnotherPart(const QHash<QString, QString>& parts);

// Why this run's engine cannot make the database a case asks for (a
// server database of the character classes `ctype`, an older SQLite file),
// for QSKIP; empty when it can.
QString notMadeHere(const QString& ctype, bool olderFile);

// With `older`, the test's SQLite file made as the program wrote it before:
// its text indexes in A-to-Z order, kept so when the program opens it again
// (it holds two texts that folding every letter would take for one), and
// opened again.  Its connection then compares letters beyond A to Z by
// their case.  Without, nothing is done.
bool asOlderSqliteFile(TestDb& t, bool older, QString* error);

// For QVERIFY2: the text of a failed fixture step.
#define TESTDB_VERIFY(t) QVERIFY2((t).ok(), qPrintable((t).error()))
