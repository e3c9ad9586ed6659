#include "platform/text/text_format.h"

#include "platform/text/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace text {

// So that a failing case shows which byte the rule named.
inline void PrintTo(const FalseMark& mark, std::ostream* os)
{
    *os << "{named " << static_cast<int>(mark.named) << ", offset " << mark.offset << ", byte "
        << static_cast<int>(mark.byte) << ", zero byte "
        << (mark.zeroByte ? std::to_string(*mark.zeroByte) : "none") << ", lone break " << mark.loneBreak << "}";
}
inline bool operator==(const FalseMark& a, const FalseMark& b)
{
    return a.named == b.named && a.offset == b.offset && a.byte == b.byte && a.zeroByte == b.zeroByte &&
           a.loneBreak == b.loneBreak;
}

}  // namespace text

namespace {

using namespace std::string_literals;
using text::Encoding;
using text::FalseMark;
using text::LineEnd;
using text::TextFormat;

// What the window holds of a text: each break one u'\n'.
std::u16string withNewlines(const std::u16string& text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        out += text[i] == u'\r' ? u'\n' : text[i];
    }
    return out;
}

// A file that decodes in its encoding: its text, breaks as in the file, is
// written back byte for byte once its breaks are made u'\n'.
struct UnicodeCase {
    const char* name;
    std::string bytes;
    TextFormat format;
    std::u16string text;
};

void PrintTo(const UnicodeCase& c, std::ostream* os) { *os << c.name; }

class UnicodeFile : public ::testing::TestWithParam<UnicodeCase> {};

TEST_P(UnicodeFile, IsReadInItsFormatAndWrittenBackAsItWas)
{
    const UnicodeCase& file = GetParam();
    const text::TextFile read = text::decodeTextFile(file.bytes);
    EXPECT_EQ(read.format, file.format);
    EXPECT_EQ(read.unicode, file.text);
    EXPECT_EQ(read.falseMark, std::nullopt);
    EXPECT_EQ(text::encodeUnicodeText(withNewlines(file.text), file.format), file.bytes);
}

const TextFormat kUtf8{Encoding::Utf8, false, LineEnd::CrLf};
const TextFormat kUtf8Lf{Encoding::Utf8, false, LineEnd::Lf};
const TextFormat kUtf16Le{Encoding::Utf16Le, true, LineEnd::CrLf};
const TextFormat kUtf16Be{Encoding::Utf16Be, true, LineEnd::CrLf};

INSTANTIATE_TEST_SUITE_P(
    Files, UnicodeFile,
    ::testing::Values(
        // «Привет, мир!» as Linux editors write it.
        UnicodeCase{"Utf8",
                    "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80!\n"s,
                    kUtf8Lf, u"Привет, мир!\n"},
        UnicodeCase{"Utf8WithMarkAndCrLf", "\xEF\xBB\xBF\xD0\x94\xD0\xB0\r\n\xD0\x9D\xD0\xB5\xD1\x82"s,
                    {Encoding::Utf8, true, LineEnd::CrLf}, u"Да\r\nНет"},
        UnicodeCase{"Utf8LoneCr", "a\xC3\xA9\rb\r"s, {Encoding::Utf8, false, LineEnd::Cr}, u"aé\rb\r"},
        // Four bytes in UTF-8, a pair of surrogates in UTF-16; the last
        // character there is, and the low halves up to DFFF.
        UnicodeCase{"Utf8BeyondTheBasicPlane", "\xF0\x9F\x98\x80 \xE4\xB8\xAD \xF4\x8F\xBF\xBF \xF0\x90\x8F\xBF"s,
                    kUtf8, u"\U0001F600 中 \U0010FFFF \U000103FF"},
        UnicodeCase{"Utf16LittleEndian", "\xFF\xFE\x1C\x04\x38\x04\x40\x04\r\0\n\0\x3D\xD8\x00\xDE"s, kUtf16Le,
                    u"Мир\r\n\U0001F600"},
        UnicodeCase{"Utf16LowHalvesUpToDfff", "\xFF\xFE\xFF\xDB\xFF\xDF\x00\xD8\xFF\xDF"s, kUtf16Le,
                    u"\U0010FFFF\U000103FF"},
        UnicodeCase{"Utf16BigEndian", "\xFE\xFF\x04\x14\x04\x30\0\n\xDB\xFF\xDF\xFF"s,
                    {Encoding::Utf16Be, true, LineEnd::Lf}, u"Да\n\U0010FFFF"},
        // Characters of the text, not breaks.
        UnicodeCase{"Utf8LineAndParagraphSeparators", "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c\r\n"s, kUtf8,
                    u"a\u2028b\u2029c\r\n"},
        UnicodeCase{"EmptyWithMark", "\xEF\xBB\xBF"s, {Encoding::Utf8, true, LineEnd::CrLf}, u""}),
    [](const auto& info) { return std::string(info.param.name); });

// Every other file is Windows-1251, byte for byte up to its first zero
// byte; one with a byte-order mark whose bytes do not decode names the
// first byte that does not.
struct Windows1251Case {
    const char* name;
    std::string bytes;
    std::string text;
    std::optional<FalseMark> falseMark;
};

