// The command line as GNU tools read theirs: every form of every option, the
// help and the version, and the two lines of every usage error.

#include "cli_support.h"

#include "platform/text/program.h"

namespace cli_test {
namespace {

const std::string kAbTable = tableFile("ab", "5`6`");
// What "ab a" encrypts to under kAbTable, without the line end: a gives PAP, b gives QA, a comma
// parts the letters of a word and a semicolon stands for the blank. The decrypt rows feed the same
// text back and expect "ab a".
const std::string kAbA = "PAP,QA;PAP";
// sha256sum gives kAbTable ece3a8c1...
const std::string kAbSummary =
    "Таблица годна: 2 шифруемых символа, символы для упаковки: " + kSymbols + ", отпечаток ECE3-A8C1\n";
// Where a case's table path goes in its arguments.
const std::string kTable = "TABLE";

// One spelling of a command line and the exact standard output it must give. The args hold the
// placeholder kTable, because the table's real path is known only once the test has its folder.
struct FormCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string out;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in FormCase's namespace; a
// failure then shows the row's name in place of a dump of the struct.
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class OptionForms : public CliTest, public testing::WithParamInterface<FormCase> {};

// Writes the table, puts its path into the row's arguments and runs the program once. Rows that
// differ only in spelling carry the same expected output, and that is what shows the forms to be
// equal.
TEST_P(OptionForms, AllMeanTheSame)
{
    const FormCase& c = GetParam();
    // A table name that begins with "-" is still the option's value.
    const std::string path = table(kAbTable, "-table.dat");
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
        // A bare TABLE becomes the relative name "-table.dat", which resolves because runIn makes
        // the test's folder the working directory; this is the value that looks like an option. A
        // joined form takes the full path instead: "--table=TABLE" becomes "--table=" and the
        // path, "-tTABLE" becomes "-t" and the path. The search is case-sensitive, so the "table"
        // in "--table" is left alone.
        std::string replaced = arg;
        if (const auto at = replaced.find(kTable); at != std::string::npos)
            replaced.replace(at, kTable.size(), arg == kTable ? "-table.dat" : path);
        args.push_back(replaced);
    }
    // Windows-1251 unless an option says UTF-8.
    const Result r = launch({.args = args, .input = c.input, .environment = {{"LC_ALL", "C"}}});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
}

// The input is plain ASCII, so the encoding shows in the line end: UTF-8 output turns CR LF into
// LF, while Windows-1251 keeps it, hence "ab a\r\n" in the decrypt rows. The summaries are
// expected in UTF-8 even in the C locale, since takeLocale falls back to UTF-8 for messages when
// the codeset is not one it knows. The rows copy the strings defined above, which must stay above
// them to be initialised first.
const FormCase kFormCases[] = {
    {"LongWithSeparateValues", {"encrypt", "--table", kTable, "--encoding", "utf-8"}, "ab a",
     kAbA + "\n"},
    {"LongWithEquals", {"encrypt", "--table=" + kTable, "--encoding=utf-8"}, "ab a", kAbA + "\n"},
    {"ShortWithSeparateValues", {"encrypt", "-t", kTable, "-e", "utf-8"}, "ab a", kAbA + "\n"},
    {"ShortWithAttachedValues", {"encrypt", "-t" + kTable, "-eutf-8"}, "ab a", kAbA + "\n"},
    {"Utf8Shorthand", {"encrypt", "-t", kTable, "--utf8"}, "ab a", kAbA + "\n"},
    {"OptionsBeforeTheCommand", {"--utf8", "-t", kTable, "encrypt"}, "ab a", kAbA + "\n"},
    {"OptionsOnBothSides", {"-t", kTable, "encrypt", "--utf8"}, "ab a", kAbA + "\n"},
    {"DoubleDashEndsTheOptions", {"-t", kTable, "--utf8", "--", "encrypt"}, "ab a", kAbA + "\n"},
    {"EncodingNamesInAnyCase", {"encrypt", "-t", kTable, "-e", "UTF8"}, "ab a", kAbA + "\n"},
    {"Windows1251ByDefaultInTheCLocale", {"decrypt", "-t", kTable}, kAbA, "ab a\r\n"},
    {"Windows1251Named", {"decrypt", "-t", kTable, "--encoding=Windows-1251"}, kAbA, "ab a\r\n"},
    {"Windows1251AsCp1251", {"decrypt", "-t", kTable, "-e", "cp1251"}, kAbA, "ab a\r\n"},
    {"CheckVerboseRunTogether", {"check", "-vt", kTable}, "", kAbSummary},
    {"CheckVerboseLong", {"--verbose", "--table=" + kTable, "check"}, "", kAbSummary},
};

// The row's name becomes part of the test's name, so it must be unique in the array and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cli, OptionForms, testing::ValuesIn(kFormCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    // Without the "taynovyaz-cli: " prefix and the line end, which the test adds.
    std::string firstLine;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class UsageErrors : public CliTest, public testing::WithParamInterface<UsageCase> {};

// Compares the whole of standard error, so a third line or a missing one fails too. No row creates
// the files it names: in TableTwice neither "a" nor "b" exists, and the repeated option must still
// be what is reported.
TEST_P(UsageErrors, NameTheArgumentPointToTheHelpAndExitWith2)
{
    const Result r = run(GetParam().args, "ab");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "taynovyaz-cli: " + GetParam().firstLine + "\n" + kTryHelp);
}

