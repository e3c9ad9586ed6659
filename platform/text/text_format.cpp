/*
 * Turns the bytes of a text file into text with a format, and a Unicode text with its format back
 * into bytes. A byte-order mark chooses the decoder; without one, the bytes count as UTF-8 if they
 * decode up to the first zero byte and hold a sequence longer than one byte. Whatever fails falls
 * back to Windows-1251, which keeps the bytes as they are, mark included. Encoding writes the
 * format's line end for each u'\n', so breaks must be turned into u'\n' between decoding and
 * encoding.
 */
#include "platform/text/text_format.h"

#include "platform/text/errors.h"
#include "platform/text/files.h"

#include <algorithm>
#include <utility>

namespace text {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// Empty for Windows-1251, which makes its markLength 0.
std::string_view markOf(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8: return kUtf8Mark;
    case Encoding::Utf16Le: return kUtf16LeMark;
    case Encoding::Utf16Be: return kUtf16BeMark;
    case Encoding::Windows1251: break;
    }
    return {};
}

bool isSurrogate(char32_t codePoint) { return codePoint >= 0xD800 && codePoint <= 0xDFFF; }
bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// One UTF-8 sequence at the start of bytes: its length, 0 when it is
// malformed (overlong, a surrogate, beyond U+10FFFF or cut off).
std::size_t utf8Sequence(std::string_view bytes, char32_t& codePoint)
{
    // Through unsigned char, since a plain char above 0x7F may be negative and would miss the
    // ranges below.
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    // Read before the size is checked, so bytes must not be empty.
    const unsigned char lead = at(0);
    std::size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    // C0 and C1 could start only overlong forms, and F5 and above only values beyond U+10FFFF.
    // least is the smallest code point that needs the length.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, least = 0x80, codePoint = lead & 0x1Fu;
    else if ((lead & 0xF0) == 0xE0) length = 3, least = 0x800, codePoint = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, least = 0x10000, codePoint = lead & 0x07u;
    else return 0;
    // Keeps the loop inside bytes: a D0 at the very end needs two bytes and has one.
    if (bytes.size() < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((at(k) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (at(k) & 0x3Fu);
    }
    // Well-formed bytes can still give a forbidden value: E0 80 AF gives 0x2F, below 0x800; ED A0
    // 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
    if (codePoint < least || codePoint > 0x10FFFF || isSurrogate(codePoint)) return 0;
    return length;
}

void appendUtf16(std::u16string& out, char32_t codePoint)
{
    if (codePoint < 0x10000) {
        out += static_cast<char16_t>(codePoint);
        return;
    }
    // For U+1F600 the rest after 0x10000 is 0xF600: its upper bits 0x3D give D83D, its lower ten
    // bits 0x200 give DE00.
    out += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
}

// The offset of the first byte that is part of no UTF-8 sequence, if there
// is one; multiByte tells whether a sequence before it is longer than a byte.
std::optional<std::size_t> firstUndecodedUtf8(std::string_view bytes, bool& multiByte)
{
    multiByte = false;
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t codePoint = 0;
        const std::size_t length = utf8Sequence(bytes.substr(at), codePoint);
        if (length == 0) return at;
        multiByte = multiByte || length > 1;
        at += length;
    }
    return std::nullopt;
}

// Valid UTF-8 as UTF-16.
std::u16string decodeUtf8(std::string_view bytes)
{
    std::u16string text;
    // Enough without growing: sequences of one to three bytes become one unit, those of four bytes
    // become two.
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = utf8Sequence(bytes, codePoint);
        appendUtf16(text, codePoint);
        // A malformed sequence has length 0 and would keep this loop going forever, so
        // decodeTextFile calls firstUndecodedUtf8 on the same bytes first.
        bytes.remove_prefix(length);
    }
    return text;
}

// Both bytes at and at + 1 must exist. 1C 04 is 0x041C in little-endian order and 0x1C04 in
// big-endian.
char16_t utf16Unit(std::string_view bytes, std::size_t at, bool bigEndian)
{
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
}

