#pragma once
// How many threads a long conversion or decryption may keep busy at once.

#include <cstddef>

namespace text {

// The processors this process may run on (under taskset or a container's
// limit, fewer than the machine has), one at least.
std::size_t usableProcessors();

// Has every thread allocate from the one heap, where the C library would
// give each thread a heap of its own; called once, before any thread starts.
void shareOneAllocatorArena();

}  // namespace text
