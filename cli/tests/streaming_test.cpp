// taynovyaz-cli on texts longer than the pieces it reads them in: the same
// bytes, warnings and places as a short text gives, in bounded memory, and
// warnings bounded too.

#include "cli_support.h"

#include <fstream>

namespace cli_test {
namespace {

// a is 5, packed PAP; b is 6, packed QA; x is in no table here.
const std::string kAbTable = tableFile("ab", "5`6`");
const std::string kWarning = boxLine(test_support::kSymbolNotFound);

class Streaming : public CliTest {};

// More than one piece of 16 MiB (encryption's are 4 MiB), so that the
// pieces' seams are met.
constexpr std::size_t kLong = 20u << 20;

TEST_F(Streaming, ALongTextComesOutAsAShortOneWouldWithItsPlacesInEitherEncoding)
{
    const std::string path = table(kAbTable);
    struct Row {
        const char* encoding;
        std::string line;       // the text is made of these
        std::string cipherLine; // and its cipher text of these
    };
    const Row rows[] = {
        {"utf-8", "ab a\n", "PAP,QA;PAP;"},
        {"windows-1251", "ab a\r\n", "PAP,QA;PAP;"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.encoding);
        std::string text;
        std::size_t lines = 0;
        for (; text.size() < kLong; ++lines) text += row.line;
        // One character the table lacks, far past the first piece, on a
        // line of its own.
        const bool cp1251 = row.line.size() == 6;
        text += cp1251 ? "ab x\r\n" : "ab x\n";
        std::string cipher;
        for (std::size_t i = 0; i < lines; ++i) cipher += row.cipherLine;
        cipher += "PAP,QA\n";
        if (cp1251) cipher.insert(cipher.size() - 1, "\r");

        const Result r = run({"encrypt", "-e", row.encoding, "--table", path}, text);
        EXPECT_EQ(r.status, 3);
        EXPECT_TRUE(r.out == cipher) << r.out.size() << " bytes instead of " << cipher.size();
        EXPECT_EQ(r.err, kWarning + " (строка " + std::to_string(lines + 1) + ", позиция 4: «x», U+0078)\n");

        // The cipher text back, with one packed number the table lacks at
        // its end: its offset counts the input's bytes.
        const std::string unknown = cipher.substr(0, cipher.size() - (cp1251 ? 2 : 1)) + ";ZZ";
        const Result back = run({"decrypt", "-e", row.encoding, "--table", path}, unknown);
        EXPECT_EQ(back.status, 3);
        std::string plain;
        for (std::size_t i = 0; i < lines; ++i) plain += "ab a ";
        plain += "ab";
        plain += cp1251 ? "\r\n" : "\n";
        EXPECT_TRUE(back.out == plain) << back.out.size() << " bytes instead of " << plain.size();
        EXPECT_EQ(back.err, kWarning + " (смещение " + std::to_string(unknown.size() - 2) + ": «ZZ»)\n");
    }
}

// Russian UTF-8 is converted a piece ahead while the piece before is
// encrypted: a warning past the first piece keeps its line, and a fault
// there is named only once the pieces before it are written; a fault in
// the first piece leaves nothing written.
TEST_F(Streaming, RussianUtf8PastTheFirstPieceWarnsAndFailsInItsPlace)
{
    const std::string path = table(tableFile("\xE0\xE1", "5`6`"));  // а is 5, б is 6
    std::string text;
    std::string cipher;
    std::size_t lines = 0;
    // Two pieces and more of the converted text, five bytes a line.
    for (; text.size() < 2 * kLong; ++lines) {
        text += "\xD0\xB0\xD0\xB1 \xD0\xB0\n";  // аб а
        cipher += "PAP,QA;PAP;";
    }
    const Result r = run({"encrypt", "-e", "utf-8", "--table", path}, text + "\xD0\xB0\xD0\xB1 x\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(r.out == cipher + "PAP,QA\n") << r.out.size() << " bytes instead of " << cipher.size() + 7;
    EXPECT_EQ(r.err, kWarning + " (строка " + std::to_string(lines + 1) + ", позиция 4: «x», U+0078)\n");

    const Result bad = run({"encrypt", "-e", "utf-8", "--table", path}, text + "\xD0\xB0\xFF\n");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "Тайновязь: Недопустимая последовательность UTF-8 в позиции " +
                           std::to_string(text.size() + 2) + ".\n");
    EXPECT_TRUE(cipher.starts_with(bad.out)) << bad.out.size() << " bytes";

    // Within encryption's first piece (4 MiB of the converted text) nothing
    // is written: 6 MiB of these lines are 3.75 MiB of Windows-1251.
    const std::string firstPiece = text.substr(0, 6u << 20);
    const Result early = run({"encrypt", "-e", "utf-8", "--table", path}, firstPiece + "\xD0\xB0\xFF\n");
    EXPECT_EQ(early.status, 1);
    EXPECT_EQ(early.out.size(), 0u);
}

// Where no thread can be started (a user at the limit of processes), the
// threads' work is done on the one there is, and the output is the same.
TEST_F(Streaming, WithoutThreadsALongTextComesOutTheSame)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the leak checker needs a thread of its own at the end of the run";
#endif
    const std::string path = table(tableFile("\xE0\xE1", "5`6`"));  // а is 5, б is 6
    std::string text;
    while (text.size() < 2 * kLong) text += "\xD0\xB0\xD0\xB1 \xD0\xB0\n";  // аб а
    const Result threads = run({"encrypt", "-e", "utf-8", "--table", path}, text);
    ASSERT_EQ(threads.status, 0);
    const Result alone = launch({.program = "/bin/bash",
                                 .args = {"-c", "ulimit -u 1 && exec \"$0\" encrypt -e utf-8 --table \"$1\"",
                                          TAYNOVYAZ_CLI, path},
                                 .input = text,
                                 .asOrdinaryUser = runningAsRoot()});
    EXPECT_EQ(alone.status, 0);
    EXPECT_EQ(alone.err, "");
    EXPECT_TRUE(alone.out == threads.out) << alone.out.size() << " bytes instead of " << threads.out.size();
}

// Under a limit of address space the threads take little of it: each has
// a small stack, and none an arena of the C library's own (64 MiB each), so
// that a mapped UTF-8 text that fits with them is converted and encrypted.
TEST_F(Streaming, AMappedUtf8TextPassesUnderALimitOfAddressSpace)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer reserves more address space than a memory limit would let the "
                    "program have";
#endif
    const std::string path = table(tableFile("\xE0\xE1", "5`6`"));  // а is 5, б is 6
    std::string text;
    std::string cipher;
    while (text.size() < 3 * kLong) {
        text += "\xD0\xB0\xD0\xB1 \xD0\xB0\n";  // аб а
        cipher += "PAP,QA;PAP;";
    }
    cipher.back() = '\n';
    for (const char* limit : {"262144", "393216"}) {
        SCOPED_TRACE(limit);
        const Result r = launch({.program = "/bin/bash",
                                 .args = {"-c", std::string("ulimit -v ") + limit +
                                                    " && exec \"$0\" encrypt -e utf-8 --table \"$1\"",
                                          TAYNOVYAZ_CLI, path},
                                 .input = text});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(r.out == cipher) << r.out.size() << " bytes instead of " << cipher.size();
    }
}

