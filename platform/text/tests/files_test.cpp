#include "platform/text/files.h"

#include "platform/text/errors.h"
#include "platform/text/testing/other_users.h"
#include "platform/text/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::string_literals;

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

using test_support::errorOf;

// Writing more than a few bytes fails while this lives, even for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int);
};

class Files : public testing::Test {
protected:
    test_support::TempFolder folder_;
};

TEST_F(Files, ReadGivesEveryByte)
{
    const std::string bytes = "a\r\nb\0c\rd\n\xC0\xFF"s;
    EXPECT_EQ(text::readFile(folder_.write("f", bytes)), bytes);
    EXPECT_EQ(text::readFile(folder_.write("empty", "")), "");
}

TEST_F(Files, ReadErrorsNameTheFullPathAndTheReason)
{
    const auto missing = folder_ / "missing.txt";
    EXPECT_EQ(errorOf([&] { text::readFile(missing); }),
              "Cannot open file \"" + missing.string() + "\". No such file or directory");
    EXPECT_EQ(errorOf([&] { text::readFile(folder_.path()); }),
              "Cannot open file \"" + folder_.path().string() + "\". Is a directory");
}

TEST_F(Files, WriteCreatesAFileWithTheUsualPermissions)
{
    const mode_t previous = ::umask(022);
    const auto target = folder_ / "new.txt";
    text::writeFileReplacing(target, "x\r\n");
    ::umask(previous);
    EXPECT_EQ(folder_.read("new.txt"), "x\r\n");
    EXPECT_EQ(modeOf(target), 0644u);
    EXPECT_EQ(folder_.listing(), "new.txt");
}

TEST_F(Files, WriteReplacesAFileAndKeepsItsPermissions)
{
    const auto target = folder_.write("old.txt", "old content that is longer");
    ::chmod(target.c_str(), 0600);
    text::writeFileReplacing(target, "new");
    EXPECT_EQ(folder_.read("old.txt"), "new");
    EXPECT_EQ(modeOf(target), 0600u);
    EXPECT_EQ(folder_.listing(), "old.txt");
}

TEST_F(Files, FailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    const auto target = folder_.write("kept.txt", "old");
    {
        FileSizeLimit limit(4);
        EXPECT_EQ(errorOf([&] { text::writeFileReplacing(target, std::string(100, 'n')); }),
                  "Stream write error");
    }
    EXPECT_EQ(folder_.read("kept.txt"), "old");
    EXPECT_EQ(folder_.listing(), "kept.txt");
}

TEST_F(Files, UncreatableFileIsReportedWithItsFullPath)
{
    const auto inMissingFolder = folder_ / "missing" / "f.txt";
    EXPECT_EQ(errorOf([&] { text::writeFileReplacing(inMissingFolder, "x"); }),
              "Cannot create file \"" + inMissingFolder.string() + "\". No such file or directory");

    std::filesystem::create_directory(folder_ / "dir");
    folder_.write("dir/inside", "i");
    EXPECT_EQ(errorOf([&] { text::writeFileReplacing(folder_ / "dir", "x"); }),
              "Cannot create file \"" + (folder_ / "dir").string() + "\". Is a directory");
    EXPECT_EQ(folder_.listing(), "dir");
    EXPECT_EQ(folder_.read("dir/inside"), "i");
}

TEST_F(Files, CopyReplacesTheTargetByteForByte)
{
    const std::string bytes = "\xC0\0\r\n"s;
    const auto source = folder_.write("source", bytes);
    const auto target = folder_.write("target", "previous");
    text::copyFileReplacing(source, target);
    EXPECT_EQ(folder_.read("target"), bytes);

    EXPECT_EQ(errorOf([&] { text::copyFileReplacing(folder_ / "none", target); }),
              "Cannot open file \"" + (folder_ / "none").string() + "\". No such file or directory");
    EXPECT_EQ(folder_.read("target"), bytes);
}

TEST_F(Files, ALinkIsFollowedFromTheFolderOfEachLinkAndStays)
{
    std::filesystem::create_directories(folder_ / "a");
    std::filesystem::create_directories(folder_ / "b");
    folder_.write("b/file", "old");
    std::filesystem::create_symlink("../b/file", folder_ / "a" / "second");
    std::filesystem::create_symlink("a/second", folder_ / "first");
    text::writeFileReplacing(folder_ / "first", "new");
    EXPECT_EQ(folder_.read("b/file"), "new");
    EXPECT_EQ(std::filesystem::read_symlink(folder_ / "first"), "a/second");
    EXPECT_EQ(std::filesystem::read_symlink(folder_ / "a" / "second"), "../b/file");
    EXPECT_EQ(folder_.listing(), "a b first");

    std::filesystem::create_symlink("loop-b", folder_ / "loop-a");
    std::filesystem::create_symlink("loop-a", folder_ / "loop-b");
    EXPECT_EQ(errorOf([&] { text::writeFileReplacing(folder_ / "loop-a", "x"); }),
              "Cannot create file \"" + (folder_ / "loop-a").string() +
                  "\". Too many levels of symbolic links");
}