void PrintTo(const Windows1251Case& c, std::ostream* os) { *os << c.name; }

class Windows1251File : public ::testing::TestWithParam<Windows1251Case> {};

TEST_P(Windows1251File, IsReadAsItsBytes)
{
    const Windows1251Case& file = GetParam();
    const text::TextFile read = text::decodeTextFile(file.bytes);
    EXPECT_EQ(read.format, TextFormat{});
    EXPECT_EQ(read.cp1251, file.text);
    EXPECT_EQ(read.unicode, u"");
    EXPECT_EQ(read.falseMark, file.falseMark);
}

// «Привет » in UTF-8: 13 bytes.
const std::string kHello = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 ";

INSTANTIATE_TEST_SUITE_P(
    Files, Windows1251File,
    ::testing::Values(
        Windows1251Case{"Cp1251", "\xCF\xF0\xE8\xE2\xE5\xF2\r\n"s, "\xCF\xF0\xE8\xE2\xE5\xF2\r\n"s, {}},
        Windows1251Case{"Ascii", "plain\ntext"s, "plain\ntext"s, {}},
        Windows1251Case{"Empty", ""s, ""s, {}},
        // Valid UTF-8 only after the zero byte, where the text has ended.
        Windows1251Case{"Utf8AfterTheZeroByte", "abc\0\xD0\x9F"s, "abc"s, {}},
        // Windows-1251 «Ёж» is no UTF-8: A8 is no lead byte.
        Windows1251Case{"Cp1251WithUtf8LikeBytes", "\xD0\x9F\xA8\xE6"s, "\xD0\x9F\xA8\xE6"s, {}},
        Windows1251Case{"OverlongIsNoUtf8", "\xC0\xAF\xD0\x9F"s, "\xC0\xAF\xD0\x9F"s, {}},
        Windows1251Case{"SurrogateIsNoUtf8", "\xED\xA0\x80\xD0\x9F"s, "\xED\xA0\x80\xD0\x9F"s, {}},
        // A byte-order mark that claims too much.
        Windows1251Case{"Utf8MarkWithABadByte", "\xEF\xBB\xBF" + kHello + "\xFF \xD0\xBC\xD0\xB8\xD1\x80"s,
                        "\xEF\xBB\xBF" + kHello + "\xFF \xD0\xBC\xD0\xB8\xD1\x80"s,
                        FalseMark{Encoding::Utf8, 16, 0xFF, std::nullopt, false}},
        Windows1251Case{"Utf8MarkOnWindows1251", "\xEF\xBB\xBF\xCF\xF0\xE8"s, "\xEF\xBB\xBF\xCF\xF0\xE8"s,
                        FalseMark{Encoding::Utf8, 3, 0xCF, std::nullopt, false}},
        Windows1251Case{"Utf8MarkOnAnEncodedSurrogate", "\xEF\xBB\xBF" "a\xED\xA0\x80"s,
                        "\xEF\xBB\xBF" "a\xED\xA0\x80"s, FalseMark{Encoding::Utf8, 4, 0xED, std::nullopt, false}},
        Windows1251Case{"Utf8MarkOnACutOffLastSequence", "\xEF\xBB\xBF" "ab\xD0"s, "\xEF\xBB\xBF" "ab\xD0"s,
                        FalseMark{Encoding::Utf8, 5, 0xD0, std::nullopt, false}},
        // Its breaks are Windows-1251's: a lone LF or CR will be saved as CR LF.
        Windows1251Case{"Utf8MarkWithLfBreaks", "\xEF\xBB\xBF" "a\r\nb\xFF\nc"s, "\xEF\xBB\xBF" "a\r\nb\xFF\nc"s,
                        FalseMark{Encoding::Utf8, 7, 0xFF, std::nullopt, true}},
        Windows1251Case{"Utf8MarkWithACrBreakAtTheEnd", "\xEF\xBB\xBF" "\xFF\r"s, "\xEF\xBB\xBF" "\xFF\r"s,
                        FalseMark{Encoding::Utf8, 3, 0xFF, std::nullopt, true}},
        Windows1251Case{"Utf16WithAnOddByteCount", "\xFF\xFE" "A\0B"s, "\xFF\xFE" "A"s,
                        FalseMark{Encoding::Utf16Le, 4, 'B', 3, false}},
        Windows1251Case{"Utf16WithALoneHighHalf", "\xFF\xFE\x1F\x04\x00\xD8" "A\0"s, "\xFF\xFE\x1F\x04"s,
                        FalseMark{Encoding::Utf16Le, 4, 0x00, 4, false}},
        Windows1251Case{"Utf16WithAHighHalfAtTheEnd", "\xFF\xFE\xFF\xDB"s, "\xFF\xFE\xFF\xDB"s,
                        FalseMark{Encoding::Utf16Le, 2, 0xFF, std::nullopt, false}},
        Windows1251Case{"Utf16BigEndianWithALoneLowHalf", "\xFE\xFF\xDF\xFF"s, "\xFE\xFF\xDF\xFF"s,
                        FalseMark{Encoding::Utf16Be, 2, 0xDF, std::nullopt, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFile, AUnicodeTextEndsAtItsFirstZeroCharacterWhateverFollows)
{
    EXPECT_EQ(text::decodeTextFile("\xD0\x9F\0\xFF tail"s).unicode, u"П");
    EXPECT_EQ(text::decodeTextFile("\xEF\xBB\xBF" "a\0\xFF"s).unicode, u"a");
    const text::TextFile utf16 = text::decodeTextFile("\xFF\xFE" "A\0\0\0\xFF"s);
    EXPECT_EQ(utf16.format, kUtf16Le);
    EXPECT_EQ(utf16.unicode, u"A");
}

TEST(TextFile, TheOddLastByteOfUtf16IsReadAsItsOwnAndNoFurther)
{
    // The byte after the text (the terminating zero of a string) must not
    // complete the last unit.
    const std::string file = "\xFE\xFF\0A\0"s;
    const text::TextFile read = text::decodeTextFile(std::string(file.data(), 5));
    ASSERT_TRUE(read.falseMark.has_value());
    EXPECT_EQ(read.falseMark->offset, 4u);
    EXPECT_EQ(read.cp1251, "\xFE\xFF"s);
}

TEST(TextFile, AMarkIsFoundInTheFirstPieceOfAStream)
{
    EXPECT_EQ(text::markedEncoding("\xEF\xBB\xBF"), Encoding::Utf8);
    EXPECT_EQ(text::markedEncoding("\xEF\xBB\xBF\xD0\x9F"), Encoding::Utf8);
    EXPECT_EQ(text::markedEncoding("\xFF\xFE\x1F"), Encoding::Utf16Le);
    EXPECT_EQ(text::markedEncoding("\xFE\xFF"), Encoding::Utf16Be);
    for (const std::string& start : {""s, "\xEF\xBB"s, "\xEF\xBB\xBE"s, "a\xEF\xBB\xBF"s})
        EXPECT_EQ(text::markedEncoding(start), std::nullopt);
    EXPECT_EQ(text::markLength(Encoding::Utf8), 3u);
    EXPECT_EQ(text::markLength(Encoding::Utf16Be), 2u);
    EXPECT_EQ(text::markLength(Encoding::Windows1251), 0u);
}

TEST(TextFile, ACharacterNoUnicodeFileCanCarryIsRefused)
{
    for (const TextFormat format : {kUtf8, kUtf16Le, kUtf16Be}) {
        EXPECT_EQ(text::encodeUnicodeText(u"a\0b"s, format), std::nullopt);
        EXPECT_EQ(text::encodeUnicodeText(std::u16string(u"a") + char16_t(0xD800) + u"b", format), std::nullopt);
        EXPECT_EQ(text::encodeUnicodeText(std::u16string(1, char16_t(0xDC00)), format), std::nullopt);
        EXPECT_EQ(text::encodeUnicodeText(std::u16string(1, char16_t(0xDFFF)), format), std::nullopt);
    }
    EXPECT_FALSE(text::unicodeFileHolds(0));
    EXPECT_FALSE(text::unicodeFileHolds(0xDFFF));
    EXPECT_TRUE(text::unicodeFileHolds(0xFFFD));
}

class ReadTextFile : public ::testing::Test {
protected:
    test_support::TempFolder folder_;
};

TEST_F(ReadTextFile, ReadsTheTextBeforeAZeroByteAndRefusesOneTooLongBeforeDecodingIt)
{
    EXPECT_EQ(text::readTextFile(folder_.write("zero.txt", "abc\0def"s), 10).cp1251, "abc");
    // A UTF-16 text goes on past zero bytes, to its first zero character.
    const text::TextFile utf16 = text::readTextFile(folder_.write("utf16.txt", "\xFF\xFE" "A\0\0\0"s + std::string(100, 'x')), 10);
    EXPECT_EQ(utf16.unicode, u"A");

    // Four characters at most: 20 bytes are too many in any encoding, also
    // where the cut would split a character and read as another encoding.
    const std::string tooLong[] = {std::string(20, 'a'), "\xEF\xBB\xBF" + std::string(17, 'a'),
                                   "\xFF\xFE" + std::string(18, 'a'), "\xFF\xFE" + std::string(16, 'a') + "\x3D\xD8\x00\xDE"};
    for (const std::string& bytes : tooLong)
        EXPECT_EQ(test_support::errorOf([&] { text::readTextFile(folder_.write("long.txt", bytes), 4); }),
                  "Text exceeds memo capacity");
    EXPECT_EQ(text::readTextFile(folder_.write("fits.txt", std::string(19, 'a')), 4).cp1251, std::string(19, 'a'));

    const auto missing = folder_ / "missing.txt";
    EXPECT_EQ(test_support::errorOf([&] { text::readTextFile(missing, 10); }),
              "Cannot open file \"" + missing.string() + "\". No such file or directory");
}

}  // namespace