// Russian letters take two bytes each in UTF-8: places count the input's
// bytes past the first piece too, and a fault there is named by its offset.
TEST_F(Streaming, UTF8PlacesAndFaultsPastTheFirstPieceCountTheInputsBytes)
{
    // The Russian А (C0) is packing symbol 17: b (6) is packed "АA", and the
    // cipher text is not all ASCII.
    const std::string path = table(tableFile("ab", "5`6`", "ABCDEFGHIJKLMNOP\xC0RSTUVWXYZ@#$%"));
    std::string cipher;
    while (cipher.size() < kLong) cipher += "PAP,\xD0\x90" "A;";
    const Result r = run({"decrypt", "-e", "utf-8", "--table", path}, cipher + "ZZ");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, kWarning + " (смещение " + std::to_string(cipher.size()) + ": «ZZ»)\n");

    const Result bad = run({"decrypt", "-e", "utf-8", "--table", path}, cipher + "\xFF");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "Тайновязь: Недопустимая последовательность UTF-8 в позиции " +
                           std::to_string(cipher.size()) + ".\n");
}

TEST_F(Streaming, AfterAHundredWarningsOneLineCountsTheRest)
{
    const std::string path = table(kAbTable);
    struct Row {
        std::size_t count;
        std::string rest;  // the last line, or empty for none
    };
    const Row rows[] = {
        {100, ""},
        {101, "… и ещё 1 пропущенный символ"},
        {102, "… и ещё 2 пропущенных символа"},
        {105, "… и ещё 5 пропущенных символов"},
        {111, "… и ещё 11 пропущенных символов"},
        {121, "… и ещё 21 пропущенный символ"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        const std::string text = "a" + std::string(row.count, 'x');
        std::string all, shown;
        for (std::size_t k = 0; k < row.count; ++k) {
            const std::string line = kWarning + " (строка 1, позиция " + std::to_string(k + 2) + ": «x», U+0078)\n";
            all += line;
            if (k < 100) shown += line;
        }
        if (!row.rest.empty()) shown += "Ошибка определения символа: " + row.rest + "\n";

        const Result r = run({"encrypt", "--table", path}, text);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.out, "PAP\n");
        EXPECT_EQ(r.err, shown);

        const Result every = run({"encrypt", "--all-warnings", "--table", path}, text);
        EXPECT_EQ(every.status, 3);
        EXPECT_EQ(every.err, all);

        std::string cipher = "PAP";
        for (std::size_t k = 0; k < row.count; ++k) cipher += ";ZZ";
        const Result back = run({"decrypt", "--table", path}, cipher);
        EXPECT_EQ(back.status, 3);
        EXPECT_EQ(back.out, "a\n");
        const std::size_t lines = static_cast<std::size_t>(std::count(back.err.begin(), back.err.end(), '\n'));
        EXPECT_EQ(lines, std::min<std::size_t>(row.count, 100) + (row.rest.empty() ? 0 : 1));
        EXPECT_TRUE(back.err.ends_with(row.rest.empty() ? " (смещение " + std::to_string(cipher.size() - 2) + ": «ZZ»)\n"
                                                        : row.rest + "\n"))
            << back.err.substr(back.err.size() - 200);
    }
}

