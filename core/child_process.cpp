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

}  // namespace child
