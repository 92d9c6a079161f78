// A restore on the server while other workstations work: their sessions are
// ended before anything is copied or replaced and each learns it at its next
// statement; nothing they save meanwhile is acknowledged and then lost; a
// session the restoring user may not end refuses the restore; a workstation
// that connects during the restore waits and then works on the restored
// data; the first message a workstation reads after the restore names it;
// and the program goes back to its login.  SQLite serves one machine:
// there is no other workstation to end.
#include "../maint_snapshot.h"
#include "app/kinds/all_kinds.h"
#include "core/backup.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/ui/cchg_passw.h"
#include "core/ui/cmenu_sales.h"
#include "core/ui/csecu_sales.h"
#include "maintenance/backup_restore.h"
#include "masterdata/ui/cdepartment.h"
#include "platform/forms.h"
#include "platform/sessions.h"
#include "platform/workdir.h"
#include "window_events.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMutex>
#include <QProcess>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>
#include <atomic>

#define SKIP_ON_SQLITE()                                                              \
    do {                                                                              \
        if (TestDb::backend() != plat::Backend::Postgres)                             \
            QSKIP("SQLite serves one machine: no other workstation shares it");       \
    } while (false)

namespace {

QAtomicInt g_names;


// What the connections told the program about their ended sessions.
class Told {
public:
    Told()
    {
        m_previous = plat::setSessionEndHandler([this](plat::Db& db, plat::SessionEnd why) {
            QMutexLocker lock(&m_mutex);
            m_ends << qMakePair(&db, why);
        });
    }
    ~Told() { plat::setSessionEndHandler(std::move(m_previous)); }
    // How often `db` was told to have ended for `why`.
    int times(const plat::Db* db, plat::SessionEnd why)
    {
        QMutexLocker lock(&m_mutex);
        int n = 0;
        for (const auto& e : m_ends)
            n += e.first == db && e.second == why;
        return n;
    }
    int all()
    {
        QMutexLocker lock(&m_mutex);
        return int(m_ends.size());
    }

private:
    QMutex m_mutex;
    QList<QPair<plat::Db*, plat::SessionEnd>> m_ends;
    plat::SessionEndHandler m_previous;
};

// Another workstation of the program on the test's database.
std::unique_ptr<plat::Db> workstation(TestDb& t, const QString& name, const QString& user = {}, const QString& password = {})
{
    plat::ConnectionSettings s = t.db().settings();
    s.workstation = name;
    if (!user.isEmpty()) {
        s.user = user;
        s.password = password;
    }
    auto db = std::make_unique<plat::Db>(QStringLiteral("ws%1").arg(++g_names));
    if (!db->open(s)) {
        qWarning().noquote() << "workstation" << name << "cannot connect:" << db->lastError();
        return nullptr;
    }
    return db;
}

// A backup of the database filled with rows, and work done after it.
struct Restorable {
    QString file;
    mtest::Snapshot atBackup;
};

bool prepare(TestDb& t, Restorable* r, QString* error)
{
    t.g().setOperator(msg::superUser());
    if (!mtest::fillEveryTable(t.db(), QStringLiteral("a"), error))
        return false;
    r->atBackup = mtest::snapshot(t.db());
    r->file = t.dir() + QStringLiteral("/copy");
    return backup::writeCopy(t.dm(), r->file, error) && mtest::fillEveryTable(t.db(), QStringLiteral("b"), error);
}

bool restore(TestDb& t, const QString& file, QString* safety, QString* error)
{
    backup_restore::FileCheck check;
    if (!backup_restore::checkFile(t.db(), file, &check)) {
        *error = check.reason;
        return false;
    }
    return backup_restore::restoreLive(t.g(), file, check, t.dir() + QStringLiteral("/safety"), safety, error);
}

// The rows of the given tables in a PostgreSQL backup file, per table.
QMap<QString, QStringList> rowsInBackup(const QString& file, const QStringList& tables)
{
    QStringList args{QStringLiteral("--data-only"), QStringLiteral("--file=-")};
    for (const QString& t : tables)
        args << QStringLiteral("--table=") + t;
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pg_restore")), args << file);
    QMap<QString, QStringList> out;
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return out;
    QString table;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(QStringLiteral("COPY "))) {
            table = line.section(u' ', 1, 1).section(u'.', -1);
        } else if (line == u"\\.") {
            table.clear();
        } else if (!table.isEmpty()) {
            out[table] << line;
        }
    }
    return out;
}

