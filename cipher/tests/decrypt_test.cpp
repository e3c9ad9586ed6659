/*
 * Checks that cipher text turns back into plain text through a character table, and which warnings
 * or errors come with it. The text is cut at ";" into words and at "," into pieces; the symbols of
 * a piece unfold into binary digits, and the number they make is looked up among the table's
 * numbers to find a character. The fixture tests write or remove a table, run the whole command
 * and compare its memo, boxes and error. The last two tests call the unpacking and number-reading
 * steps directly, without a table file.
 */
#include "support.h"

namespace {

using namespace cipher_test;
using namespace std::string_literals;

// Symbols 1 to 15 stand for that many zeros and 16 to 30 for one to fifteen ones, so this is 15 +
// 1 = 16 zeros, with the value 0.
const std::string z0 = s({15, 1});

class Decrypt : public CommandTest {
protected:
    // Runs before each test of the fixture; a test that needs another table overwrites or removes
    // this one.
    void SetUp() override { writeTable(kExampleCharacters, kExampleNumbers); }
};

TEST_F(Decrypt, EachPackedNumberBecomesItsCharacter)
{
    const Outcome out = decrypt(abSpaceA + "\r\n");
    EXPECT_EQ(out.memo, "ab a\r\n");
    EXPECT_EQ(out.boxes, Boxes{});
    EXPECT_EQ(out.error, "");
}

TEST_F(Decrypt, LineBreaksAndSpacesAnywhereDoNoHarm)
{
    // The bound is inclusive so that the insertion also lands after the last symbol. In between it
    // also cuts packed numbers apart, and they must still read as one number.
    for (std::size_t at = 0; at <= abSpaceA.size(); ++at) {
        for (const char* inserted : {"\r\n", "\n", "\r", " ", "  \r\n  "}) {
            const std::string cipher = abSpaceA.substr(0, at) + inserted + abSpaceA.substr(at);
            const Outcome out = decrypt(cipher);
            EXPECT_EQ(out.memo, "ab a\r\n") << testing::PrintToString(cipher);
            EXPECT_EQ(out.boxes, Boxes{}) << testing::PrintToString(cipher);
        }
    }
}

struct PieceCase {
    // Becomes part of the test's name, so it must be unique in the suite and hold only letters and
    // digits.
    const char* name;
    // Paired with the characters by position: "5`6`" leaves z without a number, so 0 finds
    // nothing, while "5`6`0`" makes 0 stand for z.
    std::string numbersLine;  // of the characters "abz"
    std::string cipher;
    std::string plain;
    int warnings;
};

class DecryptPieces : public CommandTest, public testing::WithParamInterface<PieceCase> {};

TEST_P(DecryptPieces, EveryPieceBetweenSeparatorsCounts)
{
    writeTable("abz", GetParam().numbersLine);
    const Outcome out = decrypt(GetParam().cipher);
    EXPECT_EQ(out.memo, GetParam().plain + "\r\n");
    // The parentheses matter: they ask for that many copies of the warning, and none for 0.
    EXPECT_EQ(out.boxes, Boxes(static_cast<std::size_t>(GetParam().warnings), kWarning));
    EXPECT_EQ(out.error, "");
}

// A piece without symbols has no digits and reads as 0, so it warns unless the table holds a 0. In
// UnknownNumber the symbols 16, 2, 16 give 1001, which is 9; in Largest31Digits 15 + 15 + 1 ones
// give 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecryptPieces,
    testing::Values(
        PieceCase{"EmptyWordBetweenTwoSemicolons", "5`6`", a5 + ";;" + a5, "a  a", 1},
        PieceCase{"EmptyWordWithNumberZero", "5`6`0`", a5 + ";;" + a5, "a z a", 0},
        PieceCase{"LeadingSemicolon", "5`6`", ";" + a5, "a", 1},
        PieceCase{"LeadingSemicolonWithNumberZero", "5`6`0`", ";" + a5, "z a", 0},
        PieceCase{"TrailingSemicolon", "5`6`", a5 + ";", "a", 1},
        PieceCase{"TrailingComma", "5`6`", a5 + ",", "a", 1},
        PieceCase{"TwoCommas", "5`6`0`", a5 + ",," + b6, "azb", 0},
        PieceCase{"ZeroAsWrittenByEncryption", "5`6`0`", z0 + "," + a5, "za", 0},
        PieceCase{"UnknownNumber", "5`6`", a5 + "," + s({16, 2, 16}) + "," + b6, "ab", 1},
        PieceCase{"NoSymbolsAtAll", "5`6`", "hello world", "", 1},
        PieceCase{"NoSymbolsWithNumberZero", "5`6`0`", "hello;world", "z z", 0},
        PieceCase{"UnmappableCharacterAlone", "5`6`", "\0"s, "", 1},
        PieceCase{"RepeatedNumberFindsTheFirst", "5`5`6`", a5 + "," + b6, "az", 0},
        PieceCase{"NoNumbersAtAll", "", abSpaceA, "", 3},
        PieceCase{"Largest31Digits", "5`2147483647`", s({30, 30, 16}), "b", 0},
        PieceCase{"ThirtyOneZerosAreZero", "5`6`0`", s({15, 15, 1}), "z", 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct NotationCase {
    const char* name;
    std::string number;
};

class DecryptTableNotation : public CommandTest, public testing::WithParamInterface<NotationCase> {};

// The number read from the cipher text is matched against the table's text, not its value: 5 does
// not find "05". Encryption does read such numbers by value.
TEST_P(DecryptTableNotation, NumbersNotWrittenAsIntegerTextNeverMatch)
{
    writeTable("ab", GetParam().number + "`6`");
    const Outcome out = decrypt(a5 + "," + b6);
    EXPECT_EQ(out.memo, "b\r\n");
    EXPECT_EQ(out.boxes, Boxes{kWarning});
}

INSTANTIATE_TEST_SUITE_P(Cases, DecryptTableNotation,
                         testing::Values(NotationCase{"LeadingZero", "05"},
                                         NotationCase{"Plus", "+5"},
                                         NotationCase{"LeadingSpace", " 5"},
                                         NotationCase{"TrailingSpace", "5 "},
                                         NotationCase{"Hex", "$5"},
                                         NotationCase{"ZeroX", "0x5"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Decrypt, NumbersBeyondTheCharactersFindNothing)
{
    // The number 6 stands in second place, where the table has no character.
    writeTable("a", "5`6`");
    const Outcome out = decrypt(b6 + "," + a5);
    EXPECT_EQ(out.memo, "a\r\n");
    EXPECT_EQ(out.boxes, Boxes{kWarning});
}

TEST_F(Decrypt, SeparatorsAsTableCharactersComeBackAsThemselves)
{
    writeTable(",;", "5`6`");
    const Outcome encrypted = encrypt(",;");
    // Must stop the test on failure, since the next line dereferences the memo.
    ASSERT_EQ(encrypted.memo, a5 + "," + b6 + "\r\n");
    EXPECT_EQ(decrypt(*encrypted.memo).memo, ",;\r\n");
}

TEST_F(Decrypt, TheTextIsSplitBeforeAnySymbolIsRead)
{
    // Symbol 1 is ",": the packed number of 5 falls apart into two ones.
    std::string symbols(kSymbols);
    symbols[0] = ',';
    writeTable("ab", "5`1`", symbols);
    // Unpacked before splitting, this would be 101, the number 5, and give "a".
    const Outcome out = decrypt(s({16}) + "," + s({16}));
    EXPECT_EQ(out.memo, "bb\r\n");
}

TEST_F(Decrypt, RepeatedSymbolStandsForItsFirstPosition)
{
    std::string symbols(kSymbols);
    symbols[16] = symbols[0];  // symbol 17 is also symbol 1
    writeTable("ab", "5`2`", symbols);
    // Symbol 1 must add one zero: 10 is 2, which is b. Read as symbol 17 it would add two ones,
    // and 111 is 7, which the table lacks.
    EXPECT_EQ(decrypt(s({16, 1})).memo, "b\r\n");
}

TEST_F(Decrypt, WordTextsAreTrimmed)
{
    // Here a5 decodes to the tab and b6 to "a".
    writeTable("\ta", "5`6`");
    const Outcome out = decrypt(b6 + "," + a5 + ";" + a5 + "," + b6 + ";" + b6);
    EXPECT_EQ(out.memo, "a a a\r\n");
    EXPECT_EQ(out.boxes, Boxes{});
    // The last word, which no separator ends, is trimmed on its own too.
    EXPECT_EQ(decrypt(b6 + ";" + a5 + "," + b6).memo, "a a\r\n");
}

// Pieces are read a block of 64 bytes at a time, short ones through a
// memory of pieces seen: each warning names its piece wherever it stands.
TEST_F(Decrypt, EachWarningNamesThePieceItLeavesOut)
{
    std::string cipher;
    std::vector<std::pair<std::size_t, std::string>> expected;
    for (int i = 0; i < 40; ++i) {
        cipher += abSpaceA + ",";
        const std::string unknown = i % 3 == 0 ? "" : i % 3 == 1 ? s({20}) : "\r\n" + s({16, 2}) + "x";
        // Taken before the piece is appended, so it is the offset of the piece's first byte. The
        // expected text is the raw piece, line break and "x" included.
        expected.emplace_back(cipher.size(), unknown);
        cipher += unknown + ";";
    }
    // The last word, too, holding no symbol.
    expected.emplace_back(cipher.size(), "\r\n");
    cipher += "\r\n";
    const Outcome out = decrypt(cipher);
    EXPECT_EQ(out.leftOut, expected);
    EXPECT_EQ(out.boxes.size(), expected.size());
}

TEST_F(Decrypt, ALongCipherTextComesBackTheSameInPieces)
{
    // "ab a", then a word of an unknown number, a and b, then an empty one.
    std::string cipher;
    std::size_t units = 0;
    // Each unit gives "ab a ab a" and two spaces, with two warnings: one for the unknown number
    // 31, one for the empty word.
    for (; cipher.size() < (1u << 20); ++units) cipher += abSpaceA + ";" + s({20}) + "," + abSpaceA + ";;";
    const Outcome out = decrypt(cipher);
    ASSERT_TRUE(out.memo);
    EXPECT_EQ(out.memo->substr(0, 19), "ab a ab a  ab a ab ");
    EXPECT_EQ(out.memo->substr(out.memo->size() - 11), "ab a ab a\r\n");
    // The text ends with an empty word too.
    EXPECT_EQ(out.boxes.size(), 2 * units + 1);
}

TEST_F(Decrypt, ThirtyTwoDigitsEndTheCommandAfterTheWarningsBefore)
{
    // Each of these has 32 digits. The count decides, not the value, so 32 zeros are refused as
    // well.
    for (const std::string& tooLong : {s({30, 30, 17}), s({15, 15, 2}), s({1, 30, 30, 16})}) {
        // The 3 before the long piece warns and the 3 after it is never reached, hence a single
        // box.
        const Outcome out = decrypt(a5 + "," + s({16, 16}) + ";" + tooLong + "," + s({16, 16}));
        EXPECT_EQ(out.memo, std::nullopt);
        EXPECT_EQ(out.boxes, Boxes{kWarning});
        EXPECT_EQ(out.error, "'2147483648' is not a valid integer value");
    }
}

TEST_F(Decrypt, BlankTextStopsSilentlyBeforeTheTableIsRead)
{
    // With the table gone, any attempt to read it would show up as a box.
    std::filesystem::remove(tablePath());
    for (const std::string& text : {""s, "  "s, "\r\n\t "s}) {
        const Outcome out = decrypt(text);
        EXPECT_EQ(out.memo, std::nullopt);
        EXPECT_EQ(out.boxes, Boxes{});
        EXPECT_EQ(out.error, "");
    }
}

TEST_F(Decrypt, TableErrorsEndTheCommand)
{
    std::filesystem::remove(tablePath());
    Outcome out = decrypt(a5);
    EXPECT_EQ(out.memo, std::nullopt);
    EXPECT_EQ(out.boxes, Boxes{kTableNotFound});

    writeTableBytes("");
    out = decrypt(a5);
    EXPECT_EQ(out.memo, std::nullopt);
    EXPECT_EQ(out.error, "List index out of bounds (0)");

    writeTable("ab", "5`6`", kSymbols.substr(0, 29));
    // The symbol count is checked before the text, so this text adds no warning of its own.
    out = decrypt("junk that is no cipher");
    EXPECT_EQ(out.memo, std::nullopt);
    EXPECT_EQ(out.boxes, Boxes{kTooFewSymbols});
}

TEST(UnpackSymbols, DigitsOfEachSymbolOthersAddNone)
{
    EXPECT_EQ(cipher::UnpackSymbols(s({16, 1, 16}), kSymbols), "101");
    EXPECT_EQ(cipher::UnpackSymbols(s({17, 1}), kSymbols), "110");
    EXPECT_EQ(cipher::UnpackSymbols(s({15, 1}), kSymbols), std::string(16, '0'));
    EXPECT_EQ(cipher::UnpackSymbols(s({30}), kSymbols), std::string(15, '1'));
    EXPECT_EQ(cipher::UnpackSymbols("\r\n" + s({16}) + " x" + s({1}), kSymbols), "10");
    EXPECT_EQ(cipher::UnpackSymbols("", kSymbols), "");
}

TEST(BinaryToInt, ValueOfUpTo31Digits)
{
    EXPECT_EQ(cipher::BinaryToInt(""), 0);
    EXPECT_EQ(cipher::BinaryToInt("0"), 0);
    EXPECT_EQ(cipher::BinaryToInt("101"), 5);
    EXPECT_EQ(cipher::BinaryToInt("0000101"), 5);
    EXPECT_EQ(cipher::BinaryToInt("10011100001111"), 9999);
    EXPECT_EQ(cipher::BinaryToInt("1" + std::string(30, '0')), 1 << 30);
    EXPECT_EQ(cipher::BinaryToInt(std::string(31, '1')), 2147483647);
    // The message names 2147483648 whatever the digits were.
    for (const std::string& tooLong :
         {std::string(32, '0'), std::string(32, '1'), std::string(40, '1')}) {
        try {
            cipher::BinaryToInt(tooLong);
            ADD_FAILURE() << tooLong;
        } catch (const text::Error& error) {
            EXPECT_EQ(std::string(error.what()), "'2147483648' is not a valid integer value");
        }
    }
}

}  // namespace
