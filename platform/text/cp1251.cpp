#include "platform/text/cp1251.h"

#include "platform/text/code_path.h"
#include "platform/text/internal/cp1251_paths.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

// SSE2 converts the usual run of Russian letters and ASCII 16 bytes at a
// time, where the path taken is SSE2's.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace text {
namespace {

// Code points of bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

constexpr char32_t unicodeOf(unsigned char byte)
{
    if (byte < 0x80) return byte;
    if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
    return kHighHalf[byte - 0x80];
}

// The UTF-8 of each byte: up to three bytes, then how many there are.
struct Utf8OfByte {
    std::array<char, kMaxUtf8PerByte> bytes;
    std::uint8_t length;
};

constexpr std::array<Utf8OfByte, 256> utf8OfBytes()
{
    std::array<Utf8OfByte, 256> table{};
    for (std::size_t b = 0; b < 256; ++b) {
        const char32_t cp = unicodeOf(static_cast<unsigned char>(b));
        Utf8OfByte& u = table[b];
        if (cp < 0x80) {
            u = {{static_cast<char>(cp)}, 1};
        } else if (cp < 0x800) {
            u = {{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))}, 2};
        } else {
            u = {{static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                  static_cast<char>(0x80 | (cp & 0x3F))},
                 3};
        }
    }
    return table;
}

constexpr std::array<Utf8OfByte, 256> kUtf8OfBytes = utf8OfBytes();

constexpr std::uint64_t kEachByte = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Decodes one UTF-8 sequence at text[i]; returns its length, 0 if malformed.
std::size_t decodeUtf8(std::string_view text, std::size_t i, char32_t& cp)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length;
    char32_t minimum;
    if (lead < 0x80) { cp = lead; return 1; }
    if ((lead & 0xE0) == 0xC0) { length = 2; cp = lead & 0x1F; minimum = 0x80; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; cp = lead & 0x0F; minimum = 0x800; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; cp = lead & 0x07; minimum = 0x10000; }
    else return 0;
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

// The byte of each code point below U+0800 that the code page holds, 0 for
// the others and for U+0000: the one-byte and two-byte characters of UTF-8.
constexpr std::array<unsigned char, 0x800> byteOfTwoByteCharacters()
{
    std::array<unsigned char, 0x800> table{};
    for (std::size_t b = 1; b < 256; ++b)
        if (const char32_t cp = unicodeOf(static_cast<unsigned char>(b)); cp < 0x800)
            table[cp] = static_cast<unsigned char>(b);
    return table;
}

constexpr std::array<unsigned char, 0x800> kByteBelow800 = byteOfTwoByteCharacters();

#if defined(__SSE2__)
// How eight bytes that drop some of them are moved together: the bytes
// that stay after the first shift, and those that move down one, two and
// four places in turn. A byte moves by the number of dropped ones before
// it, its bit of one, then two, then four; none lands on one that stays.
struct HalfPacking {
    std::uint64_t stay;
    std::array<std::uint64_t, 3> move;
    std::uint8_t kept;
};

constexpr std::array<HalfPacking, 256> halfPackings()
{
    std::array<HalfPacking, 256> table{};
    for (unsigned keep = 0; keep < 256; ++keep) {
        HalfPacking& packing = table[keep];
        std::array<unsigned, 8> at{};  // where each kept byte is now
        std::array<unsigned, 8> dropped{};
        unsigned kept = 0;
        for (unsigned k = 0; k < 8; ++k) {
            if (((keep >> k) & 1u) == 0) continue;
            at[kept] = k;
            dropped[kept] = k - kept;
            ++kept;
        }
        packing.kept = static_cast<std::uint8_t>(kept);
        for (unsigned step = 0; step < 3; ++step) {
            std::uint64_t move = 0;
            for (unsigned j = 0; j < kept; ++j) {
                if (((dropped[j] >> step) & 1u) == 0) continue;
                move |= std::uint64_t{0xFF} << (8 * at[j]);
                at[j] -= 1u << step;
            }
            packing.move[step] = move;
        }
        std::uint64_t stay = 0;
        for (unsigned k = 0; k < 8; ++k)
            if (((keep >> k) & 1u) != 0) stay |= std::uint64_t{0xFF} << (8 * k);
        packing.stay = stay & ~packing.move[0];
    }
    return table;
}

constexpr std::array<HalfPacking, 256> kHalfPackings = halfPackings();

// Writes the bytes of half whose bits are set in keep, in order, at to, and
// seven more that the next write covers; gives the end of the kept ones.
[[gnu::always_inline]] inline char* packHalf(std::uint64_t half, unsigned keep, char* to)
{
    const HalfPacking& packing = kHalfPackings[keep];
    std::uint64_t bytes = (half & packing.stay) | ((half & packing.move[0]) >> 8);
    bytes = (bytes & ~packing.move[1]) | ((bytes & packing.move[1]) >> 16);
    bytes = (bytes & ~packing.move[2]) | ((bytes & packing.move[2]) >> 32);
    std::memcpy(to, &bytes, 8);
    return to + packing.kept;
}

