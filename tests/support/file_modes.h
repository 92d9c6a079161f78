#pragma once
// File permissions in tests: a file's mode bits, the process's umask for a
// scope, a folder that takes no file for a scope, a limit to the size of
// the files it writes (a write past it fails as on a disk that is full: the
// file's end is written as far as it goes), and permissions that hold for
// root too.  Header only.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryFile>
#include <csignal>
#include <linux/capability.h>
#include <sys/resource.h>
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

// The folder "out" made in `parent`, for a test's files; `blocked`: a file
// "blocker" in it stands where the folder is asked for, so that no file can
// be made there (ENOTDIR), and its path is given.  Empty on failure.
inline QString outputFolder(const QString& parent, bool blocked)
{
    const QString folder = parent + QStringLiteral("/out");
    if (!QDir().mkpath(folder))
        return {};
    if (!blocked)
        return folder;
    QFile blocker(folder + QStringLiteral("/blocker"));
    if (!blocker.open(QIODevice::WriteOnly))
        return {};
    return blocker.fileName();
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

// Files the process writes stop growing at `bytes` for a scope: a write past
// it writes what fits and then fails with EFBIG (SIGXFSZ ignored), as a
// write fails at a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_ok = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_ok = m_ok && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldSignal)(int) = SIG_DFL;
    bool m_ok = false;
};

// For a scope the process's file rights are those of an ordinary user, so
// that a folder's permission bits refuse a write even when the tests run as
// root (whose own rights pass every bit): as root, the effective user and
// group become "nobody" (65534); otherwise nothing changes.  What the
// process opened before stays open.
class OrdinaryUser {
public:
    OrdinaryUser()
    {
        if (::geteuid() != 0)
            return;
        m_group = ::setegid(65534) == 0;
        m_user = m_group && ::seteuid(65534) == 0;
        m_ok = m_user;
    }
    ~OrdinaryUser()
    {
        // Root again first: only root may take its group back.
        if (m_user && ::seteuid(0) != 0)
            return;
        if (m_group && ::setegid(0) != 0)
            return;
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;
    bool ok() const { return m_ok; }

private:
    bool m_group = false;
    bool m_user = false;
    bool m_ok = true;
};
