#pragma once
// A file name from a dialog as the file functions take it.

#include <QString>

#include <filesystem>

namespace ui {

// In the file system's encoding on Linux (names that are no valid text
// come back as they were), in UTF-16 on Windows.
std::filesystem::path localPath(const QString& fileName);

}  // namespace ui
