#include "platform/text/files.h"

#include "platform/text/errors.h"
#include "platform/text/internal/file_reading.h"
#include "platform/text/internal/files_platform.h"
#include "platform/text/internal/memory_limit.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace text {
namespace {

namespace fs = std::filesystem;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { if (fd_ >= 0) ::close(fd_); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    void reset(int fd)
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

constexpr std::size_t kReadPiece = 1 << 16;

SyncCall syncCall = ::fsync;

// --- Replacing ---------------------------------------------------------

// As many as the system itself follows before it gives up with ELOOP.
constexpr int kMostLinksFollowed = 40;

using files::folderOf;
using files::kRandomLetters;
using files::kTemporaryPrefix;
using files::randomTemporaryName;

// The old content kept aside while a file is written in place is named
// apart from the new contents' files, since it must outlive a writer killed
// half way.
constexpr std::string_view kOldContentPrefix = ".taynovyaz-old-";

// Read, never set: setting it even for a moment would give the files that
// another thread creates meanwhile the wrong mode.
mode_t currentUmask()
{
    try {
        const std::string status = readText("/proc/self/status");
        const std::size_t line = status.find("\nUmask:");
        if (line != std::string::npos) {
            char* end = nullptr;
            const unsigned long mask = std::strtoul(status.c_str() + line + 7, &end, 8);
            if (end != status.c_str() + line + 7 && mask <= 0777) return static_cast<mode_t>(mask);
        }
    } catch (const std::exception&) {
        // Without /proc, the fallback below.
    }
    // The strictest mask: a new file only its owner may read or write is
    // the safe side of not knowing.
    return 077;
}

// The file the path ends at once its symbolic links are followed: the path
// itself unless it is a link. A link that names no file yet ends at the name
// it gives.
fs::path followLinks(const fs::path& path)
{
    fs::path current = path;
    for (int followed = 0;; ++followed) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        if (followed == kMostLinksFollowed) throw cannotCreateFile(path, ELOOP);
        std::error_code error;
        const fs::path next = fs::read_symlink(current, error);
        if (error) throw cannotCreateFile(path, error.value());
        current = next.is_absolute() ? next : folderOf(current) / next;
    }
}

bool writeAllAt(int fd, std::string_view bytes, off_t offset)
{
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}

// Makes `to` hold exactly what `from` holds, synced; false when that fails.
bool copyContent(int from, int to)
{
    char buffer[kReadPiece];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(from, buffer, sizeof buffer, offset);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) break;
        if (!writeAllAt(to, {buffer, static_cast<std::size_t>(got)}, offset)) return false;
        offset += got;
    }
    return ::ftruncate(to, offset) == 0 && syncCall(to) == 0;
}

// Gives the errno of a failed sync, or 0.
int syncFolder(const fs::path& folder)
{
    // A folder its user may only write and search cannot be opened to sync.
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return 0;
    // Some file systems cannot sync a folder and say EINVAL.
    if (syncCall(fd.get()) != 0 && errno != EINVAL) return errno;
    return 0;
}

// Waits for the lock on the open file; false when it cannot be had.
bool lockWaiting(int fd, int operation)
{
    while (::flock(fd, operation) != 0)
        if (errno != EINTR) return false;
    return true;
}

