#include "platform/memory.h"

#if defined(__linux__) && __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace plat {

void giveBackLargeBlocks()
{
#ifdef M_MMAP_THRESHOLD
    // glibc's own starting size; set, it stays.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace plat
