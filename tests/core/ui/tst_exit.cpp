// Leaving the main menu: the confirmation and the exit backup.
#include "core/backup.h"
#include "core/settings.h"
#include "core/ui/cmenu_sales.h"
#include "platform/workdir.h"
#include "file_modes.h"
#include "testdb.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The backup holds the database: a fresh connection finds the marker row.
void verifyBackup(TestDb& t, const QString& path, const QString& marker)
{
    QVERIFY(QFile::exists(path));
    QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
    if (t.backend() == plat::Backend::Sqlite) {
        plat::Db copy(QStringLiteral("backupcopy"));
        plat::ConnectionSettings s;
        s.sqliteFile = path;
        QVERIFY(copy.open(s));
        QVariant v;
        QVERIFY(copy.scalar(QStringLiteral("select units from units"), {}, &v));
        QCOMPARE(v.toString(), marker);
        QVERIFY(copy.scalar(QStringLiteral("select count(*) from function_name"), {}, &v));
        QCOMPARE(v.toInt(), 18);
    } else {
        // A custom-format dump that pg_restore reads, holding the table's data.
        const QString restore = QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
        QVERIFY2(!restore.isEmpty(), "pg_restore missing");
        QProcess p;
        p.start(restore, {QStringLiteral("--data-only"), QStringLiteral("--table=units"), QStringLiteral("--file=-"), path});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(marker));
    }
}

}  // namespace

