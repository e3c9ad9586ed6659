#pragma once
// What a round trip through Encrypt and Decrypt gives back for a text whose
// characters the table all holds: its words, joined by single spaces, where
// any run of spaces and line ends was.

#include <string>
#include <string_view>

namespace test_support {

inline std::string singleSpaced(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool gap = false;
    for (const char c : text) {
        if (c == ' ' || c == '\r' || c == '\n') {
            gap = true;
            continue;
        }
        if (gap && !out.empty()) out += ' ';
        gap = false;
        out += c;
    }
    return out;
}

}  // namespace test_support
