#pragma once
// Random numbers seeded from the clock.

#include <cstdint>
#include <random>

namespace text {

class RandomNumbers {
public:
    RandomNumbers();
    void seedFromClock();
    void seed(std::uint64_t value);
    // A draw below n (n >= 1), uniform over 0 to n-1.
    std::uint32_t below(std::uint32_t n);

private:
    std::mt19937_64 engine_;
};

}  // namespace text