// The message quotes the option as it was typed, cut down to the option itself: "--bogus=1" is
// named "--bogus", and "-vx" is named "-x" because -v is valid for check. For a repeat it is the
// second spelling, "-t" after "--table". --utf8 and --encoding count as one setting, so one after
// the other is a repeat. An option may precede the command it does not fit, as in "-o x check", so
// the fit can be judged only once the command is known.
const UsageCase kUsageCases[] = {
    {"NoArguments", {}, "не указана команда: encrypt, decrypt, check, generate, find-table, import или export"},
    {"OptionsButNoCommand", {"--table", "x"}, "не указана команда: encrypt, decrypt, check, generate, find-table, import или export"},
    {"UnknownCommand", {"scramble"}, "неизвестная команда «scramble»"},
    {"LoneDashIsNoCommand", {"-"}, "неизвестная команда «-»"},
    {"UnknownLongOption", {"encrypt", "--bogus"}, "неизвестный параметр «--bogus»"},
    {"UnknownLongOptionWithValue", {"encrypt", "--bogus=1"}, "неизвестный параметр «--bogus»"},
    {"AbbreviatedLongOption", {"encrypt", "--tab", "x"}, "неизвестный параметр «--tab»"},
    {"UnknownShortOption", {"encrypt", "-x"}, "неизвестный параметр «-x»"},
    {"UnknownShortOptionRunTogether", {"check", "-vx"}, "неизвестный параметр «-x»"},
    {"LongOptionWithoutItsValue", {"encrypt", "--table"}, "параметр «--table» требует значения"},
    {"ShortOptionWithoutItsValue", {"decrypt", "-e"}, "параметр «-e» требует значения"},
    {"EmptyTableName", {"encrypt", "--table="}, "у параметра «--table» пустое значение"},
    {"EmptyOutputName", {"generate", "--digits", "-o", ""}, "у параметра «-o» пустое значение"},
    {"ValueForAFlag", {"encrypt", "--utf8=yes"}, "параметр «--utf8» не принимает значения"},
    {"UnknownEncoding", {"decrypt", "-e", "koi8-r"},
     "неизвестная кодировка «koi8-r» (допустимы utf-8 и windows-1251)"},
    {"TwoCommands", {"encrypt", "decrypt"}, "лишний аргумент «decrypt»"},
    {"OptionAfterDoubleDash", {"--", "encrypt", "--utf8"}, "лишний аргумент «--utf8»"},
    {"Utf8Twice", {"decrypt", "--utf8", "--utf8"}, "кодировка указана дважды («--utf8»)"},
    {"TwoEncodings", {"decrypt", "-e", "utf-8", "--encoding=windows-1251"},
     "кодировка указана дважды («--encoding»)"},
    {"TableTwice", {"decrypt", "--table", "a", "-t", "b"}, "параметр «-t» указан дважды"},
    {"CharsTwice", {"generate", "--chars", "a", "--chars=b"}, "параметр «--chars» указан дважды"},
    {"SetForEncrypt", {"encrypt", "--english"}, "параметр «--english» не относится к команде encrypt"},
    {"OutputForCheck", {"-o", "x", "check"}, "параметр «-o» не относится к команде check"},
    {"VerboseForDecrypt", {"decrypt", "-v"}, "параметр «-v» не относится к команде decrypt"},
    {"TableForGenerate", {"generate", "--digits", "-t", "x"},
     "параметр «-t» не относится к команде generate"},
    {"EncodingForCheck", {"check", "--utf8"}, "параметр «--utf8» не относится к команде check"},
    {"ImportWithoutAFile", {"import"}, "команде import нужно имя файла таблицы"},
    {"ExportWithoutAFile", {"--", "export"}, "команде export нужно имя файла таблицы"},
    {"ExportToTwoFiles", {"export", "a.dat", "b.dat"}, "лишний аргумент «b.dat»"},
    {"EmptyFileToImport", {"import", ""}, "пустое имя файла"},
    {"TableForImport", {"import", "x.dat", "-t", "y.dat"}, "параметр «-t» не относится к команде import"},
    {"FileForFindTable", {"find-table", "cipher.txt"}, "лишний аргумент «cipher.txt»"},
    {"VerboseForFindTable", {"find-table", "-v"}, "параметр «-v» не относится к команде find-table"},
};

