#include "platform/text/text_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;
using text::Encoding;
using text::LineEnd;
using text::TextFormat;

// A file's bytes, the format they are read in and the text they hold, breaks
// as in the file. Each file of a Unicode format is written back byte for
// byte from its text with the breaks made u'\n', as the window holds it.
struct FileCase {
    const char* name;
    std::string bytes;
    TextFormat format;
    std::u16string text;  // for a Unicode format
};

class TextFormatTest : public ::testing::TestWithParam<FileCase> {};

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

TEST_P(TextFormatTest, IsReadInItsFormatAndWrittenBackAsItWas)
{
    const FileCase& file = GetParam();
    EXPECT_EQ(text::detectTextFormat(file.bytes), file.format);
    if (file.format.encoding == Encoding::Windows1251) return;
    EXPECT_EQ(text::decodeUnicodeText(file.bytes, file.format), file.text);
    EXPECT_EQ(text::encodeUnicodeText(withNewlines(file.text), file.format), file.bytes);
}

const TextFormat kUtf8Lf{Encoding::Utf8, false, LineEnd::Lf};
const TextFormat kCp1251{};

INSTANTIATE_TEST_SUITE_P(
    Files, TextFormatTest,
    ::testing::Values(
        // «Привет, мир!» as Linux editors write it.
        FileCase{"Utf8",
                 "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80!\n"s,
                 kUtf8Lf, u"Привет, мир!\n"},
        FileCase{"Utf8WithMarkAndCrLf", "\xEF\xBB\xBF\xD0\x94\xD0\xB0\r\n\xD0\x9D\xD0\xB5\xD1\x82"s,
                 {Encoding::Utf8, true, LineEnd::CrLf}, u"Да\r\nНет"},
        FileCase{"Utf8LoneCr", "a\xC3\xA9\rb\r"s, {Encoding::Utf8, false, LineEnd::Cr}, u"aé\rb\r"},
        // Four bytes in UTF-8, a pair of surrogates in UTF-16.
        FileCase{"Utf8BeyondTheBasicPlane", "\xF0\x9F\x98\x80 \xE4\xB8\xAD"s,
                 {Encoding::Utf8, false, LineEnd::CrLf}, u"\U0001F600 中"},
        FileCase{"Utf16LittleEndian", "\xFF\xFE\x1C\x04\x38\x04\x40\x04\r\0\n\0\x3D\xD8\x00\xDE"s,
                 {Encoding::Utf16Le, true, LineEnd::CrLf}, u"Мир\r\n\U0001F600"},
        FileCase{"Utf16BigEndian", "\xFE\xFF\x04\x14\x04\x30\0\n"s, {Encoding::Utf16Be, true, LineEnd::Lf},
                 u"Да\n"},
        FileCase{"EmptyWithMark", "\xEF\xBB\xBF"s, {Encoding::Utf8, true, LineEnd::CrLf}, u""},
        // Everything else is read as it always was.
        FileCase{"Cp1251", "\xCF\xF0\xE8\xE2\xE5\xF2\r\n"s, kCp1251, u""},
        FileCase{"Ascii", "plain\ntext"s, kCp1251, u""},
        FileCase{"Empty", ""s, kCp1251, u""},
        // Valid UTF-8 only after the zero byte, where the text has ended.
        FileCase{"Utf8AfterTheZeroByte", "abc\0\xD0\x9F"s, kCp1251, u""},
        // Windows-1251 «Ёж» is no UTF-8: A8 is no lead byte.
        FileCase{"Cp1251WithUtf8LikeBytes", "\xD0\x9F\xA8\xE6"s, kCp1251, u""},
        FileCase{"OverlongIsNoUtf8", "\xC0\xAF\xD0\x9F"s, kCp1251, u""},
        FileCase{"SurrogateIsNoUtf8", "\xED\xA0\x80\xD0\x9F"s, kCp1251, u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFormat, AUnicodeTextEndsAtItsFirstZeroCharacter)
{
    const TextFormat utf8 = text::detectTextFormat("\xD0\x9F\0\xFF tail"s);
    EXPECT_EQ(utf8, (TextFormat{Encoding::Utf8, false, LineEnd::CrLf}));
    EXPECT_EQ(text::decodeUnicodeText("\xD0\x9F\0\xFF tail"s, utf8), u"П");

    const std::string utf16 = "\xFF\xFE" "A\0\0\0B\0"s;
    EXPECT_EQ(text::decodeUnicodeText(utf16, text::detectTextFormat(utf16)), u"A");
    // The odd last byte of a UTF-16 file is no character.
    const std::string odd = "\xFE\xFF\0A\0"s;
    EXPECT_EQ(text::decodeUnicodeText(odd, text::detectTextFormat(odd)), u"A");
}

TEST(TextFormat, AMalformedSequenceAfterAUtf8MarkReadsAsTheReplacementCharacter)
{
    const std::string bytes = "\xEF\xBB\xBF" "A\xFF" "B\xD0"s;
    EXPECT_EQ(text::decodeUnicodeText(bytes, text::detectTextFormat(bytes)), u"A\uFFFDB\uFFFD");
}

TEST(TextFormat, ACharacterNoUnicodeFileCanCarryIsRefused)
{
    for (const TextFormat format : {TextFormat{Encoding::Utf8}, TextFormat{Encoding::Utf16Le, true},
                                    TextFormat{Encoding::Utf16Be, true}}) {
        EXPECT_EQ(text::encodeUnicodeText(u"a\0b"s, format), std::nullopt);
        EXPECT_EQ(text::encodeUnicodeText(std::u16string(u"a") + char16_t(0xD800) + u"b", format), std::nullopt);
        EXPECT_EQ(text::encodeUnicodeText(std::u16string(1, char16_t(0xDC00)), format), std::nullopt);
    }
    EXPECT_FALSE(text::unicodeFileHolds(0));
    EXPECT_FALSE(text::unicodeFileHolds(0xDFFF));
    EXPECT_TRUE(text::unicodeFileHolds(0xFFFD));
}

}  // namespace