TEST_F(Files, APipeTakesTheBytesAndStaysAPipe)
{
    const auto pipe = folder_ / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(errorOf([&] { text::writeFileReplacing(pipe, "x"); }),
              "Cannot create file \"" + pipe.string() + "\". No such device or address")
        << "a pipe that nobody reads is no place to wait";

    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    text::writeFileReplacing(pipe, "bytes");
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 5);
    EXPECT_EQ(std::string(got), "bytes");
    ::close(reader);
    struct stat info {};
    ASSERT_EQ(::lstat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(folder_.listing(), "pipe");
}

TEST_F(Files, AFailedWriteInPlaceGivesTheOldContentBack)
{
    if (const auto why = test_support::whyNoOtherUsers()) GTEST_SKIP() << *why;
    const test_support::Users users = test_support::unusedIds();
    // A file of another owner that the saver may write through the group.
    ::chmod(folder_.path().c_str(), 0775);
    ::chown(folder_.path().c_str(), users.other, users.shared);
    const auto target = folder_.write("shared.txt", "old\r\n\0content"s);
    ::chown(target.c_str(), users.other, users.shared);
    ::chmod(target.c_str(), 0660);
    struct stat before {};
    ::stat(target.c_str(), &before);

    const std::string shown = test_support::runAsSaver(users, [&] {
        FileSizeLimit limit(4096);
        return errorOf([&] { text::writeFileReplacing(target, std::string(100000, 'n')); });
    });
    EXPECT_EQ(shown, "Stream write error");
    struct stat after {};
    ::stat(target.c_str(), &after);
    EXPECT_EQ(folder_.read("shared.txt"), "old\r\n\0content"s);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, users.other);
    EXPECT_EQ(after.st_gid, users.shared);
    EXPECT_EQ(after.st_mode & 07777, 0660u);
    EXPECT_EQ(folder_.listing(), "shared.txt") << "the copy of the old content stayed";
}

// Waits until the child has a file in the folder open with some but not all
// of the bytes in it, then kills it; false when the child ended first.
bool killWhileWriting(pid_t child, const std::filesystem::path& folder, std::size_t total, int& status)
{
    const std::string inFolder = folder.string() + "/";
    const auto fds = std::filesystem::path("/proc") / std::to_string(child) / "fd";
    for (;;) {
        if (::waitpid(child, &status, WNOHANG) == child) return false;
        std::error_code error;
        for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
            std::error_code ignored;
            const std::string opened = std::filesystem::read_symlink(fd.path(), ignored).string();
            struct stat info {};
            if (opened.rfind(inFolder, 0) != 0 || ::stat(fd.path().c_str(), &info) != 0) continue;
            if (info.st_size > 0 && static_cast<std::size_t>(info.st_size) < total) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                return true;
            }
        }
    }
}

TEST_F(Files, AWriteKilledHalfWayLeavesTheOldFileAndNoNewName)
{
    const int probe = ::open(folder_.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0) GTEST_SKIP() << "this file system has no files without a name (O_TMPFILE)";
    ::close(probe);

    const auto target = folder_.write("text.txt", "old");
    const std::string bytes(30u << 20, 'n');
    int killedHalfWay = 0;
    for (int attempt = 0; attempt < 20 && killedHalfWay == 0; ++attempt) {
        const pid_t child = ::fork();
        if (child == 0) {
            text::writeFileReplacing(target, bytes);
            ::_exit(0);
        }
        int status = 0;
        const bool killed = killWhileWriting(child, folder_.path(), bytes.size(), status);
        EXPECT_EQ(folder_.listing(), "text.txt");
        const std::string now = folder_.read("text.txt");
        if (killed && now == "old") {
            ++killedHalfWay;
        } else {
            // The write ended before the kill came: whole, never a mix.
            ASSERT_TRUE(now == bytes) << now.size() << " bytes";
            folder_.write("text.txt", "old");
        }
    }
    if (killedHalfWay == 0) GTEST_SKIP() << "every write ended before it could be killed";
}

struct TextCase {
    const char* name;
    std::string bytes;
    std::size_t enough;
    std::string text;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

class ReadText : public testing::TestWithParam<TextCase> {};

TEST_P(ReadText, GivesTheBytesBeforeTheFirstZeroByteUpToEnough)
{
    test_support::TempFolder folder;
    EXPECT_EQ(text::readText(folder.write("f", GetParam().bytes), GetParam().enough),
              GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadText,
    testing::Values(TextCase{"NoZeroByte", "a\r\nb\rc\n\xC0\xFF", kAll, "a\r\nb\rc\n\xC0\xFF"},
                    TextCase{"Empty", "", kAll, ""},
                    TextCase{"EndsAtTheFirstZero", "a\r\n\0b\0c"s, kAll, "a\r\n"},
                    TextCase{"ZeroFirst", "\0abc"s, kAll, ""},
                    // Past the first piece that one read takes.
                    TextCase{"ZeroLate", std::string(70000, 'x') + '\0' + "y", kAll,
                             std::string(70000, 'x')},
                    TextCase{"CutAtEnough", "abcdef", 4, "abcd"},
                    TextCase{"ZeroBeforeEnough", "ab\0cdef"s, 4, "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadTextOfADevice, DevZeroEndsAtOnceAsAnEmptyFile)
{
    EXPECT_EQ(text::readText("/dev/zero"), "");
    EXPECT_EQ(errorOf([] { text::readText("/nonexistent/f"); }),
              "Cannot open file \"/nonexistent/f\". No such file or directory");
}

}  // namespace
