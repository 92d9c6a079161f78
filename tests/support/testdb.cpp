/*
 * Makes one database per fixture, removes a server database afterwards, and offers helpers that
 * make a database fill up, fail its reads or look like an older file. The constructor sets the
 * working folder, creates the server database where one is needed, writes the connection files,
 * connects, and installs the schema unless a template copy brought it along. On PostgreSQL,
 * creating and dropping go through administrator connections to the postgres database, not through
 * the connection under test. A counter shared by the whole program keeps connection and database
 * names apart. Most steps stop at the first failure and pass its text up through an error
 * parameter or m_error.
 */
#include "testdb.h"

#include "core/schema.h"
#include "platform/sqlite_text.h"
#include "platform/workdir.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTest>
#include <QTextStream>

namespace {
// Always used as ++g_counter, so the first number given out is 1 and none is given twice within
// the program.
QAtomicInt g_counter;
}

// Anything but exactly "postgres", an unset variable included, selects SQLite.
plat::Backend TestDb::backend()
{
    const QByteArray b = qgetenv("JXC_TEST_BACKEND");
    return b == "postgres" ? plat::Backend::Postgres : plat::Backend::Sqlite;
}

// With JXC_TEST_PART=main,slow, an empty part and "slow" give false and "other" gives true. Names
// are compared without trimming. A variable set to nothing splits into one empty name, which
// matches no part since an empty part is looked up as "main", so every function is then skipped.
bool inAnotherPart(const QString& part)
{
    if (!qEnvironmentVariableIsSet("JXC_TEST_PART"))
        return false;
    const QStringList run = qEnvironmentVariable("JXC_TEST_PART").split(u',');
    return !run.contains(part.isEmpty() ? QStringLiteral("main") : part);
}

bool runningInAnotherPart(const QHash<QString, QString>& parts)
{
    const QString function = QLatin1String(QTest::currentTestFunction());
    const QString row = function + u':' + QString::fromUtf8(QTest::currentDataTag());
    // Without a data row the tag is empty and the key becomes "function:", so the lookup falls
    // back to the plain function name. A function not listed at all yields an empty string, which
    // inAnotherPart() reads as the main part.
    return inAnotherPart(parts.value(row, parts.value(function)));
}

