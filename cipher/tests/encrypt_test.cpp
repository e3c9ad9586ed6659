#include "support.h"

#include <stdexcept>

namespace {

using namespace cipher_test;
using namespace std::string_literals;

class Encrypt : public CommandTest {
protected:
    void SetUp() override { writeTable(kExampleCharacters, kExampleNumbers); }
};

TEST_F(Encrypt, EachCharacterBecomesItsPackedNumber)
{
    const Outcome out = encrypt("ab a");
    EXPECT_EQ(out.memo, abSpaceA + "\r\n");
    EXPECT_EQ(out.boxes, Boxes{});
    EXPECT_EQ(out.error, "");
}

struct BreakCase {
    const char* name;
    std::string text;
    std::string cipher;
};

class EncryptBreaks : public Encrypt, public testing::WithParamInterface<BreakCase> {};

TEST_P(EncryptBreaks, RunsOfSpacesAndLineEndsGiveOneSemicolon)
{
    const Outcome out = encrypt(GetParam().text);
    EXPECT_EQ(out.memo, GetParam().cipher + "\r\n");
    EXPECT_EQ(out.boxes, Boxes{});
}

// A line end before the first character leaves a leading ";", while a break at the end of the text
// leaves nothing. Blanks and control characters around the first line are dropped beforehand, so
// they give neither a break nor a warning.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncryptBreaks,
    testing::Values(BreakCase{"TwoSpaces", "ab  a", abSpaceA},
                    BreakCase{"TwoLines", "ab\r\na", abSpaceA},
                    BreakCase{"LoneLf", "ab\na", abSpaceA},
                    BreakCase{"LoneCr", "ab\ra", abSpaceA},
                    BreakCase{"SpacesAtLineEndsAndEmptyLines", "ab \r\n\r\n  \r\n a", abSpaceA},
                    BreakCase{"FirstLineTrimmedSilently", "\t\x01 ab a \x1F", abSpaceA},
                    BreakCase{"FinalBreak", "ab a\r\n", abSpaceA},
                    BreakCase{"FinalSpacesAndEmptyLines", "ab a  \r\n\r\n", abSpaceA},
                    BreakCase{"OneCharacter", "a", a5},
                    BreakCase{"EmptyFirstLine", "\r\nab", ";" + a5 + "," + b6},
                    BreakCase{"BlankFirstLine", "  \t \r\nab", ";" + a5 + "," + b6},
                    BreakCase{"SecondLineStartsWithSpace", "a\r\n b", a5 + ";" + b6}),
    [](const auto& info) { return std::string(info.param.name); });

struct NumberCase {
    const char* name;
    std::string number;
    std::string packed;
};

class EncryptNumbers : public CommandTest, public testing::WithParamInterface<NumberCase> {};

TEST_P(EncryptNumbers, EachRunIsOneSymbol)
{
    writeTable("a", GetParam().number + "`");
    const Outcome out = encrypt("a");
    EXPECT_EQ(out.memo, GetParam().packed + "\r\n");
    EXPECT_EQ(out.boxes, Boxes{});
}

