#pragma once
// The encodings that text files come in: Windows-1251 as the program has
// always written them, and UTF-8 and UTF-16 as other programs write them.
// A file is saved back in the format it was read in.

#include <cstddef>
#include <filesystem>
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

// The encoding whose byte-order mark the bytes start with, if any. Given
// the first piece of a stream, the piece must hold its first three bytes
// (or all of it, when it is shorter).
std::optional<Encoding> markedEncoding(std::string_view start);

// The length of the encoding's byte-order mark (0 for Windows-1251).
std::size_t markLength(Encoding encoding);

// A file that starts with a byte-order mark but is not in the encoding it
// names, and so is read as Windows-1251.
struct FalseMark {
    Encoding named;
    std::size_t offset;  // of the first byte that does not decode, from the file's start
    unsigned char byte;  // that byte
    // Where the Windows-1251 text ends at a zero byte before the file's
    // end: the zero byte's offset.
    std::optional<std::size_t> zeroByte;
    // Whether the text has a lone CR or LF, which a Windows-1251 text saves
    // as CR LF.
    bool loneBreak;
};

// A text file's bytes as the text they hold.
struct TextFile {
    // A file is UTF-8 or UTF-16 only when every byte of its text decodes: a
    // byte-order mark names the encoding; without one, a text that is valid
    // UTF-8 and holds a multi-byte sequence is UTF-8. Every other file is
    // Windows-1251. The line end is that of the first break, CR LF when
    // there is none.
    TextFormat format;
    // Of a Windows-1251 file: its bytes before the first zero byte.
    std::string cp1251;
    // Of a UTF-8 or UTF-16 file: its text up to the first zero character,
    // without the mark, breaks as they are.
    std::u16string unicode;
    std::optional<FalseMark> falseMark;
};

TextFile decodeTextFile(std::string bytes);

// Reads and decodes a file for a text of at most `characters` characters.
// Only a UTF-16 file is read past its first zero byte, so a device that
// never ends (/dev/zero) still ends at once. Throws memoCapacityExceeded
// for a text that is longer whatever its encoding, before decoding any of
// it, and the errors of readFile.
TextFile readTextFile(const std::filesystem::path& path, std::size_t characters);

// The bytes of a UTF-16 text in a UTF-8 or UTF-16 format, each u'\n' written
// as the format's line end, the byte-order mark first if it has one.
// Nothing when the text holds U+0000 or half of a surrogate pair, which no
// file of these formats can carry.
std::optional<std::string> encodeUnicodeText(std::u16string_view text, const TextFormat& format);

// Whether a UTF-8 or UTF-16 file can carry the character: every one but
// U+0000 and half of a surrogate pair.
bool unicodeFileHolds(char32_t codePoint);

}  // namespace text
