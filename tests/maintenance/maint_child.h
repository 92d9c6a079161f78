#pragma once
// A maintenance test's child process: the program as a workstation starts
// it in a working folder, its database connected, for work that the test
// watches from outside (a process killed half way, the memory a routine
// takes).  Header only.

#include "app/kinds/all_kinds.h"
#include "core/datamodel1.h"
#include "core/grobals.h"
#include "maintenance/backup_restore.h"
#include "platform/memory.h"
#include "platform/workdir.h"

#include <QString>
#include <csignal>
#include <functional>

namespace mtest {

// Runs `work` as the program started in the working folder that the
// environment variable `folder` names: what it gives, or 2 when the
// database could not be connected.
inline int asWorkstation(const char* folder, const std::function<int(Tdm1& dm, TgrobalsForm& g)>& work)
{
    plat::giveBackLargeBlocks();
    plat::setWorkDir(qEnvironmentVariable(folder));
    registerAllKinds();
    Tdm1 dm;
    TgrobalsForm g(dm);
    QString error;
    if (!dm.connect(&error))
        return 2;
    return work(dm, g);
}

// From now on the process kills itself, without a word, when the routine
// reaches the point that the environment variable JXC_KILL_POINT names.
inline void dieAtKillPoint()
{
    const QString point = qEnvironmentVariable("JXC_KILL_POINT");
    backup_restore::setPointHook([point](const QString& p) {
        if (p == point)
            ::raise(SIGKILL);
    });
}

}  // namespace mtest
