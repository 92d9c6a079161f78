#pragma once
// What a window test leaves open when a check fails.  A check that fails
// inside a window's visit returns from the visit only: the window, a message
// box or a popup it opened would stay open, the test waiting in their loops
// until its time runs out.  Linked into every test (cmake/Jxc.cmake), a
// watch looks a few times a second: once the running test has failed, it
// closes every popup, message box and modal window, innermost first, so the
// loops that show them return and the test ends at once.  A message box
// left unanswered for longer than testwait::limitMs() fails the test and is
// closed the same way.

namespace windowwatch {

// Closes, unanswered, every popup and modal window now open, innermost
// first: a dialog ends as rejected, without its close question; a window
// run in a local loop is hidden.  Each loop returns once control goes back
// to it.  What was closed.
int closeAll();

}  // namespace windowwatch
