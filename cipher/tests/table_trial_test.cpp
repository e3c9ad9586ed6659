// A table tried on a cipher text cut into pieces anywhere tells what the
// Decrypt command tells of the whole text: its warnings, the error that ends
// it, and the text it gives.

#include "cipher/table_trial.h"

#include "support.h"

#include <algorithm>
#include <cstddef>

namespace {

using namespace cipher_test;
using namespace std::string_literals;

// One cipher text; the name becomes part of the test's name.
struct TrialCase {
    const char* name;
    std::string cipher;
};

// "ab" of the worked example; "z" is 7 (111), which the table does not hold.
const std::string z7 = s({18});
// 32 ones: too long for a packed number.
const std::string tooLong = s({30, 30, 17});

// The s suffix on "\0;" keeps the zero byte in the text; a plain literal would end before it.
const TrialCase kCases[] = {
    {"WorkedExample", abSpaceA},
    {"LeftOutNumbers", a5 + "," + z7 + ";" + z7 + "," + b6 + "," + z7},
    {"LineBreaksAndBytesThatAreNoSymbols", "\r\n" + a5 + "\r\n,\xC0 " + b6 + "\0;"s + a5 + "\r\n"},
    {"EmptyPackedNumbersAndTrailingSeparators", ",;" + a5 + ",," + b6 + ";;,"},
    {"TooLongAfterGoodOnes", a5 + ";" + b6 + "," + tooLong + ";" + z7},
    {"TooLongSpreadBetweenOtherBytes", a5 + ";" + std::string(40, ' ') + "\xC0" + tooLong + "\r\n"},
    {"EmptyWordsMakeSpaces", a5 + ";;;" + b6 + ",;" + a5 + ";"},
    {"LongerThanTheBeginning", [] {
         std::string many;
         // Numbers go in words of three: b6 and a comma twice, then a5 and a semicolon. The
         // closing a5 leaves the last word without a separator.
         for (int i = 0; i < 30; ++i) many += (i % 3 == 2 ? a5 + ";" : b6 + ",");
         return many + a5;
     }()},
    {"LongerThanItsFirstKibibyte", [] {
         std::string many;
         for (int i = 0; i < 300; ++i) many += (i % 5 == 4 ? a5 + ";;" : b6 + ",");
         return many;
     }()},
};

class TableTrialCase : public CommandTest, public testing::WithParamInterface<TrialCase> {
protected:
    // Decrypt reads its table from the file, while tried() is handed one directly. Both must hold
    // the same characters and numbers, or the comparison means nothing.
    void SetUp() override { writeTable(kExampleCharacters, kExampleNumbers); }

    // Feeds the pieces in order and calls finish() once after the last, before anything is asked
    // of the trial.
    static cipher::TableTrial tried(const std::vector<std::string_view>& pieces)
    {
        cipher::TableTrial trial({std::string(kExampleCharacters), {"5", "6"}, std::string(kSymbols)});
        for (const std::string_view piece : pieces) trial.add(piece);
        trial.finish();
        return trial;
    }

    void expectAsDecrypt(const cipher::TableTrial& trial, const Outcome& whole, const std::string& cut)
    {
        SCOPED_TRACE(cut);
        // The trial's message ends with a full stop that the command's error lacks. No failure on
        // either side compares as two empty strings.
        EXPECT_EQ(trial.failure().value_or(""), whole.error.empty() ? "" : whole.error + ".");
        if (!whole.error.empty()) return;
        EXPECT_EQ(trial.leftOut(), whole.leftOut.size());
        // The text is compared only when there was neither an error nor a warning.
        if (!whole.leftOut.empty()) return;
        std::string plain = whole.memo.value();
        plain.resize(plain.size() - 2);  // the CR LF Decrypt adds
        EXPECT_EQ(std::string(trial.beginning()), plain.substr(0, cipher::TableTrial::kBeginningLength));
        // A text of exactly kBeginningLength bytes fits whole, so it does not go on.
        EXPECT_EQ(trial.goesOn(), plain.size() > cipher::TableTrial::kBeginningLength);
    }
};

TEST_P(TableTrialCase, TellsWhatDecryptTellsOfTheWholeTextWhereverItIsCut)
{
    const std::string& cipher = GetParam().cipher;
    const Outcome whole = decrypt(cipher);
    expectAsDecrypt(tried({cipher}), whole, "whole");
    // Both ends are included, so an empty first piece and an empty last piece are tried too: 3
    // bytes give 4 cuts.
    for (std::size_t at = 0; at <= cipher.size(); ++at) {
        const std::string_view all = cipher;
        expectAsDecrypt(tried({all.substr(0, at), all.substr(at)}), whole, "cut at " + std::to_string(at));
    }
    std::vector<std::string_view> bytes;
    // The piece is cut from a view, not from the string: std::string::substr would give a
    // temporary, and the stored view would outlive it.
    for (std::size_t at = 0; at < cipher.size(); ++at) bytes.push_back(std::string_view(cipher).substr(at, 1));
    expectAsDecrypt(tried(bytes), whole, "byte by byte");
}

// The test library accepts only letters, digits and underscores in these names, and they must
// differ.
INSTANTIATE_TEST_SUITE_P(Cases, TableTrialCase, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