INSTANTIATE_TEST_SUITE_P(Cli, UsageErrors, testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.name); });

class HelpAndVersion : public CliTest {};

TEST_F(HelpAndVersion, HelpTellsEveryCommandAndOptionAndWhatTheCipherIsNot)
{
    // The first element spells out its type so that the list's element type can be deduced; the
    // bare braces after it cannot supply one. In the last row --help comes before --bogus and
    // wins: the unknown option, an error with status 2 elsewhere, is not reported.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"encrypt", "-h"}, {"--utf8", "--help", "--bogus"}}) {
        SCOPED_TRACE(args.front());
        const Result r = run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the output begins with the usage line.
        EXPECT_EQ(r.out.rfind("Использование: taynovyaz-cli КОМАНДА [ПАРАМЕТР]...\n", 0), 0u);
        // Only the presence of each word is checked, so the help may be reordered or reworded
        // around them; a new command or option has to be added here to be covered.
        for (const char* word :
             {"encrypt", "decrypt", "check", "generate", "find-table", "import", "export",
              "отпечаток", "-t, --table=ФАЙЛ",
              "-e, --encoding=КОДИРОВКА", "--utf8", "-v, --verbose", "--english", "--russian",
              "--digits", "--chars=ТЕКСТ", "-o, --output=ФАЙЛ", "-h, --help", "--version",
              "Коды выхода", "не настоящее шифрование", "GnuPG"})
            EXPECT_NE(r.out.find(word), std::string::npos) << word;
    }
}

TEST_F(HelpAndVersion, VersionIsTheBuildsOwnAndNamesTheLicence)
{
    const Result r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Built from the program's own constant, so a new version number needs no change here.
    const std::string first = "taynovyaz-cli " + std::string(program::Version) + "\n";
    EXPECT_EQ(r.out.substr(0, first.size()), first);
    // The line breaks at both ends make this match a whole line, not a part of a longer one.
    EXPECT_NE(r.out.find("\nЛицензия GPLv3+: GNU GPL версии 3 или новее "
                         "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"),
              std::string::npos);
    EXPECT_EQ(r.out.back(), '\n');
}

// On Linux each write to /dev/full fails for want of space, though opening it succeeds. The status
// is 1, where a usage error gives 2, and standard error holds the message alone, without the
// pointer to the help. With stdoutPath set, runIn leaves Result::out empty, so there is no output
// to check.
TEST_F(HelpAndVersion, HelpThatCannotBeWrittenIsReported)
{
    const Result r = launch({.args = {"--help"}, .stdoutPath = "/dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Тайновязь: Stream write error.\n");
}

}  // namespace
}  // namespace cli_test
