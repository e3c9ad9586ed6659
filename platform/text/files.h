#pragma once
// Reading and replacing whole files. A file is only ever replaced by a
// complete new one: the bytes go to a temporary file in the same folder,
// which is renamed over the target once written, so a failure leaves the
// old file exactly as it was and no temporary file behind.

#include <filesystem>
#include <string>
#include <string_view>

namespace text {

// The file's bytes; throws cannotOpenFile.
std::string readFile(const std::filesystem::path& path);

// Replaces (or creates) the file; throws cannotCreateFile when it cannot be
// created or put in place, streamWriteError when writing fails.
void writeFileReplacing(const std::filesystem::path& path, std::string_view bytes);

// Writes all the bytes to an open file descriptor, going on after a signal
// interrupts it; false when a write fails (errno tells why).
bool writeAll(int fd, std::string_view bytes);

// Copies source over target byte for byte, on the same terms.
void copyFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace text
