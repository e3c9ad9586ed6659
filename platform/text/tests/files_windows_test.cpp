/*
 * Checks the text file functions on a real Windows file system: files are written with
 * writeFileReplacing and read back, and folder listings are compared, so a leftover file fails a
 * test just as wrong contents do. HeldOpen plays another program by keeping a handle open while a
 * read or write is tried. The refusal cases share one test body, each supplying a step that
 * hinders the write and one that undoes it. The console test writes bytes to a new console and
 * reads the shown letters back.
 */
#include "platform/text/files.h"

#include "platform/text/errors.h"
#include "platform/text/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test_support::errorOf;

// CR LF, a lone LF, a zero byte and Windows-1251 letters («Шифр»).
const std::string kOld = "old\r\nline\n\0tail"s;
// The s suffix keeps the bytes behind the zero: the string is 10 bytes long, where a plain literal
// would end after 6.
const std::string kNew = "\xD8\xE8\xF4\xF0\r\n\0new"s;

// Error messages name files by full path in UTF-8, so the expected texts are built the same way.
// The char8_t string is copied byte by byte, as it does not convert to std::string.
std::string utf8(const fs::path& path)
{
    const std::u8string text = fs::absolute(path).lexically_normal().u8string();
    return std::string(text.begin(), text.end());
}

