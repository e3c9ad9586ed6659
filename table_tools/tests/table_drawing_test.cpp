// The generator's draw on a source whose every draw the test chooses.

#include "table_tools/table_drawing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Answers each draw with the next of the given values, then with what
// `after` makes of the draw's number; records every limit asked for.
class ScriptedRandom final : public text::RandomSource {
public:
    ScriptedRandom(std::vector<std::uint32_t> values,
                   std::function<std::uint32_t(std::uint32_t n, std::size_t draw)> after)
        : values_(std::move(values)), after_(std::move(after))
    {
    }

    std::uint32_t below(std::uint32_t n) override
    {
        limits.push_back(n);
        const std::size_t draw = limits.size() - 1;
        const std::uint32_t value = draw < values_.size() ? values_[draw] : after_(n, draw);
        if (value >= n) throw std::logic_error("scripted draw out of range");
        return value;
    }

    std::vector<std::uint32_t> limits;

private:
    std::vector<std::uint32_t> values_;
    std::function<std::uint32_t(std::uint32_t, std::size_t)> after_;
};

// The letters in their alphabet's order, capitals first, each drawn as a
// case (0 for "B".."Z", 1 for "b".."z") and an index.
std::vector<std::uint32_t> inOrder(std::uint32_t letters)
{
    std::vector<std::uint32_t> draws;
    for (std::uint32_t k = 0; k < letters; ++k) {
        draws.push_back(k < 25 ? 0 : 1);
        draws.push_back(k % 25);
    }
    return draws;
}

TEST(DrawTable, LettersComeInTheOrderDrawnAndARepeatIsDrawnAgain)
{
    // "Z" then "b" first; a second "Z" and a second "b" are dropped.
    std::vector<std::uint32_t> draws = {0, 24, 1, 0, 0, 24, 1, 0};
    for (std::uint32_t k = 0; k < 24; ++k) draws.insert(draws.end(), {0, k});  // B..Y
    for (std::uint32_t k = 1; k < 5; ++k) draws.insert(draws.end(), {1, k});   // c..f
    ScriptedRandom random(draws, [](std::uint32_t, std::size_t) -> std::uint32_t {
        throw std::logic_error("more draws than scripted");
    });

    const tables::DrawnTable table = tables::drawTable(0, random);
    EXPECT_EQ(table.packingLetters, "ZbBCDEFGHIJKLMNOPQRSTUVWXYcdef");
    EXPECT_EQ(table.numbersLine, "");
    ASSERT_EQ(random.limits.size(), draws.size());
    for (std::size_t k = 0; k < draws.size(); ++k)
        EXPECT_EQ(random.limits[k], k % 2 == 0 ? 2u : 25u) << k;
}

TEST(DrawTable, NumbersFollowTheLettersDistinctAndBelowTheBreakNumber)
{
    std::vector<std::uint32_t> draws = inOrder(30);
    const std::size_t lettersDrawn = draws.size();
    draws.insert(draws.end(), {9998, 0, 9998, 70, 0, 7});
    ScriptedRandom random(draws, [](std::uint32_t, std::size_t) -> std::uint32_t {
        throw std::logic_error("more draws than scripted");
    });

    const tables::DrawnTable table = tables::drawTable(4, random);
    EXPECT_EQ(table.packingLetters, "BCDEFGHIJKLMNOPQRSTUVWXYZbcdef");
    EXPECT_EQ(table.numbersLine, "9998`0`70`7`");
    ASSERT_EQ(random.limits.size(), draws.size());
    for (std::size_t k = lettersDrawn; k < draws.size(); ++k) EXPECT_EQ(random.limits[k], 9999u);
}

TEST(DrawTable, AtMost9999NumbersAreDrawnForALongerTable)
{
    const std::size_t lettersDrawn = inOrder(30).size();
    ScriptedRandom random(inOrder(30), [&](std::uint32_t n, std::size_t draw) {
        return static_cast<std::uint32_t>((draw - lettersDrawn) % n);
    });

    const tables::DrawnTable table = tables::drawTable(12000, random);
    std::string expected;
    for (int number = 0; number <= 9998; ++number) expected += std::to_string(number) + '`';
    EXPECT_EQ(table.numbersLine, expected);
    EXPECT_EQ(random.limits.size(), lettersDrawn + 9999);
}

}  // namespace
