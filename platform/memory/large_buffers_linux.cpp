#include "platform/memory/large_buffers.h"

#include <malloc.h>

namespace platform {

void returnLargeBuffersToTheSystem() {
    // The C library serves blocks from this size on by mapping pages of their
    // own, which it unmaps when they are freed. Left alone it raises the size
    // after each such block is freed, and a text freed later stays in the
    // heap: measured, 5.4 x the text held against 2.4 x with the size fixed.
    // Fixed as low as 128 KiB, a history of a few hundred kilobytes replaced
    // at every alert leaves no freed blocks scattered in the heap either:
    // over 2,000 small alerts the process grew 0.4-0.5 MiB against 1.1 MiB
    // with 1 MiB.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

void returnFreePagesToTheSystem() {
    // Also the free pages inside the heap, not only those at its top.
    malloc_trim(0);
}

}  // namespace platform
