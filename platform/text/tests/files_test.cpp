#include "platform/text/files.h"

#include "platform/text/errors.h"
#include "platform/text/input_text.h"
#include "platform/text/internal/memory_limit.h"
#include "platform/text/testing/child_process.h"
#include "platform/text/testing/file_size_limit.h"
#include "platform/text/testing/other_users.h"
#include "platform/text/testing/seeded_random.h"
#include "platform/text/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <initializer_list>
#include <grp.h>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <random>
#include <sched.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

using namespace std::string_literals;

// Gives the permission bits, set-id and sticky bits included, without the file type. It follows
// links. A failed stat gives 0, which shows as a mismatch with the modes expected here.
mode_t modeOf(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

using test_support::errorOf;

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
    // Linux lets a directory be opened for reading and refuses only the read itself; the message
    // still has the form of a failed open.
    EXPECT_EQ(errorOf([&] { text::readFile(folder_.path()); }),
              "Cannot open file \"" + folder_.path().string() + "\". Is a directory");
}

TEST_F(Files, WriteCreatesAFileWithTheUsualPermissions)
{
    // The umask belongs to the whole process, so it is fixed for this call and put back before the
    // checks. A new file then gets 0666 without 022, that is 0644.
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
    // The old content is longer than the new, so a write over it that did not shorten the file
    // would leave a visible tail. Mode 0600 differs from the usual 0644, so a mode taken from the
    // umask would show too.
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
        // A limit of 4 bytes makes a write of 100 fail part of the way. The object lives in this
        // block, so that its scope covers just the write and not the checks below.
        const auto limit = test_support::FileSizeLimit::of(4);
        ASSERT_TRUE(limit);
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

    // With no source to read, the target must keep the bytes of the copy before, so the source has
    // to be opened before the target is touched.
    EXPECT_EQ(errorOf([&] { text::copyFileReplacing(folder_ / "none", target); }),
              "Cannot open file \"" + (folder_ / "none").string() + "\". No such file or directory");
    EXPECT_EQ(folder_.read("target"), bytes);
}

TEST_F(Files, ALinkIsFollowedFromTheFolderOfEachLinkAndStays)
{
    std::filesystem::create_directories(folder_ / "a");
    std::filesystem::create_directories(folder_ / "b");
    folder_.write("b/file", "old");
    // A relative link is resolved from the folder it lies in: first leads to a/second, and
    // ../b/file is then taken from a, giving b/file. Taken from the folder of first, it would
    // point outside the test folder.
    std::filesystem::create_symlink("../b/file", folder_ / "a" / "second");
    std::filesystem::create_symlink("a/second", folder_ / "first");
    text::writeFileReplacing(folder_ / "first", "new");
    EXPECT_EQ(folder_.read("b/file"), "new");
    EXPECT_EQ(std::filesystem::read_symlink(folder_ / "first"), "a/second");
    EXPECT_EQ(std::filesystem::read_symlink(folder_ / "a" / "second"), "../b/file");
    EXPECT_EQ(folder_.listing(), "a b first");

    // Two links that point at each other never reach a file. The error must come back instead of
    // an endless walk, and it names the path the caller gave.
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
    // Opening a pipe for writing while nobody reads it blocks, or fails with ENXIO when opened
    // with O_NONBLOCK; the expected text is that of ENXIO.
    EXPECT_EQ(errorOf([&] { text::writeFileReplacing(pipe, "x"); }),
              "Cannot create file \"" + pipe.string() + "\". No such device or address")
        << "a pipe that nobody reads is no place to wait";

    // O_NONBLOCK lets the reading end open before there is a writer. Five bytes fit in the pipe's
    // buffer, so this one process can write first and read afterwards.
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

// The saver does not own the file and could not give a new one to that owner, so the write goes
// into the file itself and the inode number must stay. The 13 old bytes fit under the limit of
// 4096, so they can be set aside and written back, while the 100000 new bytes cannot be finished.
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
        const auto limit = test_support::FileSizeLimit::of(4096);
        if (!limit) return std::string("no file size limit");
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
    // Linux lists a process's open descriptors here as links to their files. A file without a name
    // still shows a path in its folder, so a write is found before its file has a name.
    const auto fds = std::filesystem::path("/proc") / std::to_string(child) / "fd";
    for (;;) {
        // Asked on every pass without waiting, and it also reaps the child: once it returns the
        // child's id, there is nothing left to kill or wait for.
        if (::waitpid(child, &status, WNOHANG) == child) return false;
        std::error_code error;
        for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
            std::error_code ignored;
            const std::string opened = std::filesystem::read_symlink(fd.path(), ignored).string();
            struct stat info {};
            // stat goes through the descriptor link to the open file, so it gives the size even of
            // a file that has no name. A descriptor closed in the meantime makes it fail and is
            // passed over.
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
    // Asks the file system for a nameless file first. Such a file vanishes with the process that
    // held it, which is how a kill can leave nothing behind; where there is no support for it, the
    // test is skipped.
    const int probe = ::open(folder_.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0) GTEST_SKIP() << "this file system has no files without a name (O_TMPFILE)";
    ::close(probe);

    const auto target = folder_.write("text.txt", "old");
    // 30 MiB, so that the write lasts long enough to be caught between its first and last byte.
    const std::string bytes(30u << 20, 'n');
    int killedHalfWay = 0;
    for (int attempt = 0; attempt < 20 && killedHalfWay == 0; ++attempt) {
        const pid_t child = ::fork();
        // The child leaves through _exit, so it does not run the destructors and test reporting it
        // inherited, such as that of the folder the parent still uses.
        if (child == 0) {
            text::writeFileReplacing(target, bytes);
            ::_exit(0);
        }
        int status = 0;
        const bool killed = killWhileWriting(child, folder_.path(), bytes.size(), status);
        EXPECT_EQ(folder_.listing(), "text.txt");
        const std::string now = folder_.read("text.txt");
        // The kill can also land after the new file took its name, so killed alone proves nothing;
        // an attempt counts as caught half way only if the old content is still in place.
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

// GoogleTest prints parameters in its output; the name stands in for the bytes, which run to 70000
// in one case and are not all printable.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// The greatest size, so no file reaches it, and the first zero byte or the end of the file alone
// decides.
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
    // The device never ends, so this returns only if reading stops at a zero byte, which here is
    // the very first one.
    EXPECT_EQ(text::readText("/dev/zero"), "");
    EXPECT_EQ(errorOf([] { text::readText("/nonexistent/f"); }),
              "Cannot open file \"/nonexistent/f\". No such file or directory");
}

// A pipe whose other end a child fills with `size` bytes of "y", eight
// times the ceiling that reads it, so that a reader without one ends well.
class LongPipe {
public:
    // Written by a child because a pipe's buffer is far smaller than the 8 MiB used here: a single
    // process would block in the write with nobody reading. The parent closes its own writing end,
    // or a reader would never see the end of the pipe.
    explicit LongPipe(std::size_t size)
    {
        int ends[2];
        if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ends[0]);
            const std::string piece(65536, 'y');
            for (std::size_t written = 0; written < size && text::writeAll(ends[1], piece);)
                written += piece.size();
            ::_exit(0);
        }
        ::close(ends[1]);
        read_ = ends[0];
    }
    // The order matters: waiting first would hang when the child is blocked in a write to a full
    // pipe.
    ~LongPipe()
    {
        // Closed, it ends a child still writing.
        ::close(read_);
        ::waitpid(child_, nullptr, 0);
    }
    // A copy would close the same descriptor and wait for the same child a second time.
    LongPipe(const LongPipe&) = delete;
    LongPipe& operator=(const LongPipe&) = delete;
    int fd() const { return read_; }

private:
    pid_t child_ = -1;
    int read_ = -1;
};

