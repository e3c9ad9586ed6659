#pragma once
// What files.cpp shares with the platform's own half of the file
// facilities (files_posix.cpp, files_windows.cpp).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace text::files {

// Temporary files start so; the name does not grow with the target's. A
// new content's file is the prefix and kRandomLetters letters, and nothing
// else is.
inline constexpr std::string_view kTemporaryPrefix = ".taynovyaz-";
inline constexpr std::size_t kRandomLetters = 6;

// The prefix and kRandomLetters letters and digits drawn from the system's
// random source.
std::string randomTemporaryName(std::string_view prefix);

// The folder a file's path names it in: "." for a bare name.
std::filesystem::path folderOf(const std::filesystem::path& file);

// Each platform's own:

// The file's bytes, at most `enough`, to just before its first zero byte
// when endAtZero; throws as readFile does.
std::string readBytes(const std::filesystem::path& path, bool endAtZero, std::size_t enough);

// What the user types into the console behind fd, where fd is one; nothing
// for any other file.
std::optional<std::string> readConsole(int fd, std::size_t ceiling);

}  // namespace text::files
