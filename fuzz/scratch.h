#pragma once
// What the fuzz targets share: a file in a folder of their own, and a way
// to stop with the input's story when a result is wrong.

#include "platform/text/testing/temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// One file in a folder made once per process and removed at its end; each
// input overwrites it.
class ScratchFile {
public:
    explicit ScratchFile(std::string_view name) : path_(folder_ / name) {}

    const std::filesystem::path& path() const { return path_; }

    // No temporary file and no sync: the targets run this for every input.
    void write(std::string_view bytes) const { test_support::writeBytes(path_, bytes); }

    [[noreturn]] static void fail(std::string_view what, std::string_view detail)
    {
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(what.size()), what.data(),
                     static_cast<int>(detail.size()), detail.data());
        std::abort();
    }

private:
    test_support::TempFolder folder_{"taynovyaz-fuzz"};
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
