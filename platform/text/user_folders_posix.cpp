/*
 * Finds the running executable and the user's data folder, and creates folders for this user
 * alone. userDataFolder reads the environment and passes the values to dataFolderFor, which tries
 * XDG_DATA_HOME, then HOME, then the passwd entry. createPrivateFolders turns the errno returned
 * by createFolders into an exception naming the reported path.
 */
#include "platform/text/user_folders.h"
#include "platform/text/user_folders_posix.h"

#include "platform/text/errors.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace text {
namespace {

std::optional<std::filesystem::path> absolutePath(const std::optional<std::string>& value)
{
    // A relative value counts as unset, so the result does not depend on the working directory.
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

// Returns 0, or the errno of the step that failed.
int createFolders(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> missing;
    // Climbs to the nearest existing folder, noting the missing ones deepest first. With only /a
    // present, /a/b/c gives /a/b/c, /a/b, and the second loop creates them in reverse, parents
    // first.
    for (auto step = folder; !step.empty(); step = step.parent_path()) {
        struct stat info {};
        if (::stat(step.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) return ENOTDIR;
            break;
        }
        if (errno != ENOENT) return errno;
        missing.push_back(step);
        // The root is its own parent, so without this the climb would not end there.
        if (step == step.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) == 0) continue;
        // Saved before the stat below can overwrite errno.
        const int error = errno;
        struct stat info {};
        // Another process may have made it in the meantime.
        if (error == EEXIST && ::stat(it->c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
        return error;
    }
    return 0;
}

}  // namespace

std::filesystem::path runningProgram()
{
    return std::filesystem::read_symlink("/proc/self/exe");
}

bool userMayWriteInto(const std::filesystem::path& folder)
{
    return ::access(folder.c_str(), W_OK) == 0;
}

void createPrivateFolders(const std::filesystem::path& folder, const std::filesystem::path& reported)
{
    if (const int error = createFolders(folder); error != 0) throw cannotCreateFile(reported, error);
}

std::optional<std::filesystem::path> dataFolderFor(const std::optional<std::string>& xdgDataHome,
                                                   const std::optional<std::string>& home)
{
    if (auto dataHome = absolutePath(xdgDataHome)) return *dataHome / "taynovyaz";
    auto homeFolder = absolutePath(home);
    if (!homeFolder) homeFolder = passwdHome();
    // Reached when neither variable holds an absolute path and the passwd entry gives none either.
    if (!homeFolder) return std::nullopt;
    return *homeFolder / ".local" / "share" / "taynovyaz";
}

std::optional<std::filesystem::path> userDataFolder()
{
    return dataFolderFor(environment("XDG_DATA_HOME"), environment("HOME"));
}

void markProgramRunning() {}

}  // namespace text
