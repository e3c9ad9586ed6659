#include "cli/terminal/input_places.h"

#include "platform/text/cp1251.h"

#include <algorithm>
#include <cstdio>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cli {
namespace {

// Longer packed numbers (a text that is no cipher text) are cut to this.
constexpr std::size_t kShownCharacters = 40;

bool isControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

std::size_t utf8Length(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3; }

std::string escapedControl(unsigned char byte)
{
    switch (byte) {
    case '\r': return "\\r";
    case '\n': return "\\n";
    case '\t': return "\\t";
    default: {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(byte));
        return hex;
    }
    }
}

// The bytes of text after its first that begin a line: each CR, and each LF
// that no CR comes before.
std::size_t lineBreaksAfterFirst(std::string_view text)
{
    std::size_t breaks = 0;
    std::size_t i = 1;
#if defined(__SSE2__)
    // Sixteen bytes a step, each one's count kept in a byte of its own
    // (a match is -1) and summed before it can overflow.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (i + 16 <= text.size()) {
        __m128i counts = _mm_setzero_si128();
        for (std::size_t step = 0; step < 255 && i + 16 <= text.size(); ++step, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i - 1));
            const __m128i lfAlone = _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(bytes, lf));
            counts = _mm_sub_epi8(counts, _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), lfAlone));
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        breaks += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                  static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; i < text.size(); ++i)
        breaks += static_cast<std::size_t>((text[i] == '\r') | ((text[i] == '\n') & (text[i - 1] != '\r')));
    return breaks;
}

}  // namespace

void InputPlaces::placePart(std::string_view part, std::size_t memoOffset, std::size_t inputOffset)
{
    part_ = part;
    partOffset_ = memoOffset;
    passed_ = memoOffset;
    at_ = memoOffset;
    inputOffset_ = inputOffset;
}

void InputPlaces::pass(std::size_t count)
{
    const std::size_t end = passed_ + count;
    passed_ = end;
    if (!countLines_ || end <= at_) return;
    // Every byte of a long text passes here, warned of or not: one pass that
    // the compiler can do many bytes at a time, each CR and each LF that no
    // CR comes before beginning a line.
    const std::string_view rest = part_.substr(at_ - partOffset_, end - at_);
    if (!rest.empty()) line_ += rest[0] == '\r' || (rest[0] == '\n' && !afterCr_);
    line_ += lineBreaksAfterFirst(rest);
    if (const std::size_t last = rest.find_last_of("\r\n"); last != std::string_view::npos)
        lineStart_ = at_ + last + 1;
    if (!rest.empty()) afterCr_ = rest.back() == '\r';
    at_ = end;
}

void InputPlaces::advanceTo(std::size_t offset)
{
    for (; at_ < offset && at_ - partOffset_ < part_.size(); ++at_) {
        const auto byte = static_cast<unsigned char>(part_[at_ - partOffset_]);
        inputOffset_ += input_ == Encoding::Utf8 ? utf8Length(text::cp1251ToUnicode(byte)) : 1;
        if (byte == '\r' || byte == '\n') {
            if (byte == '\r' || !afterCr_) ++line_;
            lineStart_ = at_ + 1;
        }
        afterCr_ = byte == '\r';
    }
}

std::string InputPlaces::character(std::size_t offset)
{
    advanceTo(offset);
    std::string place =
        "строка " + std::to_string(line_) + ", позиция " + std::to_string(offset - lineStart_ + 1) + ": ";
    const std::size_t inPart = offset - partOffset_;
    const char32_t cp = inPart < part_.size() ? text::cp1251ToUnicode(static_cast<unsigned char>(part_[inPart])) : 0;
    if (!isControl(cp)) place += "«" + text::cp1251ToUtf8(part_.substr(inPart, 1)) + "», ";
    return place + codePointName(cp);
}

std::string InputPlaces::packedNumber(std::size_t offset, std::size_t length)
{
    advanceTo(offset);
    const std::string_view piece = part_.substr(std::min(offset - partOffset_, part_.size()), length);
    return "смещение " + std::to_string(inputOffset_) + ": «" + shownCharacters(piece) + "»";
}

std::string shownCharacters(std::string_view cp1251, bool goesOn)
{
    std::string shown;
    for (std::size_t i = 0; i < cp1251.size() && i < kShownCharacters; ++i) {
        const auto byte = static_cast<unsigned char>(cp1251[i]);
        shown += isControl(text::cp1251ToUnicode(byte)) ? escapedControl(byte) : text::cp1251ToUtf8(cp1251.substr(i, 1));
    }
    if (goesOn || cp1251.size() > kShownCharacters) shown += "…";
    return shown;
}

}  // namespace cli
