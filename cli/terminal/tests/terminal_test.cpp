// The conversions at the terminal's edge, on pieces as the commands hand
// them over.

#include "cli/terminal/input_places.h"
#include "cli/terminal/terminal.h"
#include "platform/text/cp1251.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using cli::Encoding;

struct PiecesCase {
    const char* name;
    std::vector<std::string> pieces;  // Windows-1251
    std::string utf8;
};

void PrintTo(const PiecesCase& c, std::ostream* os) { *os << c.name; }

class OutputInUtf8 : public testing::TestWithParam<PiecesCase> {};

TEST_P(OutputInUtf8, EndsLinesWithLfWhereverThePiecesSplit)
{
    cli::OutputText output(Encoding::Utf8);
    std::string written;
    for (const std::string& piece : GetParam().pieces) written += output.convert(piece);
    written += output.finish();
    EXPECT_EQ(written, GetParam().utf8);
}

const PiecesCase kPiecesCases[] = {
    {"OneLine", {"PAP,QA\r\n"}, "PAP,QA\n"},
    {"CrLfSplitBetweenPieces", {"PAP\r", "\nQA\r", "\n"}, "PAP\nQA\n"},
    {"CrLfSplitByAnEmptyPiece", {"a\r", "", "\nb"}, "a\nb"},
    {"LoneCrStays", {"a\rb\r", "c"}, "a\rb\rc"},
    {"CrAtTheVeryEnd", {"a\r"}, "a\r"},
    {"RussianLetters", {"\xE0\xE1 \xA8\r\n"}, "аб Ё\n"},
    {"BreaksAmongLetters",
     {"\xE0\r\n\r\r\n\xE1\r\xE2\n\n\r", "\n\xFF\xC0 a\r\r", "\r\n\xE0\xE0\xE0\xE0\r"},
     "а\n\r\nб\rв\n\n\nяА a\r\r\nаааа\r"},
    {"OnlyCrs", {"\xE0\r\r\r\r\r\r\r", "\r\r\r\r\n"}, "а\r\r\r\r\r\r\r\r\r\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Terminal, OutputInUtf8, testing::ValuesIn(kPiecesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same pieces converted in slices on threads, cut wherever slices of
// 1, 2 or 5 bytes on up to 64 threads cut them, CR LF split by a seam or by
// the pieces, give what one conversion gives.
TEST_P(OutputInUtf8, InSlicesOnThreadsAsInOnePass)
{
    for (const std::size_t threads : {2, 3, 7, 64})
        for (const std::size_t smallest : {1, 2, 5}) {
            cli::OutputText output(Encoding::Utf8);
            std::string written;
            const std::function<void(std::string_view)> write = [&written](std::string_view bytes) { written += bytes; };
            for (const std::string& piece : GetParam().pieces) output.convertInSlices(piece, threads, smallest, write);
            written += output.finish();
            EXPECT_EQ(written, GetParam().utf8) << threads << " threads, slices of " << smallest;
        }
}

TEST(OutputInWindows1251, KeepsTheBytes)
{
    cli::OutputText output(Encoding::Windows1251);
    EXPECT_EQ(output.convert("\xE0\r"), "\xE0\r");
    EXPECT_EQ(output.convert("\n\xFF"), "\n\xFF");
    EXPECT_EQ(output.finish(), "");
}

// What one conversion gives: the Windows-1251 bytes, or its fault's message.
std::string convertedWhole(std::string_view utf8, std::size_t start)
{
    try {
        return "bytes: " + cli::toCp1251(utf8, Encoding::Utf8, {}, start);
    } catch (const std::exception& error) {
        return std::string("fault: ") + error.what();
    }
}

std::string convertedInSlices(std::string_view utf8, std::size_t start, std::size_t threads, std::size_t smallest)
{
    std::string out(utf8.size() + text::kUtf8ToCp1251Slack, '#');
    try {
        cli::Utf8Converter converter(threads, smallest);
        return "bytes: " + std::string(out.data(), converter.convert(utf8, start, out.data()));
    } catch (const std::exception& error) {
        return std::string("fault: ") + error.what();
    }
}

// Slices of a byte or more, on one thread to one a byte, cut every text
// wherever a cut may fall; the first fault is the one named, at its offset.
TEST(Utf8InSlices, GivesWhatOneConversionGivesWhateverTheThreads)
{
    const std::string texts[] = {
        "",
        "plain ASCII, long enough for several slices",
        "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\x81\xD0\xB6\r\n\xE2\x82\xAC \xE2\x84\x96 5",  // Привет, Ёж, € №
        "ab\xD0\x9F\x80\x80\x80\x80" "cd\xD0\xB8", // a run of stray continuation bytes
        "\xD0\x9Fxy\xE2\x82",                              // a character cut short at the end
        "\xD0\x9F\xE2\x82z\xD0\xB8",                     // ... and inside
        "\xD1\x80\xE4\xB8\x80\xD0\xB8\xF0\x9F\x98\x80",  // U+4E00 then U+1F600: neither in the code page
        "\xD0\xB8\xD0\xB8\xC0\xAF\xD0\xB8\xE4\xB8\x80",  // an overlong form before an unencodable one
    };
    for (const std::string& text : texts)
        for (const std::size_t threads : {1u, 2u, 3u, 7u, 64u})
            for (const std::size_t smallest : {1u, 2u, 5u})
                EXPECT_EQ(convertedInSlices(text, 100, threads, smallest), convertedWhole(text, 100))
                    << testing::PrintToString(text) << " on " << threads << " threads, slices of " << smallest;
}

// One converter takes text after text, as the pieces of a long input come:
// its slices' buffers, kept from one to the next, hold nothing of the text
// before, whether the next is longer or shorter.
TEST(Utf8InSlices, OneConverterGivesEachTextWhatOneConversionGives)
{
    const std::string letters = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 ab, ";  // Привет ab,
    std::vector<std::string> texts;
    for (const std::size_t times : {40u, 3u, 90u, 1u, 0u, 60u}) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i) text += letters;
        texts.push_back(text);
    }
    texts.insert(texts.begin() + 3, letters + "\xD0" + letters);  // a fault between two long ones
    cli::Utf8Converter converter(3, 5);
    for (const std::string& text : texts) {
        std::string out(text.size() + text::kUtf8ToCp1251Slack, '#');
        std::string got;
        try {
            got = "bytes: " + std::string(out.data(), converter.convert(text, 100, out.data()));
        } catch (const std::exception& error) {
            got = std::string("fault: ") + error.what();
        }
        EXPECT_EQ(got, convertedWhole(text, 100)) << text.size() << " bytes";
    }
}

