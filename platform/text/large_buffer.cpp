#include "platform/text/large_buffer.h"

#include <cstring>

namespace text {

void LargeBuffer::reserve(std::size_t capacity, std::size_t kept)
{
    if (capacity <= capacity_) return;
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    if (kept != 0) std::memcpy(bytes.get(), bytes_.get(), kept);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
}

}  // namespace text
