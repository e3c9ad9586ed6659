#include "platform/text/processors.h"

#include <algorithm>
#include <thread>

namespace text {

std::size_t usableProcessors() { return std::max<std::size_t>(std::thread::hardware_concurrency(), 1); }

// The C runtime's heap is one already.
void shareOneAllocatorArena() {}

}  // namespace text
