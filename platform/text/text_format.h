#pragma once
// The encodings that text files come in: Windows-1251 as the program has
// always written them, and UTF-8 and UTF-16 as other programs write them.
// A file is saved back in the format it was read in.

#include <optional>
#include <string>
#include <string_view>

namespace text {

enum class Encoding { Windows1251, Utf8, Utf16Le, Utf16Be };
enum class LineEnd { CrLf, Lf, Cr };

struct TextFormat {
    Encoding encoding = Encoding::Windows1251;
    bool byteOrderMark = false;
    // How the file's lines end; Windows-1251 texts always end them with CR LF.
    LineEnd lineEnd = LineEnd::CrLf;

    bool operator==(const TextFormat&) const = default;
};

// The format of a file's bytes: a UTF-8 or UTF-16 byte-order mark names its
// encoding; without one, a text that is valid UTF-8 and holds at least one
// multi-byte sequence is UTF-8, and every other text is Windows-1251. A text
// ends at its first zero byte (its first zero character in UTF-16). The
// line end is that of the first break, CR LF when there is none.
TextFormat detectTextFormat(std::string_view bytes);

// Whether the text of a file that starts with these bytes goes on past zero
// bytes, as a UTF-16 one does; every other text ends at its first one.
bool readsPastZeroBytes(std::string_view start);

// The text of a UTF-8 or UTF-16 file as UTF-16, up to its first zero
// character, without the byte-order mark and with its breaks as they are.
// A malformed UTF-8 sequence reads as U+FFFD, the odd last byte of a UTF-16
// file as nothing.
std::u16string decodeUnicodeText(std::string_view bytes, const TextFormat& format);

// The bytes of a UTF-16 text in a UTF-8 or UTF-16 format, each u'\n' written
// as the format's line end, the byte-order mark first if it has one.
// Nothing when the text holds U+0000 or half of a surrogate pair, which no
// file of these formats can carry.
std::optional<std::string> encodeUnicodeText(std::u16string_view text, const TextFormat& format);

// Whether a UTF-8 or UTF-16 file can carry the character: every one but
// U+0000 and half of a surrogate pair.
bool unicodeFileHolds(char32_t codePoint);

}  // namespace text