QString TestDb::backendName() { return backend() == plat::Backend::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite"); }

plat::ConnectionSettings PgServer::settings(const QString& database) const
{
    plat::ConnectionSettings cs;
    cs.backend = plat::Backend::Postgres;
    cs.host = host;
    cs.port = port;
    cs.user = user;
    cs.password = password;
    cs.database = database;
    return cs;
}

// Reads the server file afresh at each call. *error is written only on failure, and *s may already
// be partly filled when false comes back.
bool PgServer::load(PgServer* s, QString* error)
{
    const QString path = QString::fromLocal8Bit(qgetenv("JXC_PG_CONN"));
    if (path.isEmpty() || !QFile::exists(path)) {
        *error = QStringLiteral("the PostgreSQL test server is not running (no %1); run the tests through the README's test command")
                     .arg(path.isEmpty() ? QStringLiteral("$JXC_PG_CONN") : path);
        return false;
    }
    QSettings ini(path, QSettings::IniFormat);
    s->host = ini.value(QStringLiteral("pg/host")).toString();
    s->port = ini.value(QStringLiteral("pg/port")).toInt();
    s->user = ini.value(QStringLiteral("pg/user")).toString();
    s->password = ini.value(QStringLiteral("pg/password")).toString();
    // toInt() gives 0 for a missing or non-numeric port, so such a file is refused here; an empty
    // user or password is let through.
    if (s->host.isEmpty() || s->port <= 0) {
        *error = QStringLiteral("bad server file %1").arg(path);
        return false;
    }
    return true;
}

namespace {

// One administrator connection per test program, opened on first use and
// closed as the application goes down: every test case creates and drops a
// database, and a new connection each time costs as much as the statement.
std::unique_ptr<plat::Db> g_admin;

// A plain function because qAddPostRoutine() takes a function pointer. It runs while the
// application object is being destroyed, before static objects such as g_admin would be.
void closeAdmin() { g_admin.reset(); }

plat::Db* adminDb(const PgServer& s, QString* error)
{
    if (g_admin && g_admin->isOpen())
        return g_admin.get();
    // The new connection is built before the assignment destroys the old one, so for a moment both
    // exist; the counter gives them different names.
    g_admin = std::make_unique<plat::Db>(QStringLiteral("admin%1").arg(++g_counter));
    if (!g_admin->open(s.settings(QStringLiteral("postgres")))) {
        *error = g_admin->lastError();
        g_admin.reset();
        return nullptr;
    }
    // Keeps the routine from being registered again when a lost connection is reopened.
    static bool routineAdded = false;
    if (!routineAdded) {
        qAddPostRoutine(closeAdmin);
        routineAdded = true;
    }
    return g_admin.get();
}

bool adminExec(const PgServer& s, const QString& sql, QString* error)
{
    plat::Db* a = adminDb(s, error);
    if (!a)
        return false;
    if (!a->exec(sql)) {
        *error = a->lastError();
        return false;
    }
    return true;
}

// A copy of the template: by file copy where the server knows it (much
// faster than writing every page of the template to the log).
bool createFromTemplate(const PgServer& s, const QString& database, const QString& tpl, QString* error)
{
    // Remembered for the whole program: once a server has proved too old for the STRATEGY option,
    // later copies go straight to the plain statement.
    static bool fileCopy = true;
    if (fileCopy && adminExec(s, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(database, tpl), error))
        return true;
    QVariant version;
    plat::Db* a = adminDb(s, error);
    if (!a || !a->scalar(QStringLiteral("select current_setting('server_version_num')::int"), {}, &version))
        return false;
    // The number is the major version times 10000 plus the minor: 140011 (14.11) goes on to the
    // plain statement, while 150004 (15.4) returns false with the first attempt's error still in
    // *error.
    if (version.toInt() >= 150000)
        return false;  // the option is known: the failure is real
    fileCopy = false;
    return adminExec(s, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(database, tpl), error);
}

// A database with the schema installed, made once per schema and server, that
// every installed test database is copied from (much faster than installing
// each time).  An advisory lock keeps parallel test programs from making it
// twice.
bool ensureTemplate(const PgServer& s, QString* name, QString* error)
{
    static QString made;  // per program: the schema does not change while it runs
    if (!made.isEmpty()) {
        *name = made;
        return true;
    }
    QByteArray ddl;
    {
        // A fingerprint of the schema: its statements, indexes and seed rows.
        plat::Db probe(QStringLiteral("probe%1").arg(++g_counter));
        // Only what is added to ddl here decides the template's name: a changed column, index or
        // seed row gives a new name and so a new template, while any other change to the
        // installation keeps using the existing one.
        for (const schema::Table& t : schema::tables()) {
            ddl += schema::createStatement(probe, t).toUtf8();
            for (const schema::Index& i : t.indexes)
                ddl += i.name.toUtf8() + i.columns.join(u',').toUtf8() + (i.unique ? "u" : "p");
            for (const QVariantList& row : t.seedRows)
                for (const QVariant& v : row)
                    ddl += v.toString().toUtf8() + '|';
        }
    }
    *name = QStringLiteral("jxc_tpl_") + QString::fromLatin1(QCryptographicHash::hash(ddl, QCryptographicHash::Sha1).toHex().left(16));
    // Not the shared connection of adminDb(): the advisory lock lasts as long as its session, so
    // this local connection gives it up on every return, whereas the shared one would hold it
    // until the program ends.
    const QString conn = QStringLiteral("tpladmin%1").arg(++g_counter);
    plat::Db admin(conn);
    // The other programs wait for the one making it, however long it takes.
    plat::ConnectionSettings adminSettings = s.settings(QStringLiteral("postgres"));
    adminSettings.lockWaitMs = 0;
    if (!admin.open(adminSettings) || !admin.exec(QStringLiteral("select pg_advisory_lock(7301)"))) {
        *error = admin.lastError();
        return false;
    }
    // Looked up only once the lock is held, so a program that had to wait finds the template the
    // other one made. The comparison is exact, while the unquoted name in the statements below is
    // folded to lower case; the name must therefore stay lower case.
    QVariant have;
    if (!admin.scalar(QStringLiteral("select count(*) from pg_database where datname = ?"), {*name}, &have)) {
        *error = admin.lastError();
        return false;
    }
    if (have.toInt() > 0) {
        made = *name;
        return true;  // the lock goes with the connection
    }
    // Built under a name of its own and renamed only when complete, so the final name never stands
    // for a half-installed schema. What an interrupted run left behind is dropped first.
    const QString building = *name + QStringLiteral("_new");
    if (!admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(building)) ||
        !admin.exec(QStringLiteral("CREATE DATABASE %1").arg(building))) {
        *error = admin.lastError();
        return false;
    }
    {
        // The block closes this connection before the rename, which PostgreSQL refuses while a
        // session is in the database.
        plat::Db tpl(QStringLiteral("tpl%1").arg(++g_counter));
        if (!tpl.open(s.settings(building))) {
            *error = tpl.lastError();
            return false;
        }
        const schema::InstallReport r = schema::install(tpl);
        if (!r.ok()) {
            *error = r.error;
            return false;
        }
    }
    if (!admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, *name))) {
        *error = admin.lastError();
        return false;
    }
    made = *name;
    return true;
}

}  // namespace

