#pragma once
// A random source that replays: splitmix64 from a seed, small and the same
// sequence with every compiler, so that a benchmark's input or a fuzz case
// comes out the same every time.

#include "platform/text/random.h"

#include <cstdint>

namespace test_support {

class SeededRandom final : public text::RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint32_t below(std::uint32_t n) override { return static_cast<std::uint32_t>(next() % n); }

private:
    std::uint64_t state_;
};

}  // namespace test_support
