#include "platform/text/cp1251.h"
#include "platform/text/internal/cp1251_paths.h"
#include "platform/text/testing/child_process.h"
#include "platform/text/testing/iconv.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <tuple>

namespace {

using test_support::Iconv;
using text::CodePath;

// The conversions from UTF-8 run each case along every path the build holds.
class Utf8Walk : public testing::TestWithParam<CodePath> {
protected:
    CodePath path() const { return GetParam(); }
};

const auto kPaths = testing::ValuesIn(text::builtCodePaths());

// A case of a table along a path.
template <typename Case>
class Utf8WalkOf : public testing::TestWithParam<std::tuple<CodePath, Case>> {
protected:
    CodePath path() const { return std::get<0>(this->GetParam()); }
    const Case& one() const { return std::get<1>(this->GetParam()); }
};

template <typename Info>
std::string pathAndName(const Info& info)
{
    return text::nameOf(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

// Gives the four bytes of a code point with the lowest first, the form iconv reads as UTF-32LE:
// U+20AC becomes AC 20 00 00.
std::string utf32le(char32_t cp)
{
    std::string bytes(4, '\0');
    for (int k = 0; k < 4; ++k) bytes[k] = static_cast<char>((cp >> (8 * k)) & 0xFF);
    return bytes;
}

char32_t fromUtf32le(const std::string& bytes)
{
    char32_t cp = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one. The cast
    // matters where char is signed: without it AC would widen to FFFFFFAC and the OR would set all
    // the higher bits.
    for (int k = 3; k >= 0; --k) cp = (cp << 8) | static_cast<unsigned char>(bytes[k]);
    return cp;
}

TEST(Cp1251, EveryDefinedByteMapsAsIconvDoes)
{
    Iconv toUnicode("UTF-32LE", "CP1251");
    for (int byte = 1; byte < 256; ++byte) {
        if (byte == 0x98) continue;
        SCOPED_TRACE(byte);
        const auto converted = toUnicode.convert(std::string(1, static_cast<char>(byte)));
        ASSERT_TRUE(converted.has_value());
        ASSERT_EQ(converted->size(), 4u);
        EXPECT_EQ(text::cp1251ToUnicode(static_cast<unsigned char>(byte)), fromUtf32le(*converted));
    }
}

// The byte is paired with the control code of the same number, whose UTF-8 form is C2 98. Because
// the pairing holds both ways, the round-trip tests below can include every byte from 1 to 255.
TEST(Cp1251, UndefinedByte98StandsForU0098BothWays)
{
    EXPECT_EQ(text::cp1251ToUnicode(0x98), U'\u0098');
    EXPECT_EQ(text::unicodeToCp1251(U'\u0098'), std::optional<unsigned char>(0x98));
    EXPECT_EQ(text::cp1251ToUtf8("\x98"), "\xC2\x98");
    EXPECT_EQ(text::utf8ToCp1251("\xC2\x98"), "\x98");
}

TEST(Cp1251, CodePointsEncodeExactlyWhereIconvEncodesThem)
{
    Iconv toCp1251("CP1251", "UTF-32LE");
    // The range ends past U+2122, the highest character in the code page, so both answers are
    // checked: characters that have a byte and the far more numerous ones that have none.
    for (char32_t cp = 1; cp < 0x2200; ++cp) {
        if (cp == 0x98 || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
        SCOPED_TRACE(static_cast<unsigned>(cp));
        const auto expected = toCp1251.convert(utf32le(cp));
        const auto actual = text::unicodeToCp1251(cp);
        ASSERT_EQ(actual.has_value(), expected.has_value());
        if (actual) {
            EXPECT_EQ(std::string(1, static_cast<char>(*actual)), *expected);
        }
    }
}

TEST(Cp1251, EveryByteRoundTripsThroughUtf8)
{
    std::string all;
    for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
    // Starts as true, so that the check below proves the call cleared the flag and did not merely
    // leave it alone.
    bool lossy = true;
    EXPECT_EQ(text::utf8ToCp1251(text::cp1251ToUtf8(all), &lossy), all);
    EXPECT_FALSE(lossy);
}

TEST(Cp1251, RussianLettersAndSignsToUtf8)
{
    EXPECT_EQ(text::cp1251ToUtf8("\xC0\xE1\xE2 \xA8\xB8 \x88 \xB9"), "Абв Ёё € №");
}

struct LossyCase {
    const char* name;
    std::string utf8;
    std::string cp1251;
};

class Utf8ToCp1251Lossy : public Utf8WalkOf<LossyCase> {};

TEST_P(Utf8ToCp1251Lossy, UnmappableAndMalformedBecomeTheStandIn)
{
    bool lossy = false;
    EXPECT_EQ(text::utf8ToCp1251(one().utf8, &lossy, path()), one().cp1251);
    EXPECT_TRUE(lossy);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToCp1251Lossy,
    testing::Combine(kPaths, testing::Values(LossyCase{"CjkLetter", "a日b", "a\0b"s},
                    LossyCase{"FourByteSequence", "😀", "\0"s},
                    LossyCase{"CodePointZero", "\0"s, "\0"s},
                    LossyCase{"LoneContinuationByte", "a\x80", "a\0"s},
                    LossyCase{"InvalidLeadByte", "\xFF" "a", "\0a"s},
                    LossyCase{"OverlongTwoBytes", "\xC0\x80", "\0\0"s},
                    LossyCase{"Surrogate", "\xED\xA0\x80", "\0\0\0"s},
                    LossyCase{"TruncatedAtEnd", "\xD0", "\0"s},
                    LossyCase{"TruncatedBeforeAscii", "\xD0z", "\0z"s})),
    [](const auto& info) { return pathAndName(info); });

// The offset counts bytes, not characters. The last field holds the code point when the text is
// well formed but the code page lacks the character, and is empty when the bytes are not valid
// UTF-8.
struct FaultCase {
    const char* name;
    std::string utf8;
    std::size_t offset;
    std::optional<char32_t> unencodable;
};

class Utf8ToCp1251Exactly : public Utf8WalkOf<FaultCase> {};

TEST_P(Utf8ToCp1251Exactly, StopsAtTheFirstFaultWhereIconvStops)
{
    const FaultCase& c = one();
    const auto result = text::utf8ToCp1251Exactly(c.utf8, path());
    ASSERT_TRUE(std::holds_alternative<text::Utf8Fault>(result));
    const auto& fault = std::get<text::Utf8Fault>(result);
    EXPECT_EQ(fault.offset, c.offset);
    EXPECT_EQ(fault.unencodable, c.unencodable);
    EXPECT_EQ(Iconv("CP1251", "UTF-8").stopOffset(c.utf8), c.offset);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToCp1251Exactly,
    testing::Combine(kPaths, testing::Values(FaultCase{"Emoji", "ab \xF0\x9F\x98\x80", 3, U'\U0001F600'},
                    FaultCase{"CjkAfterRussian", "аб日", 4, U'\u65E5'},
                    FaultCase{"LatinWithAccent", "caf\xC3\xA9", 3, U'\u00E9'},
                    FaultCase{"InvalidByteAfterRussian", "Привет\xFF", 12, std::nullopt},
                    FaultCase{"LoneContinuationByte", "a\x80", 1, std::nullopt},
                    FaultCase{"Cp1251BytesAreNotUtf8", "ab\xEF\xF0\xE8", 2, std::nullopt},
                    FaultCase{"OverlongTwoBytes", "\xC0\x80", 0, std::nullopt},
                    FaultCase{"Surrogate", "\xED\xA0\x80", 0, std::nullopt},
                    FaultCase{"BeyondU10FFFF", "\xF4\x90\x80\x80", 0, std::nullopt},
                    FaultCase{"TruncatedAtEnd", "ЖЖ\xD0", 4, std::nullopt},
                    FaultCase{"TruncatedBeforeAscii", "Ж\xD0z", 2, std::nullopt},
                    FaultCase{"OnlyTheFirstFaultCounts", "a\xFF日", 1, std::nullopt})),
    [](const auto& info) { return pathAndName(info); });

TEST_P(Utf8Walk, ExactConversionKeepsEveryCharacterTheCodePageHolds)
{
    std::string all;
    for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
    const auto result = text::utf8ToCp1251Exactly(text::cp1251ToUtf8(all), path());
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), all);
    EXPECT_EQ(std::get<std::string>(text::utf8ToCp1251Exactly("Ёж\r\n", path())), "\xA8\xE6\r\n");
}

// A zero byte ends a text file, so U+0000 is refused as the code page's
// missing characters are, though iconv would write it.
// Two pages of which the second may not be read: a text at the end of the
// first has nothing readable after it, as a mapped file whose size is a
// multiple of the page size.
class TextAtTheEndOfAPage {
public:
    TextAtTheEndOfAPage()
        : page_(static_cast<std::size_t>(::sysconf(_SC_PAGE_SIZE))),
          pages_(::mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))
    {
        if (pages_ == MAP_FAILED || ::mprotect(static_cast<char*>(pages_) + page_, page_, PROT_NONE) != 0)
            throw std::runtime_error("no guarded page");
    }
    ~TextAtTheEndOfAPage() { ::munmap(pages_, 2 * page_); }
    TextAtTheEndOfAPage(const TextAtTheEndOfAPage&) = delete;
    TextAtTheEndOfAPage& operator=(const TextAtTheEndOfAPage&) = delete;

    std::string_view put(std::string_view text)
    {
        char* const start = static_cast<char*>(pages_) + page_ - text.size();
        text.copy(start, text.size());
        return {start, text.size()};
    }

private:
    std::size_t page_;
    void* pages_;
};

// The blocks of 16 bytes look one byte ahead; at the end of a text there is
// nothing to look at.
TEST_P(Utf8Walk, ReadsNothingPastTheEndOfTheText)
{
    const std::string result = test_support::resultFromChild([] { return true; }, [this] {
        TextAtTheEndOfAPage guarded;
        std::string cp1251;
        for (std::size_t length = 1; length <= 80; ++length) {
            // Russian letters and ASCII, as the blocks take them.
            std::string utf8;
            while (utf8.size() < length) utf8 += utf8.size() % 3 == 0 ? "a" : "\xD0\xB6";
            utf8.resize(length);
            if ((static_cast<unsigned char>(utf8.back()) & 0xE0) == 0xC0) utf8.back() = 'b';
            const auto converted = text::utf8ToCp1251Exactly(guarded.put(utf8), path());
            if (!std::holds_alternative<std::string>(converted)) return "fault at length " + std::to_string(length);
            cp1251 += std::get<std::string>(converted);
        }
        return "read " + std::to_string(cp1251.size());
    });
    EXPECT_EQ(result.substr(0, 5), "read ") << result;
}

TEST_P(Utf8Walk, TheZeroCharacterHasNoByte)
{
    EXPECT_EQ(text::unicodeToCp1251(U'\0'), std::nullopt);
    const auto result = text::utf8ToCp1251Exactly("a\0b"s, path());
    ASSERT_TRUE(std::holds_alternative<text::Utf8Fault>(result));
    EXPECT_EQ(std::get<text::Utf8Fault>(result).offset, 1u);
    EXPECT_EQ(std::get<text::Utf8Fault>(result).unencodable, std::optional<char32_t>(U'\0'));
    EXPECT_EQ(text::utf8ToCp1251ForTerminal("a\0b"s, path()), "a?b");
}

TEST_P(Utf8Walk, TerminalTextMarksWhatTheCodePageLacksAndKeepsForeignBytes)
{
    EXPECT_EQ(text::utf8ToCp1251ForTerminal("Файл «日»: нет", path()),
              "\xD4\xE0\xE9\xEB \xAB?\xBB: \xED\xE5\xF2");
    // A name already in Windows-1251 ("пр") inside a UTF-8 message.
    EXPECT_EQ(text::utf8ToCp1251ForTerminal("Ф \"\xEF\xF0\"", path()), "\xD4 \"\xEF\xF0\"");
}

// ASCII is copied a run at a time and letters one by one: every byte in
// every place of a run, and a run that reaches the end, converts both ways
// as iconv converts it.
TEST_P(Utf8Walk, ConversionsAgreeWithIconvWhereverALetterBreaksARun)
{
    Iconv toUtf8("UTF-8", "CP1251");
    for (int byte = 1; byte < 256; ++byte) {
        if (byte == 0x98) continue;
        for (std::size_t before = 0; before <= 17; ++before) {
            for (const std::size_t after : {0, 1, 7, 8, 9}) {
                const std::string cp1251 =
                    std::string(before, 'a') + static_cast<char>(byte) + std::string(after, 'z');
                SCOPED_TRACE(testing::PrintToString(cp1251));
                const std::string utf8 = toUtf8.convert(cp1251).value();
                ASSERT_EQ(text::cp1251ToUtf8(cp1251), utf8);
                const auto back = text::utf8ToCp1251Exactly(utf8, path());
                ASSERT_TRUE(std::holds_alternative<std::string>(back));
                ASSERT_EQ(std::get<std::string>(back), cp1251);
            }
        }
    }
}

// Stops at every place of a long run's steps, with more text after it or
// none, along each path.
TEST(Cp1251, AsciiPrefixEndsAtTheFirstHighOrZeroByte)
{
    for (const text::CodePath path : text::builtCodePaths())
        for (std::size_t at = 0; at <= 200; ++at) {
            for (const char stop : {'\x80', '\xFF', '\0'}) {
                for (const std::size_t after : {0, 12, 70}) {
                    const std::string text = std::string(at, 'q') + stop + std::string(after, 'q');
                    EXPECT_EQ(text::asciiPrefix(text, path), at) << at << " " << int(stop) << " " << text::nameOf(path);
                }
            }
            EXPECT_EQ(text::asciiPrefix(std::string(at, 'q'), path), at) << text::nameOf(path);
        }
}

// The walk writes a long text a stretch at a time: a letter split between
// two stretches, and a fault far into the text, come out as in a short one.
TEST_P(Utf8Walk, LongTextsConvertAcrossStretches)
{
    for (const std::size_t ascii : {65534, 65535, 65536, 65537, 200000}) {
        SCOPED_TRACE(ascii);
        const std::string utf8 = std::string(ascii, 'a') + "яЁ\xE2\x80\x94" "b";
        const auto exact = text::utf8ToCp1251Exactly(utf8, path());
        ASSERT_TRUE(std::holds_alternative<std::string>(exact));
        EXPECT_TRUE(std::get<std::string>(exact) == std::string(ascii, 'a') + "\xFF\xA8\x97" "b");
        const auto fault = text::utf8ToCp1251Exactly(utf8 + "\xC3\xA9", path());
        ASSERT_TRUE(std::holds_alternative<text::Utf8Fault>(fault));
        EXPECT_EQ(std::get<text::Utf8Fault>(fault).offset, ascii + 8);
        bool lossy = false;
        EXPECT_EQ(text::utf8ToCp1251(utf8 + "\xFF", &lossy, path()).size(), ascii + 5);
        EXPECT_TRUE(lossy);
    }
}

// Russian letters and ASCII go 16 bytes at a time: every two-byte sequence
// of D0 and D1 in every place of a block, a letter that ends one byte past
// it, and one split between two stretches, convert as iconv converts them.
TEST_P(Utf8Walk, EveryTwoByteSequenceOfD0AndD1ConvertsAsIconvDoesWhereverItLies)
{
    Iconv toCp1251("CP1251", "UTF-8");
    for (const int lead : {0xD0, 0xD1}) {
        for (unsigned continuation = 0x80; continuation <= 0xBF; ++continuation) {
            const std::string letter = {static_cast<char>(lead), static_cast<char>(continuation)};
            for (std::size_t before = 0; before <= 17; ++before) {
                const std::string utf8 = std::string(before, 'a') + "жЁ" + letter + "ё мир яблок\n";
                SCOPED_TRACE(testing::PrintToString(utf8));
                const auto expected = toCp1251.convert(utf8);
                const auto actual = text::utf8ToCp1251Exactly(utf8, path());
                if (expected) {
                    ASSERT_TRUE(std::holds_alternative<std::string>(actual));
                    ASSERT_EQ(std::get<std::string>(actual), *expected);
                } else {
                    ASSERT_TRUE(std::holds_alternative<text::Utf8Fault>(actual));
                    ASSERT_EQ(std::get<text::Utf8Fault>(actual).offset, before + 4);
                    ASSERT_EQ(toCp1251.stopOffset(utf8), before + 4);
                }
            }
        }
    }
    for (const std::size_t ascii : {0, 1}) {
        std::string utf8 = std::string(ascii, 'a');
        for (int k = 0; k < 40000; ++k) utf8 += k % 7 == 6 ? " " : "ж";
        EXPECT_TRUE(text::utf8ToCp1251(utf8, nullptr, path()) == toCp1251.convert(utf8).value()) << ascii;
    }
}

// A fault in the middle of Russian text, at every place of a block, is
// found where it lies and given its stand-in, whichever way it is read.
TEST_P(Utf8Walk, FaultsAmongRussianLettersAreFoundWhereverTheyLie)
{
    Iconv toCp1251("CP1251", "UTF-8");
    const std::string letters = "абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВЁЯ";
    struct Fault {
        std::string utf8;
        std::string standIn;   // in the lossy conversion
        std::string terminal;  // in text for the terminal
    };
    const Fault faults[] = {
        {"\x80", "\0"s, "\x80"},          // a lone continuation byte
        {"\xD1", "\0"s, "\xD1"},          // a lead followed by a letter, or by nothing
        {"\xD0z", "\0z"s, "\xD0z"},       // a lead followed by ASCII
        {"\0"s, "\0"s, "?"},              // the zero character
    };
    for (const Fault& fault : faults) {
        for (std::size_t before = 0; before <= 17; ++before) {
            for (std::size_t cut = 0; cut <= letters.size(); cut += 2) {
                const std::string head = std::string(before, 'a') + letters.substr(0, cut);
                const std::string tail = letters.substr(cut);
                const std::string utf8 = head + fault.utf8 + tail;
                SCOPED_TRACE(testing::PrintToString(utf8));
                const std::string headBytes = toCp1251.convert(head).value();
                const std::string tailBytes = toCp1251.convert(tail).value();
                const auto exact = text::utf8ToCp1251Exactly(utf8, path());
                ASSERT_TRUE(std::holds_alternative<text::Utf8Fault>(exact));
                ASSERT_EQ(std::get<text::Utf8Fault>(exact).offset, head.size());
                ASSERT_EQ(std::get<text::Utf8Fault>(exact).unencodable.has_value(), fault.utf8 == "\0"s);
                bool lossy = false;
                ASSERT_EQ(text::utf8ToCp1251(utf8, &lossy, path()), headBytes + fault.standIn + tailBytes);
                ASSERT_TRUE(lossy);
                ASSERT_EQ(text::utf8ToCp1251ForTerminal(utf8, path()), headBytes + fault.terminal + tailBytes);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Utf8Walk, kPaths, [](const auto& info) { return text::nameOf(info.param); });

}  // namespace

namespace {

// Texts of exactly length bytes of ASCII and Russian letters in a mix that
// changes with seed: a 16-byte block of them keeps and drops its bytes in
// every pattern.
std::string mixedText(std::size_t length, unsigned seed)
{
    static const char* const kPieces[] = {"a", " ", "\n", "Z", "\xD0\xB6", "\xD0\x81", "\xD1\x8F", "\xD1\x91"};
    std::string utf8;
    unsigned state = seed * 2654435761u + 1;
    while (utf8.size() < length) {
        state = state * 1103515245u + 12345u;
        const unsigned piece = (state >> 16) % 8;
        utf8 += utf8.size() + 1 == length ? kPieces[piece % 4] : kPieces[piece];
    }
    return utf8;
}

}  // namespace

// Every length around the blocks of 16 bytes, in every mix, converts along
// each path as iconv converts it, and a fault put at any character's place
// is found there, whichever path reads it.
TEST(Cp1251, MixedLettersAndAsciiConvertAlikeAlongEveryPathAtEveryLength)
{
    Iconv toCp1251("CP1251", "UTF-8");
    const std::string faults[] = {"\x80", "\xD1", "\0"s, "\xE6\x97\xA5"};
    for (std::size_t length = 0; length <= 80; ++length) {
        for (unsigned seed = 0; seed < 48; ++seed) {
            const std::string utf8 = mixedText(length, seed);
            SCOPED_TRACE(testing::PrintToString(utf8));
            const std::string expected = toCp1251.convert(utf8).value();
            for (const CodePath path : text::builtCodePaths()) {
                const auto exact = text::utf8ToCp1251Exactly(utf8, path);
                ASSERT_TRUE(std::holds_alternative<std::string>(exact)) << text::nameOf(path);
                ASSERT_EQ(std::get<std::string>(exact), expected) << text::nameOf(path);
            }
            if (seed >= 12) continue;
            for (std::size_t at = 0; at <= utf8.size(); ++at) {
                if (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) continue;
                for (const std::string& fault : faults) {
                    const std::string faulty = utf8.substr(0, at) + fault + utf8.substr(at);
                    for (const CodePath path : text::builtCodePaths()) {
                        const auto exact = text::utf8ToCp1251Exactly(faulty, path);
                        ASSERT_TRUE(std::holds_alternative<text::Utf8Fault>(exact)) << at << text::nameOf(path);
                        ASSERT_EQ(std::get<text::Utf8Fault>(exact).offset, at) << text::nameOf(path);
                        bool lossy = false;
                        ASSERT_EQ(text::utf8ToCp1251(faulty, &lossy, path).size(), expected.size() + 1)
                            << at << text::nameOf(path);
                    }
                }
            }
        }
    }
}