// A text is ASCII only with no byte past 0x7F and no zero byte in it,
// wherever that byte falls among the slices looked through at once.
TEST(Utf8InSlices, AsciiIsJudgedOverEverySlice)
{
    cli::Utf8Converter converter(3, 5);
    for (const std::size_t size : {0u, 4u, 17u, 40u}) {
        const std::string ascii(size, 'a');
        EXPECT_TRUE(converter.isAscii(ascii)) << size;
        for (std::size_t at = 0; at < size; ++at)
            for (const char odd : {'\xD0', '\x80', '\xFF', '\0'}) {
                std::string text = ascii;
                text[at] = odd;
                EXPECT_FALSE(converter.isAscii(text)) << size << " bytes, " << int(odd) << " at " << at;
            }
    }
}

// Encrypt passes the blanks it leaves out and then the rest of a part, in
// two steps: the line breaks of both count before the next part's places.
TEST(InputPlaces, CountsTheLinesOfEveryStepPassedBeforeTheNextPart)
{
    cli::InputPlaces places(Encoding::Windows1251, true);
    const std::string first = "   a\nb\n";
    places.placePart(first, 0, 0);
    places.pass(3);
    places.pass(4);
    const std::string second = "x";
    places.placePart(second, 7, 7);
    EXPECT_EQ(places.character(7), "строка 3, позиция 1: «x», U+0078");
}

TEST(EncodingNamed, TakesTheNamesOfLocalesAndOfTheOption)
{
    for (const char* name : {"UTF-8", "utf-8", "utf8", "UTF8"})
        EXPECT_EQ(cli::encodingNamed(name), Encoding::Utf8) << name;
    for (const char* name : {"windows-1251", "Windows-1251", "CP1251", "cp1251"})
        EXPECT_EQ(cli::encodingNamed(name), Encoding::Windows1251) << name;
    for (const char* name : {"", "ANSI_X3.4-1968", "KOI8-R", "ISO-8859-5", "utf-16", "1251"})
        EXPECT_EQ(cli::encodingNamed(name), std::nullopt) << name;
}

// A UTF-8 byte-order mark makes the input UTF-8 whatever the locale says;
// only an option that chose Windows-1251 takes its bytes as they are.
TEST(InputEncoding, AUtf8MarkMeansUtf8UnlessWindows1251WasChosen)
{
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        Encoding terminal;
        bool chosen;
        std::string start;
        Encoding encoding;
        std::size_t textStart;
    };
    const Case cases[] = {
        {Encoding::Windows1251, false, mark + "\xD0\x9F", Encoding::Utf8, 3},
        {Encoding::Windows1251, false, mark, Encoding::Utf8, 3},
        {Encoding::Utf8, false, mark + "a", Encoding::Utf8, 3},
        {Encoding::Utf8, true, mark + "a", Encoding::Utf8, 3},
        {Encoding::Windows1251, true, mark + "a", Encoding::Windows1251, 0},
        // No mark, or a part of one.
        {Encoding::Windows1251, false, "\xEF\xBB", Encoding::Windows1251, 0},
        {Encoding::Utf8, false, "a" + mark, Encoding::Utf8, 0},
        {Encoding::Windows1251, false, "\xFF\xFE" "a", Encoding::Windows1251, 0},
    };
    for (const Case& c : cases) {
        const cli::InputEncoding found = cli::inputEncoding(c.terminal, c.chosen, c.start);
        EXPECT_EQ(found.encoding, c.encoding) << c.start;
        EXPECT_EQ(found.textStart, c.textStart) << c.start;
    }
}

}  // namespace
