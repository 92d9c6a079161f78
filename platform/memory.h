#pragma once
// The process's memory as the system gives it.

namespace plat {

// From now on, for the whole run, every block of memory of 4 MB or more is
// taken from the system on its own and given back as soon as it is freed
// (glibc; elsewhere nothing is done).  By default glibc raises that size to
// the largest such block freed so far, up to 32 MB; the blocks below it
// then come from the heap, which keeps what is freed for blocks to come and
// grows where they do not fit.  A routine that holds a long value a few
// times over (the merge) would then hold more the later it runs in a run:
// after a restore that read long values, half as much again as in a run of
// its own.  Smaller blocks come from the heap as before.  Called once, at
// the start.
void giveBackLargeBlocks();

}  // namespace plat
