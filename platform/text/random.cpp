#include "platform/text/random.h"

#include "platform/text/errors.h"

#include <sys/random.h>

#include <cerrno>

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
        auto* bytes = reinterpret_cast<unsigned char*>(buffer_.data());
        std::size_t filled = 0;
        while (filled < sizeof buffer_) {
            const ssize_t got = ::getrandom(bytes + filled, sizeof buffer_ - filled, 0);
            if (got < 0) {
                if (errno == EINTR) continue;
                throw Error("Не удалось получить случайные числа от системы: " + systemReason(errno));
            }
            filled += static_cast<std::size_t>(got);
        }
        used_ = 0;
    }
    return buffer_[used_++];
}

}  // namespace text