// When it returns before Tdm1 is made, dm(), g() and db() have nothing to refer to, so a test must
// check ok() before using them.
TestDb::TestDb(bool install, const QString& ctype)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary directory");
        return;
    }
    plat::setWorkDir(m_dir.path());
    bool installed = false;
    if (backend() == plat::Backend::Postgres) {
        PgServer s;
        if (!PgServer::load(&s, &m_error))
            return;
        // The process id separates programs running side by side, the counter the fixtures of one
        // program, and the random number a reused process id from a database left behind.
        m_pgDatabase = QStringLiteral("t_%1_%2_%3")
                           .arg(QCoreApplication::applicationPid())
                           .arg(++g_counter)
                           .arg(QRandomGenerator::global()->bounded(1000000));
        QString tpl;
        if (install && ctype.isEmpty() && !ensureTemplate(s, &tpl, &m_error))
            return;
        // PostgreSQL takes a collation other than the template's only when copying template0, so a
        // database with a ctype cannot come from the installed template and gets its schema
        // further down.
        const QString made = ctype.isEmpty() ? QString()
                                             : QStringLiteral(" TEMPLATE template0 LC_COLLATE '%1' LC_CTYPE '%1'").arg(ctype);
        const bool created = !tpl.isEmpty() ? createFromTemplate(s, m_pgDatabase, tpl, &m_error)
                                            : adminExec(s, QStringLiteral("CREATE DATABASE %1").arg(m_pgDatabase) + made, &m_error);
        if (!created) {
            // The destructor drops whatever is named here; empty means there is nothing to drop.
            m_pgDatabase.clear();
            return;
        }
        installed = !tpl.isEmpty();
    }
    writeConnectionFiles();
    m_dm = std::make_unique<Tdm1>();
    m_g = std::make_unique<TgrobalsForm>(*m_dm);
    if (!m_dm->connect(&m_error))
        return;
    if (install && !installed) {
        const schema::InstallReport r = schema::install(db());
        if (!r.ok())
            m_error = r.error;
    }
}

TestDb::~TestDb()
{
    // m_g was built on *m_dm and so goes first. Closing the test's own connection comes before the
    // drop, and FORCE ends sessions still open from elsewhere.
    m_g.reset();
    m_dm.reset();
    if (!m_pgDatabase.isEmpty()) {
        PgServer s;
        QString e;
        if (PgServer::load(&s, &e))
            adminExec(s, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase), &e);
    }
}

