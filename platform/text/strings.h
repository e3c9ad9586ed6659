#pragma once
// Texts of single-byte characters.

#include <string_view>

namespace text {

// Drops the characters with codes 0 to 32 at both ends.
std::string_view trim(std::string_view s);

}  // namespace text
