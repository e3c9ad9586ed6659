#pragma once
// Inputs for the benchmarks: Russian prose and a table for it, the same on
// every run so that figures from different days can be compared.

#include <cstdint>
#include <string>
#include <string_view>

namespace bench {

// Windows-1251 prose of exactly `bytes` bytes: sentences of common words
// with commas, full stops and now and then "!", "?", ":", ";" or " - ",
// lines of at most 72 characters ending in CR LF, an empty line between
// paragraphs.
std::string russianProse(std::size_t bytes, std::uint64_t seed = 1);

// The bytes of LORVE.dat as the generator writes it with "Русские буквы"
// ticked and the prose's punctuation typed in: 30 distinct letters of B..Z
// and b..z, a distinct number of 0..9998 for every character.
std::string russianTableFile(std::uint64_t seed = 1);

}  // namespace bench