// The count comes when the warnings are over, before an error that ends the
// command after them.
TEST_F(Streaming, TheCountComesBeforeTheErrorThatEndsTheCommand)
{
    const std::string path = table(tableFile("ab", "5`b`"));
    const Result r = run({"encrypt", "--table", path}, "a" + std::string(103, 'x') + "b");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    const std::string end = "Ошибка определения символа: … и ещё 3 пропущенных символа\n"
                            "Тайновязь: 'b' is not a valid integer value.\n";
    EXPECT_TRUE(r.err.ends_with(end)) << r.err.substr(r.err.size() - 300);
}

TEST_F(Streaming, InputLongerThanTheMemoryLimitPassesThroughBothCommands)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer reserves more address space than a memory limit would let the "
                    "program have";
#endif
    // 300 MB of "y" lines with 256 MiB of address space, through pipes and
    // from a file that cannot be mapped whole under that limit.
    const std::string table = this->table(tableFile("y", "1`"));
    const std::string pipeline =
        "ulimit -v 262144 && head -c 300000000 < <(yes) | \"$0\" encrypt --table \"$1\" | "
        "\"$0\" decrypt --table \"$1\" | tail -c 4";
    const Result piped = launch({.program = "/bin/bash", .args = {"-c", pipeline, TAYNOVYAZ_CLI, table}});
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, "y y\n");
    EXPECT_EQ(piped.err, "");
}

// What must be held whole, a packed number without end here, is held under
// the memory ceiling, as a whole read is.
TEST_F(Streaming, APackedNumberWithoutEndRunsOutOfMemoryAsAWholeReadDoes)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer reserves more address space than a memory limit would let the "
                    "program have";
#endif
    const std::string table = this->table(kAbTable);
    const Result r = launch({.program = "/bin/bash",
                             .args = {"-c", "ulimit -v 262144 && exec \"$0\" decrypt --table \"$1\" < <(yes)",
                                      TAYNOVYAZ_CLI, table}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Тайновязь: Out of memory.\n");
}

// Decryption lets go of the mapped pages it has read: a cipher text of
// 160 MiB passes in far less.
TEST_F(Streaming, AMappedInputIsLetGoOfAsItIsRead)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's own memory would be counted";
#endif
    const std::string path = table(kAbTable);
    // Written a part at a time: the peak counts this process's memory too.
    const auto input = folder_ / "cipher.txt";
    {
        std::string part;
        while (part.size() < (1u << 20)) part += "PAP,QA;PAP;";
        std::ofstream file(input, std::ios::binary);
        for (int k = 0; k < 160; ++k) file << part;
        file << "PAP";
    }
    const Result r = launch({.args = {"decrypt", "--table", path}, .stdoutPath = "/dev/null", .stdinPath = input});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_LT(r.peakKiB, 128 * 1024);
}

}  // namespace
}  // namespace cli_test
