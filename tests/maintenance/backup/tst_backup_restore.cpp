// Backup and restore through their windows: the round trip of every stored
// table, the files the restore refuses, the backup's path checks and
// rights, a restore that meets another workstation's open transaction, and a
// restore killed inside its transaction.
#include "../maint_snapshot.h"
#include "app/kinds/all_kinds.h"
#include "core/backup.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/ui/cmenu_sales.h"
#include "file_modes.h"
#include "maintenance/backup_restore.h"
#include "maintenance/ui/cbackup_sales.h"
#include "pictures.h"
#include "platform/workdir.h"
#include "window_events.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <csignal>

namespace {

const QString kNotOurs = QStringLiteral("所选文件不是本系统的备份文件");

void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

void typeInto(QLineEdit* box, const QString& text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// Writes a backup of the database as it is through the backup window, the
// superuser at work; the path of the file.
QString backupThroughTheForm(TestDb& t, const QString& path, bool* ended)
{
    Tbackup_salesForm f(t.g());
    f.setEnd([ended] { *ended = true; });
    f.show();
    if (!QTest::qWaitForWindowActive(&f))
        return {};
    typeInto(f.backupEdit, path);
    t.dialogs().expect(QStringLiteral("数据备份完成"));
    click(f.okBitBtn);
    return path;
}

// A restore through the window: the file chosen, the question answered.
void restoreThroughTheForm(TestDb& t, const QString& file, bool* ended)
{
    Trestore_salesForm f(t.g());
    f.setEnd([ended] { *ended = true; });
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QVERIFY(f.okBitBtn->isEnabled());
    t.dialogs().expectOpenFile(file);
    click(f.okBitBtn);
}

// A SQLite database that is not ours: a table of another program.
void writeForeignSqlite(const QString& path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create table invoices (id integer, total real)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
}

bool fileOfBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Sessions on the database besides this connection, after they had a few
// seconds to go.
int otherSessions(TestDb& t)
{
    if (t.backend() != plat::Backend::Postgres)
        return 0;
    int n = -1;
    for (int i = 0; i < 100; ++i) {
        n = t.scalar(QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() and pid <> pg_backend_pid()"))
                .toInt();
        if (n == 0)
            break;
        QTest::qWait(100);
    }
    return n;
}

}  // namespace

// The child of the kill test: restores the file named in the environment and
// kills itself, without a word, at the point named there.
int killedChild()
{
    plat::setWorkDir(qEnvironmentVariable("JXC_KILL_DIR"));
    registerAllKinds();
    Tdm1 dm;
    TgrobalsForm g(dm);
    QString error;
    if (!dm.connect(&error))
        return 2;
    const QString point = qEnvironmentVariable("JXC_KILL_POINT");
    backup_restore::setPointHook([point](const QString& p) {
        if (p == point)
            ::raise(SIGKILL);
    });
    const QString file = qEnvironmentVariable("JXC_KILL_FILE");
    backup_restore::FileCheck check;
    if (!backup_restore::checkFile(dm.ADOConnection1, file, &check))
        return 3;
    QString safety;
    backup_restore::restoreLive(g, file, check, settings::backupFolder(), &safety, &error);
    return 4;  // the point was never reached
}

class TestBackupRestore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerAllKinds(); }

