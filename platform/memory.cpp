#include "platform/memory.h"

#if defined(__linux__) && __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace plat {

void giveBackLargeBlocks()
{
#ifdef M_MMAP_THRESHOLD
    // Set, it stays where it is set.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
#endif
}

}  // namespace plat
