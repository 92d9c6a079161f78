// The database's files are SQLite's alone while the program holds it open:
// after a window lists the working folder (the backup's folder tree, the
// restore's file, the merge source's file, a CSV import or export), another
// program still sees SQLite's lock, an outside SQLite reader that comes and
// goes leaves the log in place, and what the program saves next is in the
// database.  The SQLite file, the restore's check and the CSV files refuse
// the database's own files as their input or output.
#include "core/messages.h"
#include "database_files.h"
#include "maintenance/backup_restore.h"
#include "maintenance/ui/cbackup_sales.h"
#include "masterdata/ui/cxfdmedit.h"
#include "platform/csv.h"
#include "platform/ui/qtdialogs.h"
#include "platform/workdir.h"
#include "testdb.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTreeView>
#include <QtTest>

namespace {

const char kReaderVariable[] = "JXC_OUTSIDE_READER";

// The child: another program's SQLite (a shell, a backup tool) opens the
// database, reads the customers and closes it again.  It writes their
// number.
int outsideReader()
{
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outside"));
        db.setDatabaseName(qEnvironmentVariable(kReaderVariable));
        if (!db.open())
            return 2;
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("select count(*) from xfdm")) || !q.next())
            return 3;
        count = q.value(0).toInt();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outside"));
    printf("%d\n", count);
    return 0;
}

// The number of customers an outside reader of `file` finds; -1 when it
// failed.
int customersOutside(const QString& file)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kReaderVariable), file);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(testwait::limitMs()) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return -1;
    bool ok = false;
    const int n = child.readAllStandardOutput().trimmed().toInt(&ok);
    return ok ? n : -1;
}

void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

void addCustomer(TestDb& t, const QString& code)
{
    QVERIFY(t.exec(QStringLiteral("insert into xfdm (code, unitname) values (?, ?)"), {code, QStringLiteral("客户") + code}));
}

// A window on the screen, once active.
template <class Form>
bool shown(Form& f)
{
    f.show();
    return QTest::qWaitForWindowActive(&f, testwait::limitMs());
}

// The backup window's folder tree with the working folder opened (→), till
// it lists the folder's entries; then 取消.
void backupTreeOnWorkingFolder(TestDb& t)
{
    Tbackup_salesForm f(t.g());
    QVERIFY(shown(f));
    QTreeView* tree = f.DirectoryListBox1;
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    QVERIFY(model);
    QCOMPARE(QFileInfo(model->filePath(tree->currentIndex())).canonicalFilePath(), QFileInfo(t.dir()).canonicalFilePath());
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Right);
    QTRY_VERIFY_WITH_TIMEOUT(dbfiles::listed(model, model->filePath(tree->currentIndex())), testwait::limitMs());
    click(f.CancelBitBtn);
}

// A button of a window that asks for a file: the file dialog, on the
// working folder, is cancelled with Esc once it lists the folder.
template <class Form, class Base>
void fileDialogCancelled(TestDb& t, QPushButton* Base::*button)
{
    Form f(t.g());
    QVERIFY(shown(f));
    dbfiles::FileDialogCanceller cancel(t.dir());
    click(f.*button);
    QVERIFY2(cancel.shown, "no file dialog");
    QVERIFY2(cancel.listedFolder, "the file dialog did not list the working folder");
    f.close();
}

}  // namespace

class TestDatabaseFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        if (TestDb::backend() != plat::Backend::Sqlite)
            QSKIP("the database's files are the server's");
    }

    void windowsLeaveTheDatabaseToSqlite_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("数据备份") << "backup";
        QTest::newRow("数据恢复") << "restore";
        QTest::newRow("恢复dunov_temp") << "merge source";
        QTest::newRow("客户资料 导入数据") << "import";
        QTest::newRow("客户资料 导出数据") << "export";
    }
    void windowsLeaveTheDatabaseToSqlite()
    {
        QFETCH(QString, window);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        // The restore looks in the working folder; there is a folder and a
        // CSV file to list beside the database.
        QSettings(plat::workFile(QStringLiteral("program.ini")), QSettings::IniFormat)
            .setValue(QStringLiteral("backup/folder"), QStringLiteral("."));
        QVERIFY(QDir(t.dir()).mkpath(QStringLiteral("folder")));
        QVERIFY(plat::writeLines(plat::workFile(QStringLiteral("a.csv")), {QStringLiteral("code")}));
        addCustomer(t, QStringLiteral("C1"));
        const QString file = t.db().settings().sqliteFile;
        const QString log = file + QStringLiteral("-wal"), shm = file + QStringLiteral("-shm");
        QVERIFY(QFileInfo::exists(log));
        QVERIFY2(dbfiles::lockedElsewhere(shm), "SQLite's lock is not seen at the start");

        plat::QtDialogs qt;
        plat::DialogsScope real(&qt);
        if (window == u"backup")
            backupTreeOnWorkingFolder(t);
        else if (window == u"restore")
            fileDialogCancelled<Trestore_salesForm>(t, &Trestore_salesForm::okBitBtn);
        else if (window == u"merge source")
            fileDialogCancelled<Trestore_salesForm>(t, &Trestore_salesForm::BitBtn1);
        else if (window == u"import")
            fileDialogCancelled<TxfdmForm>(t, &TxfdmForm::in_dataBitBtn);
        else
            fileDialogCancelled<TxfdmForm>(t, &TxfdmForm::out_dataBitBtn);
        if (QTest::currentTestFailed())
            return;

        QVERIFY2(dbfiles::lockedElsewhere(shm), "the window dropped SQLite's lock on the database's files");
        QCOMPARE(customersOutside(file), 1);
        QVERIFY2(QFileInfo::exists(log), "an outside reader deleted the log of the database in use");
        addCustomer(t, QStringLiteral("C2"));
        QCOMPARE(customersOutside(file), 2);
    }

    // The database's own files, under any name, are no backup to check and
    // no CSV file to read or write; the control is a file beside them.
    void databaseFilesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("database") << "dunov.db" << true;
        QTest::newRow("log") << "dunov.db-wal" << true;
        QTest::newRow("shared memory") << "dunov.db-shm" << true;
        QTest::newRow("link to the database") << "link" << true;
        QTest::newRow("second name of the shared memory") << "hard link" << true;
        QTest::newRow("another file") << "other.csv" << false;
    }
    void databaseFilesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        TestDb t;
        TESTDB_VERIFY(t);
        addCustomer(t, QStringLiteral("C1"));
        const QString db = t.db().settings().sqliteFile, shm = db + QStringLiteral("-shm");
        QVERIFY(QFile::link(db, t.dir() + QStringLiteral("/link")));
        QCOMPARE(::link(QFile::encodeName(shm).constData(), QFile::encodeName(t.dir() + QStringLiteral("/hard link")).constData()), 0);
        QVERIFY(plat::writeLines(t.dir() + QStringLiteral("/other.csv"), {QStringLiteral("code")}));
        const QString path = t.dir() + u'/' + name;
        const QString inUse = QStringLiteral("正在使用的数据库");
        QCOMPARE(plat::isOpenDatabaseFile(path), refused);

        backup_restore::FileCheck check;
        QVERIFY(!backup_restore::checkFile(t.db(), path, &check));
        QVERIFY(check.reason.startsWith(backup_restore::notOurs()));
        QCOMPARE(check.reason.contains(inUse), refused);
        plat::CsvTable table;
        plat::CsvResult read;
        const bool wasRead = plat::readCsv(path, &table, &read);
        QCOMPARE(!wasRead && read.error.contains(inUse), refused);
        QString error;
        const bool written = plat::writeCsv(path, {QStringLiteral("code")}, QList<QStringList>{}, &error);
        QCOMPARE(written, !refused);
        QCOMPARE(error.contains(inUse), refused);
        QVERIFY2(dbfiles::lockedElsewhere(shm), "SQLite's lock was dropped");
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from xfdm")).toInt(), 1);
    }

    // 恢复dunov and 恢复dunov_temp given a file of the database in use: the
    // box names the file chosen and why, and nothing is restored.
    void restoringTheDatabaseInUseNamesIt_data()
    {
        QTest::addColumn<bool>("mergeSource");
        QTest::addColumn<QString>("name");
        QTest::newRow("恢复dunov, the database") << false << "dunov.db";
        QTest::newRow("恢复dunov, its log") << false << "dunov.db-wal";
        QTest::newRow("恢复dunov_temp, the database") << true << "dunov.db";
        QTest::newRow("恢复dunov_temp, a link to it") << true << "link";
    }
    void restoringTheDatabaseInUseNamesIt()
    {
        QFETCH(bool, mergeSource);
        QFETCH(QString, name);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        addCustomer(t, QStringLiteral("C1"));
        QVERIFY(QFile::link(t.db().settings().sqliteFile, t.dir() + QStringLiteral("/link")));
        const QString path = t.dir() + u'/' + name;
        QVERIFY(QFileInfo::exists(path));
        Trestore_salesForm f(t.g());
        bool ended = false;
        f.setEnd([&ended] { ended = true; });
        QVERIFY(shown(f));
        t.dialogs().expectOpenFile(path);
        t.dialogs().expect(backup_restore::notOurs() + QStringLiteral("\n%1: 这是正在使用的数据库").arg(QDir::toNativeSeparators(path)));
        click(mergeSource ? f.BitBtn1 : f.okBitBtn);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QVERIFY(!ended);
        QVERIFY(!QFileInfo::exists(backup_restore::mergeSourceFile(t.db())));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from xfdm")).toInt(), 1);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kReaderVariable))
        return outsideReader();
    TestDatabaseFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_database_files.moc"