// Whether reading the descriptor with the ceiling ran out of memory.
bool ranOutOfMemory(int fd, std::size_t ceiling)
{
    // The ceiling shows itself as std::bad_alloc, so that alone decides the answer; any other
    // exception passes through and fails the test.
    try {
        text::readTextFrom(fd, ceiling);
    } catch (const std::bad_alloc&) {
        return true;
    }
    return false;
}

TEST(ReadTextFrom, APipeEndsAtItsZeroByteAndStopsAtTheCeiling)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_TRUE(text::writeAll(ends[1], "ab\r\n\xC0\0cd"s));
    ::close(ends[1]);
    EXPECT_EQ(text::readTextFrom(ends[0]), "ab\r\n\xC0");
    ::close(ends[0]);

    LongPipe longPipe(8 << 20);
    EXPECT_TRUE(ranOutOfMemory(longPipe.fd(), 1 << 20));
}

TEST(ReadTextFrom, AFileLongerThanTheCeilingRunsOutOfMemory)
{
    test_support::TempFolder folder;
    const auto path = folder.write("f", std::string(300000, 'x'));
    // The ceiling itself is allowed: a file of 300000 bytes passes under a ceiling of 300000 and
    // fails under 100000.
    for (const std::size_t ceiling : {std::size_t{100000}, std::size_t{300000}}) {
        SCOPED_TRACE(ceiling);
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(ranOutOfMemory(fd, ceiling), ceiling < 300000);
        ::close(fd);
    }
}

// A limit on the process's address space (ulimit -v) leaves a quarter of it
// to one read, as the machine's memory does.
TEST(MemoryCeiling, IsAQuarterOfTheAddressSpaceLimit)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer reserves more address space than such a limit would let it have";
#endif
    // Below what the ceiling is without it, so that the limit decides.
    const std::size_t without = text::memoryCeiling();
    const rlim_t limit = std::min<rlim_t>(rlim_t{1} << 30, static_cast<rlim_t>(without) * 2) / 4096 * 4096;
    const std::string ceiling = test_support::resultFromChild(
        [limit] {
            rlimit address{};
            if (::getrlimit(RLIMIT_AS, &address) != 0) return false;
            address.rlim_cur = limit;
            return ::setrlimit(RLIMIT_AS, &address) == 0;
        },
        [] { return std::to_string(text::memoryCeiling()); });
    EXPECT_EQ(ceiling, std::to_string(limit / 4));
}

// All of an input's text, taken `piece` bytes at a time, each piece read
// to its end before the next is asked for; empty when a piece is longer
// than was asked for.
std::string readInPieces(int fd, std::size_t piece)
{
    text::InputText input(fd);
    std::string all;
    for (;;) {
        const std::string_view part = input.fill(piece);
        if (part.size() > piece) return "";
        all += part;
        input.consume(part.size());
        if (input.ended()) return all;
    }
}

