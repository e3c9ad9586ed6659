#pragma once
// How many threads a long conversion or decryption may keep busy at once.

#include <cstddef>

namespace text {

// The processors this process may run on (under taskset or a container's
// limit, fewer than the machine has), one at least.
std::size_t usableProcessors();

}  // namespace text