// A file in the target's folder that takes the new content, or the old one
// while the target is written in place. Where the file system allows it has
// no name until it is complete (O_TMPFILE), so a program killed while
// writing leaves nothing behind; elsewhere it is named from the start. Its
// writer holds it locked from before it has a name, so that the next write
// in the folder can tell a file whose writer was killed from one still being
// written. A name it still holds when it goes is removed.
class TemporaryFile {
public:
    TemporaryFile(const fs::path& folder, const fs::path& reportedPath)
        : folder_(folder), fd_(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600))
    {
        // Without /proc only a privileged user could name it in the end.
        if (fd_.get() >= 0 && (::geteuid() == 0 || ::access("/proc/self/fd", F_OK) == 0)) {
            if (!lockWaiting(fd_.get(), LOCK_EX)) throw cannotCreateFile(reportedPath, errno);
            return;
        }
        for (;;) {
            std::string pattern = (folder / kTemporaryPrefix).string() + "XXXXXX";
            fd_.reset(::mkostemp(pattern.data(), O_CLOEXEC));
            if (fd_.get() < 0) throw cannotCreateFile(reportedPath, errno);
            if (!lockWaiting(fd_.get(), LOCK_EX)) {
                const int error = errno;
                ::unlink(pattern.c_str());
                throw cannotCreateFile(reportedPath, error);
            }
            // Another write may have taken it for abandoned before the lock.
            struct stat info {};
            if (::fstat(fd_.get(), &info) == 0 && info.st_nlink > 0) {
                name_ = pattern;
                return;
            }
        }
    }
    ~TemporaryFile()
    {
        if (!name_.empty()) ::unlink(name_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_.get(); }
    const std::string& name() const { return name_; }

    // Gives the complete file a name in its folder starting with the prefix,
    // unless it has one so; false when that fails (errno tells why).
    bool giveName(std::string_view prefix = kTemporaryPrefix)
    {
        if (!name_.empty() && prefix == kTemporaryPrefix) return true;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = (folder_ / randomTemporaryName(prefix)).string();
            if (linkAs(name)) {
                if (!name_.empty()) ::unlink(name_.c_str());
                name_ = name;
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }

    // Gives the complete file one more name, which nothing may have yet;
    // false when that fails (errno tells why: EEXIST for a name taken).
    bool linkAs(const std::string& name) const
    {
        // A file named from the start gets its second name from its first.
        if (!name_.empty()) return ::link(name_.c_str(), name.c_str()) == 0;
        // Linking a descriptor itself needs a privilege; through /proc any
        // user may.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
        return ::linkat(fd_.get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ||
               ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    }

    // The name now belongs to the target, or is left to the user.
    void letGoOfName() { name_.clear(); }

private:
    fs::path folder_;
    FileDescriptor fd_;
    std::string name_;
};

void replaceByRename(const fs::path& reported, const fs::path& target, TemporaryFile& file,
                     mode_t mode, std::string_view bytes)
{
    if (!writeAll(file.fd(), bytes)) throw streamWriteError();
    // After the write: writing takes the set-user-ID and set-group-ID bits
    // off a file of a user without the privilege to keep them.
    if (::fchmod(file.fd(), mode) != 0) throw cannotCreateFile(reported, errno);
    if (syncCall(file.fd()) != 0) throw streamWriteError();
    if (!file.giveName() || ::rename(file.name().c_str(), target.c_str()) != 0)
        throw cannotCreateFile(reported, errno);
    file.letGoOfName();
    // Else a power cut could bring back the old file, or none.
    if (syncFolder(folderOf(target)) != 0) throw streamWriteError();
}

void writeInPlace(const fs::path& reported, const fs::path& target, TemporaryFile& oldCopy,
                  std::string_view bytes)
{
    // The old content is read to keep it aside.
    FileDescriptor file(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) throw cannotCreateFile(reported, errno);
    // Another writer of the file in place goes first, then this one: two at
    // once would leave a mix of both.
    if (!lockWaiting(file.get(), LOCK_EX)) throw cannotCreateFile(reported, errno);
    if (!copyContent(file.get(), oldCopy.fd())) throw streamWriteError();
    // Named, the copy outlives a program that dies while the file is half
    // written.
    if (!oldCopy.giveName(kOldContentPrefix)) throw cannotCreateFile(reported, errno);
    if (syncFolder(folderOf(target)) != 0) throw streamWriteError();

    if (writeAllAt(file.get(), bytes, 0) &&
        ::ftruncate(file.get(), static_cast<off_t>(bytes.size())) == 0 && syncCall(file.get()) == 0)
        return;
    if (copyContent(oldCopy.fd(), file.get())) throw streamWriteError();
    // The old content could not be put back: its copy stays for the user.
    const fs::path kept = oldCopy.name();
    oldCopy.letGoOfName();
    throw oldContentKeptAside(reported, kept);
}

// The names of the file's extended attributes (its ACL among them), from
// list(nullptr, 0) for the size and list(buffer, size) for the names;
// nothing when they cannot be read. None where the file system has none.
template <typename List>
std::optional<std::vector<std::string>> attributeNames(List list)
{
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0) {
            if (errno == ENOTSUP) return std::vector<std::string>{};
            return std::nullopt;
        }
        std::string buffer(static_cast<std::size_t>(size), '\0');
        const ssize_t got = list(buffer.data(), buffer.size());
        // The list grew meanwhile: asked again.
        if (got < 0 && errno == ERANGE) continue;
        if (got < 0) return std::nullopt;
        std::vector<std::string> names;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            const std::size_t end = buffer.find('\0', at);
            names.push_back(buffer.substr(at, end - at));
            at = end + 1;
        }
        return names;
    }
}

