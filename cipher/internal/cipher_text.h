#pragma once
// The rules that encryption and decryption share: which bytes of a memo text
// are blank, the separators, and how a number is written in packing symbols.

#include "platform/text/cp1251.h"
#include "platform/text/strings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cipher {

// Ends a packed number; ends a word in its place.
inline constexpr char kNumberSeparator = ',';
inline constexpr char kWordSeparator = ';';

inline bool isSeparator(char c) { return c == kNumberSeparator || c == kWordSeparator; }

// A blank of a memo text; a zero byte (text::kUnmappable) stands for a
// character the user typed, and is none.
inline bool isBlankInMemo(char c) { return c != text::kUnmappable && text::isBlank(c); }

// The memo text without its blanks at both ends. A zero byte stands for a
// character that Windows-1251 cannot hold (text::kUnmappable): the user typed
// it, so it is no blank here but a character like any other.
std::string_view trimMemo(std::string_view memoText);

// The longest run of equal digits one symbol stands for.
inline constexpr std::size_t kMaxRun = 15;
// The most binary digits a packed number may have.
inline constexpr std::size_t kMaxBinaryDigits = 31;

// One packing symbol per run of equal digits, ones first: symbol p of 1 to 15
// for p zeros, 16 to 30 for p - 15 ones. Nothing when a run is longer than
// 15, a run after the first is empty, or binary holds anything but "0" and
// "1". symbols must hold 30 characters at least.
std::optional<std::string> packRuns(std::string_view binary, std::string_view symbols);

// The digits one byte stands for: count of them, all ones (bits has count
// ones) or all zeros.
struct SymbolDigits {
    std::uint32_t bits = 0;
    std::uint8_t count = 0;
};

// The digits of every byte value, for the first 30 characters of symbols: a
// symbol met twice stands for its first position, and a byte that is no
// symbol for no digits.
using DigitsOfBytes = std::array<SymbolDigits, 256>;
DigitsOfBytes digitsOfSymbols(std::string_view symbols);

// The value of count binary digits, the last count bits of bits; more than
// kMaxBinaryDigits throw invalidInteger("2147483648").
std::int32_t valueOfDigits(std::uint64_t bits, std::size_t count);

}  // namespace cipher