// Under a cgroup's memory limit, as systemd and containers set one, the
// ceiling is a quarter of it: reading a file past it runs out of memory
// instead of getting the program killed. The limit is a file of this child's
// own, put over the cgroup's in a mount namespace of its own; the read is an
// ordinary user's.
TEST(MemoryCeiling, IsAQuarterOfTheCgroupsLimit)
{
    if (const auto why = test_support::whyNoOtherUsers()) GTEST_SKIP() << *why;
    test_support::TempFolder folder;
    ::chmod(folder.path().c_str(), 0755);
    constexpr std::uint64_t kLimit = 256u << 20;
    const auto limit = folder.write("limit", std::to_string(kLimit) + "\n");
    const auto big = folder / "big.dat";
    {
        // 80 MiB that take no room on the disk.
        const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_EQ(::ftruncate(fd, 80 << 20), 0);
        ::close(fd);
    }
    const auto users = test_support::unusedIds();
    const std::string outcome = test_support::resultFromChild(
        [&] {
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return false;
            const auto files = text::cgroupMemoryLimitFiles(test_support::readBytes("/proc/self/cgroup"),
                                                            test_support::readBytes("/proc/self/mountinfo"));
            for (const auto& file : files)
                if (::mount(limit.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) == 0) return true;
            return false;
        },
        [&] {
            return test_support::runAsUser(users.saver, users.saverGroup, {}, [&] {
                const std::size_t ceiling = text::memoryCeiling();
                std::string read;
                try {
                    read = std::to_string(text::readFile(big).size()) + " bytes read";
                } catch (const std::bad_alloc&) {
                    read = "out of memory";
                }
                return (ceiling <= kLimit / 4 ? "a quarter of the limit, " : "past the limit, ") + read;
            });
        });
    if (outcome.starts_with("(the child ended with status 768)"))
        GTEST_SKIP() << "no mount namespace or no cgroup limit file to put a limit over here";
    EXPECT_EQ(outcome, "a quarter of the limit, out of memory");
}

// So many bytes of "m" with zero bytes at the given offsets.
std::string withZeros(std::size_t size, std::initializer_list<std::size_t> zeros)
{
    std::string bytes(size, 'm');
    for (const std::size_t at : zeros) bytes[at] = '\0';
    return bytes;
}

// Standard input as the command line takes it: a regular file is mapped, a
// pipe or a device read, either way a piece at a time.
TEST(InputText, TakesAFileFromItsOffsetToItsFirstZeroByte)
{
    test_support::TempFolder folder;
    const std::string page(4096, 'p');
    const std::string mib(1 << 20, 'm');
    struct Row {
        const char* name;
        std::string bytes;
        off_t offset;
        std::string text;
    };
    const Row rows[] = {
        {"whole", "ab\r\n\xC0\xFF", 0, "ab\r\n\xC0\xFF"},
        {"zero byte", "ab\0cd"s, 0, "ab"},
        {"empty", "", 0, ""},
        {"from an offset", "skip:rest", 5, "rest"},
        {"from past a page", page + "xyz", 4097, "yz"},
        {"offset at the end", "abc", 3, ""},
        {"pages", page + page + page + "end", 0, page + page + page + "end"},
        {"zero byte after pages", page + page + "x\0"s + page, 0, page + page + "x"},
        // Files of a MiB and more are mapped.
        {"mapped", mib + "end", 0, mib + "end"},
        {"mapped from past a page", "ab" + mib, 4097, ("ab" + mib).substr(4097)},
        {"mapped to a zero byte", mib + "x\0y"s, 0, mib + "x"},
        // A long run is looked through on threads, a slice each.
        {"mapped to the first of several zero bytes", withZeros(6 << 20, {(3 << 20) + 5, (4 << 20) + 1, (6 << 20) - 1}),
         0, std::string((3 << 20) + 5, 'm')},
        {"mapped to a zero byte that ends a slice", withZeros(6 << 20, {(2 << 20) - 1, 2 << 20, (5 << 20) - 1}), 0,
         std::string((2 << 20) - 1, 'm')},
    };
    for (const Row& row : rows) {
        for (const std::size_t piece : {7, 4096, 1 << 20, 8 << 20}) {
            SCOPED_TRACE(std::string(row.name) + ", pieces of " + std::to_string(piece));
            const auto path = folder.write("in", row.bytes);
            const int fd = ::open(path.c_str(), O_RDONLY);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::lseek(fd, row.offset, SEEK_SET), row.offset);
            EXPECT_EQ(readInPieces(fd, piece), row.text);
            // A file read to its end, or mapped, is left at its end; one
            // read to a zero byte where that read stopped.
            if (row.bytes.size() >= mib.size() || row.bytes.find('\0') == std::string::npos) {
                EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), static_cast<off_t>(row.bytes.size()));
            }
            ::close(fd);
        }
    }
}

TEST(InputText, ReadsPipesAndDevicesAPieceAtATime)
{
    for (const std::size_t piece : {1, 2, 1 << 20}) {
        SCOPED_TRACE(piece);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        ASSERT_TRUE(text::writeAll(ends[1], "ab\r\n\xC0\0cd"s));
        ::close(ends[1]);
        EXPECT_EQ(readInPieces(ends[0], piece), "ab\r\n\xC0");
        ::close(ends[0]);

        const int zero = ::open("/dev/zero", O_RDONLY);
        ASSERT_GE(zero, 0);
        EXPECT_EQ(readInPieces(zero, piece), "");
        ::close(zero);
    }
    // A piece holds what was asked for, however long the pipe.
    LongPipe longPipe(8 << 20);
    EXPECT_EQ(readInPieces(longPipe.fd(), 100000), std::string(8 << 20, 'y'));
}

