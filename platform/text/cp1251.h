#pragma once
// Windows-1251 <-> Unicode. Every byte 1..255 round-trips: byte 0x98, which
// the code page leaves undefined, stands for U+0098.

#include <optional>
#include <string>
#include <string_view>

namespace text {

// Stands in the program's byte texts for a character that Windows-1251
// cannot hold. No table can hold it, since a table file ends at a zero byte,
// so such a character is reported as missing from the table.
inline constexpr char kUnmappable = '\0';

char32_t cp1251ToUnicode(unsigned char byte);
std::optional<unsigned char> unicodeToCp1251(char32_t codePoint);

std::string cp1251ToUtf8(std::string_view bytes);

// Each code point Windows-1251 cannot hold, and each malformed UTF-8 byte,
// becomes kUnmappable; lossy (if given) tells whether that happened.
std::string utf8ToCp1251(std::string_view utf8, bool* lossy = nullptr);

}  // namespace text