// Converts the 16 bytes at from, and byte 16 where the last letter ends
// there, when each character is ASCII but the zero byte, or a letter of
// D0 or D1 with its continuation byte that is one of А..я, Ё and ё (the
// letters of Russian). Writes up to 16 bytes at to, moving it past the
// converted ones; returns how many bytes it read, or 0 for any other block,
// leaving it to the walk character by character.
[[gnu::always_inline]] inline std::size_t convertRussianBlock(const unsigned char* from, char*& to)
{
    const auto set = [](unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); };
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 1));
    // Signed, 0x80..0xBF are the bytes below 0xC0 and 0x01..0x7F those above 0.
    const __m128i ascii = _mm_cmpgt_epi8(here, _mm_setzero_si128());
    const __m128i continues = _mm_cmplt_epi8(here, set(0xC0));
    const __m128i d1 = _mm_cmpeq_epi8(here, set(0xD1));
    const __m128i lead = _mm_or_si128(_mm_cmpeq_epi8(here, set(0xD0)), d1);
    const auto asciiMask = static_cast<unsigned>(_mm_movemask_epi8(ascii));
    if (asciiMask == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), here);
        to += 16;
        return 16;
    }
    const auto leadMask = static_cast<unsigned>(_mm_movemask_epi8(lead));
    const auto continuationMask = static_cast<unsigned>(_mm_movemask_epi8(continues));
    const auto nextContinues = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(next, set(0xC0))));
    // Every byte of one of the three kinds, each lead followed by a
    // continuation byte, and no other continuation byte.
    if ((asciiMask | leadMask | continuationMask) != 0xFFFF || leadMask != nextContinues ||
        (continuationMask & 1) != 0)
        return 0;
    // The code point less U+0400: 0x10..0x4F are А..я, bytes 0xC0..0xFF.
    const __m128i offset = _mm_or_si128(_mm_and_si128(d1, set(0x40)), _mm_and_si128(next, set(0x3F)));
    const __m128i alphabet = _mm_and_si128(_mm_cmpgt_epi8(offset, set(0x0F)), _mm_cmplt_epi8(offset, set(0x50)));
    const __m128i yo = _mm_cmpeq_epi8(offset, set(0x01));
    const __m128i smallYo = _mm_cmpeq_epi8(offset, set(0x51));
    const __m128i known = _mm_or_si128(alphabet, _mm_or_si128(yo, smallYo));
    if (_mm_movemask_epi8(_mm_andnot_si128(known, lead)) != 0) return 0;
    const __m128i letter = _mm_or_si128(_mm_and_si128(alphabet, _mm_add_epi8(offset, set(0xB0))),
                                        _mm_or_si128(_mm_and_si128(yo, set(0xA8)), _mm_and_si128(smallYo, set(0xB8))));
    alignas(16) char value[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(value),
                    _mm_or_si128(_mm_and_si128(lead, letter), _mm_andnot_si128(lead, here)));
    // Each half drops its continuation bytes in three shifts, then is
    // written whole; the second half's write starts where the first's
    // characters end.
    const unsigned keep = ~continuationMask;
    char* const second = packHalf(load64(value), keep & 0xFFu, to);
    to = packHalf(load64(value + 8), (keep >> 8) & 0xFFu, second);
    return 16 + (leadMask >> 15);
}
#endif

// The one walk from UTF-8 to Windows-1251 behind every conversion: each
// character the code page holds becomes its byte. A byte that starts no
// well-formed sequence goes to malformed(byte), a character the code page
// lacks to unencodable(codePoint); each gives the byte to put in its place,
// or nothing to stop the walk there. The path says whether SSE2 takes the
// blocks of Russian letters and ASCII. Appends to out; returns the offset
// where the walk stopped: utf8.size() if it did not.
// Nearly all of a text is runs of ASCII, copied whole, and two-byte
// sequences, looked up in one table; the output is written in place, a
// stretch at a time, since no character is shorter in UTF-8.
// Where walkUtf8 writes: a string that grows a stretch at a time, or memory
// that has room for the whole text and kUtf8ToCp1251Slack bytes more.
class StringOutput {
public:
    explicit StringOutput(std::string& out, std::size_t size) : out_(out) { out_.reserve(out_.size() + size); }
    char* room(std::size_t size)
    {
        const std::size_t used = out_.size();
        out_.resize(used + size);
        return out_.data() + used;
    }
    void end(char* to) { out_.resize(static_cast<std::size_t>(to - out_.data())); }

private:
    std::string& out_;
};

