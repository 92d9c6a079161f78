// One running copy per user: the real program started twice.
#include "waits.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QProcessEnvironment environment(const QString& lockDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("JXC_DIALOGS"), QStringLiteral("console"));
    env.insert(QStringLiteral("JXC_LOCK_DIR"), lockDir);
    return env;
}

void start(QProcess& p, const QString& dir, const QString& lockDir)
{
    p.setWorkingDirectory(dir);
    p.setProcessEnvironment(environment(lockDir));
    // The test's environment names the program built beside it.
    const QString program = qEnvironmentVariable("JXC_APP");
    QVERIFY2(!program.isEmpty(), "JXC_APP names no program");
    p.start(program, {});
    QVERIFY(p.waitForStarted(10000));
}

// The first copy is up once it has made its workstation files.
bool waitForFile(const QString& path)
{
    const QDeadlineTimer until(testwait::limitMs());
    while (!QFile::exists(path) && !until.hasExpired())
        QTest::qWait(50);
    return QFile::exists(path);
}

void stop(QProcess& p)
{
    p.kill();
    p.waitForFinished(10000);
}

}  // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aSecondCopyEndsAtOnce()
    {
        QTemporaryDir lock, first, second;
        QProcess a;
        start(a, first.path(), lock.path());
        QVERIFY(waitForFile(first.filePath(QStringLiteral("ip.txt"))));

        QProcess b;
        start(b, second.path(), lock.path());
        QVERIFY(b.waitForFinished(20000));
        QCOMPARE(b.exitStatus(), QProcess::NormalExit);
        const QString said = QString::fromUtf8(b.readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("[警告!] 本程序已经在运行，你不能再次运行本程序!")), qPrintable(said));
        // It opened no database and wrote no file.
        QVERIFY(QDir(second.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
        QCOMPARE(a.state(), QProcess::Running);
        stop(a);

        // Once the first has ended a new start runs.
        QProcess c;
        start(c, second.path(), lock.path());
        QVERIFY(waitForFile(second.filePath(QStringLiteral("ip.txt"))));
        QCOMPARE(c.state(), QProcess::Running);
        QVERIFY(!QString::fromUtf8(c.readAllStandardError()).contains(QStringLiteral("本程序已经在运行")));
        stop(c);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