QSet<QString> savedBy(const QStringList& rows, const QString& prefix)
{
    QSet<QString> out;
    for (const QString& r : rows)
        if (r.startsWith(prefix))
            out.insert(r);
    return out;
}

// Another workstation saving, one save after another, each a row in units
// and one in region in one transaction; it stops once the saves have failed
// for a while.
struct Saver {
    plat::ConnectionSettings settings;
    std::atomic<bool> stop{false};
    QMutex mutex;
    QStringList acknowledged;
    QString firstFailure;
    int acknowledgedAfterFailure = 0;
    plat::SessionEnd end = plat::SessionEnd::None;
    plat::Db* db = nullptr;

    void run()
    {
        plat::Db conn(QStringLiteral("saver%1").arg(++g_names));
        if (!conn.open(settings)) {
            QMutexLocker lock(&mutex);
            firstFailure = conn.lastError();
            return;
        }
        {
            QMutexLocker lock(&mutex);
            db = &conn;
        }
        int failures = 0;
        for (int n = 1; !stop && failures < 20; ++n) {
            const QString row = QStringLiteral("w-%1").arg(n);
            plat::Transaction tx(conn);
            const bool ok = tx.ok() && conn.exec(QStringLiteral("insert into units (units) values (?)"), {row}) &&
                            conn.exec(QStringLiteral("insert into region (region) values (?)"), {row}) && tx.commit();
            QMutexLocker lock(&mutex);
            if (ok) {
                acknowledged << row;
                acknowledgedAfterFailure += failures > 0;
            } else if (failures++ == 0) {
                firstFailure = conn.lastError();
            }
        }
        QMutexLocker lock(&mutex);
        end = conn.sessionEnd();
        db = nullptr;
    }
    qsizetype saved()
    {
        QMutexLocker lock(&mutex);
        return acknowledged.size();
    }
};

// Calls `act` once `ready` holds, looking every few milliseconds for at
// most testwait::limitMs() (in whatever event loop runs then), as long as
// `context` lives.
void whenReady(QObject* context, std::function<bool()> ready, std::function<void()> act)
{
    const QDeadlineTimer until(testwait::limitMs());
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=] {
        if (!ready()) {
            if (!until.hasExpired())
                QTimer::singleShot(20, context, *poll);
            return;
        }
        act();
    };
    QTimer::singleShot(0, context, *poll);
}

// The text of the message box on top.
QString boxText()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box ? box->text() : QString();
}

// A role of the throw-away server for one test, dropped with it.
struct Role {
    TestDb& t;
    QString name;
    QString password = QStringLiteral("pw-%1").arg(QCoreApplication::applicationPid());
    Role(TestDb& test, const QString& options) : t(test)
    {
        name = QStringLiteral("jxc_role_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_names);
        t.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' %3").arg(name, password, options));
    }
    ~Role()
    {
        t.exec(QStringLiteral("select pg_terminate_backend(pid, 5000) from pg_stat_activity where usename = ?"), {name});
        t.exec(QStringLiteral("DROP OWNED BY %1").arg(name));
        t.exec(QStringLiteral("DROP ROLE %1").arg(name));
    }
};

// Another workstation, on a thread of its own: it holds the department
// table's turn (the lock every save of a department waits for) until the
// workstation `waiter` waits for it, then restores `file` while still
// holding it, so that the waiting save is ended by the restore.
struct LockingRestorer {
    plat::ConnectionSettings settings;
    QString file;
    QString folder;
    int waiter = 0;
    std::atomic<bool> holding{false};
    std::atomic<bool> done{false};
    QString error;

