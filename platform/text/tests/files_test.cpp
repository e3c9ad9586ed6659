#include "platform/text/files.h"

#include "platform/text/errors.h"
#include "platform/text/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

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

}  // namespace
