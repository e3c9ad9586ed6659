#pragma once
// Reading and replacing whole files. Every writer of the program (saving a
// text, writing the table, import, export) goes through writeFileReplacing,
// so that each of them keeps or refuses exactly the same things.

#include <cstddef>
#include <filesystem>
#include <limits>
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

// Creates an empty file that only its owner may read and write; false when
// something of that name is there already. Throws cannotCreateFile when the
// file cannot be created.
bool createNewFile(const std::filesystem::path& path);

// Copies source over target byte for byte, on the same terms.
void copyFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target);

// What syncs a file or a folder to the disk for the Linux writers: ::fsync,
// unless a test puts a call of its own that watches them. Gives the one
// before. (Windows' writer flushes its handles itself.)
using SyncCall = int (*)(int fd);
SyncCall replaceSyncCall(SyncCall call);

}  // namespace text