    void run()
    {
        {
            Tdm1 dm(QStringLiteral("restorer%1").arg(++g_names));
            TgrobalsForm g(dm);
            plat::Db& db = dm.ADOConnection1;
            plat::ConnectionSettings s = settings;
            s.workstation = QStringLiteral("restorer");
            QVariant waiting;
            if (!db.open(s) || !db.exec(QStringLiteral("select pg_advisory_lock(hashtext(?))"), {QStringLiteral("department")})) {
                error = db.lastError();
            } else {
                holding = true;
                for (int i = 0; i < 1000 && !waiting.toBool(); ++i) {
                    QThread::msleep(10);
                    if (!db.scalar(QStringLiteral("select exists (select 1 from pg_locks where pid = ? and not granted)"), {waiter},
                                   &waiting)) {
                        error = db.lastError();
                        break;
                    }
                }
                if (error.isEmpty() && !waiting.toBool())
                    error = QStringLiteral("the save never waited");
                backup_restore::FileCheck check;
                QString safety;
                if (error.isEmpty() && !backup_restore::checkFile(db, file, &check))
                    error = check.reason;
                if (error.isEmpty())
                    backup_restore::restoreLive(g, file, check, folder + QStringLiteral("/safety"), &safety, &error);
                db.exec(QStringLiteral("select pg_advisory_unlock_all()"));
            }
        }
        done = true;
    }
};

}  // namespace

// The child of the late-connector test: a workstation that starts while
// another one restores, then saves a row.
int lateWorkstation()
{
    plat::setWorkDir(qEnvironmentVariable("JXC_LATE_DIR"));
    Tdm1 dm;
    QString error;
    if (!dm.connect(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    if (!dm.ADOConnection1.exec(QStringLiteral("insert into units (units) values (?)"), {QStringLiteral("late")})) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.ADOConnection1.lastError()));
        return 3;
    }
    return 0;
}