// A piece that is not consumed is given again, with more after it.
TEST(InputText, KeepsWhatWasNotConsumed)
{
    test_support::TempFolder folder;
    const auto path = folder.write("in", "abcdef");
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_TRUE(text::writeAll(ends[1], "abcdef"));
    ::close(ends[1]);
    const int file = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    for (const int fd : {file, ends[0]}) {
        text::InputText input(fd);
        EXPECT_EQ(input.fill(2), "ab");
        EXPECT_FALSE(input.ended());
        input.consume(1);
        EXPECT_EQ(input.fill(3), "bcd");
        input.consume(2);
        EXPECT_EQ(input.fill(10), "def");
        EXPECT_TRUE(input.ended());
        ::close(fd);
    }
}

// What each sync of a replacing write met: a folder or a file, and what the
// target held at that moment.
struct Sync {
    bool folder;
    std::optional<std::string> target;
    bool operator==(const Sync&) const = default;
};

void PrintTo(const Sync& s, std::ostream* os)
{
    *os << (s.folder ? "folder" : "file") << " with target " << s.target.value_or("(none)");
}

// The hook is a plain function that gets just a descriptor, so the file to watch and the record of
// what it saw are kept outside it.
std::filesystem::path watchedTarget;
std::vector<Sync> syncsSeen;

// Records the target before syncing, so each entry shows what stood under the name at that point.
// The real fsync follows and its result is passed on, so the write goes on as it would without the
// hook.
int watchingSync(int fd)
{
    struct stat info {};
    ::fstat(fd, &info);
    std::optional<std::string> target;
    if (std::filesystem::exists(watchedTarget)) target = test_support::readBytes(watchedTarget);
    syncsSeen.push_back({S_ISDIR(info.st_mode), target});
    return ::fsync(fd);
}

TEST_F(Files, TheNewFileIsSyncedBeforeItsRenameAndTheFolderAfter)
{
    watchedTarget = folder_ / "t.txt";
    syncsSeen.clear();
    const text::SyncCall previous = text::replaceSyncCall(watchingSync);
    text::writeFileReplacing(watchedTarget, "first");
    text::writeFileReplacing(watchedTarget, "second");
    text::replaceSyncCall(previous);
    // Each write syncs twice. At the file's sync the name still has what it had before, nothing
    // and then first; at the folder's sync the rename is done. A name switched before the first
    // sync could, after a power failure, lead to content that never reached the disk.
    EXPECT_EQ(syncsSeen, (std::vector<Sync>{{false, std::nullopt},
                                            {true, "first"},
                                            {false, "first"},
                                            {true, "second"}}));
}

// What each sync of a write in place finds: the file synced (the target,
// or the copy of its old content), the target's content, and whether that
// copy has its name in the folder yet.
std::vector<std::string> inPlaceSyncs;
ino_t inPlaceTarget = 0;
// The syncs of this file fail, with this errno, as on a disk that fails.
ino_t failingSyncs = 0;

bool oldCopyNamed(const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".taynovyaz-old-")) return true;
    return false;
}

int watchingInPlaceSync(int fd)
{
    struct stat info {};
    ::fstat(fd, &info);
    if (info.st_ino == failingSyncs) {
        errno = EIO;
        return -1;
    }
    const std::string what = S_ISDIR(info.st_mode)            ? "folder"
                             : info.st_ino == inPlaceTarget ? "target"
                                                            : "copy";
    inPlaceSyncs.push_back(what + " with " + test_support::readBytes(watchedTarget) +
                           (oldCopyNamed(watchedTarget.parent_path()) ? ", copy named" : ""));
    return ::fsync(fd);
}

// A file with a second name is written in place: the copy of its old content
// is synced and named, the folder synced so the name lasts, and only then is
// the file written and synced itself.
TEST_F(Files, AWriteInPlaceSyncsTheOldContentsCopyAndItsNameFirstAndTheFileLast)
{
    watchedTarget = folder_.write("t.txt", "old");
    std::filesystem::create_hard_link(watchedTarget, folder_ / "second.txt");
    struct stat info {};
    ::stat(watchedTarget.c_str(), &info);
    inPlaceTarget = info.st_ino;
    inPlaceSyncs.clear();
    const text::SyncCall previous = text::replaceSyncCall(watchingInPlaceSync);
    text::writeFileReplacing(watchedTarget, "new");
    text::replaceSyncCall(previous);
    EXPECT_EQ(inPlaceSyncs, (std::vector<std::string>{"copy with old", "folder with old, copy named",
                                                      "target with new, copy named"}));
    EXPECT_EQ(folder_.listing(), "second.txt t.txt");
}

