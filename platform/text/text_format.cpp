/*
 * Recognizes the format of a file's bytes, decodes Unicode bytes to UTF-16 and encodes UTF-16 text
 * back. The TextFormat found by detectTextFormat steers both conversions, so decoding needs the
 * format that belongs to the same bytes: its mark is cut off by length, without another look.
 * Detection and decoding share utf8Sequence, and so agree on what is malformed. Windows-1251 is
 * only recognized here; its text is not converted.
 */
#include "platform/text/text_format.h"

#include <algorithm>
#include <cstddef>

namespace text {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// Empty for Windows-1251, so adding or removing its mark changes nothing.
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

// One UTF-8 sequence at the start of bytes: its length, 0 when it is
// malformed (overlong, a surrogate, beyond U+10FFFF or cut off).
std::size_t utf8Sequence(std::string_view bytes, char32_t& codePoint)
{
    // char may be signed, and 0xD0 would then compare as a negative number. The lead is read
    // before any size check, so bytes must not be empty.
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    // The smallest code point that needs this length; a smaller result means an overlong form.
    char32_t least = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    // C0 and C1 could only begin overlong forms of codes below 0x80, and leads from F5 on would
    // pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, least = 0x80, codePoint = lead & 0x1Fu;
    else if ((lead & 0xF0) == 0xE0) length = 3, least = 0x800, codePoint = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, least = 0x10000, codePoint = lead & 0x07u;
    else return 0;
    if (bytes.size() < length) return 0;
    // Each further byte adds six bits: D0 9F starts as 0x10 and becomes 0x10 << 6 | 0x1F = 0x41F.
    for (std::size_t k = 1; k < length; ++k) {
        if ((at(k) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (at(k) & 0x3Fu);
    }
    if (codePoint < least || codePoint > 0x10FFFF || isSurrogate(codePoint)) return 0;
    return length;
}

// Valid UTF-8 with a multi-byte sequence in it; plain ASCII is Windows-1251
// as much as UTF-8, and stays what the program always read it as.
bool looksLikeUtf8(std::string_view text)
{
    bool multiByte = false;
    while (!text.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = utf8Sequence(text, codePoint);
        // One malformed sequence anywhere rules out UTF-8, even after valid ones.
        if (length == 0) return false;
        multiByte = multiByte || length > 1;
        text.remove_prefix(length);
    }
    return multiByte;
}

std::string_view beforeZero(std::string_view bytes)
{
    return bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
}

// Takes bytes of UTF-8 as well as UTF-16 units: inside a multi-byte sequence each byte is 0x80 or
// more, so none passes for CR or LF. The first break alone decides, whatever breaks follow.
template <typename Unit>
LineEnd firstLineEnd(const Unit* units, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        if (units[i] == Unit('\n')) return LineEnd::Lf;
        if (units[i] == Unit('\r'))
            return i + 1 < size && units[i + 1] == Unit('\n') ? LineEnd::CrLf : LineEnd::Cr;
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
    // Fills from the last byte back, six bits at a time; what remains goes into the lead. U+041F
    // gives 0x9F, then 0xC0 | 0x10 = 0xD0.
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

void appendUtf16(std::u16string& out, char32_t codePoint)
{
    if (codePoint < 0x10000) {
        out += static_cast<char16_t>(codePoint);
        return;
    }
    // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D and its lower ten,
    // 0x200, give DE00.
    out += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
}

}  // namespace

bool readsPastZeroBytes(std::string_view start)
{
    return start.starts_with(kUtf16LeMark) || start.starts_with(kUtf16BeMark);
}

TextFormat detectTextFormat(std::string_view bytes)
{
    TextFormat format;
    std::string_view body;
    if (bytes.starts_with(kUtf8Mark)) {
        format = {Encoding::Utf8, true};
        body = beforeZero(bytes.substr(kUtf8Mark.size()));
    } else if (readsPastZeroBytes(bytes)) {
        format = {bytes.starts_with(kUtf16LeMark) ? Encoding::Utf16Le : Encoding::Utf16Be, true};
        // Breaks are sought in decoded units, since a 0x0A byte may be half of another character.
        // Decoding needs the encoding and mark set just above, but not the line end.
        const std::u16string text = decodeUnicodeText(bytes, format);
        format.lineEnd = firstLineEnd(text.data(), text.size());
        return format;
    } else {
        body = beforeZero(bytes);
        // The defaults go back as they are, so a Windows-1251 text counts as CR LF even if it
        // breaks its lines with LF.
        if (!looksLikeUtf8(body)) return format;
        format.encoding = Encoding::Utf8;
    }
    format.lineEnd = firstLineEnd(body.data(), body.size());
    return format;
}

// Every encoding but Utf8 takes the UTF-16 branch, so callers must keep Windows-1251 text away
// from here.
std::u16string decodeUnicodeText(std::string_view bytes, const TextFormat& format)
{
    if (format.byteOrderMark) bytes.remove_prefix(markOf(format.encoding).size());
    std::u16string text;
    if (format.encoding == Encoding::Utf8) {
        bytes = beforeZero(bytes);
        text.reserve(bytes.size());
        while (!bytes.empty()) {
            char32_t codePoint = 0;
            std::size_t length = utf8Sequence(bytes, codePoint);
            // Skipping a single byte keeps the loop moving and lets it pick up the next valid
            // sequence.
            if (length == 0) codePoint = 0xFFFD, length = 1;
            appendUtf16(text, codePoint);
            bytes.remove_prefix(length);
        }
        return text;
    }
    const bool bigEndian = format.encoding == Encoding::Utf16Be;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        const auto unit = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
        if (unit == 0) break;
        text += unit;
    }
    return text;
}

bool unicodeFileHolds(char32_t codePoint) { return codePoint != 0 && !isSurrogate(codePoint); }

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
        // A high half with a low half behind it is one character, and ++i uses up the second unit:
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A half left alone falls to the check
        // below.
        if (codePoint >= 0xD800 && codePoint < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (text[++i] - 0xDC00u);
        else if (!unicodeFileHolds(codePoint))
            return std::nullopt;
        // The line end goes through put so that in UTF-16 its CR and LF take two bytes each. A
        // u'\r' in the text is written as it stands, so u"\r\n" would become CR CR LF under CrLf;
        // callers pass breaks as u'\n' alone.
        if (codePoint == u'\n')
            for (const char c : lineEnd) put(static_cast<unsigned char>(c));
        else
            put(codePoint);
    }
    return out;
}

}  // namespace text
