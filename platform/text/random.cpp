#include "platform/text/random.h"

#include "platform/text/internal/system_random.h"

namespace text {

std::uint32_t SystemRandom::below(std::uint32_t n)
{
    // Draws under 2^32 mod n would make the smallest values more likely
    // than the rest, so they are drawn again.
    const std::uint32_t biased = (0u - n) % n;
    for (;;) {
        const std::uint32_t bits = next();
        if (bits >= biased) return bits % n;
    }
}

std::uint32_t SystemRandom::next()
{
    if (used_ == buffer_.size()) {
        fillFromSystemRandom(reinterpret_cast<unsigned char*>(buffer_.data()), sizeof buffer_);
        used_ = 0;
    }
    return buffer_[used_++];
}

}  // namespace text