// Where the old content cannot be put back either, its copy stays under a
// name no later write takes for a killed writer's file.
TEST_F(Files, ACopyOfTheOldContentThatStaysOutlivesTheNextWrite)
{
    const auto target = folder_.write("t.txt", "old content");
    std::filesystem::create_hard_link(target, folder_ / "second.txt");
    struct stat info {};
    ::stat(target.c_str(), &info);
    failingSyncs = info.st_ino;
    watchedTarget = target;
    const text::SyncCall previous = text::replaceSyncCall(watchingInPlaceSync);
    const std::string shown = errorOf([&] { text::writeFileReplacing(target, "new"); });
    text::replaceSyncCall(previous);
    failingSyncs = 0;

    std::filesystem::path copy;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
        if (entry.path().filename().string().starts_with(".taynovyaz-old-")) copy = entry.path();
    ASSERT_FALSE(copy.empty()) << folder_.listing();
    EXPECT_NE(shown.find("\"" + copy.string() + "\""), std::string::npos) << shown;
    text::writeFileReplacing(folder_ / "other.txt", "other");
    EXPECT_EQ(test_support::readBytes(copy), "old content") << folder_.listing();
}

int folderSyncsFail(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    return ::fsync(fd);
}

// File systems that cannot sync a folder say EINVAL: every write goes on.
TEST_F(Files, AFolderThatCannotBeSyncedIsNoWriteError)
{
    const auto existing = folder_.write("old.txt", "old");
    std::filesystem::create_hard_link(folder_ / "old.txt", folder_ / "second.txt");
    const text::SyncCall previous = text::replaceSyncCall(folderSyncsFail);
    EXPECT_EQ(errorOf([&] { text::writeFileReplacing(folder_ / "new.txt", "new"); }), "(no error)");
    EXPECT_EQ(errorOf([&] { text::writeFileReplacing(existing, "in place"); }), "(no error)");
    EXPECT_EQ(errorOf([&] { text::writeFileReplacing(folder_ / "new.txt", "renamed"); }), "(no error)");
    EXPECT_EQ(errorOf([&] { text::writeNewFile(folder_ / "copy.txt", "copy", {}); }), "(no error)");
    text::replaceSyncCall(previous);
    EXPECT_EQ(folder_.read("new.txt"), "renamed");
    EXPECT_EQ(folder_.read("old.txt"), "in place");
    EXPECT_EQ(folder_.read("copy.txt"), "copy");
}

TEST_F(Files, AChainOfFortyLinksIsFollowedAndOneMoreIsRefused)
{
    folder_.write("file", "old");
    std::string previous = "file";
    // Each link leads to the one before it, so link40 passes through 40 links to the file and
    // link41 through 41.
    for (int link = 1; link <= 41; ++link) {
        const std::string name = "link" + std::to_string(link);
        std::filesystem::create_symlink(previous, folder_ / name);
        previous = name;
    }
    text::writeFileReplacing(folder_ / "link40", "new");
    EXPECT_EQ(folder_.read("file"), "new");
    EXPECT_EQ(errorOf([&] { text::writeFileReplacing(folder_ / "link41", "x"); }),
              "Cannot create file \"" + (folder_ / "link41").string() +
                  "\". Too many levels of symbolic links");
    EXPECT_EQ(folder_.read("file"), "new");
}

// The mode of a new file follows the umask, which stays as it was: read in
// a child, whose umask ends with it.
TEST_F(Files, ANewFilesModeFollowsTheUmaskLeftAsItWas)
{
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{0}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        const auto target = folder_ / ("mask" + std::to_string(mask));
        // The first function sets the umask and returns true when that is done; the second saves
        // and reports. The umask call gives the old value only while setting a new one, hence
        // umask(0), which affects just the child. Both sides are decimal: 022 shows as 18. A mask
        // of 027 must give mode 0640.
        const std::string seen = test_support::resultFromChild(
            [&] { ::umask(mask); return true; },
            [&] {
                text::writeFileReplacing(target, "x");
                return std::to_string(::umask(0));
            });
        EXPECT_EQ(seen, std::to_string(mask));
        EXPECT_EQ(modeOf(target), 0666u & ~mask);
    }
}

}  // namespace

// --- What a save keeps, and who may write at once -------------------------

