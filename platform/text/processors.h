#pragma once
// How many threads a long conversion or decryption may keep busy at once,
// and running its slices on them.

#include <cstddef>
#include <functional>

namespace text {

// The processors this process may run on (under taskset or a container's
// limit, fewer than the machine has), one at least.
std::size_t usableProcessors();

// Runs work(0) to work(count - 1) at once, work(0) on the calling thread
// and the others on threads started for them, and returns once all have
// (SliceWorkers keeps its threads from one job to the next). work must not
// throw.
void runOnThreads(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace text
