// Waiting on other workstations, on both engines: a statement waits for a
// lock another connection holds only so long, and the failure is known as
// such; a writing transaction of the main thread shows the program busy from
// its start to its end.  On the server, a session that ends under the
// program is named lost and made again when the operator goes on (the next
// turn of the event loop), never inside the transaction it took with it, and
// nothing of that transaction is stored.
#include "platform/dialogs.h"
#include "platform/sessions.h"
#include "platform/sqldb.h"
#include "testdb.h"
#include "waits.h"

#include <QtTest>
#include <thread>

namespace {

constexpr int kShortWaitMs = 300;

// The test's connection opened anew with a short wait for locks.
bool openWithShortWaits(TestDb& t)
{
    plat::ConnectionSettings s = t.db().settings();
    s.lockWaitMs = kShortWaitMs;
    return t.db().open(s);
}

bool makeTable(TestDb& t)
{
    plat::Db& db = t.db();
    return db.exec(QStringLiteral("create table w (k %1 primary key, n %2)").arg(db.textType(), db.numberType())) &&
           db.exec(QStringLiteral("insert into w (k, n) values ('held', 1)"));
}

// A save as the program writes one: a transaction, the table's turn, a change.
bool save(plat::Db& db, const QString& sql)
{
    plat::Transaction tx(db);
    return tx.ok() && plat::takeTurns(db, QStringLiteral("w")) && db.exec(sql) && tx.commit();
}

}  // namespace

