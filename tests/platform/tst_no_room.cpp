// A disk that is full, a file grown past its limit, a folder that cannot be
// written: the operator reads the cause in Chinese (the system's and the
// engine's words go to the log), naming the file he chose; nothing half
// written is left; a statement that failed for want of room says so in the
// forms' failure messages while the operator's step lasts.
#include "core/messages.h"
#include "platform/csv.h"
#include "platform/file_cause.h"
#include "platform/sqldb.h"
#include "file_modes.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtTest>
#include <cerrno>

namespace {

const QString kFull = QStringLiteral("磁盘空间不足");
const QString kTooLarge = QStringLiteral("文件超出磁盘或系统允许的大小");
const QString kGeneric = QStringLiteral("数据库出错,恢复原来数据库");

// A thousand rows of forty values: far more than a few kilobytes.
QList<QStringList> manyRows()
{
    QList<QStringList> rows;
    for (int r = 0; r < 1000; ++r) {
        QStringList row;
        for (int c = 0; c < 40; ++c)
            row << QStringLiteral("值%1-%2").arg(r).arg(c);
        rows << row;
    }
    return rows;
}

// A row of units, which finds no room (noRoomFor).
bool insertUnit(plat::Db& db) { return db.exec(QStringLiteral("insert into units (units) values ('x')")); }

}  // namespace