namespace acl {

// A POSIX ACL as the kernel keeps it in system.posix_acl_access: version 2,
// then for each entry its tag and permissions (16 bits each) and its id (32
// bits), little-endian, in the order of their tags.
enum Tag : std::uint16_t { UserObj = 0x01, User = 0x02, GroupObj = 0x04, Mask = 0x10, Other = 0x20 };
struct Entry {
    Tag tag;
    std::uint16_t permissions;  // 4 read, 2 write, 1 execute
    // Entries for the owner, the owning group, the mask and others name nobody, and this value
    // marks their id as unused.
    std::uint32_t id = 0xFFFFFFFF;
};

// Gives 4 bytes of version and 8 for each entry, so three entries make 28; the owner with read and
// write is 01 00 06 00 FF FF FF FF. Entries are written in the order given, so the caller must
// list them by rising tag.
std::string bytes(std::initializer_list<Entry> entries)
{
    std::string out = "\x02\x00\x00\x00"s;
    const auto put = [&out](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    for (const Entry& e : entries) {
        put(e.tag, 2);
        put(e.permissions, 2);
        put(e.id, 4);
    }
    return out;
}

constexpr const char* kAccess = "system.posix_acl_access";
constexpr const char* kDefault = "system.posix_acl_default";

// The length comes from the call, because the values here contain zero bytes. An attribute that is
// missing, cannot be read or is longer than 4096 bytes gives nothing.
std::optional<std::string> attribute(const std::filesystem::path& path, const char* name)
{
    char value[4096];
    const ssize_t got = ::getxattr(path.c_str(), name, value, sizeof value);
    if (got < 0) return std::nullopt;
    return std::string(value, static_cast<std::size_t>(got));
}

}  // namespace acl

// What a user other than the saver may do with the file: "read", or the
// reason they may not.
std::string whatAnotherUserMayDo(const test_support::Users& users, const std::filesystem::path& file)
{
    // The user id goes last: once root is given up, the process may no longer change its groups.
    // Real, effective and saved ids are all set, so none is left to return to, and the empty list
    // drops groups that might grant access.
    const auto becomeOther = [&users] {
        return ::setgroups(0, nullptr) == 0 &&
               ::setresgid(users.otherGroup, users.otherGroup, users.otherGroup) == 0 &&
               ::setresuid(users.other, users.other, users.other) == 0;
    };
    return test_support::resultFromChild(becomeOther, [&] {
        const int fd = ::open(file.c_str(), O_RDONLY);
        if (fd < 0) return std::string(std::strerror(errno));
        ::close(fd);
        return std::string("read");
    });
}

struct KeptCase {
    const char* name;
    std::optional<std::string> fileAcl;    // of the file before the save
    std::optional<std::string> folderAcl;  // handed down to new files
    mode_t mode;
    std::string other;                     // what the other user may do after
    const char* attribute = "user.note";   // of the file's own
};

void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class SaveKeeps : public testing::TestWithParam<KeptCase> {};

// As an ordinary user saving their own file: its ACL and the attributes
// the user gave it are the new file's; what the folder hands down to new
// files is not.
TEST_P(SaveKeeps, TheFilesAclAndExtendedAttributes)
{
    if (const auto why = test_support::whyNoOtherUsers()) GTEST_SKIP() << *why;
    const KeptCase& c = GetParam();
    test_support::TempFolder folder;
    const test_support::Users users = test_support::unusedIds();
    const auto probe = folder.write("probe", "");
    const std::string mine = acl::bytes({{acl::UserObj, 6}, {acl::GroupObj, 4}, {acl::Other, 4}});
    if (::setxattr(probe.c_str(), acl::kAccess, mine.data(), mine.size(), 0) != 0)
        GTEST_SKIP() << "the file system of " << folder.path() << " has no ACLs: "
                     << std::strerror(errno);
    std::filesystem::remove(probe);

    ::chown(folder.path().c_str(), users.saver, users.saverGroup);
    ::chmod(folder.path().c_str(), 0755);
    const auto file = folder.write("key.dat", "old\r\n");
    ::chown(file.c_str(), users.saver, users.saverGroup);
    ::chmod(file.c_str(), c.mode);
    if (c.fileAcl) {
        ASSERT_EQ(::setxattr(file.c_str(), acl::kAccess, c.fileAcl->data(), c.fileAcl->size(), 0), 0);
    }
    // Handed down only after the file was made, so that it has none of its own.
    if (c.folderAcl) {
        ASSERT_EQ(::setxattr(folder.path().c_str(), acl::kDefault, c.folderAcl->data(),
                             c.folderAcl->size(), 0), 0);
    }
    const std::string note = "bytes\0kept"s;
    ASSERT_EQ(::setxattr(file.c_str(), c.attribute, note.data(), note.size(), 0), 0)
        << std::strerror(errno);
    const auto aclBefore = acl::attribute(file, acl::kAccess);
    const mode_t modeBefore = modeOf(file);

    EXPECT_EQ(test_support::runAsSaver(users, [&] {
        return errorOf([&] { text::writeFileReplacing(file, "new\r\n"); });
    }), "(no error)");
    EXPECT_EQ(folder.read("key.dat"), "new\r\n");
    EXPECT_EQ(acl::attribute(file, acl::kAccess), aclBefore);
    EXPECT_EQ(acl::attribute(file, c.attribute), note);
    EXPECT_EQ(modeOf(file), modeBefore);
    EXPECT_EQ(whatAnotherUserMayDo(users, file), c.other);
    EXPECT_EQ(folder.listing(), "key.dat");
}

// The cases below are built outside a test body and name the other user's id. The body asks
// unusedIds() again, so both calls must give the same ids for an entry to be about the user who
// then tries to read.
const test_support::Users kUsers = test_support::unusedIds();

INSTANTIATE_TEST_SUITE_P(
    Files, SaveKeeps,
    testing::Values(
        // setfacl -m u:other:--- on a file everyone may read.
        KeptCase{"OneUserShutOut",
                 acl::bytes({{acl::UserObj, 6}, {acl::User, 0, kUsers.other}, {acl::GroupObj, 4},
                             {acl::Mask, 4}, {acl::Other, 4}}),
                 std::nullopt, 0644, "Permission denied"},
        // A 0600 file shared with one user: its mode shows the mask, rw.
        KeptCase{"SharedWithOneUser",
                 acl::bytes({{acl::UserObj, 6}, {acl::User, 6, kUsers.other}, {acl::GroupObj, 0},
                             {acl::Mask, 6}, {acl::Other, 0}}),
                 std::nullopt, 0660, "read"},
        // The folder would let the other user read new files; this one is not
        // new. (With a group that may read, the mode would not mask that out.)
        KeptCase{"NoneOfItsOwnWhereTheFolderHandsOneDown", std::nullopt,
                 acl::bytes({{acl::UserObj, 6}, {acl::User, 4, kUsers.other}, {acl::GroupObj, 0},
                             {acl::Mask, 4}, {acl::Other, 0}}),
                 0640, "Permission denied"},
        // Only root may give a file its security attribute, so it is written in place.
        KeptCase{"AnAttributeItsWriterMayNotGiveStaysInPlace", std::nullopt, std::nullopt, 0640,
                 "Permission denied", "security.taynovyaz"}),
    [](const auto& info) { return std::string(info.param.name); });

// Six writers of one file that has a second hard link, and so is written in
// place, all at once and again and again, as an ordinary user: the file is
// always one writer's content whole, and no writer failed.
TEST(WritersInPlace, TakeTurnsSoTheFileIsNeverAMix)
{
    if (const auto why = test_support::whyNoOtherUsers()) GTEST_SKIP() << *why;
    test_support::TempFolder folder;
    const test_support::Users users = test_support::unusedIds();
    ::chown(folder.path().c_str(), users.saver, users.saverGroup);
    const auto target = folder.write("t.dat", "old");
    ::chown(target.c_str(), users.saver, users.saverGroup);
    // Renaming a new file over t.dat would leave second.dat with the old content and part the two
    // names, so the write has to go into the file they share.
    std::filesystem::create_hard_link(target, folder / "second.dat");

    constexpr int kWriters = 6;
    constexpr int kRounds = 15;
    // Of different lengths, so that a longer one cut short or a shorter one
    // past its end shows.
    std::vector<std::string> contents;
    for (int w = 0; w < kWriters; ++w)
        contents.push_back(std::string(100000 + 37000 * static_cast<std::size_t>(w), static_cast<char>('a' + w)));

    const std::string outcome = test_support::runAsSaver(users, [&] {
        for (int round = 0; round < kRounds; ++round) {
            // The starting signal: a read from this pipe meets its end only when every copy of the
            // writing end is closed. So each child closes the one it inherited, and the parent
            // closes its own after the last fork.
            int start[2];
            if (::pipe(start) != 0) return std::string("(no pipe)");
            std::vector<pid_t> writers;
            for (int w = 0; w < kWriters; ++w) {
                const pid_t child = ::fork();
                if (child == 0) {
                    ::close(start[1]);
                    char go;
                    // All start when the pipe closes.
                    while (::read(start[0], &go, 1) < 0 && errno == EINTR) {}
                    // An exception must not leave the child's branch, or the child would unwind
                    // into code meant for its parent. It becomes exit status 1, which the parent
                    // reads below.
                    try {
                        text::writeFileReplacing(target, contents[static_cast<std::size_t>(w)]);
                    } catch (...) {
                        ::_exit(1);
                    }
                    ::_exit(0);
                }
                writers.push_back(child);
            }
            ::close(start[0]);
            ::close(start[1]);
            for (const pid_t child : writers) {
                int status = 0;
                ::waitpid(child, &status, 0);
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "a writer failed in round " + std::to_string(round);
            }
            const std::string now = test_support::readBytes(target);
            // Any writer may come last, so any one of the six contents is right. They run from
            // 100000 bytes of a to 285000 bytes of f, so a wrong length or a second letter matches
            // none of them.
            if (std::find(contents.begin(), contents.end(), now) == contents.end())
                return "a mix of " + std::to_string(now.size()) + " bytes in round " + std::to_string(round);
        }
        return std::string("whole");
    });
    EXPECT_EQ(outcome, "whole");
    EXPECT_EQ(folder.listing(), "second.dat t.dat");
}

// What killed writers leave beside the file: the next write in the folder
// clears the new contents' files that no writer holds, and leaves what a
// live writer holds, the old content of a file killed half way in place,
// and the user's own files.
TEST(AbandonedTemporaryFiles, TheNextWriteClearsThoseNoWriterHolds)
{
    if (const auto why = test_support::whyNoOtherUsers()) GTEST_SKIP() << *why;
    test_support::TempFolder folder;
    const test_support::Users users = test_support::unusedIds();
    ::chown(folder.path().c_str(), users.saver, users.saverGroup);
    for (const char* name : {".taynovyaz-Ab3dEf", ".taynovyaz-HeLd42", ".taynovyaz-old-Xy12Zq",
                             ".taynovyaz-notes", "text.txt"}) {
        const auto file = folder.write(name, "complete\r\n");
        ::chown(file.c_str(), users.saver, users.saverGroup);
    }

    // A live writer: a process that holds its file locked until told.
    int release[2];
    // Two pipes, one each way: through held the child says that it has the lock, and through
    // release the parent lets it end.
    int held[2];
    ASSERT_EQ(::pipe(release), 0);
    ASSERT_EQ(::pipe(held), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open((folder / ".taynovyaz-HeLd42").c_str(), O_RDONLY);
        ::flock(fd, LOCK_EX);
        ::write(held[1], "h", 1);
        char done;
        ::read(release[0], &done, 1);
        ::_exit(0);
    }
    char h;
    // Waits for the child's word, since a save that ran before the lock was taken would find the
    // file held by nobody and clear it.
    ASSERT_EQ(::read(held[0], &h, 1), 1);

    EXPECT_EQ(test_support::runAsSaver(users, [&] {
        return errorOf([&] { text::writeFileReplacing(folder / "text.txt", "new\r\n"); });
    }), "(no error)");
    ::write(release[1], "r", 1);
    ::waitpid(holder, nullptr, 0);
    for (const int fd : {release[0], release[1], held[0], held[1]}) ::close(fd);

    // Of the five names just .taynovyaz-Ab3dEf is gone. The one with old in its name was held by
    // nobody either, yet it stays, because such a file may be the last copy of somebody's content.
    EXPECT_EQ(folder.listing(), ".taynovyaz-HeLd42 .taynovyaz-notes .taynovyaz-old-Xy12Zq text.txt");
    EXPECT_EQ(folder.read("text.txt"), "new\r\n");
}

// A killed writer's file goes with the next write in the folder, also when
// that write makes a new file.
TEST(AbandonedTemporaryFiles, AWriteOfANewFileClearsThemToo)
{
    test_support::TempFolder folder;
    folder.write(".taynovyaz-Ab3dEf", "complete\r\n");
    const auto write = [&] {
        return errorOf([&] { text::writeFileReplacing(folder / "new.txt", "new\r\n"); });
    };
    if (test_support::whyNoOtherUsers()) {
        EXPECT_EQ(write(), "(no error)");
    } else {
        const test_support::Users users = test_support::unusedIds();
        ::chown(folder.path().c_str(), users.saver, users.saverGroup);
        ::chown((folder / ".taynovyaz-Ab3dEf").c_str(), users.saver, users.saverGroup);
        EXPECT_EQ(test_support::runAsSaver(users, write), "(no error)");
    }
    EXPECT_EQ(folder.listing(), "new.txt");
}

// Takes extended attributes away from the process, as a file system without
// them does: listing them says ENOTSUP.
bool withoutExtendedAttributes()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_listxattr, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_llistxattr, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_flistxattr, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOTSUP & SECCOMP_RET_DATA)),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// On a file system without extended attributes there are none to lose: the
// file is replaced by a rename, as anywhere else, not written in place.
TEST(NoExtendedAttributes, AFileIsStillReplacedByARename)
{
    test_support::TempFolder folder;
    const auto target = folder.write("t.txt", "old");
    struct stat before {};
    ::stat(target.c_str(), &before);
    const std::string outcome = test_support::resultFromChild(withoutExtendedAttributes, [&] {
        if (::llistxattr(target.c_str(), nullptr, 0) >= 0 || errno != ENOTSUP) return std::string("(attributes)");
        return errorOf([&] { text::writeFileReplacing(target, "new"); });
    });
    ASSERT_EQ(outcome, "(no error)");
    struct stat after {};
    ::stat(target.c_str(), &after);
    EXPECT_EQ(folder.read("t.txt"), "new");
    EXPECT_NE(after.st_ino, before.st_ino) << "written in place";
    EXPECT_EQ(folder.listing(), "t.txt");
}

