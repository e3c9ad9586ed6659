#pragma once
// A count with its Russian words, as in "1 шифруемый символ", "2 шифруемых
// символа", "5 шифруемых символов".

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

inline std::string countOf(std::size_t count, std::string_view one, std::string_view few,
                           std::string_view many)
{
    const std::size_t last = count % 10;
    const std::size_t lastTwo = count % 100;
    std::string_view words = many;
    if (last == 1 && lastTwo != 11) words = one;
    else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) words = few;
    return std::to_string(count) + " " + std::string(words);
}

}  // namespace cli
