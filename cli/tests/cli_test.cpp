// Runs the built taynovyaz-cli as a process and checks what it writes and
// how it exits.

#include "platform/text/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// The program with the given arguments and standard input, run in folder.
Result runProgram(const std::string& program, const std::vector<std::string>& args,
               std::string_view input, const test_support::TempFolder& folder,
               const std::filesystem::path& stdoutPath = {})
{
    const auto in = folder.write(".stdin", input);
    const auto out = stdoutPath.empty() ? folder / ".stdout" : stdoutPath;
    const auto err = folder / ".stderr";

    std::vector<char*> argv;
    std::vector<std::string> strings{program};
    strings.insert(strings.end(), args.begin(), args.end());
    for (auto& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        const auto redirect = [](const std::filesystem::path& path, int flags, int fd) {
            const int opened = ::open(path.c_str(), flags, 0600);
            if (opened < 0 || ::dup2(opened, fd) < 0) ::_exit(126);
            ::close(opened);
        };
        if (::chdir(folder.path().c_str()) != 0) ::_exit(126);
        redirect(in, O_RDONLY, STDIN_FILENO);
        redirect(out, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
        redirect(err, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    Result result;
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (stdoutPath.empty()) result.out = folder.read(".stdout");
    result.err = folder.read(".stderr");
    return result;
}

const std::string kSymbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZ@#$%";
// The table of most tests here: a is 5, packed PAP; b is 6, packed QA.
const std::string kAbA = "PAP,QA;PAP";

std::string tableFile(const std::string& characters, const std::string& numbers)
{
    return characters + "\r\n\r\n" + numbers + "\r\n\r\n" + kSymbols + "\r\n";
}

class Cli : public testing::Test {
protected:
    Result run(const std::vector<std::string>& args, std::string_view input,
               const std::filesystem::path& stdoutPath = {})
    {
        return runProgram(TAYNOVYAZ_CLI, args, input, folder_, stdoutPath);
    }
    std::string table(const std::string& characters, const std::string& numbers)
    {
        return folder_.write("table.dat", tableFile(characters, numbers)).string();
    }

    test_support::TempFolder folder_;
};

TEST_F(Cli, EncryptWritesTheBoxTextAfterTheCommand)
{
    const Result r = run({"encrypt", "--table", table("ab", "5`6`")}, "ab a");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kAbA + "\r\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(Cli, ALongCipherTextComesOutWholeAcrossItsParts)
{
    // About 10 MiB of cipher text, written in several parts.
    constexpr int kWords = 1 << 20;
    std::string input, expected;
    for (int i = 0; i < kWords; ++i) {
        input += i == 0 ? "ab a" : " ab a";
        expected += i == 0 ? kAbA : ";" + kAbA;
    }
    const Result r = run({"encrypt", "--table", table("ab", "5`6`")}, input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.size(), expected.size() + 2);
    EXPECT_TRUE(r.out == expected + "\r\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(Cli, AFailedWriteIsReported)
{
    const std::string tablePath = table("ab", "5`6`");
    for (const std::string command : {"encrypt", "decrypt"}) {
        const Result r = run({command, "--table", tablePath}, command == "encrypt" ? "ab a" : kAbA,
                             "/dev/full");
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_EQ(r.err, "Тайновязь: Stream write error.\n") << command;
    }
}

TEST_F(Cli, InputIsTakenAsTheBoxHoldsIt)
{
    // Lone LF breaks become CR LF, and the text ends at a zero byte.
    const Result r = run({"--table", table("ab", "5`6`"), "encrypt"}, "ab\na\0xyz\n"s);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kAbA + "\r\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(Cli, DecryptWritesThePlainText)
{
    const Result r = run({"decrypt", "--table", table("ab", "5`6`")}, "PAP,Q\nA;PAP\r\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "ab a\r\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(Cli, Utf8InAndOut)
{
    const std::string path = table("\xE0\xE1", "5`6`");  // "аб" in Windows-1251
    Result r = run({"encrypt", "--utf8", "--table", path}, "аб а");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kAbA + "\r\n");

    r = run({"decrypt", "--table", path, "--utf8"}, kAbA);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "аб а\r\n");

    // Without --utf8 the same input is Windows-1251 bytes.
    r = run({"decrypt", "--table", path}, kAbA);
    EXPECT_EQ(r.out, "\xE0\xE1 \xE0\r\n");

    // A character Windows-1251 cannot hold is one the table does not hold.
    r = run({"encrypt", "--utf8", "--table", path}, "а日б");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "PAP,QA\r\n");
    EXPECT_EQ(r.err, "Ошибка определения символа: Символ не обнаружен в таблице!\n");
}

TEST_F(Cli, WarningsGoToStandardErrorAndTheCommandRunsToItsEnd)
{
    const Result r = run({"encrypt", "--table", table("ab", "5`6`")}, "axb\tc");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "PAP,QA\r\n");
    EXPECT_EQ(r.err,
              "Ошибка определения символа: Символ не обнаружен в таблице!\n"
              "Ошибка определения символа: Символ не обнаружен в таблице!\n"
              "Ошибка определения символа: Символ не обнаружен в таблице!\n");
}

TEST_F(Cli, ErrorBoxEndsWithStatus1AndNoOutput)
{
    const Result r = run({"decrypt", "--table", (folder_ / "missing.dat").string()}, kAbA);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Ошибка загрузки файла: Файл таблицы не найден! Создайте или загрузите его!\n");
}

TEST_F(Cli, ErrorReportIsCaptionedWithTheApplicationTitle)
{
    Result r = run({"encrypt", "--table", table("ab", "5`zz`")}, "xb");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "Ошибка определения символа: Символ не обнаружен в таблице!\n"
              "Тайновязь: 'zz' is not a valid integer value.\n");

    folder_.write("short.dat", "ab\r\n");
    r = run({"decrypt", "--table", (folder_ / "short.dat").string()}, kAbA);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Тайновязь: List index out of bounds (4)\n");
}

TEST_F(Cli, BlankInputWritesNothing)
{
    for (const char* command : {"encrypt", "decrypt"}) {
        const Result r = run({command, "--table", (folder_ / "missing.dat").string()}, " \r\n\t");
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_EQ(r.out, "") << command;
        EXPECT_EQ(r.err, "") << command;
    }
}

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> args;
};

class CliWrongArguments : public Cli, public testing::WithParamInterface<ArgumentsCase> {};

TEST_P(CliWrongArguments, PrintTheUsageAndExitWith2)
{
    const Result r = run(GetParam().args, "ab");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("taynovyaz-cli encrypt [--table"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliWrongArguments,
    testing::Values(ArgumentsCase{"None", {}},
                    ArgumentsCase{"UnknownCommand", {"scramble"}},
                    ArgumentsCase{"UnknownOption", {"encrypt", "--bogus"}},
                    ArgumentsCase{"TableWithoutFile", {"encrypt", "--table"}},
                    ArgumentsCase{"TwoCommands", {"encrypt", "decrypt"}},
                    ArgumentsCase{"Utf8Twice", {"decrypt", "--utf8", "--utf8"}},
                    ArgumentsCase{"TableTwice", {"decrypt", "--table", "a", "--table", "b"}},
                    ArgumentsCase{"NoCommand", {"--table", "x"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Cli, HelpPrintsTheUsage)
{
    const Result r = run({"--help"}, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("taynovyaz-cli decrypt [--table"), std::string::npos);
    EXPECT_EQ(r.err, "");
}

TEST_F(Cli, WithoutTableOptionTheTableBesideTheProgramIsUsed)
{
    test_support::TempFolder programFolder;
    const auto program = programFolder / "taynovyaz-cli";
    std::filesystem::copy_file(TAYNOVYAZ_CLI, program);
    programFolder.write("LORVE.dat", tableFile("ab", "5`6`"));
    folder_.write("LORVE.dat", tableFile("ab", "6`5`"));

    const Result r = runProgram(program.string(), {"encrypt"}, "ab a", folder_);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kAbA + "\r\n");
}

TEST_F(Cli, ATableThatNeverEndsEndsAtOnceAsAnEmptyOneDoes)
{
    const auto empty = folder_.write("empty.dat", "").string();
    for (const char* command : {"encrypt", "decrypt"}) {
        const Result fromEmpty = run({command, "--table", empty}, kAbA);
        EXPECT_EQ(fromEmpty.status, 1) << command;
        EXPECT_EQ(fromEmpty.out, "") << command;
        EXPECT_EQ(fromEmpty.err, "Тайновязь: List index out of bounds (0)\n") << command;

        const Result fromZero = run({command, "--table", "/dev/zero"}, kAbA);
        EXPECT_EQ(fromZero.status, fromEmpty.status) << command;
        EXPECT_EQ(fromZero.out, fromEmpty.out) << command;
        EXPECT_EQ(fromZero.err, fromEmpty.err) << command;
    }
}

TEST_F(Cli, RunningOutOfMemoryIsReportedAsTheWindowReportsIt)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer reserves more address space than a memory limit would let the "
                    "program have";
#endif
    // A table of "y" lines without end and without a zero byte, read with
    // 256 MiB of memory.
    const Result r = runProgram(
        "/bin/bash", {"-c", "ulimit -v 262144 && exec \"$0\" encrypt --table <(yes)", TAYNOVYAZ_CLI},
        "ab", folder_);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Тайновязь: Out of memory.\n");
}

}  // namespace
