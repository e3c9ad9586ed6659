#pragma once
// Texts of single-byte characters; positions count from 1.

#include <string>
#include <string_view>

namespace text {

// A blank is a character with a code from 0 to 32.
inline bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Drops the blanks at both ends.
std::string_view trim(std::string_view s);

// Position of the first occurrence of needle in s, 0 if absent or empty.
std::size_t positionOf(std::string_view needle, std::string_view s);

// Up to count characters from position index on, clipped to the text.
std::string copyText(std::string_view s, long long index, long long count);

// Deletes up to count characters from position index on; outside the text
// nothing happens.
void deleteText(std::string& s, long long index, long long count);

}  // namespace text
