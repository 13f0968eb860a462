#include "Platform/Core/MemoryTuning.h"

#include <malloc.h>

#include <mutex>

void tuneMemoryAllocator() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Free memory at the top of the heap is returned to the system only beyond this.
        mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
        // Each growth of the heap takes this much more, so a growing tree asks rarely.
        mallopt(M_TOP_PAD, 4 * 1024 * 1024);
        // Setting the trim threshold fixes the mapping threshold too; blocks of a
        // megabyte and more (decoded images) still get mappings of their own, so they go
        // back to the system as soon as they are freed.
        mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    });
}
