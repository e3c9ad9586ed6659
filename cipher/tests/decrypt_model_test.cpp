// Decrypt against the rules worked out step by step on their own: random
// tables (repeated symbols, separators and blanks among them, numbers that
// no value's text equals, numbers beyond the characters) and random texts
// (short and long pieces, pieces at the very end, line breaks, zero bytes,
// more than 31 digits).

#include "support.h"

#include "cipher/cipher_table.h"
#include "cipher/internal/decoder.h"

#include <random>

namespace {

using namespace cipher_test;

// The command as its steps say, one piece at a time.
Outcome decryptByTheRules(std::string_view memo, const cipher::CipherTable& table)
{
    const auto blankInMemo = [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= 32; };
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    const auto trimmed = [&](std::string s) {
        while (!s.empty() && blank(s.back())) s.pop_back();
        std::size_t first = 0;
        while (first < s.size() && blank(s[first])) ++first;
        return s.substr(first);
    };

    Outcome out;
    if (std::all_of(memo.begin(), memo.end(), blankInMemo)) return out;
    std::string plain;
    std::string word;
    std::string number;
    const auto endNumber = [&] {
        std::string digits;
        for (const char c : number) {
            const std::size_t p = table.PackingSymbols.substr(0, 30).find(c);
            if (p == std::string::npos) continue;
            digits += p < 15 ? std::string(p + 1, '0') : std::string(p - 14, '1');
        }
        if (digits.size() > 31) throw text::invalidInteger("2147483648");
        long long value = 0;
        for (const char d : digits) value = 2 * value + (d - '0');
        const auto found = std::find(table.Numbers.begin(), table.Numbers.end(), std::to_string(value));
        const auto entry = static_cast<std::size_t>(found - table.Numbers.begin());
        if (found != table.Numbers.end() && entry < table.Characters.size())
            word += table.Characters[entry];
        else
            out.boxes.push_back(kWarning);
        number.clear();
    };
    try {
        for (const char c : memo) {
            if (c == ',' || c == ';') {
                endNumber();
                if (c == ';') {
                    plain += trimmed(word) + ' ';
                    word.clear();
                }
            } else {
                number += c;
            }
        }
        endNumber();
        plain += trimmed(word) + ' ';
        out.memo = trimmed(plain) + "\r\n";
    } catch (const text::Error& error) {
        out.error = error.what();
    }
    return out;
}

// Each case runs along every path the build holds.
class DecryptModel : public CommandTest, public testing::WithParamInterface<text::CodePath> {
protected:
    std::mt19937 random_{20261222};

    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    char anyByte() { return static_cast<char>(below(256)); }
    // A table file's line ends at a line end and its text at a zero byte.
    char anyTableByte()
    {
        char c;
        do c = anyByte();
        while (c == '\r' || c == '\n' || c == '\0');
        return c;
    }

    // Mostly distinct letters; now and then a repeated one, a separator, a
    // blank or any other byte.
    std::string randomSymbols()
    {
        std::string symbols;
        const std::size_t size = 30 + below(3);
        while (symbols.size() < size) {
            const std::size_t kind = below(40);
            if (kind == 0 && !symbols.empty())
                symbols += symbols[below(symbols.size())];
            else if (kind == 1)
                symbols += ",;\t "[below(4)];
            else if (kind == 2)
                symbols += anyTableByte();
            else
                symbols += static_cast<char>('A' + below(58));
        }
        return symbols;
    }

    // Numbers of few binary digits, large ones, texts no value has, and
    // repeats; sometimes more or fewer than the characters.
    std::string randomNumbersLine(std::size_t count)
    {
        static const char* const kOdd[] = {"05", "+5", " 5", "5 ", "$5", "", "-1", "9999", "2147483647"};
        std::string line;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t kind = below(10);
            if (kind < 6)
                line += std::to_string(below(64));
            else if (kind < 8)
                line += std::to_string(below(1u << 31));
            else if (kind == 8)
                line += kOdd[below(std::size(kOdd))];
            else
                line += std::to_string(65536 + below(1 << 20));
            line += '`';
        }
        return line;
    }