// Gives the new file exactly the old file's extended attributes: its ACL
// (system.posix_acl_access), which the mode alone cannot say, and the rest.
// An attribute the new file has of its own, such as an ACL its folder hands
// down, goes. False when that cannot be done: then the old file is written
// in place, which keeps them all.
bool carryAttributes(const fs::path& from, int to)
{
    const auto old = attributeNames(
        [&](char* list, std::size_t size) { return ::llistxattr(from.c_str(), list, size); });
    const auto own = attributeNames(
        [&](char* list, std::size_t size) { return ::flistxattr(to, list, size); });
    if (!old || !own) return false;
    for (const std::string& name : *own)
        if (std::find(old->begin(), old->end(), name) == old->end() &&
            ::fremovexattr(to, name.c_str()) != 0)
            return false;
    for (const std::string& name : *old) {
        for (;;) {
            const ssize_t size = ::lgetxattr(from.c_str(), name.c_str(), nullptr, 0);
            if (size < 0) return false;
            std::string value(static_cast<std::size_t>(size), '\0');
            const ssize_t got = ::lgetxattr(from.c_str(), name.c_str(), value.data(), value.size());
            if (got < 0 && errno == ERANGE) continue;
            if (got < 0 ||
                ::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0)
                return false;
            break;
        }
    }
    return true;
}

// Removes the new contents' files in the folder that no writer holds: what
// a writer killed between naming its file and putting it in place left.
void removeAbandonedTemporaryFiles(const fs::path& folder)
{
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.size() == kTemporaryPrefix.size() + kRandomLetters && name.starts_with(kTemporaryPrefix))
            names.emplace_back(name);
    }
    ::closedir(listing);
    for (const std::string& name : names) {
        const fs::path path = folder / name;
        FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat opened {};
        struct stat named {};
        if (fd.get() < 0 || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // Still the file that was opened, and no writer's.
        if (::lstat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino &&
            named.st_dev == opened.st_dev)
            ::unlink(path.c_str());
    }
}

// A device or a pipe is no file to replace: it takes the bytes.
void writeInto(const fs::path& reported, const fs::path& target, std::string_view bytes)
{
    // A pipe that nobody reads is refused rather than waited on.
    FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) throw cannotCreateFile(reported, errno);
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        !writeAll(fd.get(), bytes))
        throw streamWriteError();
}

}  // namespace

std::string files::readBytes(const fs::path& path, bool endAtZero, std::size_t enough)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) throw cannotOpenFile(path, errno);

    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw cannotOpenFile(path, errno);
    if (S_ISDIR(info.st_mode)) throw cannotOpenFile(path, EISDIR);

    std::string bytes;
    if (const int error = readInto(fd.get(), bytes, endAtZero, enough, &memoryCeiling))
        throw cannotOpenFile(path, error);
    return bytes;
}

std::optional<std::string> files::readConsole(int, std::size_t)
{
    return std::nullopt;
}

bool writeAll(int fd, std::string_view bytes)
{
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

// A file of the kernel's about the process's limits, or nothing; read with
// a ceiling of its own, since it is what sets the usual one.
std::optional<std::string> limitFileContent(const fs::path& path)
{
    constexpr std::size_t kMost = 1 << 20;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    std::string bytes;
    try {
        if (fd.get() < 0 || readInto(fd.get(), bytes, true, kMost, kMost) != 0) return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    return bytes;
}

// The memory limit of the process's cgroup. Read once in each process
// (a forked child reads it anew), since reading it takes longer than many a
// read it limits.
std::optional<std::uint64_t> ownCgroupMemoryLimit()
{
    static std::mutex guard;
    static pid_t readBy = 0;
    static std::optional<std::uint64_t> limit;
    const std::lock_guard lock(guard);
    if (readBy == ::getpid()) return limit;
    const auto cgroups = limitFileContent("/proc/self/cgroup");
    const auto mounts = cgroups ? limitFileContent("/proc/self/mountinfo") : std::nullopt;
    limit = mounts ? cgroupMemoryLimit(*cgroups, *mounts, limitFileContent) : std::nullopt;
    readBy = ::getpid();
    return limit;
}

// The most one read may hold: a quarter of the machine's memory, of what the
// process may map and of its cgroup's memory limit. Growing the buffer needs
// room for the old one and the new one, and whoever reads a file copies its
// content again; past this a file that never ends would bring the machine to
// a halt, or the kernel would end the program, before it ran out.
std::size_t memoryCeiling()
{
    std::uint64_t smallest = std::numeric_limits<std::uint64_t>::max();
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0)
        smallest = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            smallest = std::min<std::uint64_t>(smallest, limit.rlim_cur);
    }
    if (const auto limit = ownCgroupMemoryLimit()) smallest = std::min(smallest, *limit);
    return static_cast<std::size_t>(std::min<std::uint64_t>(smallest / 4, std::numeric_limits<std::size_t>::max()));
}