class TestDbWaits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Another connection holds what the save needs: the save gives up after
    // the wait, knows why, stores nothing, and goes through once the other
    // has finished.
    void aHeldLockEndsTheWait_data()
    {
        QTest::addColumn<QString>("held");
        QTest::newRow("the row, for update") << "row";
        QTest::newRow("the row, changed") << "changed";
        QTest::newRow("the table's turn") << "turn";
    }
    void aHeldLockEndsTheWait()
    {
        QFETCH(QString, held);
        TestDb t(false);
        TESTDB_VERIFY(t);
        const bool pg = TestDb::backend() == plat::Backend::Postgres;
        if (!pg && held != u"changed")
            QSKIP("SQLite: a writing transaction holds the whole file");
        QVERIFY(openWithShortWaits(t));
        QVERIFY(makeTable(t));
        auto other = t.secondConnection();
        QVERIFY(other);
        QVERIFY(other->begin());
        if (held == u"row")
            QVERIFY(other->exec(QStringLiteral("select n from w where k = 'held' for update")));
        else if (held == u"changed")
            QVERIFY(other->exec(QStringLiteral("update w set n = 5 where k = 'held'")));
        else
            QVERIFY(plat::takeTurns(*other, QStringLiteral("w")));

        const QString change = QStringLiteral("update w set n = n + 1 where k = 'held'");
        QVERIFY(!save(t.db(), change));
        QVERIFY2(t.db().lockTimedOut(), qPrintable(t.db().lastErrorCode() + u' ' + t.db().lastError()));
        QVERIFY(!t.db().inTransaction());
        QVERIFY(other->rollback());
        QCOMPARE(t.scalar(QStringLiteral("select n from w where k = 'held'")).toDouble(), 1.0);
        // The other has gone: the same save goes through.
        QVERIFY2(save(t.db(), change), qPrintable(t.db().lastError()));
        QCOMPARE(t.scalar(QStringLiteral("select n from w where k = 'held'")).toDouble(), 2.0);
    }

    // Failures of other kinds are not taken for a lock wait.
    void otherFailuresAreNoLockWait_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("a key taken") << "insert into w (k, n) values ('held', 2)";
        QTest::newRow("no such table") << "update nowhere set n = 1";
    }
    void otherFailuresAreNoLockWait()
    {
        QFETCH(QString, sql);
        TestDb t(false);
        TESTDB_VERIFY(t);
        QVERIFY(makeTable(t));
        QVERIFY(!save(t.db(), sql));
        QVERIFY(!t.db().lockTimedOut());
    }

    // A writing transaction of the main thread shows the program busy from
    // before its start (SQLite may wait there) to its end, committed, rolled
    // back or refused; nested ones and a worker thread's add nothing.
    void writingTransactionsShowBusy()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        QVERIFY(openWithShortWaits(t));
        QVERIFY(makeTable(t));
        plat::ScriptedDialogs& d = t.dialogs();
        d.reset();
        {
            plat::Transaction tx(t.db());
            QVERIFY(tx.ok());
            QCOMPARE(d.busyTold(), QList<bool>{true});
            QVERIFY(plat::isBusy());
            QVERIFY(tx.commit());
        }
        QCOMPARE(d.busyTold(), (QList<bool>{true, false}));
        QVERIFY(!plat::isBusy());
        d.reset();
        {
            plat::Transaction outer(t.db());
            QVERIFY(outer.ok());
            std::thread worker([&] {
                plat::Db own(QStringLiteral("worker"));
                if (own.open(t.db().settings()) && own.begin())
                    own.rollback();
            });
            worker.join();
            outer.rollback();
        }
        QCOMPARE(d.busyTold(), (QList<bool>{true, false}));
        // Refused at its start by another writer (SQLite) or ended by the
        // lock it waited for (server): busy until it is over.
        std::atomic<int> holding{0};
        std::thread holder([&] {
            plat::Db own(QStringLiteral("holder"));
            holding = own.open(t.db().settings()) && own.begin() && own.exec(QStringLiteral("update w set n = 7 where k = 'held'")) ? 1 : -1;
            while (holding == 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            own.rollback();
        });
        QTRY_VERIFY_WITH_TIMEOUT(holding != 0, testwait::limitMs());
        QCOMPARE(holding.load(), 1);
        d.reset();
        QVERIFY(!save(t.db(), QStringLiteral("update w set n = 8 where k = 'held'")));
        QVERIFY(t.db().lockTimedOut());
        QCOMPARE(d.busyTold(), (QList<bool>{true, false}));
        QVERIFY(!plat::isBusy());
        holding = 2;
        holder.join();
    }

    // A session the server ended: the statement that finds it fails, and so
    // does every one until the operator goes on; then the connection is made
    // again, with the same workstation name.  A transaction it held was rolled
    // back; the connection refuses statements until its owner ends it.
    void aLostSessionIsMadeAgainWhenTheOperatorGoesOn_data()
    {
        QTest::addColumn<bool>("inTransaction");
        QTest::addColumn<bool>("serverRefusesAtFirst");
        QTest::newRow("idle") << false << false;
        QTest::newRow("in the middle of a save") << true << false;
        QTest::newRow("the server refusing a while") << false << true;
    }
    void aLostSessionIsMadeAgainWhenTheOperatorGoesOn()
    {
        QFETCH(bool, inTransaction);
        QFETCH(bool, serverRefusesAtFirst);
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("SQLite has no server to lose");
        TestDb t(false);
        TESTDB_VERIFY(t);
        QVERIFY(makeTable(t));
        plat::ConnectionSettings s = t.db().settings();
        s.workstation = QStringLiteral("WS-B");
        plat::Db ws(QStringLiteral("ws-b"));
        QVERIFY2(ws.open(s), qPrintable(ws.lastError()));
        const int pid = backendPid(ws);
        if (inTransaction) {
            QVERIFY(ws.begin());
            QVERIFY(ws.exec(QStringLiteral("insert into w (k, n) values ('half', 1)")));
        }
        QVERIFY(t.exec(QStringLiteral("select pg_terminate_backend(?::integer, 5000)"), {pid}));
        // The server lets nobody into the database for a while.
        PgServer server;
        QString error;
        QVERIFY2(PgServer::load(&server, &error), qPrintable(error));
        plat::Db admin(QStringLiteral("server-admin"));
        QVERIFY2(admin.open(server.settings(QStringLiteral("postgres"))), qPrintable(admin.lastError()));
        const QString allow = QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2").arg(s.database);
        if (serverRefusesAtFirst)
            QVERIFY(admin.exec(allow.arg(QStringLiteral("false"))));

        QVERIFY(!plat::connectionLost());
        QVERIFY(!ws.exec(QStringLiteral("insert into w (k, n) values ('found', 1)")));
        QCOMPARE(ws.sessionEnd(), plat::SessionEnd::Lost);
        QVERIFY(plat::connectionLost());
        QVERIFY(!ws.lockTimedOut());
        // Nothing is made again within the same turn.
        QVERIFY(!ws.exec(QStringLiteral("select 1")));
        QCOMPARE(ws.sessionEnd(), plat::SessionEnd::Lost);

        if (serverRefusesAtFirst) {
            QCoreApplication::processEvents();
            QVERIFY(!ws.exec(QStringLiteral("select 1")));
            QVERIFY(plat::connectionLost());
            QVERIFY(!ws.exec(QStringLiteral("select 1")));  // tried once a turn
            QVERIFY(admin.exec(allow.arg(QStringLiteral("true"))));
        }
        QCoreApplication::processEvents();  // the operator goes on
        if (inTransaction) {
            QVERIFY(!ws.exec(QStringLiteral("insert into w (k, n) values ('after', 1)")));
            QVERIFY(!ws.commit());
            QVERIFY(!ws.inTransaction());
        }
        QVERIFY2(ws.exec(QStringLiteral("insert into w (k, n) values ('next', 1)")), qPrintable(ws.lastError()));
        QCOMPARE(ws.sessionEnd(), plat::SessionEnd::None);
        QVERIFY(!plat::connectionLost());
        QVERIFY(backendPid(ws) != pid);
        QVariant name;
        QVERIFY(ws.scalar(QStringLiteral("select current_setting('application_name')"), {}, &name));
        QCOMPARE(name.toString(), QStringLiteral("WS-B"));
        QVariant wait;
        QVERIFY(ws.scalar(QStringLiteral("select current_setting('lock_timeout')"), {}, &wait));
        QCOMPARE(wait.toString(), QStringLiteral("%1s").arg(plat::kLockWaitMs / 1000));
        QCOMPARE(t.scalar(QStringLiteral("select string_agg(k, ',' order by k) from w")).toString(), QStringLiteral("held,next"));
    }
};

QTEST_GUILESS_MAIN(TestDbWaits)
#include "tst_db_waits.moc"
