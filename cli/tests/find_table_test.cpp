// find-table: which of the current and the kept tables reads a cipher text.

#include "cli_support.h"

namespace cli_test {
namespace {

// "ab a" under the table of "ab" with 5 and 6.
const std::string kAbA = "PAP,QA;PAP";
// The tables the user has had, oldest first; the last is the current one.
const std::string kFirst = tableFile("ab", "5`6`");
const std::string kWithC = tableFile("abc", "5`6`7`");  // reads what kFirst wrote
const std::string kSwapped = tableFile("ab", "6`5`");   // reads it too, as other letters
const std::string kOther = tableFile("xy", "1`2`");

class FindTable : public CurrentTable {
protected:
    // Imports each table in turn, so that the earlier ones are kept.
    void haveHad(const std::vector<std::string>& tables)
    {
        for (const std::string& bytes : tables) {
            table(bytes, "import.dat");
            const Result r = runInstalled({"import", "import.dat"});
            ASSERT_EQ(r.status, 0) << r.err;
        }
    }
    // Where the user's kept table of these bytes is, and the line that shows it.
    std::string keptLine(const std::string& bytes) const
    {
        const std::filesystem::path folder = folder_ / ".local/share/taynovyaz/LORVE.old";
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (test_support::readBytes(entry.path()) != bytes) continue;
            // LORVE-YYYY-MM-DD-hh-mm-ss[-N].dat
            std::string when = entry.path().filename().string().substr(6, 19);
            when[10] = ' ';
            when[13] = when[16] = ':';
            return entry.path().string() + "\t" + when + "\t" + fingerprintOf(entry.path().string()) + "\t";
        }
        ADD_FAILURE() << "not kept";
        return {};
    }
    std::string currentLine() const
    {
        const std::string path = (folder_ / ".local/share/taynovyaz/LORVE.dat").string();
        return path + "\tтекущая\t" + fingerprintOf(path) + "\t";
    }
};

TEST_F(FindTable, ListsTheTablesThatLeaveNothingOutCurrentFirstThenNewestKept)
{
    haveHad({kFirst, kWithC, kSwapped, kOther});
    Result r = runInstalled({"find-table"}, kAbA + "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, keptLine(kSwapped) + "ba b\n" + keptLine(kWithC) + "ab a\n" + keptLine(kFirst) + "ab a\n");

    // The current table comes first when it reads the text; a long text is cut.
    haveHad({kFirst});
    std::string longCipher = kAbA;
    for (int i = 0; i < 30; ++i) longCipher += ";" + kAbA;
    r = runInstalled({"find-table"}, longCipher);
    EXPECT_EQ(r.status, 0);
    const std::string expected = "ab a ab a ab a ab a ab a ab a ab a ab a …\n";
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), currentLine() + expected);
}

TEST_F(FindTable, WhenNoneReadsItNamesTheClosestWithTheirCounts)
{
    haveHad({kFirst, kWithC, kOther});
    // "x" of kOther (1), then 5 and 6, which only the others hold, and 6 once more.
    const Result r = runInstalled({"find-table"}, "P;PAP,QA,QA");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "taynovyaz-cli: ни одна таблица не расшифровывает ввод без пропусков.\n"
                     "Ближе всего:\n" +
                         keptLine(kWithC) + "пропущено 1 упакованное число\n" +
                         keptLine(kFirst) + "пропущено 1 упакованное число\n" +
                         currentLine() + "пропущено 3 упакованных числа\n");
}

TEST_F(FindTable, ATableThatCannotBeTriedIsNamedAndTheOthersAreTried)
{
    haveHad({kFirst, tableFile("ab", "5`6`", "ABC"), kOther});
    // A kept table the user can no longer read, and one with too few packing symbols.
    const std::filesystem::path folder = folder_ / ".local/share/taynovyaz/LORVE.old";
    folder_.write(".local/share/taynovyaz/LORVE.old/LORVE-2000-01-01-00-00-00.dat", "ab\r\n");
    handToOrdinaryUser(folder / "LORVE-2000-01-01-00-00-00.dat");
    const Result r = runInstalled({"find-table"}, kAbA);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, keptLine(kFirst) + "ab a\n");
    EXPECT_NE(r.err.find(test_support::kTooFewSymbols.text), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("taynovyaz-cli: таблица " + (folder / "LORVE-2000-01-01-00-00-00.dat").string() +
                         " не проверена: List index out of bounds (4)\n"),
              std::string::npos)
        << r.err;
}

TEST_F(FindTable, TriesTheTableNamedAndThoseKeptBesideIt)
{
    const std::string path = table(kSwapped, "mine.dat");
    std::filesystem::create_directory(folder_ / "LORVE.old");
    folder_.write("LORVE.old/LORVE-2026-12-25-04-30-12.dat", kFirst);
    folder_.write("LORVE.old/LORVE-2026-12-25-04-30-12-2.dat", kOther);
    const std::string kept = (folder_ / "LORVE.old/LORVE-2026-12-25-04-30-12.dat").string();
    const Result r = run({"find-table", "-t", path, "-e", "windows-1251"}, kAbA);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, path + "\tуказанная\t" + fingerprintOf(path) + "\tba b\n" + kept +
                         "\t2026-12-25 04:30:12\t" + fingerprintOf(kept) + "\tab a\n");
}

// The lines are the program's messages: in a Windows-1251 locale, in Windows-1251.
TEST_F(FindTable, WritesItsLinesInTheLocalesEncoding)
{
#ifndef TAYNOVYAZ_TEST_LOCPATH
    GTEST_SKIP() << "no Windows-1251 locale could be made here";
#else
    // "аб" in Windows-1251.
    const std::string path = table(tableFile("\xE0\xE1", "5`6`"), "mine.dat");
    const Result r = launch({.args = {"find-table", "-t", path}, .input = kAbA,
                             .environment = {{"LOCPATH", TAYNOVYAZ_TEST_LOCPATH}, {"LC_ALL", "ru_RU.CP1251"}}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // "указанная", then "аб а".
    EXPECT_EQ(r.out, path + "\t\xF3\xEA\xE0\xE7\xE0\xED\xED\xE0\xFF\t" + fingerprintOf(path) + "\t\xE0\xE1 \xE0\n");
#endif
}

TEST_F(FindTable, RefusesAnEmptyInputAndInputThatIsNotUtf8)
{
    struct Refused {
        std::string input;
        std::string err;
    };
    for (const Refused& refused :
         {Refused{" \r\n", "taynovyaz-cli: на вводе нет шифра.\n"},
          Refused{"PAP,\xFF", "Тайновязь: Недопустимая последовательность UTF-8 в позиции 4.\n"}}) {
        const Result r = run({"find-table", "-t", TAYNOVYAZ_STARTER_TABLE, "--utf8"}, refused.input);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, refused.err);
    }
}

}  // namespace
}  // namespace cli_test