class MemoryOutput {
public:
    explicit MemoryOutput(char* out) : at_(out) {}
    char* room(std::size_t) const { return at_; }
    void end(char* to) { at_ = to; }
    char* at() const { return at_; }

private:
    char* at_;
};

template <typename Output, typename Malformed, typename Unencodable>
std::size_t walkUtf8(std::string_view utf8, Output& out, CodePath path, Malformed&& malformed,
                     Unencodable&& unencodable)
{
    constexpr std::size_t kStretch = 1 << 16;
    // A sequence begun in a stretch may end in the next.
    static_assert(kUtf8ToCp1251Slack >= 4);
    const auto* const bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    std::size_t i = 0;
    while (i < size) {
        const std::size_t stretchEnd = std::min(size, i + kStretch);
        char* to = out.room((stretchEnd - i) + kUtf8ToCp1251Slack);
        // The characters from i on that begin before end; false where the
        // walk stops.
        const auto walkTo = [&](std::size_t end) {
            while (i < end) {
                // ASCII but the zero byte, or a two-byte character the code
                // page holds, without a branch on which: words of letters
                // and the spaces between them come in no order to predict.
                if (i + 1 < size) {
                    const unsigned lead = bytes[i];
                    const unsigned next = bytes[i + 1];
                    const unsigned letter = kByteBelow800[((lead & 0x1Fu) << 6) | (next & 0x3Fu)];
                    const bool ascii = lead - 1 < 0x7F;
                    const bool twoByte = lead - 0xC2 < 0x1E && (next & 0xC0) == 0x80 && letter != 0;
                    if (ascii | twoByte) {
                        *to++ = static_cast<char>(ascii ? lead : letter);
                        i += ascii ? 1 : 2;
                        continue;
                    }
                }
                char32_t cp = 0;
                const std::size_t length = decodeUtf8(utf8, i, cp);
                std::optional<char> put;
                if (length == 0) put = malformed(utf8[i]);
                else if (const auto byte = unicodeToCp1251(cp)) put = static_cast<char>(*byte);
                else put = unencodable(cp);
                if (!put) return false;
                *to++ = *put;
                i += length == 0 ? 1 : length;
            }
            return true;
        };
        bool going = true;
#if defined(__SSE2__)
        // The block reads one byte past its 16.
        while (path == CodePath::kSse2 && going && i + 17 <= stretchEnd) {
            if (const std::size_t read = convertRussianBlock(bytes + i, to)) i += read;
            else going = walkTo(i + 16);
        }
#else
        static_cast<void>(path);
#endif
        // Eight bytes of ASCII at once; a block that holds more goes
        // character by character.
        while (going && i + 8 <= stretchEnd) {
            const std::uint64_t word = load64(utf8.data() + i);
            if (((word | ((word - kEachByte) & ~word)) & kHighBits) == 0) {
                std::memcpy(to, &word, 8);
                to += 8;
                i += 8;
            } else {
                going = walkTo(i + 8);
            }
        }
        if (going) going = walkTo(stretchEnd);
        out.end(to);
        if (!going) return i;
    }
    return i;
}

// The walk that stops at the first fault.
template <typename Output>
std::optional<Utf8Fault> walkExactly(std::string_view utf8, Output& out, CodePath path)
{
    std::optional<char32_t> unencodable;
    const std::size_t stop = walkUtf8(
        utf8, out, path, [](char) { return std::optional<char>(); },
        [&](char32_t codePoint) {
            unencodable = codePoint;
            return std::optional<char>();
        });
    if (stop < utf8.size()) return Utf8Fault{stop, unencodable};
    return std::nullopt;
}

}  // namespace

char32_t cp1251ToUnicode(unsigned char byte) { return unicodeOf(byte); }

std::optional<unsigned char> unicodeToCp1251(char32_t codePoint)
{
    if (codePoint < kByteBelow800.size()) {
        const unsigned char byte = kByteBelow800[codePoint];
        if (byte == 0) return std::nullopt;
        return byte;
    }
    for (std::size_t k = 0; k < kHighHalf.size(); ++k)
        if (kHighHalf[k] == codePoint) return static_cast<unsigned char>(0x80 + k);
    return std::nullopt;
}

std::string cp1251ToUtf8(std::string_view bytes)
{
    std::size_t length = 0;
    for (const char c : bytes) length += kUtf8OfBytes[static_cast<unsigned char>(c)].length;
    if (length == bytes.size()) return std::string(bytes);
    // Each byte is written as three; the last one's spare bytes need room.
    std::string out(length + kMaxUtf8PerByte - 1, '\0');
    cp1251ToUtf8Into(bytes, out.data());
    out.resize(length);
    return out;
}

