/*
 * Reads a written integer in one pass from left to right: spaces, sign, hexadecimal prefix, then
 * digits that must run to the end of the text. Decimal values are held to the signed 32-bit range,
 * hexadecimal ones only to a count of digits.
 */
#include "platform/text/integer_text.h"

namespace text {
namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::int32_t> parseInteger(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }

    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }

    const std::string_view digits = s.substr(i);
    // A sign or prefix with nothing after it, such as "-" or "0x", is refused here.
    if (digits.empty()) return std::nullopt;

    if (hex) {
        if (digits.size() > 8) return std::nullopt;
        std::uint32_t value = 0;
        for (char c : digits) {
            const int d = hexDigit(c);
            if (d < 0) return std::nullopt;
            value = value * 16 + static_cast<std::uint32_t>(d);
        }
        // Eight hexadecimal digits fill the 32 bits, sign bit included.
        if (negative) value = 0u - value;
        // The bits are taken as they stand: "$FFFFFFFF" gives -1.
        return static_cast<std::int32_t>(value);
    }

    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after every digit, so the 64-bit value cannot overflow however long the text is.
        if (value > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace text