// An open handle of another program, sharing the file as it says.
class HeldOpen {
public:
    // A failed open does not throw. It leaves INVALID_HANDLE_VALUE, which CreateFileW returns
    // instead of null, so ask valid() before relying on the handle.
    HeldOpen(const fs::path& path, DWORD access, DWORD share)
        : handle_(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~HeldOpen()
    {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

class WindowsFiles : public testing::Test {
protected:
    test_support::TempFolder folder_;
};

TEST_F(WindowsFiles, ARussianPathIsWrittenReplacedAndReadBack)
{
    const fs::path folder = folder_.path() / L"Мои тексты";
    fs::create_directory(folder);
    const fs::path file = folder / L"шифр.txt";
    text::writeFileReplacing(file, kOld);
    text::writeFileReplacing(file, kNew);
    EXPECT_EQ(text::readFile(file), kNew);
    // readText stops before the zero byte, so only the first 6 of the 10 bytes come back.
    EXPECT_EQ(text::readText(file), "\xD8\xE8\xF4\xF0\r\n");
    EXPECT_EQ(folder_.listing(), "Мои тексты");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(WindowsFiles, AReplacedFileKeepsItsAttributes)
{
    const fs::path file = folder_.write("hidden.txt", kOld);
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
    text::writeFileReplacing(file, kNew);
    // This also shows that the file exists: GetFileAttributesW returns all bits set on failure,
    // and the check of the hidden bit alone would then pass.
    EXPECT_EQ(text::readFile(file), kNew);
    EXPECT_NE(::GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(folder_.listing(), "hidden.txt");
}

struct RefusalCase {
    const char* name;
    // Makes the file hard to write; gives back what undoes it.
    std::function<std::function<void()>(const fs::path&)> arrange;
    // The reason after the path, or empty for any reason at all.
    std::string reason;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class WindowsRefusals : public testing::TestWithParam<RefusalCase> {};

// The user's file stays byte for byte and nothing is left beside it.
TEST_P(WindowsRefusals, KeepTheFileAndLeaveNothingBeside)
{
    const RefusalCase& c = GetParam();
    test_support::TempFolder folder;
    const fs::path file = folder.write("текст.txt", kOld);
    // In the cases with an open handle the returned function owns that handle, and calling it
    // closes nothing. Being declared after folder, it is destroyed first, so the file is closed
    // before the folder goes.
    const auto undo = c.arrange(file);
    const std::string error = errorOf([&] { text::writeFileReplacing(file, kNew); });
    // Comes before the checks, since an exception from one of them would skip it and leave the
    // file read-only.
    undo();
    const std::string start = "Cannot create file \"" + utf8(file) + "\". ";
    EXPECT_EQ(error.substr(0, start.size()), start) << error;
    if (!c.reason.empty()) {
        EXPECT_EQ(error.substr(start.size()), c.reason);
    }
    EXPECT_GT(error.size(), start.size());
    EXPECT_EQ(text::readFile(file), kOld);
    EXPECT_EQ(folder.listing(), "текст.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsRefusals,
    testing::Values(
        RefusalCase{"ReadOnlyAttribute",
                    [](const fs::path& file) -> std::function<void()> {
                        ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
                        return [file] { ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL); };
                    },
                    "Permission denied"},
        RefusalCase{"HeldOpenByAnotherProgramForReading",
                    [](const fs::path& file) -> std::function<void()> {
                        // Sharing for reading alone bars others from writing, deleting or renaming
                        // the file, yet lets the test read it afterwards.
                        auto held = std::make_shared<HeldOpen>(file, GENERIC_READ, FILE_SHARE_READ);
                        return [held] {};
                    },
                    ""},
        RefusalCase{"HeldOpenByAnotherProgramThatSharesIt",
                    [](const fs::path& file) -> std::function<void()> {
                        // Here the holder permits everything, and the write must still be refused.
                        auto held = std::make_shared<HeldOpen>(
                            file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
                        return [held] {};
                    },
                    ""}),
    [](const auto& info) { return std::string(info.param.name); });

// What a killed writer left goes with the next write; what a writer still
// holds, old contents kept aside and the user's own files stay.
TEST_F(WindowsFiles, AnAbandonedNewContentGoesWithTheNextWriteInItsFolder)
{
    folder_.write(".taynovyaz-Ab3dE9", "abandoned");
    const fs::path held = folder_.write(".taynovyaz-Xy7kQ2", "being written");
    folder_.write(".taynovyaz-old-Zz9", "kept aside");
    folder_.write(".taynovyaz-notes.txt", "the user's");
    // The handle shares deletion, so a plain delete would not be refused. The file stays only if
    // the write finds out by other means that it is in use.
    HeldOpen writer(held, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_TRUE(writer.valid());
    text::writeFileReplacing(folder_ / "текст.txt", kNew);
    EXPECT_EQ(folder_.listing(),
              ".taynovyaz-Xy7kQ2 .taynovyaz-notes.txt .taynovyaz-old-Zz9 текст.txt");
}

TEST_F(WindowsFiles, AFolderIsNoFileToWriteOrRead)
{
    const fs::path folder = folder_.path() / "папка";
    fs::create_directory(folder);
    // Windows itself answers an attempt to open a folder as a file with access denied, so the
    // expected reason differs from the system's own.
    EXPECT_EQ(errorOf([&] { text::writeFileReplacing(folder, kNew); }),
              "Cannot create file \"" + utf8(folder) + "\". " + text::systemReason(EISDIR));
    EXPECT_EQ(errorOf([&] { text::readFile(folder); }),
              "Cannot open file \"" + utf8(folder) + "\". " + text::systemReason(EISDIR));
}

TEST_F(WindowsFiles, ReadingSharesTheFileForReadingOnly)
{
    const fs::path file = folder_.write("текст.txt", kOld);
    {
        // Two opens succeed together only if each shares the access the other has. The block ends
        // before the writer is opened, because this handle shares only reading and would keep the
        // writer out.
        HeldOpen reader(file, GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(reader.valid());
        EXPECT_EQ(text::readFile(file), kOld);
    }
    HeldOpen writer(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(writer.valid());
    // The writer does share reading, so the refusal comes from readFile not sharing writing.
    const std::string error = errorOf([&] { text::readFile(file); });
    EXPECT_EQ(error.rfind("Cannot open file \"" + utf8(file) + "\". ", 0), 0u) << error;
}

TEST_F(WindowsFiles, AMissingFileIsReportedWithItsFullPath)
{
    const fs::path file = folder_.path() / L"нет такого.txt";
    EXPECT_EQ(errorOf([&] { text::readFile(file); }),
              "Cannot open file \"" + utf8(file) + "\". No such file or directory");
    const fs::path inMissingFolder = folder_.path() / L"нет папки" / L"файл.txt";
    EXPECT_EQ(errorOf([&] { text::writeFileReplacing(inMissingFolder, kNew); }),
              "Cannot create file \"" + utf8(inMissingFolder) + "\". No such file or directory");
    EXPECT_EQ(folder_.listing(), "");
}

// A console shows what it is given in Unicode whatever its code page, as
// UTF-8 where the bytes are valid UTF-8 and as Windows-1251 elsewhere.
TEST(WindowsConsole, ShowsUtf8AndWindows1251TextsAsTheirLetters)
{
    ::FreeConsole();
    // A process can have just one console, so the inherited one is released first, or AllocConsole
    // would fail.
    if (!::AllocConsole()) GTEST_SKIP() << "no console can be made here";
    const HANDLE screen = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        0, nullptr);
    ASSERT_NE(screen, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    // Wine gives a console that shows nothing without a display.
    if (!::WriteConsoleW(screen, L"\r", 1, &written, nullptr))
        GTEST_SKIP() << "this console shows no text (Wine without a display)";
    ::SetConsoleOutputCP(866);
    // The descriptor takes over the handle, so _close is enough to close both.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(screen), _O_WRONLY | _O_BINARY);
    ASSERT_GE(fd, 0);
    // Code page 866 fits neither text, so raw bytes would show other letters. In the second text
    // D8 opens a two-byte UTF-8 sequence but E8 cannot continue it, which leaves Windows-1251.
    EXPECT_TRUE(text::writeAll(fd, "\xD0\xA8\xD0\xB8\xD1\x84\xD1\x80 "));  // «Шифр » in UTF-8
    EXPECT_TRUE(text::writeAll(fd, "\xD8\xE8\xF4\xF0"));                   // «Шифр» in Windows-1251
    // Nine cells hold four letters, a space and four letters. No terminator is added, hence the
    // length passed to wstring.
    wchar_t shown[9] = {};
    DWORD read = 0;
    ASSERT_TRUE(::ReadConsoleOutputCharacterW(screen, shown, 9, {0, 0}, &read));
    EXPECT_EQ(std::wstring(shown, read), L"Шифр Шифр");
    ::_close(fd);
    ::FreeConsole();
}

}  // namespace