class TestExit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cancelKeepsTheMenuOpen()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        Tmenu_salesForm menu(t.dm(), t.g());
        menu.show();
        t.dialogs().expect(QStringLiteral("确定要退出菜单吗?"), plat::Cancel, QStringLiteral("操作提示"));
        menu.quitmenuClick();
        QVERIFY(t.dialogs().allMet());
        QVERIFY(menu.isVisible());
        QVERIFY(!QDir(settings::backupFolder()).exists());
    }

    void exitWritesTheDaysBackup()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('first')")));
        QVERIFY(plat::writeLines(plat::workFile(QStringLiteral("code.txt")), {QStringLiteral("G1")}));
        Tmenu_salesForm menu(t.dm(), t.g());
        menu.show();
        t.dialogs().expect(QStringLiteral("确定要退出菜单吗?"), plat::Ok);
        menu.quitmenuClick();
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QVERIFY(!menu.isVisible());
        QVERIFY(!QFile::exists(plat::workFile(QStringLiteral("code.txt"))));
        const QString path = QDir(settings::backupFolder()).absoluteFilePath(backup::fileName(QDate::currentDate()));
        QCOMPARE(menu.lastBackup(), path);
        QVERIFY(path.endsWith(QStringLiteral("dunov") + QDate::currentDate().toString(QStringLiteral("MMdd"))));
        verifyBackup(t, path, QStringLiteral("first"));
        // It holds the password hashes: its owner's only, like db.ini.
        QCOMPARE(modeOf(path), 0600);

        // A second exit the same day replaces the file.
        QVERIFY(t.exec(QStringLiteral("update units set units='second'")));
        QString again, error;
        QVERIFY2(backup::backup2(t.dm(), settings::backupFolder(), QDate::currentDate(), &again, &error), qPrintable(error));
        QCOMPARE(again, path);
        verifyBackup(t, path, QStringLiteral("second"));
        QCOMPARE(QDir(settings::backupFolder()).entryList(QDir::Files).size(), 1);
        QCOMPARE(modeOf(path), 0600);
    }

    // The backup is made owner-only, not left to the umask: with none at all,
    // over an older file and a half-written one that everyone may read.
    void theBackupIsTheOwnersOnlyWhateverTheUmask()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('marker')")));
        const QString folder = settings::backupFolder();
        QVERIFY(QDir().mkpath(folder));
        const QDate day(2026, 12, 14);
        const QString path = QDir(folder).absoluteFilePath(backup::fileName(day));
        UmaskScope open(0);
        for (const QString& f : {path, path + QStringLiteral(".part")}) {
            QFile old(f);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("older");
            old.close();
            QVERIFY(QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                 QFileDevice::ReadOther));
        }
        QString written, error;
        QVERIFY2(backup::backup2(t.dm(), folder, day, &written, &error), qPrintable(error));
        QCOMPARE(written, path);
        verifyBackup(t, path, QStringLiteral("marker"));
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{backup::fileName(day)});
    }

    // A maintenance step's copy: its own name beside the exit backup, which
    // it never replaces, and a second one in the same second beside the first.
    void theSafetyCopyStandsBesideTheExitBackup()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('kept')")));
        const QString folder = settings::backupFolder();
        QString exitPath, error;
        QVERIFY2(backup::backup2(t.dm(), folder, QDate::currentDate(), &exitPath, &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("update units set units='before clearing'")));
        const QDateTime started = QDateTime::currentDateTime();
        QString first, second;
        QVERIFY2(backup::safetyCopy(t.dm(), folder, QStringLiteral("-clear"), &first, &error), qPrintable(error));
        QVERIFY2(backup::safetyCopy(t.dm(), folder, QStringLiteral("-clear"), &second, &error), qPrintable(error));
        QVERIFY(first != second);
        const QFileInfo name(first);
        QVERIFY2(name.fileName().startsWith(QStringLiteral("dunov")) && name.fileName().endsWith(QStringLiteral("-clear")), qPrintable(first));
        const QDateTime stamped =
            QDateTime::fromString(name.fileName().mid(5, 15), QStringLiteral("yyyyMMdd-HHmmss"));
        QVERIFY(stamped.isValid() && qAbs(stamped.secsTo(started)) <= 2);
        for (const QString& f : {first, second}) {
            verifyBackup(t, f, QStringLiteral("before clearing"));
            QCOMPARE(modeOf(f), 0600);
        }
        verifyBackup(t, exitPath, QStringLiteral("kept"));
        QCOMPARE(backup::safetyName(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), QStringLiteral("-check")),
                 QStringLiteral("dunov20260102-030405-check"));
    }

    void aFailedBackupKeepsTheMenuAndTheOldFile()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // The backup folder is a file: nothing can be written there.
        QFile blocker(plat::workFile(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QSettings ini(plat::workFile(QStringLiteral("program.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("backup/folder"), QStringLiteral("blocked"));
        ini.sync();
        Tmenu_salesForm menu(t.dm(), t.g());
        menu.show();
        t.dialogs().expect(QStringLiteral("确定要退出菜单吗?"), plat::Ok).expect(QString(), plat::Ok);
        menu.quitmenuClick();
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QVERIFY(t.dialogs().shown().last().request.text.contains(QStringLiteral("备份")));
        QVERIFY(menu.isVisible());
    }

    // The exit backup finds no room (its file stops growing, as on a full
    // disk): the box names the backup file and the cause in Chinese, no
    // words of the engine or statement; nothing of it is left; the menu stays
    // open and the next exit, with room again, writes it.
    void theExitBackupWithoutRoomTellsWhy()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('kept')")));
        const QString folder = settings::backupFolder();
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).absoluteFilePath(backup::fileName(QDate::currentDate()));
        Tmenu_salesForm menu(t.dm(), t.g());
        menu.show();
        t.dialogs().expect(QStringLiteral("确定要退出菜单吗?"), plat::Ok)
            .expect(QStringLiteral("数据库备份出错: 不能写入备份文件 %1: 文件超出磁盘或系统允许的大小").arg(QDir::toNativeSeparators(path)),
                    plat::Ok, QStringLiteral("错误"));
        {
            FileSizeLimit limit(16384);
            QVERIFY(limit.ok());
            menu.quitmenuClick();
        }
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QVERIFY(menu.isVisible());
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());

        t.dialogs().reset();
        t.dialogs().expect(QStringLiteral("确定要退出菜单吗?"), plat::Ok);
        menu.quitmenuClick();
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QVERIFY(!menu.isVisible());
        verifyBackup(t, path, QStringLiteral("kept"));
    }
};

QTEST_MAIN(TestExit)
#include "tst_exit.moc"
