#include "platform/text/random.h"

#include <chrono>

namespace text {

RandomNumbers::RandomNumbers() { seedFromClock(); }

void RandomNumbers::seedFromClock()
{
    seed(static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

void RandomNumbers::seed(std::uint64_t value) { engine_.seed(value); }

std::uint32_t RandomNumbers::below(std::uint32_t n)
{
    // uniform_int_distribution rejects the draws that would bias the result.
    return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(engine_);
}

}  // namespace text