class TestRestoreSessions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerAllKinds(); }
    // The cases of the first words a session ended is told, and of the
    // sessions the restore cannot end, run beside the others.
    void init()
    {
        static const QHash<QString, QString> parts = {{QStringLiteral("sessionEndsAreToldApart"), QStringLiteral("told")},
                                                      {QStringLiteral("sessionsThatCannotBeEnded"), QStringLiteral("told")},
                                                      {QStringLiteral("firstMessageNamesTheRestore"), QStringLiteral("told")},
                                                      {QStringLiteral("restoredSessionGoesBackToTheLogin"), QStringLiteral("told")}};
        if (runningInAnotherPart(parts))
            QSKIP("run in another part");
    }
    void cleanup() { backup_restore::setPointHook(nullptr); }

    // Workstations idle or in the middle of a save when the restore starts:
    // their sessions end (an unfinished save with them), the restoring
    // workstation stays connected, and each of the others is told once, at
    // its next statement, which fails like every one after it.
    void restoreEndsTheOtherWorkstations_data()
    {
        QTest::addColumn<int>("idle");
        QTest::addColumn<bool>("saving");  // one more with a save begun and not committed
        QTest::newRow("one idle") << 1 << false;
        QTest::newRow("one in the middle of a save") << 0 << true;
        QTest::newRow("three, one saving") << 2 << true;
    }

    void restoreEndsTheOtherWorkstations()
    {
        QFETCH(int, idle);
        QFETCH(bool, saving);
        SKIP_ON_SQLITE();
        TestDb t;
        TESTDB_VERIFY(t);
        Restorable r;
        QString error;
        QVERIFY2(prepare(t, &r, &error), qPrintable(error));
        std::vector<std::unique_ptr<plat::Db>> others;
        for (int i = 0; i < idle + int(saving); ++i) {
            others.push_back(workstation(t, QStringLiteral("WS-%1").arg(i + 1)));
            QVERIFY(others.back());
        }
        if (saving) {
            plat::Db& s = *others.back();
            QVERIFY(s.begin());
            QVERIFY(s.exec(QStringLiteral("insert into units (units) values ('unsaved')")));
        }
        const int restorer = backendPid(t.db());
        Told told;
        QString safety;
        QVERIFY2(restore(t, r.file, &safety, &error), qPrintable(error));
        QCOMPARE(backendPid(t.db()), restorer);
        const QString diff = mtest::difference(r.atBackup, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));

        for (auto& o : others) {
            for (int attempt = 0; attempt < 2; ++attempt) {
                QVERIFY(!o->exec(QStringLiteral("insert into units (units) values ('after')")));
                QVERIFY2(o->lastError().startsWith(plat::restoredText()), qPrintable(o->lastError()));
            }
            QCOMPARE(o->sessionEnd(), plat::SessionEnd::Restored);
            QVERIFY(!o->isOpen());
            QCOMPARE(told.times(o.get(), plat::SessionEnd::Restored), 1);
        }
        if (saving) {
            QVERIFY(!others.back()->commit());
        }
        QCOMPARE(told.all(), int(others.size()));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from units where units in ('after', 'unsaved')")).toInt(), 0);
    }

    // A workstation whose session a restore ended opens a short connection
    // to ask why (it holds the asking lock, "jxc", 3): a restore's later
    // rounds leave that connection be, so that the workstation learns of
    // the restore, not of a lost connection, and the restore is not refused
    // for it.
    void theAskingConnectionIsLeftBe()
    {
        SKIP_ON_SQLITE();
        TestDb t;
        TESTDB_VERIFY(t);
        Restorable r;
        QString error;
        QVERIFY2(prepare(t, &r, &error), qPrintable(error));
        const QString name = QStringLiteral("asking%1").arg(++g_names);
        {
            QSqlDatabase asking = plat::addPostgres(t.db().settings(), name);
            QVERIFY2(asking.open(), qPrintable(asking.lastError().text()));
            QSqlQuery q(asking);
            QVERIFY(q.exec(QStringLiteral("select pg_advisory_lock_shared(%1, 3)").arg(0x6a7863)));
            QString safety;
            QVERIFY2(restore(t, r.file, &safety, &error), qPrintable(error));
            QVERIFY2(q.exec(QStringLiteral("select 1")), qPrintable(q.lastError().text()));
            q.finish();
            asking.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    // A workstation saving without pause while the restore runs: every save
    // acknowledged to it is in the safety copy (made after its session had
    // ended), whole; it is told at the first save that fails, and none of
    // its saves after that is stored or acknowledged.
    void savesDuringTheRestoreAreNeverAcknowledgedAndLost()
    {
        SKIP_ON_SQLITE();
        TestDb t;
        TESTDB_VERIFY(t);
        Restorable r;
        QString error;
        QVERIFY2(prepare(t, &r, &error), qPrintable(error));
        Told told;
        Saver saver;
        saver.settings = t.db().settings();
        saver.settings.workstation = QStringLiteral("WS-SAVER");
        QThread* thread = QThread::create([&saver] { saver.run(); });
        thread->start();
        QVERIFY2(QTest::qWaitFor([&saver] { return saver.saved() >= 5; }, testwait::limitMs()), qPrintable(saver.firstFailure));
        QString safety;
        const bool restored = restore(t, r.file, &safety, &error);
        saver.stop = true;
        QVERIFY(thread->wait(60000));
        delete thread;
        QVERIFY2(restored, qPrintable(error));

        QCOMPARE(saver.end, plat::SessionEnd::Restored);
        QVERIFY2(saver.firstFailure.startsWith(plat::restoredText()), qPrintable(saver.firstFailure));
        QCOMPARE(saver.acknowledgedAfterFailure, 0);
        QCOMPARE(told.all(), 1);
        // Nothing of it in the restored data.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from units where units like 'w-%'")).toInt(), 0);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from region where region like 'w-%'")).toInt(), 0);
        // Everything acknowledged is in the copy of the data the restore
        // replaced, each save whole.
        const auto before = rowsInBackup(safety, {QStringLiteral("units"), QStringLiteral("region")});
        const QSet<QString> units = savedBy(before.value(QStringLiteral("units")), QStringLiteral("w-"));
        const QSet<QString> regions = savedBy(before.value(QStringLiteral("region")), QStringLiteral("w-"));
        QCOMPARE(units, regions);
        // (A save whose commit went through as its session was ended is
        // told it failed: harmless, the restore replaced it; at most one.)
        const QSet<QString> acknowledged(saver.acknowledged.cbegin(), saver.acknowledged.cend());
        QVERIFY(units.contains(acknowledged));
        QVERIFY2(units.size() - acknowledged.size() <= 1, qPrintable(QStringLiteral("%1 saved, %2 acknowledged").arg(units.size()).arg(acknowledged.size())));
    }

    // A workstation that starts while the restore runs (its sessions just
    // ended, nothing copied yet) waits at its connect; once the restore is
    // done it saves into the restored data, and its row is kept.
    void workstationStartingDuringTheRestoreWaits()
    {
        SKIP_ON_SQLITE();
        TestDb t;
        TESTDB_VERIFY(t);
        Restorable r;
        QString error;
        QVERIFY2(prepare(t, &r, &error), qPrintable(error));
        QProcess child;
        bool waited = false;
        backup_restore::setPointHook([&](const QString& point) {
            if (point != u"sessions-ended")
                return;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("JXC_LATE_DIR"), t.dir());
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {});
            // It waits for the restore at its connect.
            waited = QTest::qWaitFor(
                [&] {
                    return t.scalar(QStringLiteral("select count(*) from pg_locks where locktype = 'advisory' and not granted "
                                                   "and database = (select oid from pg_database where datname = current_database())"))
                               .toInt() > 0;
                }, testwait::limitMs());
        });
        QString safety;
        QVERIFY2(restore(t, r.file, &safety, &error), qPrintable(error));
        backup_restore::setPointHook(nullptr);
        QVERIFY(waited);
        QVERIFY(child.waitForFinished(120000));
        QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from units where units = 'late'")).toInt(), 1);
        QVERIFY(!rowsInBackup(safety, {QStringLiteral("units")}).value(QStringLiteral("units")).contains(QStringLiteral("late")));
        QVERIFY(t.exec(QStringLiteral("delete from units where units = 'late'")));
        const QString diff = mtest::difference(r.atBackup, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // Why a session ended is told apart: only a session a restore ended is
    // told "数据库已被恢复,请重新登录"; one an administrator ended is lost for
    // another reason (even after an earlier restore); a statement that fails
    // on its own ends nothing.
    void sessionEndsAreToldApart_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("expected");  // plat::SessionEnd
        QTest::newRow("restored") << "restore" << int(plat::SessionEnd::Restored);
        QTest::newRow("ended by an administrator") << "terminate" << int(plat::SessionEnd::Lost);
        QTest::newRow("ended by an administrator after a restore") << "restore-then-terminate" << int(plat::SessionEnd::Lost);
        QTest::newRow("a statement in error") << "bad-statement" << int(plat::SessionEnd::None);
        QTest::newRow("a failed statement in a transaction") << "bad-in-transaction" << int(plat::SessionEnd::None);
    }

    void sessionEndsAreToldApart()
    {
        QFETCH(QString, how);
        QFETCH(int, expected);
        SKIP_ON_SQLITE();
        TestDb t;
        TESTDB_VERIFY(t);
        Restorable r;
        QString error, safety;
        QVERIFY2(prepare(t, &r, &error), qPrintable(error));
        std::unique_ptr<plat::Db> earlier;
        if (how == u"restore-then-terminate") {
            // A restore that ends another workstation first.
            earlier = workstation(t, QStringLiteral("WS-EARLIER"));
            QVERIFY(earlier);
            QVERIFY2(restore(t, r.file, &safety, &error), qPrintable(error));
        }
        auto ws = workstation(t, QStringLiteral("WS-1"));
        QVERIFY(ws);
        Told told;
        if (how == u"restore") {
            QVERIFY2(restore(t, r.file, &safety, &error), qPrintable(error));
        } else if (how.endsWith(u"terminate")) {
            QVERIFY(t.exec(QStringLiteral("select pg_terminate_backend(?::integer, 5000)"), {backendPid(*ws)}));
        } else if (how == u"bad-statement") {
            QVERIFY(!ws->exec(QStringLiteral("select no_such_column from units")));
        } else {
            QVERIFY(ws->begin());
            QVERIFY(!ws->exec(QStringLiteral("select 1 / 0")));
            QVERIFY(!ws->exec(QStringLiteral("select 1")));
            QVERIFY(ws->rollback());
        }
        const bool ran = ws->exec(QStringLiteral("insert into units (units) values ('next')"));
        const auto why = plat::SessionEnd(expected);
        QCOMPARE(ws->sessionEnd(), why);
        QCOMPARE(ran, why == plat::SessionEnd::None);
        QCOMPARE(ws->lastError().startsWith(plat::restoredText()), why == plat::SessionEnd::Restored);
        QCOMPARE(told.all(), why == plat::SessionEnd::None ? 0 : 1);
        QCOMPARE(told.times(ws.get(), why), why == plat::SessionEnd::None ? 0 : 1);
    }

    // The restoring user's rights decide: a session he may not end (a
    // superuser's, another role's without the right to signal) refuses the
    // restore naming its workstation, and it goes on working; with the right
    // to signal another role's sessions, they are ended.
    void sessionsThatCannotBeEnded_data()
    {
        QTest::addColumn<QString>("restorer");  // the restoring role's options
        QTest::addColumn<QString>("other");     // the other workstation's role: "superuser" or a role's options
        QTest::addColumn<bool>("refused");
        QTest::newRow("a superuser's session") << "" << "superuser" << true;
        QTest::newRow("another role's session") << "" << "NOSUPERUSER" << true;
        QTest::newRow("another role's, the restorer may signal") << "IN ROLE pg_signal_backend" << "NOSUPERUSER" << false;
        QTest::newRow("a superuser's, the restorer may signal") << "IN ROLE pg_signal_backend" << "superuser" << true;
    }

    void sessionsThatCannotBeEnded()
    {
        QFETCH(QString, restorer);
        QFETCH(QString, other);
        QFETCH(bool, refused);
        SKIP_ON_SQLITE();
        TestDb t;
        TESTDB_VERIFY(t);
        // The sessions a restore ends are written down in a table of the
        // restoring user's (on this server the public schema is its owner's).
        Role r(t, restorer);
        QVERIFY(t.exec(QStringLiteral("GRANT CREATE ON SCHEMA public TO %1").arg(r.name)));
        std::unique_ptr<Role> o;
        if (other != u"superuser")
            o = std::make_unique<Role>(t, other);
        auto ws = o ? workstation(t, QStringLiteral("WS-OTHER"), o->name, o->password) : workstation(t, QStringLiteral("WS-OTHER"));
        QVERIFY(ws);
        auto restoring = workstation(t, QStringLiteral("WS-RESTORE"), r.name, r.password);
        QVERIFY(restoring);
        // The test's own (superuser) connection is not in the way.
        t.dm().disconnect();
        {
            plat::RestoreFence fence(*restoring);
            QCOMPARE(!fence.ok(), refused);
            if (refused) {
                QVERIFY2(fence.error().startsWith(QStringLiteral("以下工作站仍连接着数据库,不能恢复:\n")), qPrintable(fence.error()));
                QVERIFY2(fence.error().contains(QStringLiteral("WS-OTHER")), qPrintable(fence.error()));
                QVERIFY(!fence.error().contains(QStringLiteral("WS-RESTORE")));
            }
        }
        QVERIFY(t.dm().connect());
        const bool ran = ws->exec(QStringLiteral("select 1"));
        QCOMPARE(ran, refused);
        QCOMPARE(ws->sessionEnd(), refused ? plat::SessionEnd::None : plat::SessionEnd::Restored);
        QVERIFY(restoring->isOpen());
    }

    // The restore refused for a session it cannot end changes nothing: no
    // safety copy, every table as it was, the other workstation at work.
    void refusedRestoreChangesNothing()
    {
        SKIP_ON_SQLITE();
        TestDb t;
        TESTDB_VERIFY(t);
        Restorable r;
        QString error;
        QVERIFY2(prepare(t, &r, &error), qPrintable(error));
        Role role(t, QString());
        auto ws = workstation(t, QStringLiteral("WS-ADMIN"));  // the server's superuser
        QVERIFY(ws);
        Tdm1 dm(QStringLiteral("restorer"));
        plat::ConnectionSettings s = t.db().settings();
        s.user = role.name;
        s.password = role.password;
        s.workstation = QStringLiteral("WS-RESTORE");
        QVERIFY2(dm.ADOConnection1.open(s), qPrintable(dm.ADOConnection1.lastError()));
        TgrobalsForm g(dm);
        g.setOperator(msg::superUser());
        const mtest::Snapshot before = mtest::snapshot(t.db());
        backup_restore::FileCheck check;
        QVERIFY2(backup_restore::checkFile(dm.ADOConnection1, r.file, &check), qPrintable(check.reason));
        QString safety;
        QVERIFY(!backup_restore::restoreLive(g, r.file, check, t.dir() + QStringLiteral("/safety"), &safety, &error));
        QVERIFY2(error.startsWith(QStringLiteral("以下工作站仍连接着数据库,不能恢复:\n")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("WS-ADMIN")), qPrintable(error));
        QVERIFY(!QDir(t.dir() + QStringLiteral("/safety")).exists() || QDir(t.dir() + QStringLiteral("/safety")).isEmpty());
        const QString diff = mtest::difference(before, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QVERIFY2(ws->exec(QStringLiteral("insert into units (units) values ('at work')")), qPrintable(ws->lastError()));
        dm.disconnect();
    }

    // After another workstation's restore, the first message this
    // workstation reads names it: at its next save, at the next editor it
    // opens, and at a save that waited for a lock when the restore came
    // (leaving a box before the save may be the first to find it).  A save
    // says, too, that nothing of it was stored; no message names another
    // cause.
    void firstMessageNamesTheRestore_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("saving");
        QTest::newRow("next save") << "save" << true;
        QTest::newRow("next editor") << "editor" << false;
        QTest::newRow("save waiting on a lock") << "lock" << true;
    }

    void firstMessageNamesTheRestore()
    {
        SKIP_ON_SQLITE();
        QFETCH(QString, when);
        QFETCH(bool, saving);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        const QString department = QStringLiteral("insert into department (department, short) values (?, ?)");
        QVERIFY(t.exec(department, {QStringLiteral("Sales"), QStringLiteral("XS")}));
        const QString file = t.dir() + QStringLiteral("/copy");
        QString error;
        QVERIFY2(backup::writeCopy(t.dm(), file, &error), qPrintable(error));

        // The workstation under test, with its own connection.
        Tdm1 dm(QStringLiteral("program"));
        QVERIFY2(dm.ADOConnection1.open(t.db().settings()), qPrintable(dm.ADOConnection1.lastError()));
        TgrobalsForm g(dm);
        g.setOperator(msg::superUser());
        RealMessageBoxes real;
        const auto restoreNow = [&] {
            QString e, safety;
            QVERIFY2(restore(t, file, &safety, &e), qPrintable(e));
        };

        std::unique_ptr<TdepartmentForm> form;
        const auto openForm = [&] {
            form = std::make_unique<TdepartmentForm>(g);
            form->show();
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
        };
        EveryBoxAnswered boxes;
        if (when == u"editor") {
            restoreNow();
            openForm();
        } else {
            openForm();
            QVERIFY(boxes.texts().isEmpty());
            QTest::mouseClick(form->addBitBtn, Qt::LeftButton);
            QTest::keyClicks(form->departmentEdit, QStringLiteral("Ops"));
            typeOverByKeys(form->shortEdit, QStringLiteral("OP"));
            QVERIFY(boxes.texts().isEmpty());
            if (when == u"save") {
                restoreNow();
                QTest::mouseClick(form->okBitBtn, Qt::LeftButton);
            } else {
                LockingRestorer restorer;
                restorer.settings = t.db().settings();
                restorer.file = file;
                restorer.folder = t.dir();
                restorer.waiter = backendPid(dm.ADOConnection1);
                QVERIFY(restorer.waiter > 0);
                std::unique_ptr<QThread> thread(QThread::create([&restorer] { restorer.run(); }));
                thread->start();
                QVERIFY(QTest::qWaitFor([&] { return restorer.holding || restorer.done; }, 20000));
                // The save waits for the turn the other workstation holds.
                QTest::mouseClick(form->okBitBtn, Qt::LeftButton);
                QVERIFY(thread->wait(120000));
                QVERIFY2(restorer.error.isEmpty(), qPrintable(restorer.error));
            }
        }
        QVERIFY(boxes.waitFor(1));
        QVERIFY2(boxes.texts().first().startsWith(plat::restoredText()), qPrintable(boxes.texts().join(u'|')));
        const QString notStored = plat::restoredText() + QStringLiteral(",数据未存盘");
        if (saving)
            QVERIFY2(QTest::qWaitFor([&] { return boxes.texts().contains(notStored); }, 10000), qPrintable(boxes.texts().join(u'|')));
        for (const QString& text : boxes.texts())
            QVERIFY2(text.startsWith(plat::restoredText()), qPrintable(boxes.texts().join(u'|')));
        QCOMPARE(dm.ADOConnection1.sessionEnd(), plat::SessionEnd::Restored);
        // Nothing of the save reached the restored data (read afresh: the
        // restore on a workstation of its own ended this test's session too).
        form.reset();
        std::unique_ptr<plat::Db> after = t.secondConnection();
        QVERIFY(after);
        QVariant saved;
        QVERIFY(after->scalar(QStringLiteral("select count(*) from department where department = ?"), {QStringLiteral("Ops")}, &saved));
        QCOMPARE(saved.toInt(), 0);
    }

    // The program whose session a restore ended, in the middle of changing a
    // password: the operator is told "数据库已被恢复,请重新登录" (once), the
    // form and the main menu close (no exit backup), and the
    // login starts again on the restored data, where he logs in again.
    void restoredSessionGoesBackToTheLogin()
    {
        SKIP_ON_SQLITE();
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        const QString staff = QStringLiteral("insert into name (name, code, empowers, secu) values (?, ?, '是', '')");
        QVERIFY(t.exec(staff, {QStringLiteral("张三"), QStringLiteral("001")}));
        const QString file = t.dir() + QStringLiteral("/copy");
        QString error;
        QVERIFY2(backup::writeCopy(t.dm(), file, &error), qPrintable(error));
        QVERIFY(t.exec(staff, {QStringLiteral("李四"), QStringLiteral("002")}));

        // The workstation under test: its own data module, login and menu.
        Tdm1 dm(QStringLiteral("program"));
        TgrobalsForm g(dm);
        int menus = 0;
        Tmenu_salesForm* shownMenu = nullptr;
        plat::FormStandIn menu{QStringLiteral("Tmenu_salesForm"), [&](const QVariantMap&) {
                                   if (++menus > 1)
                                       return 1;  // the second login: done
                                   Tmenu_salesForm m(dm, g);
                                   shownMenu = &m;
                                   plat::execWindow(&m);
                                   shownMenu = nullptr;
                                   return 1;
                               }};
        Tchg_passwForm* shownForm = nullptr;
        plat::FormStandIn password{QStringLiteral("Tchg_passwForm"), [&](const QVariantMap&) {
                                       Tchg_passwForm f(g);
                                       shownForm = &f;
                                       const int result = plat::showModal(&f);
                                       shownForm = nullptr;
                                       return result;
                                   }};
        RealMessageBoxes real;
        Tsecu_salesForm login(dm, g);
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login, testwait::limitMs()));
        QVERIFY(QTest::qWaitFor([&] { return login.databaseReady(); }, testwait::limitMs()));
        QCOMPARE(login.nameBox->count(), 3);

        // In the menu: another workstation restores; then the password form,
        // its boxes typed and "确定" pressed by Enter.
        auto seen = std::make_shared<QStringList>();
        bool restored = false, typed = false;
        QObject steps;
        whenReady(&steps, [&] { return shownMenu && shownMenu->isActiveWindow(); },
                  [&] {
                      QString e, safety;
                      restored = restore(t, file, &safety, &e);
                      QVERIFY2(restored, qPrintable(e));
                      QVERIFY(clickMenu(*shownMenu, QStringLiteral("系统维护|密码修改")));
                  });
        whenReady(&steps, [&] { return shownForm && shownForm->isActiveWindow(); },
                  [&] {
                      QTest::keyClicks(shownForm->newEdit, QStringLiteral("new"));
                      QTest::keyClicks(shownForm->confirmEdit, QStringLiteral("new"));
                      typed = true;
                      // The form's failure names the restore; it is not said twice.
                      answerNextBox(Qt::Key_Return, [seen] {
                          *seen << boxText();
                          answerNextBox(Qt::Key_Return, [seen] { *seen << boxText(); });
                      });
                      QTest::keyClick(shownForm->confirmEdit, Qt::Key_Return);
                  });
        login.nameBox->setCurrentIndex(0);
        QTest::keyClick(login.SecuEdit, Qt::Key_Return);
        // Back at the login.
        QVERIFY(restored);
        QVERIFY(typed);
        QCOMPARE(*seen, QStringList{plat::restoredText()});
        QCOMPARE(menus, 1);
        QVERIFY(!login.ending());
        QVERIFY(login.isVisible());
        QVERIFY(login.databaseReady());
        QVERIFY(g.get_Operator().isEmpty());
        QVERIFY(!QFile::exists(QDir(settings::backupFolder()).absoluteFilePath(backup::fileName(QDate::currentDate()))));
        QStringList offered;
        for (int i = 0; i < login.nameBox->count(); ++i)
            offered << login.nameBox->itemText(i);
        QCOMPARE(offered, (QStringList{msg::superUser(), QStringLiteral("张三")}));
        // The password was not changed: the empty one still logs in.
        login.nameBox->setCurrentIndex(0);
        QTest::keyClick(login.SecuEdit, Qt::Key_Return);
        QCOMPARE(menus, 2);
        QVERIFY(login.ending());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("JXC_LATE_DIR"))
        return lateWorkstation();
    TestRestoreSessions test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_restore_sessions.moc"
