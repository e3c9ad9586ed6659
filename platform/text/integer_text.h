#pragma once
// Integer texts, as the table's numbers are written.

#include <cstdint>
#include <optional>
#include <string_view>

namespace text {

// Leading spaces, one "+" or "-", then decimal digits within 32 bits signed,
// or up to 8 hexadecimal digits after "$", "x", "X", "0x" or "0X"; nothing
// may follow. Nothing if the text is not such an integer text.
std::optional<std::int32_t> parseInteger(std::string_view s);

}  // namespace text
