// The backup and restore windows when the disk has no room, or the folder
// chosen cannot be written: the box names the file chosen, or where the
// database lies, and the cause in Chinese; nothing half written is left and
// the database stays as it was.
#include "../maint_snapshot.h"
#include "app/kinds/all_kinds.h"
#include "core/backup.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "maintenance/backup_restore.h"
#include "maintenance/ui/cbackup_sales.h"
#include "file_modes.h"
#include "testdb.h"
#include "waits.h"
#include "window_events.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>
#include <memory>

namespace {

const QFileDevice::Permissions kOpen = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ExeOther;
const QFileDevice::Permissions kReadOnly =
    QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther;

// The restore's checked copies left in the temporary folder.
QStringList scratchLeft()
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("jxc-restore-%1-*").arg(QCoreApplication::applicationPid())},
                                            QDir::Dirs | QDir::Files);
}

// 数据恢复 of `file` through the window, the superuser at work: the
// question before it answered, then `told` shown; *ended whether the
// program was ended.
void restoreTold(TestDb& t, const QString& file, const QString& told, bool* ended)
{
    Trestore_salesForm f(t.g());
    f.setEnd([ended] { *ended = true; });
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
    t.dialogs().expectOpenFile(file);
    t.dialogs().expect(QString(), plat::Ok);  // 确定要用备份文件…恢复数据库吗?
    t.dialogs().expect(told);
    QTest::mouseClick(f.okBitBtn, Qt::LeftButton);
    QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
}

}  // namespace

class TestBackupNoRoom : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerAllKinds(); }

    // 数据备份 into a folder the program may not write, and with a file
    // that stops growing as on a full disk.
    void aBackupThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");  // %1: the file chosen
        QTest::newRow("no write permission") << "read-only" << "数据备份出错\n不能建立备份文件 %1: 没有写入权限";
        QTest::newRow("file size limit") << "limit" << "数据备份出错\n不能写入备份文件 %1: 文件超出磁盘或系统允许的大小";
    }
    void aBackupThatCannotBeWritten()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('marker')")));
        t.g().setOperator(QStringLiteral("超级用户"));
        const QString folder = t.dir() + QStringLiteral("/copies");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/bk.db");
        Tbackup_salesForm f(t.g());
        bool ended = false;
        f.setEnd([&ended] { ended = true; });
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        typeOverByKeys(f.backupEdit, path);
        t.dialogs().expect(reason.arg(QDir::toNativeSeparators(path)));
        {
            std::unique_ptr<FileSizeLimit> limit;
            std::unique_ptr<OrdinaryUser> user;
            if (fault == u"limit") {
                limit = std::make_unique<FileSizeLimit>(16384);
                QVERIFY(limit->ok());
            } else {
                // Another user may look into the folder, not write there.
                QVERIFY(QFile::setPermissions(t.dir(), kOpen));
                QVERIFY(QFile::setPermissions(folder, kReadOnly));
                user = std::make_unique<OrdinaryUser>();
                QVERIFY(user->ok());
            }
            QTest::mouseClick(f.okBitBtn, Qt::LeftButton);
        }
        QFile::setPermissions(folder, kOpen | QFileDevice::ReadOwner);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QVERIFY(!ended);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // 数据恢复 with too little room for the load: the box says where the
    // database lies and that its disk is full (not the check's copy of the
    // file); the database is as it was, and nothing of the restore is left
    // in the temporary folder.
    void aRestoreWithoutRoom()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(QStringLiteral("超级用户"));
        QString error;
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("a"), &error), qPrintable(error));
        for (int i = 0; i < 2000; ++i)
            QVERIFY(t.exec(QStringLiteral("insert into units (units) values (?)"), {QStringLiteral("单位%1").arg(i).repeated(20)}));
        const QString file = t.dir() + QStringLiteral("/copy");
        QVERIFY2(backup::writeCopy(t.dm(), file, &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("delete from units")));
        // The database shrinks back (SQLite); the backup's rows of units
        // find no room.
        if (t.backend() == plat::Backend::Sqlite)
            QVERIFY(t.exec(QStringLiteral("VACUUM")));
        QVERIFY(noRoomFor(t, QStringLiteral("units")));
        const QString where = t.backend() == plat::Backend::Sqlite
                                  ? QStringLiteral("文件夹 %1").arg(QDir::toNativeSeparators(QFileInfo(t.db().settings().sqliteFile).absolutePath()))
                                  : QStringLiteral("数据库服务器 %1").arg(t.db().settings().host);
        const mtest::Snapshot before = mtest::snapshot(t.db());

        bool ended = false;
        restoreTold(t, file, QStringLiteral("数据恢复出错\n%1: 磁盘空间不足").arg(where), &ended);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!ended);
        const QString diff = mtest::difference(before, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QCOMPARE(scratchLeft(), QStringList());
    }

    // 数据恢复 whose safety copy finds no room (it stops growing, as on a
    // full disk): the box names the folder the copy goes in, not the
    // program's own name of the copy; nothing is restored, nothing of the
    // copy is left.
    void aRestoreWhoseSafetyCopyFindsNoRoom()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(QStringLiteral("超级用户"));
        QString error;
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("a"), &error), qPrintable(error));
        const QString file = t.dir() + QStringLiteral("/copy");
        QVERIFY2(backup::writeCopy(t.dm(), file, &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("delete from units")));
        const mtest::Snapshot before = mtest::snapshot(t.db());
        const QString folder = settings::backupFolder();

        // The file has been checked; the safety copy comes next.
        std::unique_ptr<FileSizeLimit> limit;
        backup_restore::setPointHook([&limit](const QString& point) {
            if (point == u"sessions-ended")
                limit = std::make_unique<FileSizeLimit>(4096);
        });
        const auto unhook = qScopeGuard([] { backup_restore::setPointHook({}); });
        bool ended = false;
        restoreTold(t, file, QStringLiteral("数据恢复出错\n文件夹 %1: 文件超出磁盘或系统允许的大小").arg(QDir::toNativeSeparators(folder)),
                    &ended);
        QVERIFY(limit);
        limit.reset();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!ended);
        const QString diff = mtest::difference(before, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(scratchLeft(), QStringList());
    }
};

QTEST_MAIN(TestBackupNoRoom)
#include "tst_backup_no_room.moc"
