#include "platform/text/files.h"

#include "platform/text/errors.h"
#include "platform/text/internal/file_reading.h"
#include "platform/text/internal/files_platform.h"
#include "platform/text/internal/system_random.h"

#include <stdexcept>

namespace text {

namespace files {

std::string randomTemporaryName(std::string_view prefix)
{
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[kRandomLetters] = {};
    fillFromSystemRandom(random, sizeof random);
    std::string name(prefix);
    for (const unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    return name;
}

std::filesystem::path folderOf(const std::filesystem::path& file)
{
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

}  // namespace files

std::string readFile(const std::filesystem::path& path, std::size_t enough)
{
    return files::readBytes(path, false, enough);
}

std::string readText(const std::filesystem::path& path, std::size_t enough)
{
    return files::readBytes(path, true, enough);
}

std::string readTextFrom(int fd, std::size_t ceiling)
{
    if (std::optional<std::string> typed = files::readConsole(fd, ceiling)) return std::move(*typed);
    std::string bytes;
    if (const int error = readInto(fd, bytes, true, std::numeric_limits<std::size_t>::max(), ceiling))
        throw std::runtime_error(systemReason(error));
    return bytes;
}

void copyFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target)
{
    // The source is read completely before the target is touched, so an unreadable source leaves
    // the target as it was.
    writeFileReplacing(target, readFile(source));
}

}  // namespace text
