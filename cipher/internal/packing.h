#pragma once
// The steps of the two commands one digit at a time, for their tests; the
// commands themselves run the table's encoder and decoder.

#include <cstdint>
#include <string>
#include <string_view>

namespace cipher {

// Binary digits of a number of 0 or more, most significant first; a negative
// number throws std::invalid_argument.
std::string IntToBinary(std::int32_t number);
// One packing symbol per run of equal digits, expecting a one first. Throws
// std::invalid_argument unless symbols holds 30 characters at least and binary
// is made of runs of "0" and "1" of at most 15 digits.
std::string PackBinary(std::string_view binary, std::string_view symbols);
// The digits the characters of text stand for; other characters add none.
std::string UnpackSymbols(std::string_view text, std::string_view symbols);
// The value of up to 31 binary digits; more throw invalidInteger("2147483648").
std::int32_t BinaryToInt(std::string_view binary);

}  // namespace cipher
