// The conversions at the terminal's edge, on pieces as the commands hand
// them over.

#include "cli/terminal/terminal.h"

#include <gtest/gtest.h>

#include <string>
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
};

INSTANTIATE_TEST_SUITE_P(Terminal, OutputInUtf8, testing::ValuesIn(kPiecesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutputInWindows1251, KeepsTheBytes)
{
    cli::OutputText output(Encoding::Windows1251);
    EXPECT_EQ(output.convert("\xE0\r"), "\xE0\r");
    EXPECT_EQ(output.convert("\n\xFF"), "\n\xFF");
    EXPECT_EQ(output.finish(), "");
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
