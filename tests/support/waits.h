#pragma once
// How long a test waits for something that comes of itself: a window
// becoming active, a message box or a list showing, a child program
// answering, another connection's work.  Every such wait ends as soon as the
// thing happens, so the generous limit costs nothing on a quick machine and
// keeps a loaded one (builds beside the tests) from failing a test that was
// only slow.  JXC_TEST_WAIT_SCALE stretches or shortens it (0.2 finds a
// hang sooner; 3 on a very slow machine).

#include <QString>
#include <QtGlobal>

namespace testwait {

inline constexpr int kBaseMs = 30000;

// The limit of every wait for something to happen, in milliseconds.
inline int limitMs()
{
    static const int ms = [] {
        bool ok = false;
        const double scale = qEnvironmentVariable("JXC_TEST_WAIT_SCALE").toDouble(&ok);
        return ok && scale > 0 ? qMax(1, int(kBaseMs * scale)) : kBaseMs;
    }();
    return ms;
}

}  // namespace testwait
