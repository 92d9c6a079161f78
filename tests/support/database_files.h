#pragma once
// What another program sees of a SQLite database this process holds open:
// the lock each connection in WAL mode keeps on the -shm file, looked at from
// a child process; and a file dialog cancelled with Esc as an operator
// would, once it has listed its folder.  Header only: the tests that use it
// link Widgets.

#include "waits.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dbfiles {

// The byte of the -shm file on which every connection to a database in WAL
// mode holds a shared lock for as long as it is open; a connection that
// closes and finds it free takes itself for the last and deletes the -wal
// and -shm.
constexpr off_t kShmInUseByte = 128;

// Whether another process sees a lock of this one on `byte` of `path`: a
// child asks the system (F_GETLK) and ends.
inline bool lockedElsewhere(const QString& path, off_t byte = kShmInUseByte)
{
    const QByteArray name = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child == 0) {
        // Only calls that are safe in the child of a process with threads.
        const int fd = ::open(name.constData(), O_RDWR);
        if (fd < 0)
            ::_exit(2);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = byte;
        probe.l_len = 1;
        if (::fcntl(fd, F_GETLK, &probe) != 0)
            ::_exit(2);
        ::_exit(probe.l_type == F_UNLCK ? 1 : 0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether the model shows a row under `folder`: every file of the folder
// has then been looked at (a small folder comes in one batch).
inline bool listed(QFileSystemModel* model, const QString& folder)
{
    return model && model->rowCount(model->index(QFileInfo(folder).absoluteFilePath())) > 0;
}

// Cancels the next file dialog with Esc once it shows a row of `folder`
// (a file of the dialog's filter there), or, when it never does within the
// limit, closes it unanswered and says so in `listedFolder`.
class FileDialogCanceller {
public:
    explicit FileDialogCanceller(const QString& folder) : m_folder(folder)
    {
        m_limit.start();
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { look(); });
        m_poll.start();
    }
    bool shown = false;          // a file dialog showed
    bool listedFolder = false;   // and listed the folder before Esc

private:
    void look()
    {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        shown = true;
        if (listed(dialog->findChild<QFileSystemModel*>(), m_folder)) {
            listedFolder = true;
            m_poll.stop();
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
        } else if (m_limit.hasExpired(testwait::limitMs())) {
            m_poll.stop();
            dialog->reject();
        }
    }

    QString m_folder;
    QTimer m_poll;
    QElapsedTimer m_limit;
};

}  // namespace dbfiles