// Runs start with the ones: N ones are symbol 15 + N and N zeros are symbol N. 9998 is
// 10011100001110, runs of 1, 2, 3, 4, 3 and 1, so 16, 2, 18, 4, 18, 1. Zero has no ones in front,
// and that empty run is written as symbol 15. 32768 still packs because its fifteen zeros have a
// symbol.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncryptNumbers,
    testing::Values(NumberCase{"Five", "5", s({16, 1, 16})},
                    NumberCase{"Six", "6", s({17, 1})},
                    NumberCase{"Nine", "9", s({16, 2, 16})},
                    NumberCase{"Twelve", "12", s({17, 2})},
                    NumberCase{"Zero", "0", s({15, 1})},
                    NumberCase{"One", "1", s({16})},
                    NumberCase{"Largest15Digits", "32767", s({30})},
                    NumberCase{"OneAndFifteenZeros", "32768", s({16, 15})},
                    NumberCase{"FifteenRuns", "21845",
                               s({16, 1, 16, 1, 16, 1, 16, 1, 16, 1, 16, 1, 16, 1, 16})},
                    NumberCase{"Generator9998", "9998", s({16, 2, 18, 4, 18, 1})},
                    // Written otherwise than as integer text, still encrypted by value.
                    NumberCase{"LeadingZeros", "005", s({16, 1, 16})},
                    NumberCase{"Plus", "+5", s({16, 1, 16})},
                    NumberCase{"LeadingSpace", " 5", s({16, 1, 16})},
                    NumberCase{"Hex", "$5", s({16, 1, 16})},
                    NumberCase{"HexZeroX", "0xC", s({17, 2})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Encrypt, CharactersMissingFromTheTableWarnInTextOrder)
{
    // The tab is left out with a warning and separates nothing, so a and b are joined by "," as
    // neighbours.
    Outcome out = encrypt("a\tb");
    EXPECT_EQ(out.memo, a5 + "," + b6 + "\r\n");
    EXPECT_EQ(out.boxes, Boxes{kWarning});

    out = encrypt("xyz");
    EXPECT_EQ(out.memo, "\r\n");
    EXPECT_EQ(out.boxes, (Boxes{kWarning, kWarning, kWarning}));

    // Only the first line is trimmed; each warning names its character's
    // offset in the memo text.
    out = encrypt(" x\tab\r\n\ta\t");
    EXPECT_EQ(out.memo, abSpaceA + "\r\n");
    EXPECT_EQ(out.boxes, (Boxes{kWarning, kWarning, kWarning, kWarning}));
    // Offsets count from the start of the untrimmed text: the leading space is 0, CR and LF are 5
    // and 6, so the second line's tabs are 7 and 9.
    EXPECT_EQ(out.leftOut, (std::vector<std::pair<std::size_t, std::string>>{
                               {1, "x"}, {2, "\t"}, {7, "\t"}, {9, "\t"}}));
}

TEST_F(Encrypt, AnUnmappableCharacterWarnsEvenWhereBlanksAreTrimmed)
{
    // The s suffix keeps the zero byte; a plain literal would end there and pass an empty text.
    Outcome out = encrypt("\0ab"s);
    EXPECT_EQ(out.memo, a5 + "," + b6 + "\r\n");
    EXPECT_EQ(out.boxes, Boxes{kWarning});

    out = encrypt("\0"s);
    EXPECT_EQ(out.memo, "\r\n");
    EXPECT_EQ(out.boxes, Boxes{kWarning});
}

TEST_F(Encrypt, BlankTextStopsSilentlyBeforeTheTableIsRead)
{
    // Reading the missing table would show the not-found box, so an empty box list proves the
    // command stopped earlier.
    std::filesystem::remove(tablePath());
    for (const std::string& text : {""s, "   "s, " \r\n\t\r\n\x01"s}) {
        const Outcome out = encrypt(text);
        EXPECT_EQ(out.memo, std::nullopt);
        EXPECT_EQ(out.boxes, Boxes{});
        EXPECT_EQ(out.error, "");
    }
}

TEST_F(Encrypt, TableCharactersOutsideTheUsualOnes)
{
    // A space in the table is encrypted by its number and separates nothing.
    writeTable("a b", "5`7`6`");
    EXPECT_EQ(encrypt("a b").memo, a5 + "," + s({18}) + "," + b6 + "\r\n");

    // A repeated character has the number of its first occurrence.
    writeTable("aba", "5`6`7`");
    EXPECT_EQ(encrypt("a").memo, a5 + "\r\n");

    // A number whose value is 9999, however written, makes its character a break.
    for (const char* breakNumber : {"9999", "09999", "$270F"}) {
        writeTable("ab", "5`"s + breakNumber + "`");
        // The first b is a break before a and gives ";", as b is no blank to be trimmed; the last
        // b ends the text and gives nothing.
        EXPECT_EQ(encrypt("bab").memo, ";" + a5 + "\r\n") << breakNumber;
    }

    // With no characters every space is a break and everything else warns.
    writeTable("", "");
    const Outcome out = encrypt("a b");
    EXPECT_EQ(out.memo, "\r\n");
    EXPECT_EQ(out.boxes, (Boxes{kWarning, kWarning}));
}

TEST_F(Encrypt, SymbolsBeyondTheThirtiethAreIgnored)
{
    writeTable("ab", "5`6`", std::string(kSymbols) + "xyz");
    EXPECT_EQ(encrypt("ab a").memo, abSpaceA + "\r\n");
}

TEST_F(Encrypt, MissingTableShowsTheErrorBox)
{
    std::filesystem::remove(tablePath());
    const Outcome out = encrypt("ab");
    EXPECT_EQ(out.memo, std::nullopt);
    EXPECT_EQ(out.boxes, Boxes{kTableNotFound});
}

TEST_F(Encrypt, TableOfFewerThanFiveLinesIsTheIndexError)
{
    // Only three lines: characters, an empty line and numbers. The packing symbols belong on the
    // fifth, index 4.
    writeTableBytes("ab\r\n\r\n5`6`\r\n");
    const Outcome out = encrypt("ab");
    EXPECT_EQ(out.memo, std::nullopt);
    EXPECT_EQ(out.error, "List index out of bounds (4)");
}

TEST_F(Encrypt, FewerThan30PackingSymbolsAreRefusedBeforeTheText)
{
    writeTable("ab", "5`6`", kSymbols.substr(0, 29));
    // A scan of the text would have warned about x, so the single box shows that the symbols are
    // counted first.
    const Outcome out = encrypt("xab");
    EXPECT_EQ(out.memo, std::nullopt);
    EXPECT_EQ(out.boxes, Boxes{kTooFewSymbols});
}

TEST_F(Encrypt, CharacterWithoutANumberEndsTheScanWithTheIndexError)
{
    writeTable("abc", "5`6`");
    EXPECT_EQ(encrypt("ab").memo, a5 + "," + b6 + "\r\n");

    // x warns, then c, at index 2 with only two numbers in the table, ends the scan before y can
    // warn.
    const Outcome out = encrypt("x c y");
    EXPECT_EQ(out.memo, std::nullopt);
    EXPECT_EQ(out.boxes, Boxes{kWarning});
    EXPECT_EQ(out.error, "List index out of bounds (2)");
}

TEST_F(Encrypt, NumberTextsAreReadAfterAllWarningsFirstInTextOrder)
{
    writeTable("abc", "5`zz`qq`");
    // x and y both warn before a number is read. Then c precedes b in the text, so qq is reported
    // although zz comes first in the table.
    Outcome out = encrypt("x c b y a");
    EXPECT_EQ(out.memo, std::nullopt);
    EXPECT_EQ(out.boxes, (Boxes{kWarning, kWarning}));
    EXPECT_EQ(out.error, "'qq' is not a valid integer value");

    // Numbers of characters the text does not use are never read.
    out = encrypt("a");
    EXPECT_EQ(out.memo, a5 + "\r\n");
    EXPECT_EQ(out.error, "");

    // The scan comes first: a character without a number wins.
    writeTable("abc", "zz`6`");
    EXPECT_EQ(encrypt("a c").error, "List index out of bounds (2)");
}

struct UnpackableCase {
    const char* name;
    std::string number;
};

class EncryptUnpackable : public CommandTest, public testing::WithParamInterface<UnpackableCase> {};

TEST_P(EncryptUnpackable, IsRefusedWithTheNumberAsTheTableWritesIt)
{
    writeTable("ab", "5`" + GetParam().number + "`");
    // The warning for x comes from the scan, before the refusal. Although a packs, no memo is
    // given: one bad number refuses the whole text.
    const Outcome out = encrypt("xab");
    EXPECT_EQ(out.memo, std::nullopt);
    EXPECT_EQ(out.boxes, (Boxes{kWarning, unpackable(GetParam().number)}));
    EXPECT_EQ(out.error, "");
}

// Besides negative numbers, those with a run too long or too many runs are refused. 65535 is
// sixteen ones; 43690 is 1010101010101010, sixteen runs of one digit, where the fifteen runs of
// 21845 still pass. -9999 is not taken for the break number 9999.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncryptUnpackable,
    testing::Values(UnpackableCase{"Negative", "-1"},
                    UnpackableCase{"NegativeBreakNumber", "-9999"},
                    UnpackableCase{"Smallest", "-2147483648"},
                    UnpackableCase{"SixteenOnes", "65535"},
                    UnpackableCase{"RunOfTwentyZeros", "1048576"},
                    UnpackableCase{"SixteenRuns", "43690"},
                    UnpackableCase{"Largest", "2147483647"},
                    UnpackableCase{"WrittenInHex", "$FFFF"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Encrypt, UnpackableNumbersComeAfterIntegerReadingInTextOrder)
{
    writeTable("abc", "-1`zz`65535`");
    // The -1 of a comes first in the text, yet zz is reported, because the numbers in use are read
    // as integers before packing is judged.
    EXPECT_EQ(encrypt("ab").error, "'zz' is not a valid integer value");

    // c precedes a in the text, so 65535 is refused and the command ends before -1 gets a box.
    const Outcome out = encrypt("ca");
    EXPECT_EQ(out.boxes, Boxes{unpackable("65535")});
    EXPECT_EQ(out.memo, std::nullopt);
}

std::string repeated(const std::string& piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// Long texts are encrypted block by block; a break may fall on either side
// of a block's end and must still replace the "," before it.
TEST_F(Encrypt, LongTextsAcrossBlocks)
{
    // The counts put the break just before, at and just after 16384 characters, and far beyond.
    // The letters take count - 1 commas among themselves; after the last comes ";" if b follows,
    // or nothing if only spaces do.
    for (const std::size_t count : {16383u, 16384u, 16385u, 40000u}) {
        SCOPED_TRACE(count);
        const std::string as = std::string(count, 'a');
        EXPECT_EQ(encrypt(as + " b").memo, repeated(a5 + ",", count - 1) + a5 + ";" + b6 + "\r\n");
        EXPECT_EQ(encrypt(as + "  ").memo, repeated(a5 + ",", count - 1) + a5 + "\r\n");
        EXPECT_EQ(encrypt("\r\n" + as).memo, ";" + repeated(a5 + ",", count - 1) + a5 + "\r\n");
    }

    // Characters missing from the table across a block leave the cipher text
    // empty, so the break after them begins it.
    const Outcome out = encrypt(std::string(20000, 'x') + " a");
    EXPECT_EQ(out.memo, ";" + a5 + "\r\n");
    EXPECT_EQ(out.boxes.size(), 20000u);
}

// The cipher text of a text of a, b, spaces and x (which the table does not
// hold) as the format has it: each character's packed number and ",", a run
// of spaces in place of the last "," as ";" (or beginning the text), and the
// last character left off for the CR LF.
std::string exampleCipher(std::string_view text)
{
    std::string cipher;
    for (const char c : text) {
        if (c == 'a') cipher += a5 + ",";
        if (c == 'b') cipher += b6 + ",";
        if (c == ' ') {
            if (cipher.empty()) cipher += ';';
            else cipher.back() = ';';
        }
    }
    if (!cipher.empty()) cipher.pop_back();
    return cipher + "\r\n";
}

// A cipher text written in place, into one string.
class CipherInString final : public cipher::CipherRoom {
public:
    char* room(std::size_t size) override
    {
        text.resize(used_ + size);
        return text.data() + used_;
    }
    void commit(std::size_t size, bool) override
    {
        used_ += size;
        text.resize(used_);
    }
    std::string text;

private:
    std::size_t used_ = 0;
};

// The first pass and the cipher text go over slices of 64 KiB on threads,
// and the cipher text is handed on about 8 MiB at a time (every 32 slices of
// "a"s): a break right after a seam must still take the place of the ","
// before it, however far back that is, and the warnings still come in text
// order.
TEST_F(Encrypt, SlicesOnThreadsGiveWhatTheFormatSaysWhereverTheSeamsFall)
{
    constexpr std::size_t kSlice = 65536;
    struct Seam {
        std::size_t at;  // where the pattern starts, around a seam
        std::string pattern;
    };
    std::vector<Seam> seams;
    for (const std::size_t seam : {kSlice, 2 * kSlice, 32 * kSlice})
        for (const std::size_t before : {0u, 1u, 2u})
            for (const char* pattern : {" ", "  ", "x ", " x", "xx x ", "x", "b", " b "})
                seams.push_back({seam - before, pattern});
    // Slices with no number in them, before a break, and a text that begins
    // with them.
    seams.push_back({kSlice - 5, std::string(kSlice + 10, ' ')});
    seams.push_back({kSlice - 5, std::string(2 * kSlice, 'x') + " "});
    seams.push_back({0, std::string(kSlice + 3, 'x') + " "});
    seams.push_back({0, " " + std::string(kSlice, 'x') + "  "});

    for (const Seam& seam : seams) {
        const std::size_t length = seam.at < kSlice * 4 ? 3 * kSlice : 33 * kSlice;
        std::string text(length, 'a');
        text.replace(seam.at, seam.pattern.size(), seam.pattern);
        std::vector<std::size_t> missing;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == 'x') missing.push_back(i);
        // The first line's blanks are trimmed: the model sees none at its start.
        const std::string cipher = exampleCipher(std::string_view(text).substr(text.find_first_not_of(' ')));
        for (const std::size_t threads : {1u, 2u, 3u, 8u}) {
            SCOPED_TRACE("at " + std::to_string(seam.at) + ", \"" + seam.pattern.substr(0, 8) + "\", " +
                         std::to_string(threads) + " threads");
            std::vector<std::size_t> warned;
            const cipher::MessageSink show = [&](const cipher::Message& m) {
                if (m.place) warned.push_back(m.place->offset);
            };
            test_support::MemoInPieces memo(text);
            CipherInString out;
            ASSERT_TRUE(cipher::EncryptStreamInto(memo, tablePath(), show, out, threads));
            EXPECT_TRUE(out.text == cipher) << "the cipher texts differ";
            EXPECT_EQ(warned, missing);
        }
    }
}

// A blank text, a number the format cannot carry, one that is no number and
// a missing table each end the command with no text; the number's box comes
// once, after the text's parts before it were made.
TEST_F(Encrypt, EndsEarlyWithNoTextOnABlankTextABadNumberOrNoTable)
{
    std::vector<std::string> boxes;
    const cipher::MessageSink show = [&](const cipher::Message& m) { boxes.push_back(m.caption); };

    EXPECT_FALSE(cipher::Encrypt(" \r\n", tablePath(), show));
    writeTable("abc", "5`-1`zz`");
    EXPECT_FALSE(cipher::Encrypt("ab", tablePath(), show));
    EXPECT_FALSE(cipher::Encrypt("a a\r\n\r\nb", tablePath(), show));
    EXPECT_THROW(cipher::Encrypt("ac", tablePath(), show), text::Error);
    std::filesystem::remove(tablePath());
    EXPECT_FALSE(cipher::Encrypt("a", tablePath(), show));

    EXPECT_EQ(boxes, (Boxes{"Недопустимое число", "Недопустимое число", "Ошибка загрузки файла"}));
}

TEST(IntToBinary, DigitsMostSignificantFirst)
{
    EXPECT_EQ(cipher::IntToBinary(0), "0");
    EXPECT_EQ(cipher::IntToBinary(1), "1");
    EXPECT_EQ(cipher::IntToBinary(6), "110");
    EXPECT_EQ(cipher::IntToBinary(9999), "10011100001111");
    EXPECT_EQ(cipher::IntToBinary(32767), std::string(15, '1'));
    EXPECT_EQ(cipher::IntToBinary(2147483647), std::string(31, '1'));
    EXPECT_THROW(cipher::IntToBinary(-1), std::invalid_argument);
}

TEST(PackBinary, OneSymbolPerRunStartingWithOnes)
{
    EXPECT_EQ(cipher::PackBinary("101", kSymbols), s({16, 1, 16}));
    // The first symbol stands for ones even when there are none: 15 + 0, then symbol 1 for the
    // single zero.
    EXPECT_EQ(cipher::PackBinary("0", kSymbols), s({15, 1}));
    EXPECT_EQ(cipher::PackBinary("10011100001111", kSymbols), s({16, 2, 18, 4, 19}));
    EXPECT_EQ(cipher::PackBinary(std::string(15, '1'), kSymbols), s({30}));
    EXPECT_EQ(cipher::PackBinary("1" + std::string(15, '0'), kSymbols), s({16, 15}));
    EXPECT_EQ(cipher::PackBinary("", kSymbols), "");

    // Sixteen ones would need symbol 31, which does not exist, and sixteen zeros symbol 16, which
    // already means a single one.
    EXPECT_THROW(cipher::PackBinary(std::string(16, '1'), kSymbols), std::invalid_argument);
    EXPECT_THROW(cipher::PackBinary("1" + std::string(16, '0'), kSymbols), std::invalid_argument);
    EXPECT_THROW(cipher::PackBinary("12", kSymbols), std::invalid_argument);
    EXPECT_THROW(cipher::PackBinary("101", kSymbols.substr(0, 29)), std::invalid_argument);
}

}  // namespace
