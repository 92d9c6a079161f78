#include "core/scratch_folder.h"

#include "platform/file_cause.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace scratch {

namespace {

const QString kPrefix = QStringLiteral("jxc-restore-");

QString temporaryFolder(const QString& given) { return given.isEmpty() ? QDir::tempPath() : given; }

// The process is gone: no process of that id exists (one of another user
// answers EPERM and counts as running).
bool ended(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

Folder::Folder()
{
    const QString pattern =
        QDir(temporaryFolder({})).absoluteFilePath(kPrefix + QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
    QByteArray name = QFile::encodeName(pattern);
    // mkdtemp makes the folder 0700, whatever the umask.
    if (!::mkdtemp(name.data())) {
        // The system's words go to the log; the cause is told in Chinese.
        const int error = errno;
        qWarning().noquote() << "mkdtemp" << pattern << ":" << QString::fromLocal8Bit(std::strerror(error));
        m_error = QStringLiteral("不能在 %1 建立临时文件夹\n%2").arg(QDir::toNativeSeparators(temporaryFolder({})), plat::systemCause(error));
        return;
    }
    m_path = QFile::decodeName(name);
}

Folder::~Folder()
{
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
}

QString Folder::file(const QString& name) const { return m_path + u'/' + name; }

void removeLeftovers(const QString& folder)
{
    const QDir dir(temporaryFolder(folder));
    const uid_t me = ::getuid();
    const QStringList names = dir.entryList({kPrefix + u'*'}, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = dir.absoluteFilePath(name);
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || st.st_uid != me)
            continue;
        const QString rest = name.mid(kPrefix.size());
        if (S_ISREG(st.st_mode) && rest.endsWith(QStringLiteral(".sql"))) {
            // An earlier version's restore script.
            QFile::remove(path);
        } else if (S_ISDIR(st.st_mode)) {
            bool number = false;
            const qint64 pid = rest.section(u'-', 0, 0).toLongLong(&number);
            if (number && ended(pid))
                QDir(path).removeRecursively();
        }
    }
}

}  // namespace scratch
