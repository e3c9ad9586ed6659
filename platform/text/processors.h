#pragma once
// How many threads a long conversion or decryption may keep busy at once.

#include <algorithm>
#include <cstddef>

namespace text {

// The processors this process may run on (under taskset or a container's
// limit, fewer than the machine has), one at least.
std::size_t usableProcessors();

// The threads a long job in slices runs on: the usable processors, at most
// eight, which is as many as the slices of one piece keep busy. Counted once.
inline std::size_t sliceThreads()
{
    static const std::size_t threads = std::min<std::size_t>(usableProcessors(), 8);
    return threads;
}

// Has every thread allocate from the one heap, where the C library would
// give each thread a heap of its own; called once, before any thread starts.
void shareOneAllocatorArena();

}  // namespace text
