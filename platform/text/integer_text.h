#pragma once
// Integers written as texts and read back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// Decimal, "-" for negatives.
std::string intToText(std::int64_t value);

// Leading spaces, one "+" or "-", then decimal digits within 32 bits signed,
// or up to 8 hexadecimal digits after "$", "x", "X", "0x" or "0X"; nothing
// may follow. Nothing if the text is not such an integer text.
std::optional<std::int32_t> parseInteger(std::string_view s);

// As parseInteger; throws invalidInteger(s) instead of giving nothing.
std::int32_t textToInt(std::string_view s);

}  // namespace text
