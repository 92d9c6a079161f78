// The client tools' starter: what the child gets (owner-only files, the
// server's password and connect timeout in its environment) and that it
// does not outlive the program that started it.

#include "core/child_process.h"
#include "platform/sqldb.h"
#include "waits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

// The program that starts a tool and is then killed: it starts a long
// sleep through the starter, tells the sleep's process id and waits.
int starter()
{
    QProcess sleeper;
    child::start(sleeper, QStringLiteral("/bin/sleep"), {QStringLiteral("300")});
    if (!sleeper.waitForStarted(10000))
        return 2;
    printf("%lld\n", static_cast<long long>(sleeper.processId()));
    fflush(stdout);
    sleeper.waitForFinished(-1);
    return 0;
}

// True while the process runs (a zombie waiting to be reaped has ended).
bool running(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.size() > close + 2 && line[close + 2] != 'Z' && line[close + 2] != 'X';
}

}  // namespace

class TestChildProcess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A tool started for a server finds the password and the connect
    // timeout in its environment and makes files only its owner can read.
    void environmentAndFileMode()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        plat::ConnectionSettings s;
        s.password = QStringLiteral("pa ss'word");
        s.connectTimeoutSeconds = 7;
        QProcess p;
        p.setWorkingDirectory(dir.path());
        child::start(p, QStringLiteral("/bin/sh"),
                     {QStringLiteral("-c"), QStringLiteral("printf '%s|%s' \"$PGPASSWORD\" \"$PGCONNECT_TIMEOUT\"; echo x > made")}, &s);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("pa ss'word|7"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(dir.filePath(QStringLiteral("made"))).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    // The program killed outright takes the tool it started with it.
    void toolDiesWithTheProgram()
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("JXC_CHILD_STARTER"), QStringLiteral("1"));
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(program.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine(), testwait::limitMs());
        const qint64 tool = program.readLine().trimmed().toLongLong();
        QVERIFY(tool > 0);
        QVERIFY(running(tool));
        program.kill();
        QVERIFY(program.waitForFinished(10000));
        const QDeadlineTimer deadline(10000);
        while (running(tool) && !deadline.hasExpired())
            QTest::qWait(50);
        const bool left = running(tool);
        if (left)
            ::kill(pid_t(tool), SIGKILL);
        QVERIFY2(!left, "the tool outlived the program that started it");
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("JXC_CHILD_STARTER"))
        return starter();
    TestChildProcess t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_child_process.moc"