// UTF-16 up to its first zero unit into text; the offset of the first byte
// that is part of no character (a lone half of a surrogate pair, the odd
// last byte), if there is one.
std::optional<std::size_t> decodeUtf16(std::string_view bytes, bool bigEndian, std::u16string& text)
{
    text.reserve(bytes.size() / 2);
    std::size_t at = 0;
    for (; at + 1 < bytes.size(); at += 2) {
        const char16_t unit = utf16Unit(bytes, at, bigEndian);
        // What follows is not looked at, so a lone half or an odd byte after the zero unit is no
        // error.
        if (unit == 0) return std::nullopt;
        // The low half of a proper pair is consumed together with its high half below, so one met
        // here stands alone.
        if (isLowSurrogate(unit)) return at;
        if (isHighSurrogate(unit)) {
            // The size test comes first, because utf16Unit would otherwise read past the end when
            // the high half is the last unit.
            if (at + 3 >= bytes.size() || !isLowSurrogate(utf16Unit(bytes, at + 2, bigEndian))) return at;
            text += unit;
            // Moves to the low half; the loop's own step then passes it.
            at += 2;
            text += utf16Unit(bytes, at, bigEndian);
            continue;
        }
        text += unit;
    }
    // One byte is left over: with three bytes the loop stops at 2, the offset of the odd one.
    if (at < bytes.size()) return at;
    return std::nullopt;
}

// Goes unit by unit, since two zero bytes in a row may belong to different units: 41 00 00 42
// holds no zero unit. Byte order makes no difference to a zero.
bool holdsZeroUnit(std::string_view utf16)
{
    for (std::size_t at = 0; at + 1 < utf16.size(); at += 2)
        if (utf16[at] == '\0' && utf16[at + 1] == '\0') return true;
    return false;
}

std::string_view beforeZero(std::string_view bytes)
{
    // Without a zero byte, find returns npos, the largest size, and min picks the whole length.
    return bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
}

// The first break decides for the whole text: "a\nb\r\n" gives Lf, and encoding then writes every
// break as LF. A text without breaks gets CrLf.
LineEnd firstLineEnd(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') return LineEnd::Lf;
        if (text[i] == u'\r') return i + 1 < text.size() && text[i + 1] == u'\n' ? LineEnd::CrLf : LineEnd::Cr;
    }
    return LineEnd::CrLf;
}

void appendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
        return;
    }
    const std::size_t length = codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
    static constexpr unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    char bytes[4];
    // Fills from the last byte back, six bits each, and leaves the rest for the lead byte. U+20AC
    // gives AC, then 82, and the remaining 2 makes E2.
    for (std::size_t k = length - 1; k > 0; --k) {
        bytes[k] = static_cast<char>(0x80 | (codePoint & 0x3F));
        codePoint >>= 6;
    }
    bytes[0] = static_cast<char>(kLead[length] | codePoint);
    out.append(bytes, length);
}

void appendUtf16Unit(std::string& out, char16_t unit, bool bigEndian)
{
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

bool holdsLoneBreak(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') return true;
        if (text[i] != '\r') continue;
        if (i + 1 == text.size() || text[i + 1] != '\n') return true;
        // Passes the LF of the pair, which the first test would otherwise take for a lone break.
        ++i;
    }
    return false;
}

TextFile windows1251File(std::string bytes, std::optional<FalseMark> falseMark)
{
    TextFile file;
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string::npos) {
        // Counted from the start of the file, mark included, like the offset of the undecoded
        // byte.
        if (falseMark) falseMark->zeroByte = zero;
        bytes.resize(zero);
    }
    // After the cut, so that breaks beyond the zero byte do not count.
    if (falseMark) falseMark->loneBreak = holdsLoneBreak(bytes);
    file.cp1251 = std::move(bytes);
    file.falseMark = falseMark;
    return file;
}

TextFile unicodeFile(Encoding encoding, bool mark, std::u16string text)
{
    TextFile file;
    // Must come before the move, which takes the text away.
    file.format = {encoding, mark, firstLineEnd(text)};
    file.unicode = std::move(text);
    return file;
}

}  // namespace

std::optional<Encoding> markedEncoding(std::string_view start)
{
    if (start.starts_with(kUtf8Mark)) return Encoding::Utf8;
    if (start.starts_with(kUtf16LeMark)) return Encoding::Utf16Le;
    if (start.starts_with(kUtf16BeMark)) return Encoding::Utf16Be;
    return std::nullopt;
}

std::size_t markLength(Encoding encoding) { return markOf(encoding).size(); }

