#include "platform/text/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(RandomNumbers, DrawsStayBelowTheLimitAndReachEveryValue)
{
    text::RandomNumbers random;
    random.seed(12345);
    for (std::uint32_t n : {1u, 2u, 3u, 7u, 30u, 9999u}) {
        SCOPED_TRACE(n);
        std::vector<int> seen(n);
        for (int draw = 0; draw < 20000; ++draw) {
            const std::uint32_t value = random.below(n);
            ASSERT_LT(value, n);
            ++seen[value];
        }
        if (n <= 30) {
            for (std::uint32_t v = 0; v < n; ++v) EXPECT_GT(seen[v], 0) << v;
        }
    }
    for (int draw = 0; draw < 1000; ++draw) ASSERT_LT(random.below(4294967295u), 4294967295u);
}

// With a limit of about 0.7 times 2^32, taking a 32-bit draw modulo the limit
// would make the values below 2^32 - limit twice as likely as the others.
TEST(RandomNumbers, LargeLimitsShowNoModuloBias)
{
    text::RandomNumbers random;
    random.seed(2024);
    const std::uint32_t n = 3000000000u;
    const std::uint32_t doubled = static_cast<std::uint32_t>((1ull << 32) - n);
    const int draws = 40000;
    int low = 0;
    for (int draw = 0; draw < draws; ++draw) low += random.below(n) < doubled ? 1 : 0;
    const double expected = static_cast<double>(doubled) / n;  // 0.43 uniform, 0.60 biased
    EXPECT_NEAR(static_cast<double>(low) / draws, expected, 0.02);
}

TEST(RandomNumbers, TheSameSeedGivesTheSameSequence)
{
    text::RandomNumbers a;
    text::RandomNumbers b;
    a.seed(99);
    b.seed(99);
    for (int draw = 0; draw < 100; ++draw) ASSERT_EQ(a.below(1000), b.below(1000));
}

TEST(RandomNumbers, ClockSeededGeneratorsDiffer)
{
    text::RandomNumbers a;
    std::vector<std::uint32_t> first;
    for (int draw = 0; draw < 8; ++draw) first.push_back(a.below(1u << 30));
    text::RandomNumbers b;
    std::vector<std::uint32_t> second;
    for (int draw = 0; draw < 8; ++draw) second.push_back(b.below(1u << 30));
    EXPECT_NE(first, second);
}

}  // namespace
