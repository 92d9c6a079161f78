#pragma once
// One running copy per user: a lock file named "Program Run Once Test" in the
// user's runtime folder.  The lock goes with the process, also when it dies.

#include <QLockFile>
#include <QString>
#include <memory>

namespace plat {

class SingleInstance {
public:
    // JXC_LOCK_DIR overrides the folder (tests).
    SingleInstance();
    // True when this is the only running copy; it then holds the lock until
    // it ends.
    bool acquire();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

}  // namespace plat
