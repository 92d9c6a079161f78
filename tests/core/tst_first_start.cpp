// Workstations starting together on one empty database: one makes the
// tables while the others wait, then every one finds them made and logs in.
// A start whose tables cannot be made names what failed, not the address.
#include "core/database.h"
#include "core/login.h"
#include "core/messages.h"
#include "core/schema.h"
#include "platform/workdir.h"
#include "testdb.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>
#include <memory>

namespace {

const char* const kWorkstationDir = "JXC_TEST_WORKSTATION_DIR";

// One workstation started by the test in its own process: once the working
// folder holds the file "go", the program's start and the superuser's login.
int runWorkstation(const QString& dir)
{
    plat::setWorkDir(dir);
    QDeadlineTimer wait(std::chrono::seconds(120));
    while (!QFile::exists(dir + QStringLiteral("/go"))) {
        if (wait.hasExpired())
            return 3;
        QThread::msleep(5);
    }
    plat::ConsoleDialogs dialogs;
    plat::DialogsScope scope(&dialogs);
    Tdm1 dm(QStringLiteral("workstation"));
    TgrobalsForm g(dm);
    QTextStream err(stderr);
    const DatabaseStart s = login::startup(dm, g);
    if (!s.ok()) {
        err << s.message() << Qt::endl;
        return 1;
    }
    login::Session session;
    if (session.ok1(g, QStringLiteral("系统默认"), msg::superUser(), QString()) != login::Outcome::Success) {
        err << "login refused: " << session.error() << Qt::endl;
        return 2;
    }
    return 0;
}

// A role of the test server that may log in but not make anything; dropped
// with the object.
struct PlainRole {
    QString name;
    QString password = QStringLiteral("pw");
    PgServer server;
    std::unique_ptr<plat::Db> admin;
    bool make(QString* error)
    {
        if (!PgServer::load(&server, error))
            return false;
        admin = std::make_unique<plat::Db>(QStringLiteral("roleadmin"));
        if (!admin->open(server.settings(QStringLiteral("postgres")))) {
            *error = admin->lastError();
            return false;
        }
        name = QStringLiteral("jxc_plain_%1").arg(QRandomGenerator::global()->bounded(100000000));
        if (!admin->exec(QStringLiteral("create role %1 login password '%2'").arg(name, password))) {
            *error = admin->lastError();
            return false;
        }
        return true;
    }
    ~PlainRole()
    {
        if (admin && !name.isEmpty())
            admin->exec(QStringLiteral("drop role if exists %1").arg(name));
    }
};

}  // namespace

class TestFirstStart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void workstationsStartingTogetherTakeTurns()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        t.dm().disconnect();
        QList<std::shared_ptr<QProcess>> workstations;
        for (int i = 0; i < 3; ++i) {
            auto p = std::make_shared<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kWorkstationDir), t.dir());
            p->setProcessEnvironment(env);
            p->start(QCoreApplication::applicationFilePath(), {});
            QVERIFY2(p->waitForStarted(30000), qPrintable(p->errorString()));
            workstations << p;
        }
        // All at once.
        QVERIFY(plat::writeLines(t.dir() + QStringLiteral("/go"), {QString()}));
        QStringList failures;
        for (const auto& p : workstations) {
            if (!p->waitForFinished(240000))
                failures << QStringLiteral("still running");
            else if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
                failures << QStringLiteral("exit %1: %2").arg(p->exitCode()).arg(QString::fromUtf8(p->readAllStandardError()));
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        QVERIFY(t.dm().connect());
        for (const schema::Table& table : schema::tables())
            QVERIFY2(t.db().tableExists(table.name), qPrintable(table.name));
        // One settings row, whoever made it.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from userunit")).toInt(), 1);
        // Seed rows were written once.
        for (const schema::Table& table : schema::tables())
            if (!table.seedRows.isEmpty())
                QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1").arg(table.name)).toInt(), int(table.seedRows.size()));
    }

    void aStartWhoseTablesCannotBeMadeSaysWhatFailed_data()
    {
        QTest::addColumn<bool>("plainRole");  // a login without the right to make tables (server only)
        QTest::addColumn<QString>("system");  // a piece of the system's text
        QTest::newRow("a table's name taken by another object") << false << QStringLiteral("units");
        QTest::newRow("a login that may not make tables") << true << QStringLiteral("permission denied");
    }
    void aStartWhoseTablesCannotBeMadeSaysWhatFailed()
    {
        QFETCH(bool, plainRole);
        QFETCH(QString, system);
        TestDb t(false);
        TESTDB_VERIFY(t);
        PlainRole role;
        if (plainRole) {
            if (TestDb::backend() != plat::Backend::Postgres)
                QSKIP("logins are the server's");
            QString error;
            QVERIFY2(role.make(&error), qPrintable(error));
            // The database's own schema admits no one else's tables.
            QVERIFY(t.exec(QStringLiteral("revoke create on schema public from public")));
            QVERIFY(plat::writeLines(plat::workFile(QStringLiteral("db.ini")),
                                     {QStringLiteral("[server]"), QStringLiteral("user=") + role.name,
                                      QStringLiteral("password=") + role.password,
                                      QStringLiteral("database=") + t.db().settings().database, QStringLiteral("workstation=test"),
                                      QStringLiteral("connect_timeout=5")}));
        } else if (TestDb::backend() == plat::Backend::Postgres) {
            QVERIFY(t.exec(QStringLiteral("create sequence units")));
        } else {
            QVERIFY(t.exec(QStringLiteral("create table zz (x)")));
            QVERIFY(t.exec(QStringLiteral("create index units on zz (x)")));
        }
        t.dm().disconnect();
        Tdm1 dm(QStringLiteral("workstation"));
        TgrobalsForm g(dm);
        const DatabaseStart s = login::startup(dm, g);
        QVERIFY(s.connected);
        QVERIFY(!s.ok());
        QVERIFY2(s.message().startsWith(QStringLiteral("建立数据表失败:\n")), qPrintable(s.message()));
        QVERIFY2(s.message().contains(system, Qt::CaseInsensitive), qPrintable(s.message()));
        // Nothing half made: the tables come all or none.
        QVERIFY(t.dm().connect());
        QVERIFY(!t.db().tableExists(QStringLiteral("wzdm")));
        // The next start of a workstation that may make them goes through.
        if (!plainRole) {
            QVERIFY(t.exec(TestDb::backend() == plat::Backend::Postgres ? QStringLiteral("drop sequence units")
                                                                         : QStringLiteral("drop index units")));
            dm.disconnect();
            const DatabaseStart again = login::startup(dm, g);
            QVERIFY2(again.ok(), qPrintable(again.message()));
        }
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = qEnvironmentVariable(kWorkstationDir);
    if (!dir.isEmpty())
        return runWorkstation(dir);
    TestFirstStart test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_first_start.moc"
