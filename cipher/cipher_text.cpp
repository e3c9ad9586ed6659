/*
 * Converts between binary digits and the packing symbols that stand for runs of equal digits.
 * packRuns goes from digits to symbols; digitsOfSymbols builds the lookup for the way back, and
 * valueOfDigits turns the gathered digits into a number.
 */
#include "cipher/internal/cipher_text.h"

#include "cipher/cipher_table.h"
#include "platform/text/cp1251.h"
#include "platform/text/errors.h"
#include "platform/text/strings.h"

#include <algorithm>

namespace cipher {
std::string_view trimMemo(std::string_view memoText)
{
    while (!memoText.empty() && isBlankInMemo(memoText.front())) memoText.remove_prefix(1);
    while (!memoText.empty() && isBlankInMemo(memoText.back())) memoText.remove_suffix(1);
    return memoText;
}

std::optional<std::string> packRuns(std::string_view binary, std::string_view symbols)
{
    std::string packed;
    bool ones = true;
    std::size_t i = 0;
    while (i < binary.size()) {
        const char digit = ones ? '1' : '0';
        std::size_t count = 0;
        while (i + count < binary.size() && binary[i + count] == digit) ++count;
        // Only the leading run of ones may be empty: that is how 0 is written.
        if (count > kMaxRun || (count == 0 && !(ones && i == 0))) return std::nullopt;
        // With kMaxRun at 15, "1101" takes symbols 16, 0 and 15. "0" starts with an empty run of
        // ones and takes symbols 14 and 0, which read back as sixteen zeros, still 0.
        packed += symbols[(ones ? kMaxRun : 0) + count - 1];
        i += count;
        ones = !ones;
    }
    return packed;
}

DigitsOfBytes digitsOfSymbols(std::string_view symbols)
{
    // A byte that is no packing symbol keeps count 0 and adds no digits when read.
    DigitsOfBytes digits{};
    const std::size_t used = std::min(symbols.size(), static_cast<std::size_t>(PackingSymbolCount));
    for (std::size_t p = 1; p <= used; ++p) {
        SymbolDigits& d = digits[static_cast<unsigned char>(symbols[p - 1])];
        if (d.count != 0) continue;  // the first position of a symbol counts
        if (p <= kMaxRun) {
            d.count = static_cast<std::uint8_t>(p);
        } else {
            d.count = static_cast<std::uint8_t>(p - kMaxRun);
            d.bits = (1u << d.count) - 1;
        }
    }
    return digits;
}

// The limit is on the number of digits, leading zeros included, not on the value; a count of 0
// gives 0.
std::int32_t valueOfDigits(std::uint64_t bits, std::size_t count)
{
    // The weight of the first place that does not fit.
    if (count > kMaxBinaryDigits) throw text::invalidInteger("2147483648");
    return static_cast<std::int32_t>(bits & ((std::uint64_t{1} << count) - 1));
}

}  // namespace cipher