char* cp1251ToUtf8Into(std::string_view bytes, char* out)
{
    const auto put = [&out](char byte) {
        const Utf8OfByte& u = kUtf8OfBytes[static_cast<unsigned char>(byte)];
        std::memcpy(out, u.bytes.data(), kMaxUtf8PerByte);
        out += u.length;
    };
    // A byte that is not the last may take four bytes of room, one store,
    // the fourth written over by what comes after.
    const auto putWhole = [&out](char byte) {
        static_assert(sizeof(Utf8OfByte) == 4);
        std::memcpy(out, &kUtf8OfBytes[static_cast<unsigned char>(byte)], 4);
        out += kUtf8OfBytes[static_cast<unsigned char>(byte)].length;
    };
    std::size_t i = 0;
    // Eight bytes of ASCII at once, else each through the table.
    for (; i + 8 <= bytes.size(); i += 8) {
        const std::uint64_t word = load64(bytes.data() + i);
        if ((word & kHighBits) == 0) {
            std::memcpy(out, &word, 8);
            out += 8;
        } else if (i + 8 < bytes.size()) {
            for (std::size_t k = 0; k < 8; ++k) putWhole(bytes[i + k]);
        } else {
            for (std::size_t k = 0; k < 8; ++k) put(bytes[i + k]);
        }
    }
    for (; i < bytes.size(); ++i) put(bytes[i]);
    return out;
}

std::size_t asciiPrefix(std::string_view bytes, CodePath path)
{
    // A high bit, or a zero byte (whose high bit the borrow sets).
    const auto highOrZero = [&bytes](std::size_t at) {
        const std::uint64_t word = load64(bytes.data() + at);
        return (word | ((word - kEachByte) & ~word)) & kHighBits;
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    // 64 bytes a step: any high bit, or a least byte of zero.
    if (path == CodePath::kSse2) {
        const auto at = [&bytes](std::size_t from) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + from));
        };
        for (; i + 64 <= bytes.size(); i += 64) {
            const __m128i a = at(i), b = at(i + 16), c = at(i + 32), d = at(i + 48);
            const __m128i high = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
            const __m128i least = _mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d));
            if (_mm_movemask_epi8(_mm_or_si128(high, _mm_cmpeq_epi8(least, _mm_setzero_si128()))) != 0) break;
        }
    }
#else
    static_cast<void>(path);
#endif
    // A cipher text is long and all ASCII: 32 bytes a step, then 8.
    while (i + 32 <= bytes.size() && (highOrZero(i) | highOrZero(i + 8) | highOrZero(i + 16) | highOrZero(i + 24)) == 0)
        i += 32;
    while (i + 8 <= bytes.size() && highOrZero(i) == 0) i += 8;
    for (; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80 || b == 0) break;
    }
    return i;
}

std::string utf8ToCp1251(std::string_view utf8, bool* lossy)
{
    return utf8ToCp1251(utf8, lossy, kProgramPath);
}

std::string utf8ToCp1251(std::string_view utf8, bool* lossy, CodePath path)
{
    std::string out;
    bool lost = false;
    const auto standIn = [&] {
        lost = true;
        return std::optional<char>(kUnmappable);
    };
    StringOutput output(out, utf8.size());
    walkUtf8(utf8, output, path, [&](char) { return standIn(); }, [&](char32_t) { return standIn(); });
    if (lossy) *lossy = lost;
    return out;
}

std::variant<std::string, Utf8Fault> utf8ToCp1251Exactly(std::string_view utf8)
{
    return utf8ToCp1251Exactly(utf8, kProgramPath);
}

std::variant<std::string, Utf8Fault> utf8ToCp1251Exactly(std::string_view utf8, CodePath path)
{
    std::string out;
    StringOutput output(out, utf8.size());
    if (const auto fault = walkExactly(utf8, output, path)) return *fault;
    return out;
}

std::variant<char*, Utf8Fault> utf8ToCp1251ExactlyInto(std::string_view utf8, char* out)
{
    MemoryOutput output(out);
    if (const auto fault = walkExactly(utf8, output, kProgramPath)) return *fault;
    return output.at();
}

bool isMultibyteUtf8(std::string_view bytes)
{
    bool multibyte = false;
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            i += std::max<std::size_t>(1, asciiPrefix(bytes.substr(i)));
            continue;
        }
        char32_t cp = 0;
        const std::size_t length = decodeUtf8(bytes, i, cp);
        if (length == 0) return false;
        multibyte = true;
        i += length;
    }
    return multibyte;
}

std::string utf8ToCp1251ForTerminal(std::string_view utf8)
{
    return utf8ToCp1251ForTerminal(utf8, kProgramPath);
}

std::string utf8ToCp1251ForTerminal(std::string_view utf8, CodePath path)
{
    std::string out;
    StringOutput output(out, utf8.size());
    walkUtf8(utf8, output, path, [](char byte) { return std::optional<char>(byte); },
             [](char32_t) { return std::optional<char>('?'); });
    return out;
}

}  // namespace text
