#include "core/child_process.h"

#include "platform/sqldb.h"

#include <QProcessEnvironment>
#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace child {

void start(QProcess& process, const QString& program, const QStringList& arguments, const plat::ConnectionSettings* server)
{
    if (server) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), server->password);
        env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(server->connectTimeoutSeconds));
        process.setProcessEnvironment(env);
    }
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::umask(077);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The program died between the fork and the line above: the signal
        // will never come.
        if (::getppid() != parent)
            ::_exit(127);
    });
    process.start(program, arguments);
}

namespace {

// A value of a connection string: in single quotes, a quote or a backslash
// inside escaped by a backslash.
QString quotedValue(const QString& value)
{
    QString out = QStringLiteral("'");
    for (const QChar c : value) {
        if (c == u'\\' || c == u'\'')
            out += u'\\';
        out += c;
    }
    return out + u'\'';
}

}  // namespace

QString serverArgument(const plat::ConnectionSettings& server)
{
    QStringList words;
    const auto add = [&words](const char* key, const QString& value) {
        // An empty value is left to the tool's default (the local socket,
        // the login of the system's user).
        if (!value.isEmpty())
            words << QLatin1String(key) + u'=' + quotedValue(value);
    };
    add("host", server.host);
    add("port", QString::number(server.port));
    add("user", server.user);
    words << QStringLiteral("dbname=") + quotedValue(server.database);
    return QStringLiteral("--dbname=") + words.join(u' ');
}

}  // namespace child
