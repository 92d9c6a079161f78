// Where the data module connects: ip.txt and db.ini, and its delete
// confirmations.
#include "core/datamodel1.h"
#include "platform/workdir.h"
#include "file_modes.h"
#include "testdb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QtTest>

namespace {
// Writes the bytes exactly as given: without the Text flag, line ends such as "\r\n" reach the
// disk unchanged. An existing file is replaced. QVERIFY records a failed open and returns from
// this helper alone, so the calling test runs on.
void writeRaw(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}
}  // namespace

// Tests the data module from its connection files to its delete questions. The connection tests
// make a temporary working folder, put ip.txt and db.ini there and then either ask for the
// settings through ADOConnection1BeforeConnect or really connect. plat::setWorkDir is shared by
// the whole program, so it has to be called before the files are written and before the module
// looks for them. The delete tests need no connection: scripted dialogs answer the questions and
// record what was shown.
class TestDatamodel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first line of ip.txt decides. No file, no text or a lone dot, with or without blanks,
    // means the embedded database; other text is a host with an optional port, 5432 when none is
    // given.
    void ipFileChoosesTheServer_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("missing") << false << QByteArray() << true << QString() << 0;
        QTest::newRow("empty file") << true << QByteArray() << true << QString() << 0;
        QTest::newRow("empty line") << true << QByteArray("\r\n") << true << QString() << 0;
        QTest::newRow("dot crlf") << true << QByteArray(".\r\n") << true << QString() << 0;
        QTest::newRow("dot blanks") << true << QByteArray(" . \n") << true << QString() << 0;
        QTest::newRow("host") << true << QByteArray("db-server\r\n") << false << QStringLiteral("db-server") << 5432;
        QTest::newRow("host port") << true << QByteArray("10.1.2.3:6543\nsecond line\n") << false << QStringLiteral("10.1.2.3") << 6543;
        QTest::newRow("trailing blank") << true << QByteArray("db-server \n") << false << QStringLiteral("db-server") << 5432;
    }
    // Asks for the settings without opening a connection, so the hosts in the rows need not exist.
    void ipFileChoosesTheServer()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        QFETCH(bool, embedded);
        QFETCH(QString, host);
        QFETCH(int, port);
        QTemporaryDir dir;
        plat::setWorkDir(dir.path());
        const QString ip = plat::workFile(QStringLiteral("ip.txt"));
        if (exists)
            writeRaw(ip, content);
        Tdm1 dm;
        plat::ConnectionSettings s;
        QString error;
        QVERIFY2(dm.ADOConnection1BeforeConnect(&s, &error), qPrintable(error));
        if (embedded) {
            // Compared as int so that a mismatch prints as two numbers.
            QCOMPARE(int(s.backend), int(plat::Backend::Sqlite));
            QCOMPARE(s.sqliteFile, plat::workFile(QStringLiteral("dunov.db")));
        } else {
            QCOMPARE(int(s.backend), int(plat::Backend::Postgres));
            QCOMPARE(s.host, host);
            QCOMPARE(s.port, port);
            // No db.ini was written by the test, so this is the name used when nothing else is
            // configured.
            QCOMPARE(s.database, QStringLiteral("dunov"));
            // db.ini was made beside ip.txt, for its owner only.
            const QString ini = plat::workFile(QStringLiteral("db.ini"));
            QVERIFY(QFile::exists(ini));
            // The mask keeps the read and write bits of group and others, and the result must be
            // empty. The owner's own bits are not looked at.
            QCOMPARE(QFile::permissions(ini) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                                QFileDevice::WriteOther),
                     QFileDevice::Permissions());
        }
        // A missing ip.txt is created with a single dot, so the choice of the embedded database
        // stands in the file from then on.
        if (!exists) {
            QStringList lines;
            QVERIFY(plat::readLines(ip, &lines));
            QCOMPARE(lines, QStringList{QStringLiteral(".")});
        }
    }

    // The keys of the [server] section must arrive in the settings unchanged. dunov_temp differs
    // from the usual dunov, so a database name that ignored the file would show.
    void dbIniGivesTheLogin()
    {
        QTemporaryDir dir;
        plat::setWorkDir(dir.path());
        writeRaw(plat::workFile(QStringLiteral("ip.txt")), "server\n");
        writeRaw(plat::workFile(QStringLiteral("db.ini")),
                 "[server]\nuser=clerk\npassword=s3cret\ndatabase=dunov_temp\nworkstation=desk-2\n");
        Tdm1 dm;
        plat::ConnectionSettings s;
        QString error;
        QVERIFY(dm.ADOConnection1BeforeConnect(&s, &error));
        QCOMPARE(s.user, QStringLiteral("clerk"));
        QCOMPARE(s.password, QStringLiteral("s3cret"));
        QCOMPARE(s.database, QStringLiteral("dunov_temp"));
        QCOMPARE(s.workstation, QStringLiteral("desk-2"));
    }

    // Uses one data module for all three connects. If it kept the settings of the first one, the
    // second would succeed in spite of the changed ip.txt.
    void ipFileIsReadAtEveryConnect()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        QVERIFY(t.dm().connected());
        t.dm().disconnect();
        // Point the workstation at a server that is not there.
        QVERIFY(plat::writeLines(plat::workFile(QStringLiteral("ip.txt")), {QStringLiteral("127.0.0.1:1")}));
        QString error;
        // Nothing is expected to listen on port 1 of this machine, so the attempt fails, and the
        // module must then report itself as not connected.
        QVERIFY(!t.dm().connect(&error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!t.dm().connected());
        // And back again.
        t.writeConnectionFiles();
        // The same object connects again once the files are restored, so a failed attempt must
        // leave nothing behind that blocks the next.
        QVERIFY2(t.dm().connect(&error), qPrintable(error));
        QVERIFY(t.dm().connected());
    }

    void unreachableServerIsAClearFailureWithoutHanging()
    {
        QTemporaryDir dir;
        plat::setWorkDir(dir.path());
        // A non-routable address: the connect timeout ends the attempt.
        writeRaw(plat::workFile(QStringLiteral("ip.txt")), "10.255.255.1\r\n");
        writeRaw(plat::workFile(QStringLiteral("db.ini")), "[server]\nuser=x\nconnect_timeout=2\n");
        Tdm1 dm;
        QString error;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!dm.connect(&error));
        QVERIFY(!error.isEmpty());
        // The limit is far above the 2 seconds set in db.ini, which leaves room for a slow
        // machine. Without that setting the wait would depend on the system's own network timeout.
        QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
    }

    // An ip.txt that exists but cannot be read must not pass for a missing one, which would
    // quietly choose the embedded database. The message has to name the file.
    void unreadableIpFileStopsTheConnect()
    {
        QTemporaryDir dir;
        plat::setWorkDir(dir.path());
        // A folder in place of the file cannot be read as one.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ip.txt")));
        Tdm1 dm;
        QString error;
        QVERIFY(!dm.connect(&error));
        QVERIFY(error.contains(QStringLiteral("ip.txt")));
    }

    // The database, its -wal and db.ini hold the business and the logins:
    // owner-only from the first start under the usual umask 022, and an
    // older one that others could read is tightened at the next connect.
    void theDatabaseAndItsLoginAreTheOwnersOnly_data()
    {
        QTest::addColumn<QString>("server");  // ip.txt; empty: the embedded database
        QTest::addColumn<int>("before");      // the mode of existing files, 0: none exist
        QTest::newRow("first start, embedded") << QString() << 0;
        QTest::newRow("first start, server") << QStringLiteral("127.0.0.1:1") << 0;
        QTest::newRow("0644 files, embedded") << QString() << 0644;
        QTest::newRow("0644 db.ini, server") << QStringLiteral("127.0.0.1:1") << 0644;
        QTest::newRow("0666 files, embedded") << QString() << 0666;
    }
    void theDatabaseAndItsLoginAreTheOwnersOnly()
    {
        QFETCH(QString, server);
        QFETCH(int, before);
        // Under umask 022 a file created with the common mode 0666 ends up as 0644. A result of
        // 0600 therefore has to come from the program and not from the tester's own umask.
        UmaskScope usual(022);
        QTemporaryDir dir;
        plat::setWorkDir(dir.path());
        const QString db = plat::workFile(QStringLiteral("dunov.db"));
        const QString ini = plat::workFile(QStringLiteral("db.ini"));
        if (!server.isEmpty())
            QVERIFY(plat::writeLines(plat::workFile(QStringLiteral("ip.txt")), {server}));
        // A database of an older version, still open in another copy of the
        // program (so its -wal and -shm are there too).
        Tdm1 older(QStringLiteral("older"));
        if (before) {
            writeRaw(ini, "[server]\nuser=dunov\npassword=s3cret\nconnect_timeout=1\n");
            // chmod is not subject to the umask, so 0666 is set in full here, which creating the
            // file under 022 could not do.
            QVERIFY(::chmod(QFile::encodeName(ini).constData(), mode_t(before)) == 0);
            if (server.isEmpty()) {
                QString error;
                QVERIFY2(older.connect(&error), qPrintable(error));
                // The write makes SQLite create the -wal and -shm files, which the chmod loop
                // needs to find. The connection stays open because SQLite removes both when the
                // last one closes.
                QVERIFY(older.ADOConnection1.exec(QStringLiteral("create table t (a int)")));
                for (const QString& f : {db, db + QStringLiteral("-wal"), db + QStringLiteral("-shm")})
                    QVERIFY2(::chmod(QFile::encodeName(f).constData(), mode_t(before)) == 0, qPrintable(f));
            }
        }
        Tdm1 dm;
        QString error;
        // The result is kept instead of verified at once, since the server rows expect a failure
        // and check the file modes after it.
        const bool connected = dm.connect(&error);
        if (server.isEmpty()) {
            QVERIFY2(connected, qPrintable(error));
            // In the rows with existing files the older copy has already made this table. The
            // insert ensures that this connection writes too, so -wal and -shm exist on a first
            // start as well.
            QVERIFY(dm.ADOConnection1.exec(QStringLiteral("create table if not exists t (a int)")));
            QVERIFY(dm.ADOConnection1.exec(QStringLiteral("insert into t values (1)")));
            QCOMPARE(modeOf(db), 0600);
            QCOMPARE(modeOf(db + QStringLiteral("-wal")), 0600);
            QCOMPARE(modeOf(db + QStringLiteral("-shm")), 0600);
        } else {
            QVERIFY(!connected);  // nobody listens there
            // A failed server connect must not fall back to creating an embedded database.
            QCOMPARE(modeOf(db), -1);
        }
        // The condition groups as (before or server) ? 0600 : -1. Only the first row, an embedded
        // first start, expects no db.ini; the other four expect 0600, even where the server could
        // not be reached.
        QCOMPARE(modeOf(ini), before || !server.isEmpty() ? 0600 : -1);
    }

    void deleteConfirmations_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("asks");
        // UNITS beside units shows that the table name is matched without regard to case.
        for (const char* t : {"rmb", "base", "sfk", "base1", "ck", "units", "UNITS"})
            QTest::newRow(t) << QString::fromLatin1(t) << true;
        for (const char* t : {"color", "region", "department", "wzdm"})
            QTest::newRow(t) << QString::fromLatin1(t) << false;
    }
    void deleteConfirmations()
    {
        QFETCH(QString, table);
        QFETCH(bool, asks);
        Tdm1 dm;
        plat::ScriptedDialogs d;
        // Declared after d, so it is destroyed first and the scripted dialogs outlive their use.
        plat::DialogsScope scope(&d);
        if (asks) {
            // Each expectation is queued before the call that asks. Cancel must make beforeDelete
            // return false, and Ok must make it return true.
            d.expect(QStringLiteral("确定要删除吗?"), plat::Cancel, QStringLiteral("操作提示"));
            QVERIFY(!dm.beforeDelete(table));
            d.expect(QStringLiteral("确定要删除吗?"), plat::Ok, QStringLiteral("操作提示"));
            QVERIFY(dm.beforeDelete(table));
        } else {
            QVERIFY(dm.beforeDelete(table));
        }
        QVERIFY2(d.allMet(), qPrintable(d.problems().join(u'\n')));
        // For the tables that do not ask, the 0 proves that no question appeared at all.
        QCOMPARE(d.shown().size(), asks ? 2 : 0);
    }

    // Each named handler must ask and pass the refusal on. One that returned false without asking
    // would leave an expectation unmet, which allMet reports.
    void namedDeleteHandlersAsk()
    {
        Tdm1 dm;
        plat::ScriptedDialogs d;
        plat::DialogsScope scope(&d);
        // The count must equal the number of handlers called below.
        for (int i = 0; i < 6; ++i)
            d.expect(QStringLiteral("确定要删除吗?"), plat::Cancel, QStringLiteral("操作提示"));
        QVERIFY(!dm.rmbADOTableBeforeDelete());
        QVERIFY(!dm.baseADOTableBeforeDelete());
        QVERIFY(!dm.sfkADOTableBeforeDelete());
        QVERIFY(!dm.base1ADOTableBeforeDelete());
        QVERIFY(!dm.ckADOTableBeforeDelete());
        QVERIFY(!dm.unitsADOTableBeforeDelete());
        QVERIFY(d.allMet());
    }
};

// Runs on QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDatamodel)
#include "tst_datamodel.moc"
