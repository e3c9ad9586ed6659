#pragma once
// Reading and replacing whole files. Every writer of the program (saving a
// text, writing the table, import, export) goes through writeFileReplacing,
// so that each of them keeps or refuses exactly the same things.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// The file's bytes, at most `enough` of them; throws cannotOpenFile, and
// std::bad_alloc when the file would not fit in memory.
std::string readFile(const std::filesystem::path& path,
                     std::size_t enough = std::numeric_limits<std::size_t>::max());

// The file's content as a text: its bytes before the first zero byte, which
// ends a text, so a device that never ends (/dev/zero) ends at once. At most
// `enough` bytes are read: a longer content comes back cut to that length,
// for a reader that refuses it anyway. Throws as readFile does.
std::string readText(const std::filesystem::path& path,
                     std::size_t enough = std::numeric_limits<std::size_t>::max());

// The most one read may hold: past it the readers throw std::bad_alloc.
std::size_t memoryCeiling();

// An open file's or a pipe's text, as readText gives a file's: standard
// input is read on the same terms as a file. A Windows console gives what
// the user types (up to Ctrl+Z) in UTF-8. Throws std::bad_alloc past the
// ceiling, std::runtime_error with the system's reason when reading fails.
std::string readTextFrom(int fd, std::size_t ceiling = memoryCeiling());

// Replaces (or creates) the file. A failure leaves the old file byte for
// byte as it was and no file beside it.
// - A file the user may not write is refused, even where the folder would
//   let it be replaced.
// - A symbolic link is followed, and the file it names is replaced in its
//   own folder (created, for a link that names no file yet).
// - The file keeps its owner, group, mode, ACL and extended attributes. It
//   is replaced by a rename where that loses nothing; where a rename would
//   change the owner or group, part the file from its other hard links or
//   lose an attribute, it is written in place, one writer at a time, with
//   the old content kept aside in the same folder until the new one is
//   synced and put back if the write fails.
// - The new content has no name until it is complete where the file system
//   allows (O_TMPFILE), else a short one of its own, whatever the target's;
//   such names that a killed writer left in the folder go with the next
//   write there.
// - File and folder are synced before it returns.
// - A device or a pipe takes the bytes as they are.
// Throws cannotCreateFile with the given path when the file cannot be
// created, written by this user or put in place, streamWriteError when
// writing fails.
void writeFileReplacing(const std::filesystem::path& path, std::string_view bytes);

// Writes all the bytes to an open file descriptor, going on after a signal
// interrupts it; false when a write fails (errno tells why). A Windows
// console is given them in Unicode: read as UTF-8 where they are valid
// UTF-8, else as Windows-1251.
bool writeAll(int fd, std::string_view bytes);

// Who may open a file that writeNewFile makes: its permission bits, and the
// group to give it. Where the user may not give that group, the group's bits
// are dropped, so that no other group may read it. (Windows' files take the
// ACL their folder hands down.)
struct NewFileAccess {
    unsigned mode = 0600;
    std::optional<unsigned> group;
};

// What the file `like` gives: its permission bits and its group. (On
// Windows, the default: a new file takes its folder's ACL.) Throws
// cannotOpenFile when it cannot be looked at.
NewFileAccess accessOf(const std::filesystem::path& like);

// Makes the folder, for its owner and, unless `alone`, for those the folder
// `like` lets in: its group, with its group's bits and set-group-ID, and
// others with at most what `like` and the umask give them. False when
// something of that name is there already; a folder of this user's and of
// that group then gets the group's bits it lacks (never fewer). Throws
// cannotCreateFile when it cannot be made. (On Windows it takes its
// parent's ACL.)
bool createFolderLike(const std::filesystem::path& folder, const std::filesystem::path& like,
                      bool alone);

// Makes a new file of the bytes. It gets its name only once it is whole and
// synced, and only where nothing has that name yet: false then, and nothing
// is left. The folder is synced after. Throws cannotCreateFile with the path
// and the system's reason (a full disk among them) when it cannot be made.
bool writeNewFile(const std::filesystem::path& path, std::string_view bytes,
                  const NewFileAccess& access);

// Held while a file is looked at and replaced: every process that holds one
// for the same file waits for the one before, also across the replace and
// before the file exists. Where the system cannot lock (a folder its user
// may not read), it holds nothing.
class ReplacingLock {
public:
    explicit ReplacingLock(const std::filesystem::path& file);
    ~ReplacingLock();
    ReplacingLock(const ReplacingLock&) = delete;
    ReplacingLock& operator=(const ReplacingLock&) = delete;

private:
    std::intptr_t handle_;
};

// Copies source over target byte for byte, on the same terms.
void copyFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target);

// What syncs a file or a folder to the disk for the Linux writers: ::fsync,
// unless a test puts a call of its own that watches them. Gives the one
// before. (Windows' writer flushes its handles itself.)
using SyncCall = int (*)(int fd);
SyncCall replaceSyncCall(SyncCall call);

}  // namespace text