// As an ordinary user: the set-user-ID, set-group-ID and sticky bits stay
// with the mode.
TEST(ReplacedFile, KeepsEveryBitOfItsMode)
{
    if (const auto why = test_support::whyNoOtherUsers()) GTEST_SKIP() << *why;
    const test_support::Users users = test_support::unusedIds();
    for (const mode_t mode : {02750u, 04700u, 01640u, 06755u}) {
        SCOPED_TRACE(mode);
        test_support::TempFolder folder;
        ::chown(folder.path().c_str(), users.saver, users.saverGroup);
        const auto target = folder.write("run.sh", "old");
        ::chown(target.c_str(), users.saver, users.saverGroup);
        ::chmod(target.c_str(), mode);
        EXPECT_EQ(test_support::runAsSaver(users, [&] {
            return errorOf([&] { text::writeFileReplacing(target, "new"); });
        }), "(no error)");
        EXPECT_EQ(modeOf(target), mode);
        EXPECT_EQ(folder.read("run.sh"), "new");
    }
}

// Writers killed at random points while they replace a file, as an ordinary
// user where the tests can be one: whatever a kill left beside it, the next
// write leaves only the file.
TEST(AbandonedTemporaryFiles, WritesKilledAtRandomPointsLeaveNothingAfterTheNext)
{
    test_support::TempFolder folder;
    const auto target = folder.write("text.txt", "old");
    // A new draw of kill times each run; the seed replays one.
    const std::uint64_t seed = std::random_device{}();
    std::printf("kill times drawn from seed %llu\n", static_cast<unsigned long long>(seed));
    SCOPED_TRACE("kill times drawn from seed " + std::to_string(seed));
    const auto killAndWriteAgain = [&] {
        const std::string bytes(64 << 10, 'n');
        test_support::SeededRandom random(seed);
        for (int attempt = 1; attempt <= 300; ++attempt) {
            const pid_t child = ::fork();
            if (child == 0) {
                for (;;) text::writeFileReplacing(target, bytes);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(random.below(3000)));
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            text::writeFileReplacing(target, "next");
            if (folder.listing() != "text.txt" || folder.read("text.txt") != "next")
                return "after " + std::to_string(attempt) + " kills: " + folder.listing();
        }
        return std::string("only the file");
    };
    if (test_support::whyNoOtherUsers()) {
        EXPECT_EQ(killAndWriteAgain(), "only the file");
        return;
    }
    const test_support::Users users = test_support::unusedIds();
    ::chown(folder.path().c_str(), users.saver, users.saverGroup);
    ::chown(target.c_str(), users.saver, users.saverGroup);
    EXPECT_EQ(test_support::runAsSaver(users, killAndWriteAgain), "only the file");
}
