#include "platform/text/processors.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace text {

std::size_t usableProcessors()
{
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<std::size_t>(std::max(CPU_COUNT(&set), 1));
#endif
    return std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
}

void shareOneAllocatorArena()
{
#if defined(__GLIBC__)
    // The C library gives each thread that allocates an arena of its own,
    // 64 MiB of address space each: under `ulimit -v` those would take the
    // room of the pieces. The threads here allocate little, and share one.
    mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace text
