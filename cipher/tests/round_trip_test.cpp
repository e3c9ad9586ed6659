/*
 * Encrypts random texts with random tables and decrypts the result, expecting the text back as
 * singleSpaced gives it. The fixture's helpers draw from one seeded generator, so an added or
 * reordered draw changes the rounds after it. They keep each table reversible: distinct
 * characters, distinct numbers and distinct symbols.
 */
#include "cipher/testing/single_spaced.h"
#include "support.h"

#include <algorithm>
#include <random>
#include <set>

namespace {

using namespace cipher_test;

class RoundTrip : public CommandTest {
protected:
    std::mt19937 random_{20240607};

    // Gives 0 to n - 1. n must be at least 1, since n - 1 would wrap round for 0.
    std::size_t below(std::size_t n)
    {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }

    // Tables as the generator makes them: distinct numbers 0 to 9998 in plain
    // decimal, 30 distinct letters from B-Z and b-z as packing symbols.
    std::string randomCharacters()
    {
        std::string pool;
        // Starts above the space, so that no table character is a blank, which would be trimmed or
        // read as a break.
        for (int code = 33; code < 256; ++code) pool += static_cast<char>(code);
        std::shuffle(pool.begin(), pool.end(), random_);
        return pool.substr(0, 1 + below(80));
    }
    std::string randomNumbersLine(std::size_t count)
    {
        std::set<int> used;
        std::string line;
        while (used.size() < count) {
            // At most 9998, because 9999 would make its character a break. A number drawn twice is
            // skipped, so count must not exceed 9999 or the loop would not end.
            const int number = static_cast<int>(below(9999));
            if (used.insert(number).second) line += std::to_string(number) + "`";
        }
        return line;
    }
    std::string randomSymbols()
    {
        std::string letters;
        for (char c = 'B'; c <= 'Z'; ++c) letters += c;
        for (char c = 'b'; c <= 'z'; ++c) letters += c;
        std::shuffle(letters.begin(), letters.end(), random_);
        return letters.substr(0, 30);
    }

    // A text of table characters, spaces and line breaks; its first line holds
    // a character of the table, so the cipher text does not begin with ";".
    std::string randomText(const std::string& characters)
    {
        static const char* const kBreaks[] = {"\r\n", "\n", "\r"};
        std::string text(below(3), ' ');
        text += characters[below(characters.size())];
        const std::size_t tokens = below(120);
        for (std::size_t i = 0; i < tokens; ++i) {
            // Of 20 outcomes, 13 add a character, 4 a run of one to three spaces and 3 a line end,
            // so breaks of both kinds can meet.
            const std::size_t kind = below(20);
            if (kind < 13)
                text += characters[below(characters.size())];
            else if (kind < 17)
                text += std::string(1 + below(3), ' ');
            else
                text += kBreaks[below(3)];
        }
        return text;
    }
};

TEST_F(RoundTrip, DecryptingTheEncryptionGivesTheTextWithSingleSpaces)
{
    for (int round = 0; round < 300; ++round) {
        const std::string characters = randomCharacters();
        const std::string numbersLine = randomNumbersLine(characters.size());
        const std::string symbols = randomSymbols();
        writeTable(characters, numbersLine, symbols);
        const std::string text = randomText(characters);
        SCOPED_TRACE(testing::Message()
                     << "round " << round << "\ntable " << testing::PrintToString(characters)
                     << "\nnumbers " << numbersLine << "\nsymbols " << symbols
                     << "\ntext " << testing::PrintToString(text));

        const Outcome encrypted = encrypt(text);
        // Asserted, not just expected, because the memo is dereferenced below.
        ASSERT_TRUE(encrypted.memo.has_value()) << encrypted.error;
        ASSERT_EQ(encrypted.boxes, std::vector<std::string>{});
        ASSERT_EQ(encrypted.memo->find_first_not_of(symbols + ",;\r\n"), std::string::npos);

        const Outcome decrypted = decrypt(*encrypted.memo);
        ASSERT_EQ(decrypted.boxes, std::vector<std::string>{}) << *encrypted.memo;
        ASSERT_EQ(decrypted.memo, test_support::singleSpaced(text) + "\r\n") << *encrypted.memo;
    }
}

}  // namespace
