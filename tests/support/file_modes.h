#pragma once
// File permissions in tests: a file's mode bits, and the process's umask
// for a scope.  Header only.

#include <QFile>
#include <QString>
#include <sys/stat.h>

// The file's permission bits (-1 when it is missing).
inline int modeOf(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Sets the process's umask for a scope.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_old); }

private:
    mode_t m_old;
};
