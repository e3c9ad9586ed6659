#pragma once
// A file name from a dialog as the file functions take it.

#include <QString>

#include <filesystem>
#include <vector>

namespace ui {

// In the file system's encoding on Linux (names that are no valid text
// come back as they were), in UTF-16 on Windows.
std::filesystem::path localPath(const QString& fileName);
// The other way round, for a dialog or a box.
QString qtFileName(const std::filesystem::path& path);

// The files named on the command line once Qt has taken its own options out
// of argv, as full paths; "--" before them ends options. On Linux they are
// the arguments' bytes, whatever the locale; on Windows they come from the
// UTF-16 command line.
std::vector<std::filesystem::path> commandLineFiles(int argc, char** argv);

}  // namespace ui