    std::string randomCharacters()
    {
        std::string characters;
        const std::size_t size = 1 + below(60);
        const bool blanks = below(4) == 0;
        while (characters.size() < size) {
            const char c = anyTableByte();
            if (blanks || static_cast<unsigned char>(c) > 32) characters += c;
        }
        return characters;
    }

    // Pieces of random symbols, most of one digit, now and then long,
    // separated by "," or ";" and sprinkled with other bytes.
    std::string randomText(const std::string& symbols, std::size_t pieces)
    {
        std::string text;
        for (std::size_t i = 0; i < pieces; ++i) {
            const std::size_t length = below(8) == 0 ? below(40) : below(16);
            for (std::size_t k = 0; k < length; ++k) {
                const std::size_t kind = below(30);
                if (kind == 0)
                    text += "\r\n";
                else if (kind == 1)
                    text += anyByte();
                else if (kind < 16)
                    text += symbols[below(2) == 0 ? 0 : 15];
                else
                    text += symbols[below(std::min<std::size_t>(symbols.size(), 30))];
            }
            if (i + 1 < pieces || below(2) == 0) text += below(4) == 0 ? ';' : ',';
        }
        return text;
    }

    void expectAsTheRulesSay(const std::string& text)
    {
        const auto read = cipher::ReadCipherTable(tablePath());
        ASSERT_TRUE(std::holds_alternative<cipher::CipherTable>(read));
        const Outcome expected = decryptByTheRules(text, std::get<cipher::CipherTable>(read));
        // Exactly as long as the text, so that reading past its end is caught.
        const std::vector<char> exact(text.begin(), text.end());
        const Outcome got = decrypt({exact.data(), exact.size()}, GetParam());
        ASSERT_EQ(got.error, expected.error) << testing::PrintToString(text);
        ASSERT_EQ(got.boxes, expected.boxes) << testing::PrintToString(text);
        ASSERT_EQ(got.memo, expected.memo) << testing::PrintToString(text);
    }
};

TEST_P(DecryptModel, RandomTablesAndTexts)
{
    for (int round = 0; round < 1500; ++round) {
        const std::string characters = randomCharacters();
        const std::string numbers = randomNumbersLine(characters.size() + below(3) - 1);
        const std::string symbols = randomSymbols();
        writeTable(characters, numbers, symbols);
        SCOPED_TRACE(testing::Message() << "round " << round << "\ncharacters "
                                        << testing::PrintToString(characters) << "\nnumbers "
                                        << testing::PrintToString(numbers) << "\nsymbols "
                                        << testing::PrintToString(symbols));
        expectAsTheRulesSay(randomText(symbols, below(60)));
    }
}

// More distinct short pieces than the decoder remembers at once: pieces of
// up to 15 symbols of one or two digits, and other bytes among them.
TEST_P(DecryptModel, LongTextsOfManyDistinctPieces)
{
    std::string characters;
    for (int code = 33; code < 256; ++code) characters += static_cast<char>(code);
    std::string numbers;
    for (std::size_t i = 0; i < characters.size(); ++i) numbers += std::to_string(below(4096)) + '`';
    writeTable(characters, numbers);
    const std::string pieceBytes = s({1, 2, 16, 17}) + "x\r";
    for (int round = 0; round < 3; ++round) {
        std::string text;
        for (int piece = 0; piece < 20000; ++piece) {
            for (std::size_t k = below(16); k > 0; --k) text += pieceBytes[below(pieceBytes.size())];
            text += below(5) == 0 ? ';' : ',';
        }
        expectAsTheRulesSay(text);
    }
}

// Every empty piece gives the character of 0, and every ";" a space too.
TEST_P(DecryptModel, PlainTextTwiceAsLongAsTheCipherText)
{
    writeTable("z", "0`");
    std::string text;
    for (int i = 0; i < 3000; ++i) text += below(3) == 0 ? "," : ";";
    expectAsTheRulesSay(text);
}

