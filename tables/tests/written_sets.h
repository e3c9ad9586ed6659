#pragma once
// The three letter sets written out byte for byte, apart from the program's
// own constants, so that a wrong constant shows in every test that uses them.

#include <string>

namespace tables_test {

inline const std::string kEnglish = "ABCDEFGHIJKLMNOPRSTUVWYZabcdefghijklmnoprstuvwyz";
// Windows-1251: А..Е, Ё, Ж..е, ё, ж..я.
inline const std::string kRussian = [] {
    std::string s;
    for (int c = 0xC0; c <= 0xC5; ++c) s += static_cast<char>(c);
    s += '\xA8';  // Ё
    for (int c = 0xC6; c <= 0xE5; ++c) s += static_cast<char>(c);
    s += '\xB8';  // ё
    for (int c = 0xE6; c <= 0xFF; ++c) s += static_cast<char>(c);
    return s;
}();
inline const std::string kDigits = "0123456789";

}  // namespace tables_test