TextFile decodeTextFile(std::string bytes)
{
    const std::optional<Encoding> marked = markedEncoding(bytes);
    bool multiByte = false;
    if (!marked) {
        // Plain ASCII is Windows-1251 as much as UTF-8, and stays what the
        // program always read it as.
        const std::string_view body = beforeZero(bytes);
        // The call sets multiByte, so it has to stand before the test of it. CF F0 fails here
        // because F0 cannot continue the sequence that CF starts.
        if (firstUndecodedUtf8(body, multiByte) || !multiByte) return windows1251File(std::move(bytes), {});
        return unicodeFile(Encoding::Utf8, false, decodeUtf8(body));
    }
    // A view into bytes, which must stay unmoved until decoding is done.
    const std::string_view body = std::string_view(bytes).substr(markLength(*marked));
    std::optional<std::size_t> undecoded;
    std::u16string text;
    if (*marked == Encoding::Utf8) {
        undecoded = firstUndecodedUtf8(beforeZero(body), multiByte);
        if (!undecoded) text = decodeUtf8(beforeZero(body));
    } else {
        // May leave the part before the error in text; the fallback does not use it.
        undecoded = decodeUtf16(body, *marked == Encoding::Utf16Be, text);
    }
    if (!undecoded) return unicodeFile(*marked, true, std::move(text));
    // Decoders count from behind the mark, the report from the start of the file: EF BB BF CF
    // gives 3 + 0 = 3.
    const std::size_t offset = markLength(*marked) + *undecoded;
    // Taken before the call below, whose arguments have no fixed order: the move might empty bytes
    // first.
    const auto byte = static_cast<unsigned char>(bytes[offset]);
    return windows1251File(std::move(bytes), FalseMark{*marked, offset, byte, std::nullopt, false});
}

TextFile readTextFile(const std::filesystem::path& path, std::size_t characters)
{
    // No character takes more than four bytes in these encodings: a text
    // that fills this many has more characters than asked for.
    const std::size_t enough = 4 * (characters + 1);
    std::string bytes = readText(path, enough);
    const std::optional<Encoding> marked = markedEncoding(bytes);
    const bool utf16 = marked && *marked != Encoding::Utf8;
    // In UTF-16 a zero byte is half of many ordinary characters, such as every ASCII one, so the
    // file is read again and its end sought as a zero unit.
    if (utf16) bytes = readFile(path, enough);
    // A coarse bound, checked before decoding: for 4 characters enough is 20, so 19 ASCII bytes
    // pass and 20 are refused. A UTF-16 file that fills it still passes if a zero unit ends its
    // text within the bytes read.
    if (bytes.size() >= enough && !(utf16 && holdsZeroUnit(std::string_view(bytes).substr(2))))
        throw memoCapacityExceeded();
    return decodeTextFile(std::move(bytes));
}

// Zero is excluded because decoding ends a text there, so what follows would be lost on the next
// read.
bool unicodeFileHolds(char32_t codePoint) { return codePoint != 0 && !isSurrogate(codePoint); }

// Gives nullopt for the whole text if one character cannot be carried, not a partial result. Any
// encoding other than Utf8 is written as UTF-16 units.
std::optional<std::string> encodeUnicodeText(std::u16string_view text, const TextFormat& format)
{
    const std::string_view lineEnd = format.lineEnd == LineEnd::Lf   ? "\n"
                                     : format.lineEnd == LineEnd::Cr ? "\r"
                                                                     : "\r\n";
    const bool bigEndian = format.encoding == Encoding::Utf16Be;
    std::string out;
    out.reserve(2 * text.size() + 3);
    const auto put = [&](char32_t codePoint) {
        if (format.encoding == Encoding::Utf8) {
            appendUtf8(out, codePoint);
            return;
        }
        std::u16string units;
        appendUtf16(units, codePoint);
        for (const char16_t unit : units) appendUtf16Unit(out, unit, bigEndian);
    };
    if (format.byteOrderMark) out += markOf(format.encoding);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i];
        // Joins a pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The ++i consumes the
        // low half, so a half that reaches the next test is alone and refused.
        if (isHighSurrogate(codePoint) && i + 1 < text.size() && isLowSurrogate(text[i + 1]))
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (text[++i] - 0xDC00u);
        else if (!unicodeFileHolds(codePoint))
            return std::nullopt;
        // Breaks go through put as well, so in UTF-16 each of their characters takes two bytes. A
        // u'\r' left in text is written as it is: u"\r\n" with CrLf would come out as CR CR LF.
        if (codePoint == u'\n')
            for (const char c : lineEnd) put(static_cast<unsigned char>(c));
        else
            put(codePoint);
    }
    return out;
}

}  // namespace text
