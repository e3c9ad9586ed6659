/*
 * Reads whole files and replaces them in one step. A write fills a temporary file beside the
 * target, flushes it and renames it over the target, so a failure before the rename leaves the old
 * content in place. Failures are thrown as the errors of errors.h, except in writeAll, which
 * returns false with errno set.
 */
#include "platform/text/files.h"

#include "platform/text/errors.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace text {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { if (fd_ >= 0) ::close(fd_); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Gives up ownership: the destructor then sees -1 and does not close the descriptor a second
    // time.
    int release() { int fd = fd_; fd_ = -1; return fd; }

private:
    int fd_;
};

mode_t currentUmask()
{
    // The mask can be read only by setting it, so it is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A file keeps its permissions when replaced; a new one gets the usual ones.
mode_t modeForTarget(const std::filesystem::path& target)
{
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    // With a mask of 022 a new file gets 0644.
    return 0666 & ~currentUmask();
}

}  // namespace

bool writeAll(int fd, std::string_view bytes)
{
    // write may take only part of the bytes; the rest is offered again.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string readFile(const std::filesystem::path& path)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) throw cannotOpenFile(path, errno);

    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw cannotOpenFile(path, errno);
    // Opening a directory for reading succeeds, so it is refused here.
    if (S_ISDIR(info.st_mode)) throw cannotOpenFile(path, EISDIR);

    std::string bytes;
    // The size is only a hint for the allocation; the loop reads until read returns 0.
    if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw cannotOpenFile(path, errno);
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

void writeFileReplacing(const std::filesystem::path& path, std::string_view bytes)
{
    // The same folder as the target, because rename cannot cross file systems.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::string name = ".";
    name += path.filename().string();
    name += ".XXXXXX";
    std::string pattern = (folder / name).string();

    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.get() < 0) throw cannotCreateFile(path, errno);
    // mkostemp has replaced the X's in pattern with the name it chose.
    const std::string temporary = pattern;

    const auto discard = [&] {
        ::close(fd.release());
        ::unlink(temporary.c_str());
    };

    // mkostemp creates the file for its owner alone, hence fchmod. fsync comes before the rename,
    // so that the target's name does not pass to content still unwritten.
    if (::fchmod(fd.get(), modeForTarget(path)) != 0 || !writeAll(fd.get(), bytes) ||
        ::fsync(fd.get()) != 0) {
        discard();
        throw streamWriteError();
    }
    if (::close(fd.release()) != 0) {
        ::unlink(temporary.c_str());
        throw streamWriteError();
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        // Saved first, since unlink may change errno.
        const int err = errno;
        ::unlink(temporary.c_str());
        throw cannotCreateFile(path, err);
    }
}

void copyFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target)
{
    // The source is read completely before the target is touched, so an unreadable source leaves
    // the target as it was.
    writeFileReplacing(target, readFile(source));
}

}  // namespace text
