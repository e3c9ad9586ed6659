#include "cipher/table_location.h"

#include "cipher/cipher_table.h"
#include "cipher/kept_tables.h"
#include "platform/text/files.h"
#include "platform/text/errors.h"

#include <cerrno>
#include <ctime>
#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cipher {
namespace {

// Creates each missing folder on the way to `folder`, readable by the user alone.
// Returns 0, or the errno of the step that failed.
int createFolders(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> missing;
    for (auto step = folder; !step.empty(); step = step.parent_path()) {
        struct stat info {};
        if (::stat(step.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) return ENOTDIR;
            break;
        }
        if (errno != ENOENT) return errno;
        missing.push_back(step);
        if (step == step.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) == 0) continue;
        const int error = errno;
        struct stat info {};
        // Another process may have made it in the meantime.
        if (error == EEXIST && ::stat(it->c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
        return error;
    }
    return 0;
}

std::optional<std::filesystem::path> absolutePath(const std::optional<std::string>& value)
{
    if (!value || value->empty() || value->front() != '/') return std::nullopt;
    return std::filesystem::path(*value);
}

std::optional<std::filesystem::path> passwdHome()
{
    const passwd* entry = ::getpwuid(::getuid());
    if (entry == nullptr || entry->pw_dir == nullptr) return std::nullopt;
    return absolutePath(std::string(entry->pw_dir));
}

std::optional<std::string> environment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

}  // namespace

TableLocation::TableLocation(std::filesystem::path file)
    : shipped_(file), own_(std::move(file)), perUser_(false)
{
}

TableLocation::TableLocation(std::filesystem::path shipped, std::filesystem::path own)
    : shipped_(std::move(shipped)), own_(std::move(own)), perUser_(true)
{
}

std::filesystem::path TableLocation::readPath() const
{
    if (!perUser_) return own_;
    struct stat info {};
    if (::lstat(own_.c_str(), &info) == 0) return own_;
    // Only a file known to be missing lets the starter table stand in; when the
    // user's own cannot even be looked at, or something else stands in its
    // place, reading it reports why.
    return errno == ENOENT || errno == ENOTDIR ? shipped_ : own_;
}

std::filesystem::path TableLocation::writePath() const
{
    if (!perUser_) return own_;
    if (const int error = createFolders(own_.parent_path()); error != 0)
        throw text::cannotCreateFile(own_, error);
    return own_;
}

std::optional<std::filesystem::path> TableLocation::replace(std::string_view bytes) const
{
    const std::filesystem::path target = writePath();
    const auto kept = KeepTable(target, bytes, std::time(nullptr), perUser_);
    try {
        text::writeFileReplacing(target, bytes);
    } catch (...) {
        if (kept) TakeBackKeptCopy(target, *kept);
        throw;
    }
    ForgetOldestKeptTables(target);
    return kept;
}

TableLocation CurrentTableLocation()
{
    return TableLocationFor(TableFilePath().parent_path(), environment("XDG_DATA_HOME"),
                            environment("HOME"));
}

TableLocation TableLocationFor(const std::filesystem::path& programFolder,
                               const std::optional<std::string>& xdgDataHome,
                               const std::optional<std::string>& home)
{
    const auto shipped = programFolder / TableFileName;
    std::error_code error;
    const bool forAllUsers = std::filesystem::exists(programFolder / ForAllUsersMarkName, error);
    if (!forAllUsers && ::access(programFolder.c_str(), W_OK) == 0) return TableLocation(shipped);

    auto dataHome = absolutePath(xdgDataHome);
    if (!dataHome) {
        auto homeFolder = absolutePath(home);
        if (!homeFolder) homeFolder = passwdHome();
        // With no home at all there is nowhere else to keep a table.
        if (!homeFolder) return TableLocation(shipped);
        dataHome = *homeFolder / ".local" / "share";
    }
    return TableLocation(shipped, *dataHome / "taynovyaz" / TableFileName);
}

}  // namespace cipher
