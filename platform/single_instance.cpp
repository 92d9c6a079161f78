/*
 * Settles on a folder and lock file path at construction; acquiring then makes one attempt on that
 * file.
 */
#include "platform/single_instance.h"

#include <QDir>
#include <QStandardPaths>

namespace plat {

SingleInstance::SingleInstance()
{
    QString dir = qEnvironmentVariable("JXC_LOCK_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Users may share the temp folder, so USER "anna" gets "jxc-anna".
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/jxc-") + qEnvironmentVariable("USER", QStringLiteral("user"));
    QDir().mkpath(dir);
    m_path = QDir(dir).absoluteFilePath(QStringLiteral("Program Run Once Test.lock"));
}

bool SingleInstance::acquire()
{
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0);  // only a live process holds it
    // Does not wait; false also when the file cannot be created.
    return m_lock->tryLock(0);
}

}  // namespace plat
