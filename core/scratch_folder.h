#pragma once
// A folder of this user's alone for the files a restore works with (the
// checked content of a backup holds every table, the password hashes
// included): made in the system's temporary folder, readable by this user
// only, and removed with everything in it however the work ends.  What a
// program that was killed left there is removed at the next start.

#include <QString>

namespace scratch {

class Folder {
public:
    // Makes "jxc-restore-<process id>-XXXXXX" (0700) in the temporary folder.
    Folder();
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    bool ok() const { return !m_path.isEmpty(); }
    QString error() const { return m_error; }
    QString path() const { return m_path; }
    // A file's path inside the folder.
    QString file(const QString& name) const;

private:
    QString m_path;
    QString m_error;
};

// Removes, in `temporaryFolder` (the system's when empty), this user's
// folders of the kind above whose process has ended, and the restore
// scripts that earlier versions wrote there ("jxc-restore-XXXXXX.sql").
// Folders of running processes stay.  Called at start-up.
void removeLeftovers(const QString& temporaryFolder = QString());

}  // namespace scratch
