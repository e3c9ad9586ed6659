/*
 * Pins down how a table file is split, read, written, located and fingerprinted. The reading cases
 * write raw bytes to a temporary folder and compare the parsed table, the error text or the
 * failure result. The writing cases go the other way, comparing the bytes on disk and then reading
 * them back. Each test makes its own temporary folder, so they can run in any order.
 */
#include "cipher/cipher_table.h"

#include "support.h"

#include <unistd.h>

namespace {

using namespace cipher_test;
using namespace std::string_literals;
using Numbers = std::vector<std::string>;

struct SplitCase {
    // Becomes the last part of the test's name, so it must be unique within its list and made of
    // letters and digits.
    const char* name;
    std::string line;
    Numbers numbers;
};

class SplitNumbers : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitNumbers, TakesThePartBeforeEachBackquote)
{
    // The qualifier is needed: inside this test the plain name means the fixture class, not the
    // function under test.
    EXPECT_EQ(cipher::SplitNumbers(GetParam().line), GetParam().numbers);
}

// A backquote ends an entry rather than separating two, so there are as many entries as
// backquotes: "``" gives two empty ones, "123" gives none, and the 3 of "1`2`3" is lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitNumbers,
    testing::Values(SplitCase{"RestAfterLastBackquoteDropped", "1`2`3", {"1", "2"}},
                    SplitCase{"EmptyEntryBetweenTwoBackquotes", "1``2`", {"1", "", "2"}},
                    SplitCase{"TwoBackquotesAlone", "``", {"", ""}},
                    SplitCase{"NoBackquote", "123", {}},
                    SplitCase{"Empty", "", {}},
                    SplitCase{"OneBackquote", "`", {""}},
                    SplitCase{"NothingTrimmed", " 1 `x\xC0`", {" 1 ", "x\xC0"}},
                    SplitCase{"GeneratorForm", "8092`3108`0`", {"8092", "3108", "0"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FileCase {
    const char* name;
    std::string bytes;
    std::string characters;
    Numbers numbers;
    std::string symbols;
};

class ReadCipherTable : public testing::TestWithParam<FileCase> {};

TEST_P(ReadCipherTable, TakesLines1And3And5Unchanged)
{
    test_support::TempFolder folder;
    const auto read = cipher::ReadCipherTable(folder.write("LORVE.dat", GetParam().bytes));
    // Stops here on a failed load, since std::get below would throw on the wrong alternative.
    ASSERT_TRUE(std::holds_alternative<cipher::CipherTable>(read));
    const auto& table = std::get<cipher::CipherTable>(read);
    EXPECT_EQ(table.Characters, GetParam().characters);
    EXPECT_EQ(table.Numbers, GetParam().numbers);
    EXPECT_EQ(table.PackingSymbols, GetParam().symbols);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCipherTable,
    testing::Values(
        FileCase{"AsTheEditorWrites", "ab\r\n\r\n5`6`\r\n\r\nSYM\r\n", "ab", {"5", "6"}, "SYM"},
        FileCase{"LfOnly", "ab\n\n5`6`\n\nSYM\n", "ab", {"5", "6"}, "SYM"},
        FileCase{"CrOnly", "ab\r\r5`6`\r\rSYM\r", "ab", {"5", "6"}, "SYM"},
        FileCase{"NoFinalBreak", "ab\r\n\r\n5`6`\r\n\r\nSYM", "ab", {"5", "6"}, "SYM"},
        FileCase{"Lines2And4AndSixthIgnored", "ab\r\nx\r\n5`\r\ny\r\nSYM\r\nsixth\r\n", "ab",
                 {"5"}, "SYM"},
        FileCase{"NothingTrimmed", " a b\t\r\n\r\n 5 `6`7\r\n\r\n S \r\n", " a b\t",
                 {" 5 ", "6"}, " S "},
        FileCase{"Cp1251Letters", "\xC0\xE1\xA8\r\n\r\n1`2`3`\r\n\r\n\xDF\xFF\r\n", "\xC0\xE1\xA8",
                 {"1", "2", "3"}, "\xDF\xFF"},
        FileCase{"EmptyLines", "\r\n\r\n\r\n\r\n\r\n", "", {}, ""},
        FileCase{"ZeroByteInLine5", "ab\r\n\r\n5`\r\n\r\nSY\0M\r\n"s, "ab", {"5"}, "SY"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ShortFileCase {
    const char* name;
    std::string bytes;
    std::string error;
};

class ReadCipherTableTooShort : public testing::TestWithParam<ShortFileCase> {};

// The index in the error shows the order of the checks. An empty text fails at 0, but a single
// line fails at 4 although index 2 is missing too, so the fifth line is asked for before the
// third.
TEST_P(ReadCipherTableTooShort, StopsAtTheFirstMissingLineAskedFor)
{
    test_support::TempFolder folder;
    const auto path = folder.write("LORVE.dat", GetParam().bytes);
    try {
        cipher::ReadCipherTable(path);
        FAIL() << "no error";
    } catch (const text::Error& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCipherTableTooShort,
    testing::Values(ShortFileCase{"Empty", "", "List index out of bounds (0)"},
                    ShortFileCase{"ZeroByteFirst", "\0ab\r\n\r\n5`\r\n\r\nSYM\r\n"s,
                                  "List index out of bounds (0)"},
                    ShortFileCase{"OneLine", "ab", "List index out of bounds (4)"},
                    ShortFileCase{"OneLongLine", std::string(100000, 'a') + "\r\n",
                                  "List index out of bounds (4)"},
                    ShortFileCase{"TwoLines", "ab\r\n\r\n", "List index out of bounds (4)"},
                    ShortFileCase{"ThreeLines", "ab\r\n\r\n5`\r\n", "List index out of bounds (4)"},
                    ShortFileCase{"FourLines", "ab\r\n\r\n5`\r\n\r\n", "List index out of bounds (4)"},
                    ShortFileCase{"ZeroByteInLine3", "ab\r\n\r\n5\0`\r\n\r\nSYM\r\n"s,
                                  "List index out of bounds (4)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadCipherTableFailure, UnreadableFileIsTableLoadFailed)
{
    test_support::TempFolder folder;
    // One path names no file and the other names a folder. Both come back as a result value,
    // unlike a file that is too short, which throws.
    for (const auto& path : {folder / "LORVE.dat", folder.path()}) {
        EXPECT_TRUE(std::holds_alternative<cipher::TableLoadFailed>(cipher::ReadCipherTable(path)))
            << path;
    }
}

TEST(WriteCipherTable, WritesFiveLinesEndingInCrLf)
{
    test_support::TempFolder folder;
    const auto path = folder / "LORVE.dat";
    // The literal is split because b is a hex digit and would otherwise be taken into the escape.
    // The numbers line is written as given, so "tail" reaches the file even though reading drops
    // it.
    cipher::WriteCipherTable(path, "\xC0" "b", "5`6`tail", kSymbols);
    // Byte for byte: these five lines, each ended by CR LF, and nothing else.
    const std::string written = folder.read("LORVE.dat");
    EXPECT_EQ(test_support::crLfLines(written),
              (std::vector<std::string>{"\xC0" "b", "", "5`6`tail", "", std::string(kSymbols)}))
        << testing::PrintToString(written);

    const auto read = cipher::ReadCipherTable(path);
    ASSERT_TRUE(std::holds_alternative<cipher::CipherTable>(read));
    const auto& table = std::get<cipher::CipherTable>(read);
    EXPECT_EQ(table.Characters, "\xC0" "b");
    EXPECT_EQ(table.Numbers, (Numbers{"5", "6"}));
    EXPECT_EQ(table.PackingSymbols, kSymbols);
}

TEST(WriteCipherTable, ReplacesTheFileWhole)
{
    test_support::TempFolder folder;
    // The old table is far longer than the new one, so any bytes left over from it would show in
    // the comparison.
    const auto path = folder.write("LORVE.dat", tableFile(std::string(500, 'x'), "1`", kSymbols));
    cipher::WriteCipherTable(path, "a", "1`", kSymbols);
    EXPECT_EQ(folder.read("LORVE.dat"), tableFile("a", "1`", kSymbols));
    // The listing also shows that the write leaves no second file in the folder.
    EXPECT_EQ(folder.listing(), "LORVE.dat");
}

// The parent folder is missing on purpose: writing does not create it, and the error names the
// full path and the system's reason.
TEST(WriteCipherTable, UncreatableFileIsTheCreationError)
{
    test_support::TempFolder folder;
    const auto path = folder / "missing" / "LORVE.dat";
    try {
        cipher::WriteCipherTable(path, "a", "1`", kSymbols);
        FAIL() << "no error";
    } catch (const text::Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot create file \"" + path.string() + "\". No such file or directory");
    }
}

TEST(TableFilePath, IsLorveDatBesideTheProgramWhateverTheCurrentFolder)
{
    const auto before = cipher::TableFilePath();
    // Absolute in the platform's form, which on Windows has a drive.
    EXPECT_EQ(before, std::filesystem::absolute(CIPHER_TESTS_DIR) / "LORVE.dat");

    test_support::TempFolder folder;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    const auto after = cipher::TableFilePath();
    // The current folder belongs to the whole process, so it is put back before the check and
    // before the temporary folder goes away.
    std::filesystem::current_path(previous);
    EXPECT_EQ(after, before);
}

// The first four bytes of SHA-256 ("abc": ba7816bf...), so every byte of
// the file counts, its line ends too.
TEST(TableFingerprint, IsTheFirstEightHexDigitsOfTheFilesSha256)
{
    EXPECT_EQ(cipher::TableFingerprint("abc"), "BA78-16BF");
    // Empty input is no error: it gets the digest of zero bytes.
    EXPECT_EQ(cipher::TableFingerprint(""), "E3B0-C442");
    const std::string table = "ab\r\n\r\n1`2`\r\n\r\n" + std::string(30, 'S') + "\r\n";
    std::string unixLines = table;
    // Only the five CR bytes go. Both forms would read as the same table, yet their fingerprints
    // must differ.
    std::erase(unixLines, '\r');
    EXPECT_NE(cipher::TableFingerprint(table), cipher::TableFingerprint(unixLines));
}

}  // namespace
