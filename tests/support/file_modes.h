#pragma once
// File permissions in tests: a file's mode bits, the process's umask for a
// scope, and a folder that takes no file for a scope.  Header only.

#include <QFile>
#include <QString>
#include <QTemporaryFile>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// A folder in which this process may make no file, for a scope: its mode
// taken down to reading and entering (0555) and, where the process
// overrides permissions (root, with CAP_DAC_OVERRIDE), that override put
// out of the calling thread's effective capabilities until the scope ends.
// refuses(): whether making a file there fails now (false where neither
// works: such a test has to be skipped).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : m_folder(folder), m_mode(modeOf(folder))
    {
        ::chmod(QFile::encodeName(folder).constData(), 0555);
        if (!refuses())
            m_dropped = overridePermissions(false);
    }
    ~ReadOnlyFolder()
    {
        if (m_dropped)
            overridePermissions(true);
        if (m_mode >= 0)
            ::chmod(QFile::encodeName(m_folder).constData(), mode_t(m_mode));
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool refuses() const
    {
        QTemporaryFile probe(m_folder + QStringLiteral("/probe-XXXXXX"));
        return !probe.open();
    }

private:
    // Puts CAP_DAC_OVERRIDE into or out of the thread's effective set (it
    // stays permitted, so it can come back); false when it cannot.
    static bool overridePermissions(bool on)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
        if (::syscall(SYS_capget, &header, data) != 0)
            return false;
        const __u32 bit = __u32(1) << CAP_DAC_OVERRIDE;
        if (!(data[0].permitted & bit))
            return false;
        data[0].effective = on ? data[0].effective | bit : data[0].effective & ~bit;
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    QString m_folder;
    int m_mode;
    bool m_dropped = false;
};
