#include "platform/text/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

TEST(SystemRandom, DrawsStayBelowTheLimitAndReachEveryValue)
{
    text::SystemRandom random;
    for (std::uint32_t n : {1u, 2u, 3u, 7u, 25u, 30u, 9999u}) {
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
TEST(SystemRandom, LargeLimitsShowNoModuloBias)
{
    text::SystemRandom random;
    const std::uint32_t n = 3000000000u;
    const std::uint32_t doubled = static_cast<std::uint32_t>((1ull << 32) - n);
    const int draws = 40000;
    int low = 0;
    for (int draw = 0; draw < draws; ++draw) low += random.below(n) < doubled ? 1 : 0;
    const double expected = static_cast<double>(doubled) / n;  // 0.43 uniform, 0.60 biased
    EXPECT_NEAR(static_cast<double>(low) / draws, expected, 0.02);
}

// Two sources made at the same moment, as two clicks within one clock tick
// would be, draw different sequences: nothing in them comes from the time.
TEST(SystemRandom, SourcesMadeTogetherDrawApart)
{
    std::set<std::vector<std::uint32_t>> sequences;
    for (int source = 0; source < 8; ++source) {
        text::SystemRandom random;
        std::vector<std::uint32_t> drawn;
        for (int draw = 0; draw < 4; ++draw) drawn.push_back(random.below(1u << 30));
        sequences.insert(drawn);
    }
    EXPECT_EQ(sequences.size(), 8u);
}

}  // namespace