    // Rows in every stored table, backed up through the window; bills added
    // and deleted and a master edited since; the restore through its window
    // brings back every table as it was at the backup, and its safety copy
    // holds the state just before (restored in turn, it gives that state).
    void roundTripOfEveryTable()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        QString error;
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("a"), &error), qPrintable(error));
        const mtest::Snapshot atBackup = mtest::snapshot(t.db());
        QVERIFY(QDir().mkpath(t.dir() + QStringLiteral("/copies")));
        bool ended = false;
        const QString file = backupThroughTheForm(t, t.dir() + QStringLiteral("/copies/monday"), &ended);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QVERIFY(ended);
        QCOMPARE(modeOf(file), 0600);
        QVERIFY(!QFile::exists(file + QStringLiteral(".part")));

        // Work after the backup.
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("b"), &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("delete from in_name where code = ?"), {QStringLiteral("a-code")}));
        QVERIFY(t.exec(QStringLiteral("delete from in_all where code = ?"), {QStringLiteral("a-code")}));
        QVERIFY(t.exec(QStringLiteral("update wzdm set name = ? where code = ?"), {QStringLiteral("改名"), QStringLiteral("a-code")}));
        const mtest::Snapshot before = mtest::snapshot(t.db());
        QVERIFY(!mtest::difference(atBackup, before).isEmpty());

        t.dialogs().reset();
        t.dialogs().expect(QString(), plat::Ok, QStringLiteral("操作提示"));
        t.dialogs().expect(QString());
        ended = false;
        restoreThroughTheForm(t, file, &ended);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        const QStringList texts = t.dialogs().shownTexts();
        QVERIFY2(texts.value(0).startsWith(QStringLiteral("确定要用备份文件") + QDir::toNativeSeparators(file) + u'('), qPrintable(texts.value(0)));
        QVERIFY(texts.value(0).endsWith(QStringLiteral(")恢复数据库吗?")));
        QVERIFY2(texts.value(1).startsWith(QStringLiteral("数据库已还原成功")), qPrintable(texts.value(1)));
        QVERIFY(ended);
        const QString diff = mtest::difference(atBackup, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));

        // The safety copy, named in the message, holds the state before.
        const QStringList copies = QDir(settings::backupFolder()).entryList({QStringLiteral("dunov*-restore")}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        const QString safety = QDir(settings::backupFolder()).absoluteFilePath(copies.first());
        QVERIFY(texts.value(1).contains(QDir::toNativeSeparators(safety)));
        QCOMPARE(modeOf(safety), 0600);
        backup_restore::FileCheck check;
        QVERIFY2(backup_restore::checkFile(t.db(), safety, &check), qPrintable(check.reason));
        QString again;
        QVERIFY2(backup_restore::restoreLive(t.g(), safety, check, t.dir() + QStringLiteral("/safety2"), &again, &error), qPrintable(error));
        const QString back = mtest::difference(before, mtest::snapshot(t.db()));
        QVERIFY2(back.isEmpty(), qPrintable(back));
    }

    // Files that are not a backup of ours on this engine are refused before
    // anything happens; a cancelled dialog does nothing.  The database stays
    // as it was and the program goes on.
    void refusedFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("a text file") << "text";
        QTest::newRow("a backup cut short") << "truncated";
        QTest::newRow("the other engine's file") << "other";
        QTest::newRow("a table of another program") << "foreign";
        QTest::newRow("a column we do not have") << "column";
        QTest::newRow("the database itself") << "live";
        QTest::newRow("the dialog cancelled") << "cancel";
    }

    void refusedFiles()
    {
        QFETCH(QString, file);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        QString error;
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("a"), &error), qPrintable(error));
        const bool sqlite = t.backend() == plat::Backend::Sqlite;
        QString path = t.dir() + QStringLiteral("/candidate");
        if (file == u"text") {
            QVERIFY(fileOfBytes(path, "进销存 backup\n"));
        } else if (file == u"truncated") {
            QVERIFY2(backup::writeCopy(t.dm(), path, &error), qPrintable(error));
            QFile f(path);
            QVERIFY(f.resize(f.size() * 2 / 3));
        } else if (file == u"other") {
            if (sqlite)
                QVERIFY(fileOfBytes(path, QByteArray("PGDMP\x01\x0f\x00\x04\x08\x01\x01", 12) + QByteArray(4000, 'x')));
            else
                writeForeignSqlite(path);
        } else if (file == u"foreign") {
            if (!sqlite)
                QSKIP("a SQLite file is the other engine's on PostgreSQL");
            writeForeignSqlite(path);
        } else if (file == u"column") {
            QVERIFY(t.exec(QStringLiteral("alter table wzdm add column shelf_life %1").arg(t.db().textType())));
            QVERIFY2(backup::writeCopy(t.dm(), path, &error), qPrintable(error));
            QVERIFY(t.exec(QStringLiteral("alter table wzdm drop column shelf_life")));
        } else if (file == u"live") {
            if (!sqlite)
                QSKIP("the database is no file on PostgreSQL");
            path = t.db().settings().sqliteFile;
        }
        const mtest::Snapshot before = mtest::snapshot(t.db());
        bool ended = false;
        if (file == u"cancel") {
            restoreThroughTheForm(t, QString(), &ended);
            QVERIFY(t.dialogs().shownTexts().isEmpty());
        } else {
            t.dialogs().expect(QString());
            restoreThroughTheForm(t, path, &ended);
            QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
            QVERIFY2(t.dialogs().shownTexts().value(0).startsWith(kNotOurs), qPrintable(t.dialogs().shownTexts().value(0)));
        }
        QVERIFY(!ended);
        QVERIFY(!QDir(settings::backupFolder()).exists() ||
                QDir(settings::backupFolder()).entryList({QStringLiteral("*-restore")}, QDir::Files).isEmpty());
        const QString diff = mtest::difference(before, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // The backup window's path box and rights, through real keys, clicks and
    // message boxes.
    void backupPathAndRights_data()
    {
        QTest::addColumn<QString>("typed");      // relative to the test's folder; "<empty>": nothing
        QTest::addColumn<QString>("rights");     // the operator's right backup: "", "查询", "录入"
        QTest::addColumn<QString>("existing");   // a file there before: its text, "" none
        // The key on a question: Esc (Cancel), or Space with OK focused (its
        // default is Cancel, so that Enter never replaces a file).
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("boxes");  // the boxes shown in order
        QTest::addColumn<bool>("written");
        QTest::newRow("empty box") << "<empty>" << "" << "" << 0 << QStringList{"请输入正确的文件名"} << false;
        QTest::newRow("a folder without name") << "copies/" << "" << "" << 0 << QStringList{"请输入正确的文件名"} << false;
        QTest::newRow("an apostrophe in the path") << "copies/o'brien's day" << "" << "" << 0 << QStringList{"数据备份完成"} << true;
        QTest::newRow("the query right only") << "copies/x" << "查询" << "" << 0 << QStringList{} << false;
        QTest::newRow("the entry right") << "copies/x" << "录入" << "" << 0 << QStringList{"数据备份完成"} << true;
        QTest::newRow("replacing refused") << "copies/x" << "" << "keep me" << int(Qt::Key_Escape)
                                           << QStringList{"文件已存在,是否替换?"} << false;
        QTest::newRow("replacing by Enter refused") << "copies/x" << "" << "keep me" << int(Qt::Key_Return)
                                                    << QStringList{"文件已存在,是否替换?"} << false;
        QTest::newRow("replacing accepted") << "copies/x" << "" << "old" << int(Qt::Key_Space)
                                            << QStringList{"文件已存在,是否替换?", "数据备份完成"} << true;
    }

    void backupPathAndRights()
    {
        QFETCH(QString, typed);
        QFETCH(QString, rights);
        QFETCH(QString, existing);
        QFETCH(int, answer);
        QFETCH(QStringList, boxes);
        QFETCH(bool, written);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('marker')")));
        QVERIFY(QDir().mkpath(t.dir() + QStringLiteral("/copies")));
        if (rights.isEmpty()) {
            t.g().setOperator(msg::superUser());
        } else {
            QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values ('001', '张三', 'x', 'backup', ?)"),
                           {rights}));
            t.g().setOperator(QStringLiteral("张三"));
        }
        const QString path = t.dir() + u'/' + typed;
        if (!existing.isEmpty())
            QVERIFY(fileOfBytes(path, existing.toUtf8()));
        RealMessageBoxes real;
        Tbackup_salesForm f(t.g());
        bool ended = false;
        f.setEnd([&ended] { ended = true; });
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        if (rights == u"查询") {
            QVERIFY(!f.okBitBtn->isEnabled());
            return;
        }
        QVERIFY(f.okBitBtn->isEnabled());
        // The folder chosen fills the box with the folder and a separator.
        QVERIFY(f.backupEdit->text().endsWith(QDir::separator()));
        typeInto(f.backupEdit, typed == u"<empty>" ? QString() : path);
        if (written && existing.isEmpty())
            ptest::keepPicture(f.grab(), QStringLiteral("backup_sales_") + TestDb::backendName());
        QStringList seen;
        std::function<void()> next;
        int left = int(boxes.size());
        next = [&] {
            if (left-- <= 0)
                return;
            const Qt::Key key = seen.isEmpty() && answer != 0 ? Qt::Key(answer) : Qt::Key_Return;
            auto box = answerNextBox(key, [&, key] {
                if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    seen << b->text();
                    if (key == Qt::Key_Space && b->button(QMessageBox::Ok))
                        b->button(QMessageBox::Ok)->setFocus(Qt::TabFocusReason);
                }
                next();
            });
        };
        next();
        click(f.okBitBtn);
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), int(boxes.size()), 5000);
        QCOMPARE(seen, boxes);
        QCOMPARE(ended, written);
        if (written) {
            QCOMPARE(modeOf(path), 0600);
            // A database copy, not the file that was there.
            QFile f2(path);
            QVERIFY(f2.open(QIODevice::ReadOnly));
            QVERIFY(f2.read(5) != existing.toUtf8().left(5));
            backup_restore::FileCheck check;
            QVERIFY2(backup_restore::checkFile(t.db(), path, &check), qPrintable(check.reason));
        } else if (!existing.isEmpty()) {
            QFile f2(path);
            QVERIFY(f2.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(f2.readAll()), existing);
        }
    }

    // After a backup the main menu closes: the exit backup is written too.
    void backupClosesTheMenu()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        Tmenu_salesForm menu(t.dm(), t.g());
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        {
            Tbackup_salesForm f(t.g());
            f.show();
            QVERIFY(QTest::qWaitForWindowActive(&f));
            typeInto(f.backupEdit, t.dir() + QStringLiteral("/friday"));
            t.dialogs().expect(QStringLiteral("数据备份完成"));
            click(f.okBitBtn);
            QVERIFY(!f.isVisible());
        }
        QTRY_VERIFY(!menu.isVisible());
        QVERIFY(QFile::exists(t.dir() + QStringLiteral("/friday")));
        QCOMPARE(menu.lastBackup(), QDir(settings::backupFolder()).absoluteFilePath(backup::fileName(QDate::currentDate())));
        QVERIFY(QFile::exists(menu.lastBackup()));
    }

    // Only the superuser and the right restore at "录入" may restore.
    void restoreRights_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("query right") << "查询" << false;
        QTest::newRow("entry right") << "录入" << true;
    }

    void restoreRights()
    {
        QFETCH(QString, rights);
        QFETCH(bool, enabled);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values ('001', '张三', 'x', 'restore', ?)"),
                       {rights}));
        t.g().setOperator(QStringLiteral("张三"));
        Trestore_salesForm f(t.g());
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.okBitBtn->isEnabled(), enabled);
        QCOMPARE(f.BitBtn1->isEnabled(), enabled);
        QVERIFY(f.restoreLabel->text().isEmpty());
        ptest::keepPicture(f.grab(), QStringLiteral("restore_sales_") + TestDb::backendName());
    }

    // A session in the middle of a transaction that came after the other
    // workstations' sessions were ended (the restoring program's own, or an
    // administrator's): the restore gives up after its lock wait and says
    // why; nothing changed.
    void restoreMeetsAnOpenTransaction()
    {
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("SQLite has no other workstations");
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        QString error;
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("a"), &error), qPrintable(error));
        const QString file = t.dir() + QStringLiteral("/copy");
        QVERIFY2(backup::writeCopy(t.dm(), file, &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("delete from wzdm")));
        const mtest::Snapshot before = mtest::snapshot(t.db());
        std::unique_ptr<plat::Db> other;
        backup_restore::setPointHook([&](const QString& point) {
            if (point != u"sessions-ended")
                return;
            other = t.secondConnection();
            QVERIFY(other);
            QVERIFY(other->begin());
            QVariant v;
            QVERIFY(other->scalar(QStringLiteral("select count(*) from wzdm"), {}, &v));
        });
        backup_restore::FileCheck check;
        QVERIFY2(backup_restore::checkFile(t.db(), file, &check), qPrintable(check.reason));
        QString safety;
        QVERIFY(!backup_restore::restoreLive(t.g(), file, check, t.dir() + QStringLiteral("/safety"), &safety, &error));
        backup_restore::setPointHook(nullptr);
        QVERIFY2(error.contains(QStringLiteral("lock")), qPrintable(error));
        QVERIFY(other);
        other->rollback();
        const QString diff = mtest::difference(before, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // A restore killed inside its transaction leaves every table as before,
    // and no loader behind it.
    void killedRestore()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QString error;
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("a"), &error), qPrintable(error));
        const QString file = t.dir() + QStringLiteral("/copy");
        QVERIFY2(backup::writeCopy(t.dm(), file, &error), qPrintable(error));
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("b"), &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("delete from gfdm")));
        const mtest::Snapshot before = mtest::snapshot(t.db());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("JXC_KILL_DIR"), t.dir());
        env.insert(QStringLiteral("JXC_KILL_FILE"), file);
        env.insert(QStringLiteral("JXC_KILL_POINT"), QStringLiteral("restore-loaded"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        // Its restore ended this connection's session, as another
        // workstation's: connect afresh.
        t.dm().disconnect();
        QVERIFY(t.dm().connect());
        QCOMPARE(otherSessions(t), 0);
        const QString diff = mtest::difference(before, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("JXC_KILL_FILE"))
        return killedChild();
    TestBackupRestore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_backup_restore.moc"
