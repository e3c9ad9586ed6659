#pragma once
// Texts of single-byte characters.

#include <string_view>

namespace text {

// A blank is a character with a code from 0 to 32.
inline bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Drops the blanks at both ends.
std::string_view trim(std::string_view s);

}  // namespace text
