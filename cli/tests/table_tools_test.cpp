// check and generate: the table editor's checks and the table generator on
// the command line, on files and on the current table.

#include "cli_support.h"
#include "table_tools/testing/written_sets.h"

#include <set>

namespace cli_test {
namespace {

using tables_test::kDigits;
using tables_test::kEnglish;
using tables_test::kRussian;

// Makes a backquoted list of consecutive numbers: numbers(3) gives "100`101`102`". The last number
// has its backquote too, as in "5`6`" for the two characters "ab". No number repeats, and the
// largest count used here, 144, ends at 243, far from the forbidden 9999, so such a list does not
// trip the number checks by itself.
std::string numbers(int count, int from = 100)
{
    std::string line;
    for (int k = 0; k < count; ++k) line += std::to_string(from + k) + "`";
    return line;
}

// In a table's bytes the first line holds the characters to encrypt. Only CR LF ends it, and bytes
// without one come back whole.
std::string firstLine(const std::string& bytes) { return bytes.substr(0, bytes.find("\r\n")); }

struct CheckCase {
    const char* name;
    std::string tableBytes;
    // Compared whole with standard error; empty where the table passes.
    std::string err;  // the box, or the error report
    int status;
};

// GoogleTest finds this by argument-dependent lookup and names a failed case by it; otherwise it
// would dump the raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class Check : public CliTest, public testing::WithParamInterface<CheckCase> {};

TEST_P(Check, ShowsTheBoxTheEditorsSaveWouldShow)
{
    const CheckCase& c = GetParam();
    // The table goes through a real file, so the bytes are checked just as a user's table would
    // be.
    const Result r = run({"check", "--table", table(c.tableBytes)});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    // An exact match also proves that checking stops at the first box: a second message after it
    // would fail the case.
    EXPECT_EQ(r.err, c.err);
}

// Each BoxN case gets past the earlier checks so that only its own can answer. Box4 gives 11
// characters 11 numbers, and Box5 puts "B" before 29 symbols, keeping the length at 30.
// CountIsTestedBeforeRepeats breaks two rules at once, three characters with a repeated "a"
// against two numbers, and expects the count's box. In the sets case 60 numbers match "#", 10
// digits, 48 English letters and "%", the blanks not being counted. The short file has three
// lines, indexes 0 to 2, so index 4 is out of bounds.
const CheckCase kCheckCases[] = {
    {"Passes", tableFile("ab", "5`6`"), "", 0},
    {"SetsAreFoundAnywhereInTheLineAndSpacesDropped",
     tableFile("# " + kDigits + " " + kEnglish.substr(0, 20) + " " + kEnglish.substr(20) + "%",
               numbers(60)),
     "", 0},
    {"BlanksAtTheLinesEndsAreTrimmed", tableFile("\tab ", " 5`6` ", " " + kSymbols + "\t"), "", 0},
    {"Box1TooFewPackingSymbols", tableFile("ab", "5`6`", kSymbols.substr(1)),
     "Недостаточно символов: Вы ввели меньше или больше 30 символов! Символов для упаковки "
     "должно быть ровно 30!\n",
     1},
    {"Box1TooManyPackingSymbols", tableFile("ab", "5`6`", kSymbols + "!"),
     "Недостаточно символов: Вы ввели меньше или больше 30 символов! Символов для упаковки "
     "должно быть ровно 30!\n",
     1},
    {"Box2NoBackquote", tableFile("ab", "5 6"),
     "Неправильный ввод: Числа для шифровки должны разделяться апострофом (`)!\n", 1},
    {"Box3CountMismatch", tableFile("abc", "5`6`"),
     "Неравное количество символов: Несовпадает количество шифруемых символов и чисел для "
     "шифровки!\n",
     1},
    {"Box4RepeatedCharacterAlsoInASet", tableFile(kDigits + "5", numbers(11)),
     "Обнаружен повтор!: Повторы в шифруемых символах недопустимы!\n", 1},
    {"Box5RepeatedPackingSymbol", tableFile("ab", "5`6`", "B" + kSymbols.substr(0, 29)),
     "Обнаружен повтор!: Повторы в символах для упаковки недопустимы!\n", 1},
    {"Box6RepeatedNumber", tableFile("abc", "5`6`5`"),
     "Обнаружен повтор!: Повторы в числах для шифровки недопустимы!\n", 1},
    {"Box7BreakNumber", tableFile("ab", "5`9999`"),
     "Недопустимое число: Нельзя использовать число \"9999\"!\n", 1},
    {"CountIsTestedBeforeRepeats", tableFile("aab", "5`6`"),
     "Неравное количество символов: Несовпадает количество шифруемых символов и чисел для "
     "шифровки!\n",
     1},
    {"AShortFileEndsWithTheErrorReport", "ab\r\n\r\n5`6`\r\n",
     "Тайновязь: List index out of bounds (4)\n", 1},
};

// The case's name becomes part of the test's name, so it must be unique in the array and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cli, Check, testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

class TableTools : public CliTest {};

TEST_F(TableTools, TheStarterTablePassesAndVerboseSummarisesIt)
{
    Result r = run({"check", "-t", TAYNOVYAZ_STARTER_TABLE});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");

    r = run({"check", "-v", "-t", TAYNOVYAZ_STARTER_TABLE});
    EXPECT_EQ(r.status, 0);
    // rfind with position 0 can match only at the start, so this is a test of the prefix.
    EXPECT_EQ(r.out.rfind("Таблица годна: ", 0), 0u) << r.out;
    // The count is left open. The words stop before the ending, so both "символа" and "символов"
    // fit.
    EXPECT_NE(r.out.find(" шифруемых символ"), std::string::npos) << r.out;
    EXPECT_TRUE(r.out.ends_with(", отпечаток " + fingerprintOf(TAYNOVYAZ_STARTER_TABLE) + "\n")) << r.out;
}

// The word form follows the last digits: 1 and 21 take the singular, 3 and 144 the form for two to
// four, and 11 and 112 the form for many, although they end in 1 and 2.
TEST_F(TableTools, TheSummaryCountsInRussian)
{
    struct Row {
        int count;
        const char* words;
    };
    const std::string characters = kRussian + kEnglish + kDigits + "!#%&*+-/:;<=>?@[]^_{|}~";
    for (const Row& row : {Row{1, "1 шифруемый символ"}, Row{3, "3 шифруемых символа"},
                           Row{11, "11 шифруемых символов"}, Row{21, "21 шифруемый символ"},
                           Row{112, "112 шифруемых символов"}, Row{144, "144 шифруемых символа"}}) {
        SCOPED_TRACE(row.count);
        // substr would quietly return fewer characters than asked for, and the table would then
        // fail the count check instead of showing the summary.
        ASSERT_LE(static_cast<std::size_t>(row.count), characters.size());
        const std::string path = table(tableFile(characters.substr(0, row.count), numbers(row.count)));
        const Result r = run({"check", "-v", "-t", path});
        EXPECT_EQ(r.out, std::string("Таблица годна: ") + row.words + ", символы для упаковки: " +
                             kSymbols + ", отпечаток " + fingerprintOf(path) + "\n");
    }
}

TEST_F(TableTools, AMissingTableIsReported)
{
    const Result r = run({"check", "-t", "missing.dat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The table is named relative to the working folder, but the message gives the full path. Only
    // its beginning is compared, the system's reason after it being left open.
    EXPECT_EQ(r.err.rfind("Тайновязь: Cannot open file \"" + (folder_ / "missing.dat").string() + "\".", 0), 0u)
        << r.err;
}

struct GenerateCase {
    const char* name;
    std::vector<std::string> options;
    // The expected first line of the table, in the order the program writes it, which need not be
    // the order of the options.
    std::string characters;  // of the table drawn, Windows-1251
};

void PrintTo(const GenerateCase& c, std::ostream* os) { *os << c.name; }

class Generate : public CliTest, public testing::WithParamInterface<GenerateCase> {};

// generate --output - | check --table /dev/stdin, through a real pipe.
TEST_P(Generate, DrawsATableThatCheckPasses)
{
    const GenerateCase& c = GetParam();
    // The shell takes the first argument after the command string as $0, here the program's path,
    // so the path needs no quoting inside the command.
    std::string command = "\"$0\" generate --output -";
    // Single quotes carry blanks, line breaks and "#%&" through the shell unchanged. An option
    // holding a single quote itself would break the command.
    for (const std::string& option : c.options) command += " '" + option + "'";
    // tee keeps a copy of the drawn table for the byte checks below. The pipeline's status is that
    // of check alone, so trouble in generate has to show in standard error or in the summary.
    command += " | tee drawn.dat | \"$0\" check -v --table /dev/stdin";
    const Result r = launch({.program = "/bin/sh", .args = {"-c", command, TAYNOVYAZ_CLI}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // "шифруемых" fits the counts of these cases; a case of 1 or 21 characters would need
    // "шифруемый".
    EXPECT_EQ(r.out.rfind("Таблица годна: " + std::to_string(c.characters.size()) + " шифруемых", 0), 0u)
        << r.out;

    const std::string drawn = folder_.read("drawn.dat");
    EXPECT_EQ(firstLine(drawn), c.characters);
    // Cuts out the last line, the packing symbols. The file ends in CR LF at size - 2, so the
    // search starts one byte earlier and finds the break before the last line. In "x\r\nAB\r\n", 7
    // bytes long, it starts at 4, finds 1, and the line begins at 3; the resize then drops the
    // closing CR LF.
    std::string letters = drawn.substr(drawn.rfind("\r\n", drawn.size() - 3) + 2);
    letters.resize(letters.size() - 2);
    ASSERT_EQ(letters.size(), 30u);
    // A set drops duplicates, so 30 elements mean that no letter was drawn twice.
    EXPECT_EQ(std::set<char>(letters.begin(), letters.end()).size(), 30u);
    // The draw is from 50 letters: neither "A" nor "a" may appear, nor the other signs a typed
    // table may use.
    for (const char letter : letters)
        EXPECT_TRUE((letter >= 'B' && letter <= 'Z') || (letter >= 'b' && letter <= 'z')) << letter;
}

// AllThreeSets gives the options in another order than the result, which is English, Russian,
// digits; typed characters come after the sets. QXqx can be added to the English set only because
// it lacks them, a repeat being refused. "ёЖ" arrives as four bytes of UTF-8 and is written as two
// of Windows-1251.
const GenerateCase kGenerateCases[] = {
    {"English", {"--english"}, kEnglish},
    {"Russian", {"--russian"}, kRussian},
    {"Digits", {"--digits"}, kDigits},
    {"AllThreeSets", {"--digits", "--russian", "--english"}, kEnglish + kRussian + kDigits},
    {"TypedCharactersOnly", {"--chars=#%&"}, "#%&"},
    {"SpacesAndBreaksInTheTypedCharactersDoNotCount", {"--chars", " a b\nc\r\n"}, "abc"},
    {"RussianAndPunctuation", {"--russian", "--chars", ",.!?"}, kRussian + ",.!?"},
    {"TypedCyrillicInUtf8", {"--chars", "ёЖ"}, "\xB8\xC6"},
    {"EnglishAndTheLettersItLacks", {"--english", "--chars=QXqx"}, kEnglish + "QXqx"},
};

INSTANTIATE_TEST_SUITE_P(Cli, Generate, testing::ValuesIn(kGenerateCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::vector<std::string> options;
    std::string err;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class GenerateRefused : public CliTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(GenerateRefused, ShowsTheBoxAndWritesNoFile)
{
    const RefusedCase& c = GetParam();
    // A refusal must come before anything is written, whether to standard output or to a named
    // file.
    for (const std::string output : {"-", "new.dat"}) {
        SCOPED_TRACE(output);
        std::vector<std::string> args = {"generate", "-o", output};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Result r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(std::filesystem::exists(folder_ / "new.dat"));
    }
}

// With nothing chosen, or only blanks, the answer is the box of the missing backquote. "a a"
// becomes "aa" once the blank is dropped, hence a repeat. The 10000 letters repeat too, but the
// count is tested first. Position 2 of "ab日" counts from zero.
const RefusedCase kRefusedCases[] = {
    {"NothingChosen", {}, "Неправильный ввод: Числа для шифровки должны разделяться апострофом (`)!\n"},
    {"OnlyBlanksTyped", {"--chars", " \n "},
     "Неправильный ввод: Числа для шифровки должны разделяться апострофом (`)!\n"},
    {"ATypedCharacterInATickedSet", {"--digits", "--chars", "5"},
     "Обнаружен повтор!: Повторы в шифруемых символах недопустимы!\n"},
    {"ACharacterTypedTwice", {"--chars", "a a"},
     "Обнаружен повтор!: Повторы в шифруемых символах недопустимы!\n"},
    {"MoreCharactersThanNumbers", {"--chars", std::string(10000, 'a')},
     "Неравное количество символов: Несовпадает количество шифруемых символов и чисел для "
     "шифровки!\n"},
    {"ACharacterWindows1251CannotHold", {"--chars", "ab日"},
     "Тайновязь: Символ U+65E5 в позиции 2 параметра --chars нельзя записать в кодировке "
     "Windows-1251.\n"},
};

INSTANTIATE_TEST_SUITE_P(Cli, GenerateRefused, testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableTools, GenerateReplacesAFileAndDrawsAfreshEachTime)
{
    const std::string old = tableFile("old", "1`2`3`");
    // The program runs as the ordinary user below, so the file it replaces must belong to that
    // user.
    handToOrdinaryUser(folder_.write("mine.dat", old));
    std::set<std::string> drawn;
    for (int run = 0; run < 3; ++run) {
        // The loop's counter hides the fixture's run(), so launch() is called directly.
        const Result r = this->launch({.args = {"generate", "--digits", "--output=mine.dat"},
                                    .asOrdinaryUser = true});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        drawn.insert(folder_.read("mine.dat"));
    }
    // The digits are the same each time, so the tables can differ only in their numbers and
    // packing symbols.
    EXPECT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn.count(old), 0u);
    // The listing is exact: replacing a file named by --output leaves no temporary file and no
    // kept copy. The dotted names are the launcher's own.
    EXPECT_EQ(folder_.listing(), ".stderr .stdin .stdout mine.dat");

    // In Windows-1251 the typed characters are taken as bytes.
    const Result r = launch({.args = {"generate", "--chars", "\xB8\xC6", "-e", "windows-1251", "-o", "-"}});
    EXPECT_EQ(r.status, 0);
    // The bytes come out as they went in; TypedCyrillicInUtf8 reaches the same two from UTF-8.
    EXPECT_EQ(firstLine(r.out), "\xB8\xC6");
}

TEST_F(CurrentTable, GenerateWritesTheUsersCopyWhichEveryCommandThenReads)
{
    const auto own = folder_ / ".local/share/taynovyaz/LORVE.dat";
    // The user has no copy yet, so the table beside the program is read, as its fingerprint shows.
    Result r = runInstalled({"check", "-v"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Таблица годна: 2 шифруемых символа, символы для упаковки: " + kSymbols +
                         ", отпечаток " + fingerprintOf((programFolder_ / "LORVE.dat").string()) + "\n");
    r = runInstalled({"encrypt"}, "ab a");
    EXPECT_EQ(r.out, "PAP,QA;PAP\n");

    // Without --output the table goes to the user's own copy; the shipped one must stay as it was.
    r = runInstalled({"generate", "--digits"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    ASSERT_TRUE(std::filesystem::exists(own));
    EXPECT_EQ(firstLine(folder_.read(".local/share/taynovyaz/LORVE.dat")), kDigits);
    EXPECT_EQ(programFolder_.read("LORVE.dat"), shipped_);
    // Only root can start the program as another user, so only then does the owner tell anything:
    // the copy must belong to the user, not to root.
    if (runningAsRoot()) {
        struct stat info {};
        ASSERT_EQ(::stat(own.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kOrdinaryUser);
    }

    r = runInstalled({"check", "-v"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Таблица годна: 10 шифруемых символов", 0), 0u) << r.out;
    r = runInstalled({"encrypt"}, "2026 09");
    // The cipher text is fed to decrypt next, so a failure here stops the test. Its numbers are
    // random, and only the round trip can be compared.
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    r = runInstalled({"decrypt"}, r.out);
    EXPECT_EQ(r.out, "2026 09\n");
}

// Import and export as the main window's: the bytes as they are, the old
// table kept, and a refusal that leaves the table as it was.
TEST_F(CurrentTable, ImportReplacesTheTableKeepingTheOldOneAndExportCopiesItOut)
{
    const std::string own = ".local/share/taynovyaz/LORVE.dat";
    // Not a table at all: imported as it is, as the window imports it.
    const std::string first = "\xC0\xE1\r\n\0\n\r"s;
    // A well-formed table whose bytes differ from the first, so that each read below tells which
    // of the two is in place.
    const std::string second = tableFile("\xE0\xE1", "7`8`");
    table(first, "first.dat");
    table(second, "second.txt");

    Result r = runInstalled({"import", "first.dat"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "") << "the table shipped beside the program is no table of the user's to keep";
    EXPECT_EQ(folder_.read(own), first);

    // "--" ends the options; what follows is taken as the file's name.
    r = runInstalled({"import", "--", "second.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    const std::string prefix = "Прежняя таблица сохранена в ";
    ASSERT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
    // The path is what lies between the prefix and the closing line break, hence the 1 taken off.
    // The assertion above must hold first, or the cut would fall in the wrong place.
    const std::filesystem::path kept = r.err.substr(prefix.size(), r.err.size() - prefix.size() - 1);
    EXPECT_EQ(kept.parent_path(), folder_ / ".local/share/taynovyaz/LORVE.old");
    EXPECT_EQ(test_support::readBytes(kept), first);
    EXPECT_EQ(folder_.read(own), second);

    r = runInstalled({"export", "out.dat"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(folder_.read("out.dat"), second);

    struct Refused {
        std::vector<std::string> args;
        std::string err;
    };
    const Refused refusals[] = {
        {{"import", "missing.dat"},
         "Тайновязь: Cannot open file \"" + (folder_ / "missing.dat").string() + "\". No such file or directory.\n"},
        {{"import", ".local"},
         "Тайновязь: Cannot open file \"" + (folder_ / ".local").string() + "\". Is a directory.\n"},
        {{"export", "no/such/folder.dat"},
         "Тайновязь: Cannot create file \"" + (folder_ / "no/such/folder.dat").string() +
             "\". No such file or directory.\n"},
    };
    // The imports above have made ".local", so it serves as a directory given in place of a file.
    // After each refusal the current table must still be the second one.
    for (const Refused& refused : refusals) {
        SCOPED_TRACE(refused.args.at(1));
        r = runInstalled(refused.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, refused.err);
        EXPECT_EQ(folder_.read(own), second);
    }

    // Where the old table cannot be kept, it is not replaced.
    std::filesystem::remove_all(kept.parent_path());
    // A plain file now has the folder's name, so the folder cannot be made. It must be removed
    // first, since it still holds the table kept above.
    folder_.write(".local/share/taynovyaz/LORVE.old", "in the way");
    r = runInstalled({"import", "first.dat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("Тайновязь: Cannot create file \"" + kept.parent_path().string() + "\"", 0), 0u) << r.err;
    // The old table has to be kept before the new one is written; in the other order a failure
    // here would lose it.
    EXPECT_EQ(folder_.read(own), second);
}

}  // namespace
}  // namespace cli_test
