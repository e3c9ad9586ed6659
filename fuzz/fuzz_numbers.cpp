// SplitNumbers and the reading of integer texts, each against a reference
// written here on its own from the rules: the entries are the parts before
// each backquote; an integer text is leading spaces, one "+" or "-", then
// decimal digits within 32 bits signed, or up to 8 hexadecimal digits after
// "$", "x", "X", "0x" or "0X", and nothing after.

#include "cipher/cipher_table.h"
#include "fuzz/scratch.h"
#include "platform/text/cp1251.h"
#include "platform/text/errors.h"
#include "platform/text/integer_text.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> referenceSplit(std::string_view line)
{
    std::vector<std::string> entries;
    std::string part;
    for (const char c : line) {
        if (c == '`') {
            entries.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return entries;
}

bool isDecimal(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::optional<std::int32_t> referenceInteger(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    bool hex = false;
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (s.starts_with(prefix)) {
            hex = true;
            s.remove_prefix(prefix.size());
            break;
        }
    }
    if (s.empty()) return std::nullopt;

    if (hex) {
        if (s.size() > 8) return std::nullopt;
        for (const char c : s)
            if (!isHex(c)) return std::nullopt;
        // The eight digits fill all 32 bits; "-" negates modulo 2^32.
        std::uint32_t bits = static_cast<std::uint32_t>(std::stoul(std::string(s), nullptr, 16));
        if (negative) bits = ~bits + 1;
        return static_cast<std::int32_t>(bits);
    }

    for (const char c : s)
        if (!isDecimal(c)) return std::nullopt;
    while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
    if (s.size() > 10) return std::nullopt;
    const long long magnitude = std::stoll(std::string(s));
    if (magnitude > (negative ? 2147483648LL : 2147483647LL)) return std::nullopt;
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::string shown(const std::optional<std::int32_t>& value)
{
    return value ? std::to_string(*value) : "nothing";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    if (cipher::SplitNumbers(input) != referenceSplit(input))
        fuzz::ScratchFile::fail("SplitNumbers differs from the reference", fuzz::visible(input));

    const auto parsed = text::parseInteger(input);
    const auto expected = referenceInteger(input);
    if (parsed != expected)
        fuzz::ScratchFile::fail("parseInteger differs from the reference",
                                "\"" + fuzz::visible(input) + "\" gave " + shown(parsed) +
                                    ", expected " + shown(expected));

    // A text that is no integer is named whole in the error report.
    if (!parsed) {
        // what() ends at a zero byte, as the error report's text does.
        const std::string message = "'" + text::cp1251ToUtf8(input) + "' is not a valid integer value";
        const text::Error error = text::invalidInteger(input);
        if (std::strcmp(error.what(), message.c_str()) != 0)
            fuzz::ScratchFile::fail("invalidInteger's message is wrong", error.what());
    }
    return 0;
}
