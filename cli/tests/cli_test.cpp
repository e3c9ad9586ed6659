// The Encrypt and Decrypt commands of taynovyaz-cli: what they write, in
// which encoding, and how they exit.

#include "cli_support.h"

#include <set>

namespace cli_test {
namespace {

// The table of most cases: a is 5, packed PAP; b is 6, packed QA.
const std::string kAbTable = tableFile("ab", "5`6`");
// The same numbers for the Russian "аб" (Windows-1251 E0 E1).
const std::string kRussianAbTable = tableFile("\xE0\xE1", "5`6`");
// The cipher text of "ab a" under either table above: commas join the packed numbers of one word,
// and a semicolon stands for the space between words. So "ab" gives PAP,QA, then ";", then PAP for
// the second "a".
const std::string kAbA = "PAP,QA;PAP";

// One run of the program and all it must leave behind. The rows below are aggregates filled in
// field order, so a new field anywhere but at the end shifts the values of the existing rows.
struct CommandCase {
    const char* name;
    std::vector<std::string> args;  // the table's path follows them
    // Empty means that no table file is written and the program is given a path where none exists.
    std::string tableBytes;
    std::string input;
    std::string out;
    std::string err;
    // Rows that expect success leave this out.
    int status = 0;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages
// instead of a dump of the object's bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class Commands : public CliTest, public testing::WithParamInterface<CommandCase> {};

TEST_P(Commands, WriteTheBoxTextAfterTheCommand)
{
    const CommandCase& c = GetParam();
    std::vector<std::string> args = c.args;
    args.push_back("--table");
    // An empty table file cannot be asked for through this struct, since empty bytes already
    // select the missing file; the case of an empty table has its own test further down.
    args.push_back(c.tableBytes.empty() ? (folder_ / "missing.dat").string() : table(c.tableBytes));
    const Result r = run(args, c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
}

// Characters left out do not split a word: in "axb\tc" the x, the tab and the c are warned of at
// columns 2, 4 and 5, yet a and b still come out joined as PAP,QA. In "PAP,,QA;" the empty numbers
// lie at offset 4, between the two commas, and at 8, past the final semicolon. The two blank-input
// rows name a missing table and still expect status 0, so blank input must end the command before
// a missing table can become an error.
const CommandCase kCommandCases[] = {
    {"EncryptInUtf8EndsTheLineWithLf", {"encrypt"}, kAbTable, "ab a", kAbA + "\n", ""},
    {"EncryptInWindows1251EndsItWithCrLf", {"encrypt", "-e", "windows-1251"}, kAbTable, "ab a",
     kAbA + "\r\n", ""},
    {"Utf8InputMayBreakLinesWithLf", {"encrypt"}, kAbTable, "ab\na\n", kAbA + "\n", ""},
    {"Utf8InputMayBreakLinesWithCrLf", {"encrypt"}, kAbTable, "ab\r\na\r\n", kAbA + "\n", ""},
    {"TheTextEndsAtAZeroByte", {"encrypt"}, kAbTable, "ab\na\0xyz\n"s, kAbA + "\n", ""},
    {"RussianLettersInUtf8", {"encrypt"}, kRussianAbTable, "аб а", kAbA + "\n", ""},
    {"RussianLettersInWindows1251", {"encrypt", "-e", "windows-1251"}, kRussianAbTable,
     "\xE0\xE1 \xE0", kAbA + "\r\n", ""},
    {"DecryptInUtf8", {"decrypt"}, kRussianAbTable, "PAP,Q\nA;PAP\r\n", "аб а\n", ""},
    {"DecryptInWindows1251", {"decrypt", "--encoding=windows-1251"}, kRussianAbTable,
     "PAP,Q\nA;PAP\r\n", "\xE0\xE1 \xE0\r\n", ""},
    {"WarningsGoToStandardErrorAndTheCommandEndsWithStatus3", {"encrypt"}, kAbTable, "axb\tc",
     "PAP,QA\n",
     leftOut("строка 1, позиция 2: «x», U+0078") + leftOut("строка 1, позиция 4: U+0009") +
         leftOut("строка 1, позиция 5: «c», U+0063"),
     3},
    // CR LF, a lone LF and a lone CR each end a line; columns count
    // characters, not UTF-8 bytes.
    {"WarningsNameLineAndColumnOfTheCharacter", {"encrypt"}, kAbTable, "ab\r\nbя x\nab\ra\x01",
     "PAP,QA;QA;PAP,QA;PAP\n",
     leftOut("строка 2, позиция 2: «я», U+044F") + leftOut("строка 2, позиция 4: «x», U+0078") +
         leftOut("строка 4, позиция 2: U+0001"),
     3},
    {"WarningsInWindows1251NameTheLetter", {"encrypt", "-e", "windows-1251"}, kAbTable,
     "a \xFF\x98", "PAP\r\n",
     leftOut("строка 1, позиция 3: «я», U+044F") + leftOut("строка 1, позиция 4: U+0098"), 3},
    {"LeadingBlanksCountInTheColumn", {"encrypt"}, kAbTable, "  x a", ";PAP\n",
     leftOut("строка 1, позиция 3: «x», U+0078"), 3},
    // The offset counts bytes of the input from 0: "я" is two in UTF-8.
    {"DecryptWarningsNameThePackedNumberAndItsOffset", {"decrypt"}, kAbTable, "я,PAP;ZZ,QA",
     "a b\n", leftOut("смещение 0: «я»") + leftOut("смещение 7: «ZZ»"), 3},
    {"DecryptOffsetsInWindows1251", {"decrypt", "-e", "windows-1251"}, kAbTable, "\xFF,PAP;ZZ,QA",
     "a b\r\n", leftOut("смещение 0: «я»") + leftOut("смещение 6: «ZZ»"), 3},
    {"ControlCharactersOfAPackedNumberAreEscaped", {"decrypt"}, kAbTable, "PAP,Z\r\nZ\x1B,QA",
     "ab\n", leftOut("смещение 4: «Z\\r\\nZ\\x1B»"), 3},
    {"ALongPackedNumberIsCutShort", {"decrypt"}, kAbTable, std::string(50, 'a') + ",PAP",
     "a\n", leftOut("смещение 0: «" + std::string(40, 'a') + "…»"), 3},
    {"APackedNumberOf40CharactersIsShownWhole", {"decrypt"}, kAbTable, std::string(40, 'a') + ",PAP",
     "a\n", leftOut("смещение 0: «" + std::string(40, 'a') + "»"), 3},
    {"APackedNumberOf41CharactersIsCut", {"decrypt"}, kAbTable, std::string(41, 'a') + ",PAP",
     "a\n", leftOut("смещение 0: «" + std::string(40, 'a') + "…»"), 3},
    {"DecryptOfATextThatIsNoCipherText", {"decrypt"}, kAbTable, "Привет\n", "\n",
     leftOut("смещение 0: «Привет\\n»"), 3},
    {"EmptyPackedNumbersAreNamedToo", {"decrypt"}, kAbTable, "PAP,,QA;", "ab\n",
     leftOut("смещение 4: «»") + leftOut("смещение 8: «»"), 3},
    {"AnErrorBoxEndsWithStatus1AndNoOutput", {"decrypt"}, "", kAbA, "",
     boxLine(test_support::kTableNotFound) + "\n", 1},
    {"TheErrorReportIsCaptionedWithTheApplicationTitle", {"encrypt"}, tableFile("ab", "5`zz`"),
     "xb", "", leftOut("строка 1, позиция 1: «x», U+0078") + "Тайновязь: 'zz' is not a valid integer value.\n", 1},
    {"AShortTableFileEndsWithTheErrorReport", {"decrypt"}, "ab\r\n", kAbA, "",
     "Тайновязь: List index out of bounds (4)\n", 1},
    {"BlankInputToEncryptWritesNothing", {"encrypt"}, "", " \r\n\t", "", ""},
    {"BlankInputToDecryptWritesNothing", {"decrypt"}, "", " \n", "", ""},
};

// The row's name becomes part of the test's name, so it must be unique in the array and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cli, Commands, testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

class CipherCommands : public CliTest {};

TEST_F(CipherCommands, ALongCipherTextComesOutWholeAcrossItsPartsInBothEncodings)
{
    // About 10 MiB of cipher text, written in several parts.
    constexpr int kWords = 1 << 20;
    std::string input, expected;
    // Only the first round goes without a separator. Each later one adds " ab a" to the input and
    // ";PAP,QA;PAP" to the expected text, so neither ends in a blank or a semicolon.
    for (int i = 0; i < kWords; ++i) {
        input += i == 0 ? "ab a" : " ab a";
        expected += i == 0 ? kAbA : ";" + kAbA;
    }
    const std::string path = table(kAbTable);
    // The loop variable is a std::string, not the literal's pointer, so that the == below compares
    // the text.
    for (const std::string encoding : {"utf-8", "windows-1251"}) {
        SCOPED_TRACE(encoding);
        const Result r = run({"encrypt", "-e", encoding, "--table", path}, input);
        const std::string end = encoding == "utf-8" ? "\n" : "\r\n";
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.size(), expected.size() + end.size());
        // A plain truth check, because EXPECT_EQ would print megabytes of both strings on a
        // mismatch; the size comparison before it gives a short first clue.
        EXPECT_TRUE(r.out == expected + end);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(CipherCommands, AFailedWriteIsReported)
{
    const std::string path = table(kAbTable);
    std::string longText;
    for (int i = 0; i < 600000; ++i) longText += "ab a ";
    // A short cipher text is written at the end, a long one in parts while
    // the rest is made.
    for (const std::string& text : {"ab a"s, longText}) {
        // On Linux every write to /dev/full fails with "no space left on device", so the error
        // arises without filling a disk.
        const Result r = launch({.args = {"encrypt", "--table", path}, .input = text, .stdoutPath = "/dev/full"});
        // The size in the message tells which of the two texts failed.
        EXPECT_EQ(r.status, 1) << text.size();
        EXPECT_EQ(r.err, "Тайновязь: Stream write error.\n") << text.size();
    }
    const Result r = launch({.args = {"decrypt", "--table", path}, .input = kAbA, .stdoutPath = "/dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Тайновязь: Stream write error.\n");
}

TEST_F(CipherCommands, WithoutTableOptionTheTableBesideAWritableProgramIsUsed)
{
    // The program is copied so that the folder it lies in can hold a table of its own; the built
    // one stays where it is and is not touched.
    test_support::TempFolder programFolder;
    const auto program = programFolder / "taynovyaz-cli";
    std::filesystem::copy_file(TAYNOVYAZ_CLI, program);
    // The user's own table in the user's own folder: generate may replace it.
    handToOrdinaryUser(programFolder.write("LORVE.dat", kAbTable));
    // The folder changes hands as well as the file, because generate has to create LORVE.old and
    // replace LORVE.dat inside it.
    handToOrdinaryUser(programFolder.path());
    // Not the one in the working folder.
    folder_.write("LORVE.dat", tableFile("ab", "6`5`"));

    // The table in the working folder has the two numbers swapped, so a program that took that one
    // would write QA,PAP;QA and fail the comparison.
    for (const std::string command : {"encrypt", "decrypt"}) {
        const Result r = launch({.program = program.string(),
                              .args = {command},
                              .input = command == "encrypt" ? "ab a" : kAbA,
                              .asOrdinaryUser = true});
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_EQ(r.out, command == "encrypt" ? kAbA + "\n" : "ab a\n");
        EXPECT_EQ(r.err, "");
    }

    // generate replaces that table where it is, keeping it first, and names the copy.
    const Result r = launch({.program = program.string(),
                             .args = {"generate", "--digits"},
                             .asOrdinaryUser = true});
    EXPECT_EQ(r.status, 0);
    const std::string said = "Прежняя таблица сохранена в ";
    // An ASSERT, since the path is cut out of this message below: with a shorter message substr
    // would throw, and with another one it would yield a wrong path.
    ASSERT_TRUE(r.err.starts_with(said + (programFolder / "LORVE.old/LORVE-").string()) &&
                r.err.ends_with(".dat\n"))
        << r.err;
    // What remains between the fixed words and the final line feed, which the 1 takes off, is the
    // path of the kept copy.
    const std::string kept = r.err.substr(said.size(), r.err.size() - said.size() - 1);
    EXPECT_EQ(test_support::readBytes(kept), kAbTable);
    const std::string drawn = programFolder.read("LORVE.dat");
    // Ten digits and CR LF make the 12 bytes of the table's first line, the characters that
    // --digits asks for.
    EXPECT_EQ(drawn.substr(0, 12), "0123456789\r\n");
    EXPECT_EQ(folder_.read("LORVE.dat"), tableFile("ab", "6`5`"));
    // The full listing also shows that generate leaves no temporary file behind.
    EXPECT_EQ(programFolder.listing(), "LORVE.dat LORVE.old taynovyaz-cli");
}

// Three taynovyaz-cli generate at once, again and again, as an ordinary
// user: every table that was current at some moment is current or kept,
// each once (the drawn tables are all different).
TEST_F(CipherCommands, GeneratesAtOnceLoseNoTable)
{
    test_support::TempFolder programFolder;
    const auto program = programFolder / "taynovyaz-cli";
    std::filesystem::copy_file(TAYNOVYAZ_CLI, program);
    handToOrdinaryUser(programFolder.write("LORVE.dat", kAbTable));
    handToOrdinaryUser(programFolder.path());

    constexpr int kWriters = 3;
    constexpr int kRounds = 8;
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        // Each writer is a process of its own that runs its rounds one after another, so up to
        // three generate commands compete for the same table at a time.
        const pid_t child = ::fork();
        if (child == 0) {
            // Goes back to the parent as the exit status, which carries only 8 bits; at most
            // kRounds failures fit easily.
            int failed = 0;
            {
                // Lives in an inner block so that its destructor runs before _exit, which calls no
                // destructors. The _exit itself keeps the child from going on with the parent's
                // tests.
                test_support::TempFolder own;
                for (int r = 0; r < kRounds; ++r)
                    if (runIn(own, {.program = program.string(), .args = {"generate", "--digits"},
                                    .asOrdinaryUser = true}).status != 0)
                        ++failed;
            }
            ::_exit(failed);
        }
        writers.push_back(child);
    }
    int failed = 0;
    for (const pid_t child : writers) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // A writer ended by a signal has no exit status and counts as one failure.
        failed += WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
    EXPECT_EQ(failed, 0);
    // Holds contents, not names, so equal tables fall together and the set becomes smaller than
    // the number of files.
    std::set<std::string> tables{programFolder.read("LORVE.dat")};
    // Starts at 1 for the current LORVE.dat, which is not in LORVE.old.
    std::size_t files = 1;
    for (const auto& entry : std::filesystem::directory_iterator(programFolder / "LORVE.old")) {
        tables.insert(test_support::readBytes(entry.path()));
        ++files;
    }
    // Each successful generate moves one table to LORVE.old and draws one: 3 * 8 = 24 kept tables
    // and the current one make 25.
    EXPECT_EQ(files, std::size_t{kWriters * kRounds + 1});
    EXPECT_EQ(tables.size(), files) << "a table kept twice";
    EXPECT_TRUE(tables.count(kAbTable)) << "the first table was lost";
}

TEST_F(CipherCommands, ATableThatNeverEndsEndsAtOnceAsAnEmptyOneDoes)
{
    const auto empty = folder_.write("empty.dat", "").string();
    for (const char* command : {"encrypt", "decrypt"}) {
        // The empty file sets the standard that the endless one is measured against. Its result is
        // checked in full first, so the two cannot agree on a wrong outcome.
        const Result fromEmpty = run({command, "--table", empty}, kAbA);
        EXPECT_EQ(fromEmpty.status, 1) << command;
        EXPECT_EQ(fromEmpty.out, "") << command;
        EXPECT_EQ(fromEmpty.err, "Тайновязь: List index out of bounds (0)\n") << command;

        // /dev/zero yields zero bytes and never reaches an end of file, so a program that read its
        // table to the end would not come back from this run.
        const Result fromZero = run({command, "--table", "/dev/zero"}, kAbA);
        EXPECT_EQ(fromZero.status, fromEmpty.status) << command;
        EXPECT_EQ(fromZero.out, fromEmpty.out) << command;
        EXPECT_EQ(fromZero.err, fromEmpty.err) << command;
    }
}

TEST_F(CipherCommands, RunningOutOfMemoryOnATableIsReportedAsTheWindowReportsIt)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer reserves more address space than a memory limit would let the "
                    "program have";
#endif
    // A table of "y" lines without end and without a zero byte, read whole
    // with 256 MiB of memory; a text streams (see Streaming).
    const std::string table = this->table(tableFile("y", "1`"));
    for (const std::string command : {"encrypt --table <(yes)"}) {
        SCOPED_TRACE(command);
        // Bash is needed for <(yes), which passes an endless stream as a file name. The first
        // argument after the script becomes $0, here the program under test. ulimit -v counts in
        // KiB, so 262144 is 256 MiB, and exec keeps that limit while the program takes the shell's
        // place and its exit status becomes the result.
        const Result r = launch({.program = "/bin/bash",
                                 .args = {"-c", "ulimit -v 262144 && exec \"$0\" " + command,
                                          TAYNOVYAZ_CLI, table},
                                 .input = "ab"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Тайновязь: Out of memory.\n");
    }
}

}  // namespace
}  // namespace cli_test