SyncCall replaceSyncCall(SyncCall call)
{
    return std::exchange(syncCall, call);
}

void writeFileReplacing(const std::filesystem::path& path, std::string_view bytes)
{
    const fs::path target = followLinks(path);
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT) throw cannotCreateFile(path, errno);
        removeAbandonedTemporaryFiles(folderOf(target));
        TemporaryFile file(folderOf(target), path);
        replaceByRename(path, target, file, 0666 & ~currentUmask(), bytes);
        return;
    }
    if (S_ISDIR(info.st_mode)) throw cannotCreateFile(path, EISDIR);
    if (!S_ISREG(info.st_mode)) {
        writeInto(path, target, bytes);
        return;
    }
    // The folder may let this user replace the file; whether the user may
    // change it is the file's own say.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        throw cannotCreateFile(path, errno);

    removeAbandonedTemporaryFiles(folderOf(target));
    TemporaryFile file(folderOf(target), path);
    // Root, or the owner in the file's group, can hand the new file to the
    // old one's owner and group; a single link means no other name sees the
    // old file.
    if (info.st_nlink == 1 && ::fchown(file.fd(), info.st_uid, info.st_gid) == 0 &&
        carryAttributes(target, file.fd()))
        replaceByRename(path, target, file, info.st_mode & 07777, bytes);
    else
        writeInPlace(path, target, file, bytes);
}

bool writeNewFile(const std::filesystem::path& path, std::string_view bytes, const NewFileAccess& access)
{
    const fs::path folder = folderOf(path);
    removeAbandonedTemporaryFiles(folder);
    TemporaryFile file(folder, path);
    auto mode = static_cast<mode_t>(access.mode & 07777);
    // In the user's own group instead, the group's bits would open it to others.
    if (access.group && ::fchown(file.fd(), static_cast<uid_t>(-1), static_cast<gid_t>(*access.group)) != 0)
        mode &= static_cast<mode_t>(~070);
    if (!writeAll(file.fd(), bytes) || ::fchmod(file.fd(), mode) != 0 || syncCall(file.fd()) != 0)
        throw cannotCreateFile(path, errno);
    if (!file.linkAs(path.string())) {
        if (errno == EEXIST) return false;
        throw cannotCreateFile(path, errno);
    }
    if (const int error = syncFolder(folder); error != 0) throw cannotCreateFile(path, error);
    return true;
}

NewFileAccess accessOf(const std::filesystem::path& like)
{
    struct stat info {};
    if (::stat(like.c_str(), &info) != 0) throw cannotOpenFile(like, errno);
    return {info.st_mode & 07777, info.st_gid};
}

bool createFolderLike(const std::filesystem::path& folder, const std::filesystem::path& like, bool alone)
{
    struct stat model {};
    if (::stat(like.c_str(), &model) != 0) throw cannotCreateFile(folder, errno);
    // Made for the owner alone first, so nobody else looks in before it has
    // its group.
    if (::mkdir(folder.c_str(), 0700) != 0) {
        if (errno != EEXIST) throw cannotCreateFile(folder, errno);
        // One of this user's that an earlier version made for the user
        // alone in a folder its group shares gets the group's bits it lacks.
        struct stat there {};
        if (!alone && ::lstat(folder.c_str(), &there) == 0 && S_ISDIR(there.st_mode) &&
            there.st_uid == ::geteuid() && there.st_gid == model.st_gid &&
            (there.st_mode & model.st_mode & 070) != (model.st_mode & 070))
            ::chmod(folder.c_str(), (there.st_mode | (model.st_mode & 070)) & 07777);
        return false;
    }
    if (alone) return true;
    mode_t mode = 0700 | (model.st_mode & 07 & ~currentUmask());
    // Without the group the group's bits would let the user's own group in.
    struct stat made {};
    if (::lstat(folder.c_str(), &made) == 0 &&
        (made.st_gid == model.st_gid || ::chown(folder.c_str(), static_cast<uid_t>(-1), model.st_gid) == 0))
        mode |= model.st_mode & (070 | S_ISGID);
    if (::chmod(folder.c_str(), mode) != 0) throw cannotCreateFile(folder, errno);
    return true;
}

ReplacingLock::ReplacingLock(const std::filesystem::path& file) : handle_(-1)
{
    // The folder stays what it is while the file in it is replaced; the file
    // itself would be another one for the next writer.
    const int fd = ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (!lockWaiting(fd, LOCK_EX)) {
        ::close(fd);
        return;
    }
    handle_ = fd;
}

ReplacingLock::~ReplacingLock()
{
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

}  // namespace text
