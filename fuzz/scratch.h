#pragma once
// What the fuzz targets share: a file in a folder of their own, and a way
// to stop with the input's story when a result is wrong.

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzz {

// One file in a folder made once per process and removed at its end; each
// input overwrites it.
class ScratchFile {
public:
    explicit ScratchFile(std::string_view name)
    {
        folder_ = std::filesystem::temp_directory_path() /
                  ("taynovyaz-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        path_ = folder_ / name;
    }
    ~ScratchFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // No temporary file and no sync: the targets run this for every input.
    void write(std::string_view bytes) const
    {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) fail("cannot open the scratch file", path_.string());
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd, bytes.data(), bytes.size());
            if (written <= 0) fail("cannot write the scratch file", path_.string());
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        ::close(fd);
    }

    [[noreturn]] static void fail(std::string_view what, std::string_view detail)
    {
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(what.size()), what.data(),
                     static_cast<int>(detail.size()), detail.data());
        std::abort();
    }

private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
};

// Bytes shown so that zero bytes, CR and LF are visible.
inline std::string visible(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32 && b < 127 && b != '\\') {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}

}  // namespace fuzz