// A long part is read in slices on threads, cut after word separators:
// every text, cut at every seam that slices of 1, 2 or 5 bytes on up to 64
// threads make, gives the text, the warnings with their places and the
// error of one pass, handed over whole or in pieces.
TEST_P(DecryptModel, SlicesOnThreadsReadAsOnePass)
{
    struct Slicing {
        cipher::DecoderThreads threads;
        std::size_t piece;
    };
    constexpr std::size_t kWhole = std::size_t{1} << 30;
    const Slicing slicings[] = {
        {{2, 1}, kWhole},  {{3, 2}, kWhole},  {{5, 5}, kWhole}, {{8, 1}, kWhole},
        {{64, 1}, kWhole}, {{64, 2}, kWhole}, {{64, 5}, kWhole}, {{8, 1}, 100},
        {{3, 1}, 7},
    };
    const auto expectSame = [this, &slicings](const std::string& text) {
        const Outcome one = decryptInSlices(text, GetParam(), {1, 1}, kWhole);
        for (const Slicing& slicing : slicings) {
            SCOPED_TRACE(testing::Message() << slicing.threads.threads << " threads, slices of at least "
                                            << slicing.threads.smallest << ", pieces of " << slicing.piece << "\n"
                                            << testing::PrintToString(text));
            const Outcome sliced = decryptInSlices(text, GetParam(), slicing.threads, slicing.piece);
            ASSERT_EQ(sliced.error, one.error);
            ASSERT_EQ(sliced.boxes, one.boxes);
            ASSERT_EQ(sliced.leftOut, one.leftOut);
            ASSERT_EQ(sliced.memo, one.memo);
        }
    };
    for (int round = 0; round < 200; ++round) {
        const std::string characters = randomCharacters();
        const std::string symbols = randomSymbols();
        writeTable(characters, randomNumbersLine(characters.size() + below(3) - 1), symbols);
        std::string text = randomText(symbols, below(120));
        // Blank characters and blank runs across the seams.
        for (std::size_t k = below(8); k > 0; --k) text.insert(below(text.size() + 1), below(2) == 0 ? " ; " : ";;");
        expectSame(text);
    }
    // Words of blanks only, trimmed to nothing, at both ends and between.
    writeTable(" a\t", "0`1`2`");
    expectSame(";,;" + s({16}) + ";,,;" + s({16}) + "," + s({16, 1}) + ";;;,;" + s({16}) + ";");
    // Words with blanks at both ends, whose trimming waits for a later part.
    std::string blankEnds;
    for (int k = 0; k < 300; ++k) blankEnds += k % 3 == 0 ? "," + s({16}) + ",;" : s({16, 1}) + "," + s({16}) + ";";
    expectSame(blankEnds);
    // More warnings than a slice keeps: read again in order.
    writeTable("a", "1`");
    std::string unknown;
    for (int k = 0; k < 20000; ++k) unknown += k % 7 == 0 ? s({16}) + ";" : s({17}) + ",";
    expectSame(unknown);
}

INSTANTIATE_TEST_SUITE_P(Paths, DecryptModel, testing::ValuesIn(text::builtCodePaths()),
                         [](const auto& info) { return text::nameOf(info.param); });

// The file of a table cannot hold a zero byte, but the decoder takes none
// for granted: a piece that ends in a symbol of zero is not the piece
// without it.
TEST(Decoder, TrailingZeroSymbolStillCounts)
{
    std::string symbols(kSymbols);
    symbols[0] = '\0';
    const cipher::CipherTable table{"abz", {"1", "2", "0"}, symbols};
    const cipher::MessageSink show = [](const cipher::Message& m) { ADD_FAILURE() << m.text; };
    const std::string one = s({16});
    // Empty pieces after them, so that the two are read as short pieces are.
    const std::string text = one + "," + one + std::string(1, '\0') + std::string(100, ',');
    for (const text::CodePath path : text::builtCodePaths())
        EXPECT_EQ(cipher::DecodeCipherText(table, show, text, path), "ab" + std::string(100, 'z'))
            << text::nameOf(path);
}

}  // namespace
