#pragma once
// What the tests of every folder, the fuzz targets and the benchmarks share:
// the whole bytes of a file read and written, a fresh temporary folder
// removed with everything in it, and the message of an error.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/errors.h"

namespace test_support {

// Every byte of the file; throws when it cannot be opened or read.
inline std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

// Makes the bytes the whole content of the file; throws when it cannot.
inline void writeBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// The lines of a text in which every line ends with CR LF, or nothing when
// the last line lacks that end or a CR or LF stands alone.
inline std::optional<std::vector<std::string>> crLfLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const auto end = bytes.find("\r\n");
        if (end == std::string_view::npos) return std::nullopt;
        const auto line = bytes.substr(0, end);
        if (line.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
        lines.emplace_back(line);
        bytes.remove_prefix(end + 2);
    }
    return lines;
}

// A name the tests write in UTF-8 as a path: the same bytes on Linux, the
// same letters on Windows.
inline std::filesystem::path utf8Path(std::string_view name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

class TempFolder {
public:
    // The folder is made under the system's temporary folder (TMPDIR).
    explicit TempFolder(std::string_view prefix = "taynovyaz-test")
    {
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        // A name nobody holds yet, made by this test alone, as mkdtemp does.
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = std::string(prefix) + "-";
            for (int i = 0; i < 8; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
            std::error_code error;
            if (std::filesystem::create_directory(base / name, error)) {
                std::filesystem::permissions(base / name, std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::replace, error);
                path_ = base / name;
                return;
            }
        }
        throw std::runtime_error("cannot make a folder in " + base.string());
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / utf8Path(name); }

    std::filesystem::path write(std::string_view name, std::string_view bytes) const
    {
        const auto file = path_ / utf8Path(name);
        writeBytes(file, bytes);
        return file;
    }

    std::string read(std::string_view name) const { return readBytes(path_ / utf8Path(name)); }

    // The names in the folder, sorted.
    std::string listing() const
    {
        std::string names;
        std::vector<std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            const std::u8string name = entry.path().filename().u8string();
            entries.emplace_back(name.begin(), name.end());
        }
        std::sort(entries.begin(), entries.end());
        for (const auto& name : entries) names += (names.empty() ? "" : " ") + name;
        return names;
    }

private:
    std::filesystem::path path_;
};

// The message of the text::Error that the action throws, or "(no error)".
inline std::string errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const text::Error& error) {
        return error.what();
    }
    return "(no error)";
}

}  // namespace test_support
