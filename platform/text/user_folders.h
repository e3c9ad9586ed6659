#pragma once
// Where the program runs from and where it keeps a user's own files, as the
// platform has them.

#include <filesystem>
#include <optional>

namespace text {

// The running executable.
std::filesystem::path runningProgram();

// Marks this process, until it ends, as a running Тайновязь, so that the
// Windows installer and uninstaller change nothing while one runs (the
// named mutex "Taynovyaz", in the session's and the global namespace). On
// Linux the package manager replaces files under a running program safely,
// and there is nothing to mark.
void markProgramRunning();

// Whether this user may create and replace files in the folder.
bool userMayWriteInto(const std::filesystem::path& folder);

// Creates each missing folder on the way to `folder`, open to this user
// alone. Throws cannotCreateFile naming `reported` when a step fails.
void createPrivateFolders(const std::filesystem::path& folder,
                          const std::filesystem::path& reported);

// The program's folder among the user's own files: on Linux
// $XDG_DATA_HOME/taynovyaz (by default ~/.local/share/taynovyaz), on Windows
// %APPDATA%\Тайновязь. Nothing when the user has no such place.
std::optional<std::filesystem::path> userDataFolder();

}  // namespace text