void TestDb::writeConnectionFiles()
{
    if (backend() == plat::Backend::Sqlite) {
        plat::writeLines(plat::workFile(QStringLiteral("ip.txt")), {QStringLiteral(".")});
        return;
    }
    // m_pgDatabase must be set by now, since db.ini names it. If the server file cannot be read,
    // neither file is written.
    PgServer s;
    QString e;
    if (!PgServer::load(&s, &e))
        return;
    plat::writeLines(plat::workFile(QStringLiteral("ip.txt")), {QStringLiteral("%1:%2").arg(s.host).arg(s.port)});
    plat::writeLines(plat::workFile(QStringLiteral("db.ini")),
                     {QStringLiteral("[server]"), QStringLiteral("user=") + s.user,
                      QStringLiteral("password=") + s.password, QStringLiteral("database=") + m_pgDatabase,
                      QStringLiteral("workstation=test"), QStringLiteral("connect_timeout=5")});
    // The file holds the password in plain text, so access is narrowed to its owner.
    QFile::setPermissions(plat::workFile(QStringLiteral("db.ini")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Copies the settings of the open first connection. On failure the error goes to m_error, so ok()
// is false from then on.
std::unique_ptr<plat::Db> TestDb::secondConnection()
{
    auto second = std::make_unique<plat::Db>(QStringLiteral("second%1").arg(++g_counter));
    if (!second->open(db().settings())) {
        m_error = second->lastError();
        return nullptr;
    }
    return second;
}

int backendPid(plat::Db& db)
{
    QVariant v;
    return db.scalar(QStringLiteral("select pg_backend_pid()"), {}, &v) ? v.toInt() : 0;
}

// The process id has to be read over the connection about to be ended. The 5000 makes the server
// wait up to five seconds for the process to be gone, so true means that it has ended, not merely
// that it was told to.
bool endSessionOnServer(TestDb& t)
{
    const int pid = backendPid(t.db());
    std::unique_ptr<plat::Db> admin = t.secondConnection();
    QVariant ended;
    return pid > 0 && admin && admin->scalar(QStringLiteral("select pg_terminate_backend(?::integer, 5000)"), {pid}, &ended) &&
           ended.toBool();
}

// SQLite's plain BEGIN takes no write lock until the first write; IMMEDIATE takes it at once, so
// the other side is blocked from here on.
bool beginElsewhere(plat::Db& db)
{
    return db.exec(db.backend() == plat::Backend::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

bool TestDb::exec(const QString& sql, const QVariantList& binds)
{
    if (!db().exec(sql, binds)) {
        qWarning().noquote() << "fixture statement failed:" << db().lastError();
        return false;
    }
    return true;
}

// A failure shows only as a warning: v starts as an invalid QVariant, whose toInt() is 0, the same
// as a real zero.
QVariant TestDb::scalar(const QString& sql, const QVariantList& binds)
{
    QVariant v;
    if (!db().scalar(sql, binds, &v))
        qWarning().noquote() << "fixture statement failed:" << db().lastError();
    return v;
}

// Calling it again for the same table before roomAgain() fails, because the trigger tst_no_room
// already exists.
bool noRoomFor(TestDb& t, const QString& table, const QString& state)
{
    if (t.backend() == plat::Backend::Postgres)
        return t.exec(QStringLiteral("create or replace function tst_no_room() returns trigger language plpgsql as $$ begin "
                                     "raise exception 'could not extend file' using errcode = '%1'; end $$")
                          .arg(state)) &&
               t.exec(QStringLiteral("create trigger tst_no_room before insert on %1 for each row execute function tst_no_room()")
                          .arg(table));
    // The page count is read last, after the table and trigger have taken their pages, so the
    // limit equals the present size. A small row could still fit into a page with free space; the
    // 1048576-byte blob cannot: with 4096-byte pages it needs some 256 of them.
    return t.exec(QStringLiteral("create table if not exists tst_filler (b blob)")) &&
           t.exec(QStringLiteral("create trigger tst_no_room after insert on %1 begin insert into tst_filler values (zeroblob(1048576)); end")
                      .arg(table)) &&
           t.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(t.scalar(QStringLiteral("PRAGMA page_count")).toInt()));
}

bool roomAgain(TestDb& t, const QString& table)
{
    if (t.backend() == plat::Backend::Postgres)
        return t.exec(QStringLiteral("drop trigger tst_no_room on %1").arg(table));
    // Lifts the limit to 2^30 - 1 pages. The table tst_filler stays behind, which the "if not
    // exists" in noRoomFor() allows for.
    return t.exec(QStringLiteral("drop trigger tst_no_room")) && t.exec(QStringLiteral("PRAGMA max_page_count = 1073741823"));
}

// The kept table has a fixed name, so only one table at a time can be made to fail.
bool readsFail(TestDb& t, const QString& table, const QString& state)
{
    // The table goes under another name; a view of it that fails at every
    // read takes its place.
    std::unique_ptr<plat::Db> other = t.secondConnection();
    if (!other)
        return false;
    const bool server = t.backend() == plat::Backend::Postgres;
    // -9223372036854775807 - 1 is the smallest 64-bit integer; its absolute value would be one
    // more than the largest, so abs() raises an error instead of giving a result.
    const QString fails =
        server ? QStringLiteral("tst_read_fails()")
               : QStringLiteral("abs(-9223372036854775807 - 1) > 0");  // integer overflow, at each run
    // The function must exist before the view that calls it, and the rename must free the name
    // before the view can take it. On the server the rename waits for open transactions that have
    // used the table, so the test's connection should not be inside one.
    const bool ok =
        (!server || other->exec(QStringLiteral("create or replace function tst_read_fails() returns boolean language plpgsql as $$ "
                                               "begin raise exception 'could not write to file' using errcode = '%1'; end $$")
                                    .arg(state))) &&
        other->exec(QStringLiteral("alter table %1 rename to tst_read_kept").arg(table)) &&
        other->exec(QStringLiteral("create view %1 as select * from tst_read_kept where %2").arg(table, fails));
    if (!ok)
        qWarning().noquote() << "fixture statement failed:" << other->lastError();
    return ok;
}

bool readsAgain(TestDb& t, const QString& table)
{
    std::unique_ptr<plat::Db> other = t.secondConnection();
    // The view has to go first, as it occupies the name the table returns to.
    const bool ok = other && other->exec(QStringLiteral("drop view %1").arg(table)) &&
                    other->exec(QStringLiteral("alter table tst_read_kept rename to %1").arg(table));
    if (!ok && other)
        qWarning().noquote() << "fixture statement failed:" << other->lastError();
    return ok;
}

bool fillMasterData(TestDb& t)
{
    for (const TgrobalsForm::GateEntry& e : TgrobalsForm::gateEntries()) {
        if (t.scalar(QStringLiteral("select count(*) from %1").arg(e.table)).toInt() > 0)
            continue;
        // Only the first column is filled, so it must accept the text 'x' and the others must do
        // with their defaults. first() needs a table with at least one column.
        const QString column = t.db().columns(e.table).first().name;
        if (!t.exec(QStringLiteral("insert into %1 (%2) values ('x')").arg(e.table, column)))
            return false;
    }
    return true;
}

// Asking for both a ctype and an older file gives a reason on either engine, since each is
// possible only on the other's opposite.
QString notMadeHere(const QString& ctype, bool olderFile)
{
    if (!ctype.isEmpty() && TestDb::backend() != plat::Backend::Postgres)
        return QStringLiteral("the server's character classes");
    if (olderFile && TestDb::backend() != plat::Backend::Sqlite)
        return QStringLiteral("a file of the embedded database");
    return {};
}

bool asOlderSqliteFile(TestDb& t, bool older, QString* error)
{
    if (!older)
        return true;
    if (!plat::foldNocaseAsciiOnly(t.db().handle(), error))
        return false;
    // The order matters: REINDEX rebuilds the text indexes under the comparison just installed,
    // without which their order would not match it, and only then do the two names count as
    // different for the insert.
    const bool made = t.exec(QStringLiteral("REINDEX NOCASE")) && t.exec(QStringLiteral("PRAGMA user_version = 0")) &&
                      t.exec(QStringLiteral("insert into empowers (name, menu2, empowers) values ('Ö', 'm', 'e'), ('ö', 'm', 'e')"));
    if (!made) {
        *error = t.db().lastError();
        return false;
    }
    // The comparison set above belongs to the old connection alone; reconnecting makes the program
    // open the file by its own rules.
    t.dm().disconnect();
    if (!t.dm().connect(error))
        return false;
    // A version other than 0 means that opening the file brought it up to date, and the case would
    // no longer be testing an older file.
    if (t.scalar(QStringLiteral("PRAGMA user_version")).toInt() != 0) {
        *error = QStringLiteral("the file's indexes were rebuilt");
        return false;
    }
    return true;
}
