#pragma once
// Uniform random draws. The program draws from the system's random source;
// tests hand in a source of their own.

#include <array>
#include <cstddef>
#include <cstdint>

namespace text {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A draw below n (n >= 1), uniform over 0 to n-1.
    virtual std::uint32_t below(std::uint32_t n) = 0;
};

// The kernel's random source (getrandom). A table is its user's only secret,
// so its draws must not be guessable from the time they were made.
class SystemRandom final : public RandomSource {
public:
    std::uint32_t below(std::uint32_t n) override;

private:
    // 32 random bits; throws text::Error when the system gives none.
    std::uint32_t next();

    std::array<std::uint32_t, 64> buffer_{};
    std::size_t used_ = buffer_.size();
};

}  // namespace text