class TestNoRoom : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The system's error numbers the operator can act on, in his words.
    void systemCauses_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("writing");
        QTest::addColumn<QString>("cause");
        QTest::newRow("full disk") << ENOSPC << true << kFull;
        QTest::newRow("no write permission") << EACCES << true << QStringLiteral("没有写入权限");
        QTest::newRow("no read permission") << EACCES << false << QStringLiteral("没有读取权限");
        QTest::newRow("operation not permitted") << EPERM << true << QStringLiteral("没有写入权限");
        QTest::newRow("file too large") << EFBIG << true << kTooLarge;
        QTest::newRow("a file in the path") << ENOTDIR << true << QStringLiteral("路径中有一项不是文件夹");
        QTest::newRow("no folder") << ENOENT << true << QStringLiteral("文件夹不存在");
        QTest::newRow("read-only disk") << EROFS << true << QStringLiteral("磁盘是只读的");
        QTest::newRow("disk error") << EIO << true << QStringLiteral("磁盘读写出错");
        QTest::newRow("anything else") << EXDEV << true << QStringLiteral("文件读写出错");
    }
    void systemCauses()
    {
        QFETCH(int, error);
        QFETCH(bool, writing);
        QTEST(plat::systemCause(error, writing), "cause");
    }

    // pg_dump's message names the system's error at its end.
    void toolCauses_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("cause");
        QTest::newRow("full disk") << "pg_dump: error: could not write to output file: No space left on device" << kFull;
        QTest::newRow("file too large") << "pg_dump: error: could not write to output file: File too large" << kTooLarge;
        QTest::newRow("no write permission") << "pg_dump: error: could not open output file \"/b/x.part\": Permission denied"
                                             << QStringLiteral("没有写入权限");
        QTest::newRow("the server's refusal is no file's") << "pg_dump: error: query failed: ERROR:  permission denied for table wzdm"
                                                           << QString();
        QTest::newRow("a missing socket is no folder") << "pg_dump: error: connection to server on socket \"/run/x/.s.PGSQL.5432\" "
                                                          "failed: No such file or directory"
                                                       << QString();
    }
    void toolCauses()
    {
        QFETCH(QString, message);
        QTEST(plat::toolCause(message), "cause");
    }

    // A write to a device that is full: the cause, beside the file the
    // operator knows.
    void aWriteThatFindsNoRoom()
    {
        QFile device(QStringLiteral("/dev/full"));
        if (!device.exists())
            QSKIP("no /dev/full here");
        QVERIFY(device.open(QIODevice::WriteOnly));
        const QByteArray block(1 << 16, 'x');
        const bool written = device.write(block) == block.size() && device.flush();
        QVERIFY(!written);
        QCOMPARE(plat::fileFailure(device, QStringLiteral("不能写入文件"), QStringLiteral("/chosen/a.csv")),
                 QStringLiteral("不能写入文件 /chosen/a.csv: ") + kFull);
    }

    // A CSV export that cannot be written: its reason names the file chosen
    // and the cause in Chinese, and the folder holds nothing of it.
    void exportThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("cause");
        QTest::newRow("file size limit, half written") << "limit" << kTooLarge;
        QTest::newRow("a file where its folder goes") << "file" << QStringLiteral("路径中有一项不是文件夹");
        QTest::newRow("a folder without write permission") << "read-only" << QStringLiteral("没有写入权限");
    }
    void exportThatCannotBeWritten()
    {
        QFETCH(QString, fault);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = outputFolder(dir.path(), fault == u"file");
        QVERIFY(!folder.isEmpty());
        const QString path = folder + QStringLiteral("/导出.csv");
        QString error;
        bool ok = true;
        {
            std::unique_ptr<FileSizeLimit> limit;
            std::unique_ptr<OrdinaryUser> user;
            if (fault == u"limit") {
                limit = std::make_unique<FileSizeLimit>(4096);
                QVERIFY(limit->ok());
            } else if (fault == u"read-only") {
                QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                              QFileDevice::ReadOther | QFileDevice::ExeOther));
                QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                          QFileDevice::ExeOther));
                user = std::make_unique<OrdinaryUser>();
                QVERIFY(user->ok());
            }
            ok = plat::writeCsv(path, {QStringLiteral("代码"), QStringLiteral("名称")}, manyRows(), &error);
        }
        QVERIFY(!ok);
        QCOMPARE(error, QStringLiteral("不能写入文件 %1: %2").arg(QDir::toNativeSeparators(path), cause));
        if (fault != u"file")
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // A statement that finds no room: its cause is the message of every
    // failure the forms tell while the operator's step lasts, and of a
    // failed save; a rollback after it keeps it.  Other failures, and any
    // once the operator has read it, keep their messages.
    void aStatementThatFindsNoRoom_data()
    {
        QTest::addColumn<QString>("state");  // what the server reports
        QTest::addColumn<QString>("cause");
        QTest::newRow("full disk") << "53100" << kFull;
        QTest::newRow("server out of memory") << "53200" << QStringLiteral("数据库服务器内存不足");
        QTest::newRow("server short of resources") << "53000" << QStringLiteral("数据库服务器资源不足");
    }
    void aStatementThatFindsNoRoom()
    {
        QFETCH(QString, state);
        QFETCH(QString, cause);
        TestDb t;
        TESTDB_VERIFY(t);
        if (t.backend() == plat::Backend::Sqlite && state != u"53100")
            QSKIP("a state of the server");
        const int units = t.scalar(QStringLiteral("select count(*) from units")).toInt();
        QVERIFY(noRoomFor(t, QStringLiteral("units"), state));
        plat::Db& db = t.db();
        const QString told = cause + QStringLiteral(",数据未存盘");

        QVERIFY(!insertUnit(db));
        QVERIFY(db.resourcesShort());
        QCOMPARE(plat::dbCause(db), cause);
        QCOMPARE(msg::dbError(), told);
        QCOMPARE(msg::failed(QStringLiteral("存盘不成功"), db.lastError()), told);
        QCOMPARE(msg::saveFailed(db, QStringLiteral("存盘不成功")), told);
        // The operator has read it and goes on.
        QCoreApplication::processEvents();
        QCOMPARE(msg::dbError(), kGeneric);

        // In a save's transaction: the rollback (SQLite may have rolled
        // back at the full disk already) keeps the reason.
        {
            plat::Transaction tx(db);
            QVERIFY(tx.ok());
            QVERIFY(!insertUnit(db));
        }
        QVERIFY(!db.inTransaction());
        QVERIFY(db.resourcesShort());
        QCOMPARE(msg::saveFailed(db), told);
        QCOMPARE(msg::dbError(), told);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from units")).toInt(), units);

        // A failure of another kind after it keeps its own message.
        QVERIFY(!db.exec(QStringLiteral("insert into tst_no_such_table values (1)")));
        QVERIFY(!db.resourcesShort());
        QCOMPARE(msg::dbError(), kGeneric);
        QCOMPARE(msg::saveFailed(db), kGeneric);
        QCOMPARE(msg::saveFailed(db, QStringLiteral("存盘不成功")), QStringLiteral("存盘不成功"));
    }
};

QTEST_GUILESS_MAIN(TestNoRoom)
#include "tst_no_room.moc"
