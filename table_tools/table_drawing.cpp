/*
 * Draws random packing letters and numbers, drawing again whenever a value is already taken, so
 * that both come out distinct. The letters are drawn before the numbers from the same source, so
 * changing that order changes what a seeded source yields. drawTableFor learns how many numbers
 * are needed by composing the table as the editor's Save does.
 */
#include "table_tools/table_drawing.h"

#include "cipher/cipher_table.h"
#include "platform/text/strings.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

namespace tables {
namespace {

// The numbers 0 to 9998: every number but BreakNumber.
constexpr std::uint32_t kNumberCount = cipher::BreakNumber;
// "B" to "Z" and "b" to "z".
constexpr std::uint32_t kLettersPerCase = 25;

std::string drawPackingLetters(text::RandomSource& random)
{
    std::string letters;
    while (letters.size() < static_cast<std::size_t>(cipher::PackingSymbolCount)) {
        // Two draws make one letter: 0 then 24 gives "Z", 1 then 0 gives "b".
        const char first = random.below(2) == 0 ? 'B' : 'b';
        const char letter = static_cast<char>(first + random.below(kLettersPerCase));
        if (letters.find(letter) == std::string::npos) letters += letter;
    }
    return letters;
}

std::string drawNumbersLine(text::RandomSource& random, std::size_t count)
{
    // Without this cap the loop would never end for a longer table, as there are no more distinct
    // values to draw.
    count = std::min<std::size_t>(count, kNumberCount);
    std::unordered_set<std::uint32_t> drawn;
    std::string line;
    while (drawn.size() < count) {
        const std::uint32_t number = random.below(kNumberCount);
        if (!drawn.insert(number).second) continue;
        line += std::to_string(number);
        line += '`';
    }
    return line;
}

}  // namespace

DrawnTable drawTable(std::size_t characterCount, text::RandomSource& random)
{
    DrawnTable table;
    table.packingLetters = drawPackingLetters(random);
    table.numbersLine = drawNumbersLine(random, characterCount);
    return table;
}

DrawnTable drawTableFor(SetChoice sets, std::string_view memoText, text::RandomSource& random)
{
    // The Save trims the memo before it composes the table.
    const std::size_t count = composeTable(sets, text::trim(memoText), {}, {}).characters.size();
    return drawTable(count, random);
}

}  // namespace tables
