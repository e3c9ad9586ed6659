#pragma once
// Windows-1251 <-> Unicode. Every byte 1..255 round-trips: byte 0x98, which
// the code page leaves undefined, stands for U+0098.

#include "platform/text/code_path.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace text {

// Stands in the program's byte texts for a character that Windows-1251
// cannot hold. No table can hold it, since a table file ends at a zero byte,
// so such a character is reported as missing from the table.
inline constexpr char kUnmappable = '\0';

char32_t cp1251ToUnicode(unsigned char byte);

// The byte of a character in the program's Windows-1251 texts; none for a
// character the code page lacks, nor for U+0000: a zero byte ends a text
// file, so what follows it would be lost on the next reading. Every
// conversion and every check of a text asks this one question.
std::optional<unsigned char> unicodeToCp1251(char32_t codePoint);

std::string cp1251ToUtf8(std::string_view bytes);

// The most UTF-8 bytes one Windows-1251 byte becomes.
inline constexpr std::size_t kMaxUtf8PerByte = 3;
// Writes the UTF-8 of bytes from out on, which has room for kMaxUtf8PerByte
// bytes per byte; returns the end of what it wrote.
char* cp1251ToUtf8Into(std::string_view bytes, char* out);

// The length of the start of bytes that reads the same in UTF-8 and in
// Windows-1251, byte for byte: ASCII up to the first byte from 0x80 on or
// the first zero byte, which a text does not hold. The path looks through
// a long run of it; the tests take each.
std::size_t asciiPrefix(std::string_view bytes, CodePath path = kProgramPath);

// Each code point Windows-1251 cannot hold, and each malformed UTF-8 byte,
// becomes kUnmappable; lossy (if given) tells whether that happened.
std::string utf8ToCp1251(std::string_view utf8, bool* lossy = nullptr);

// Where a UTF-8 text first fails to become Windows-1251, as iconv reports it:
// the byte offset (from 0) of a malformed sequence, or of a character that
// the code page cannot hold (U+0000 among them), which is then given.
struct Utf8Fault {
    std::size_t offset;
    std::optional<char32_t> unencodable;
};

// The text in Windows-1251, or its first fault; nothing is ever replaced.
std::variant<std::string, Utf8Fault> utf8ToCp1251Exactly(std::string_view utf8);
// The same written from out on, which has room for utf8.size() +
// kUtf8ToCp1251Slack bytes: gives where the text ends there, or its first
// fault (with some of the text before it written).
inline constexpr std::size_t kUtf8ToCp1251Slack = 4;
std::variant<char*, Utf8Fault> utf8ToCp1251ExactlyInto(std::string_view utf8, char* out);

// Whether bytes are well-formed UTF-8 that holds a multi-byte sequence, as
// text meant as UTF-8 is and Windows-1251 text hardly ever: in Windows-1251
// a letter from 0xC0 on is followed by another letter, not by 0x80..0xBF.
bool isMultibyteUtf8(std::string_view bytes);

// A message for a Windows-1251 terminal: each character as its byte, "?" for
// one the code page cannot hold. Bytes that are not UTF-8 stay as they are:
// they are already the terminal's, such as a file name or a system reason.
std::string utf8ToCp1251ForTerminal(std::string_view utf8);

}  // namespace text
