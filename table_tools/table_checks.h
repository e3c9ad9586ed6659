#pragma once
// The table the editor composes from its controls, and the tests it must
// pass before it is written. No window is involved, so the tests can be run
// on any texts.

#include "cipher/messages.h"

#include <optional>
#include <string>
#include <string_view>

namespace tables {

// The sets the check boxes add to a table, as Windows-1251 bytes.
// The Latin alphabet without Q, X, q and x, capitals first.
inline constexpr std::string_view EnglishLetters = "ABCDEFGHIJKLMNOPRSTUVWYZabcdefghijklmnoprstuvwyz";
// А to Я with Ё after Е, then а to я with ё after е.
inline constexpr std::string_view RussianLetters =
    "\xC0\xC1\xC2\xC3\xC4\xC5\xA8\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"
    "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xDF"
    "\xE0\xE1\xE2\xE3\xE4\xE5\xB8\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF"
    "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF";
inline constexpr std::string_view DecimalDigits = "0123456789";

// The text with every space removed; tabs and line breaks stay.
std::string RemoveSpaces(std::string_view text);

// A memo's text as one line of the table file: without spaces, and without
// CR and LF, which would break the file's five lines.
std::string TableLine(std::string_view memoText);

struct ComposedTable {
    std::string characters;
    std::string numbersLine;
    std::string packingSymbols;
};

struct SetChoice {
    bool english = false;
    bool russian = false;
    bool digits = false;
};

// Deletes the first unbroken run of each set from the characters, English
// letters first, then Russian, then digits, as the editor does on loading a
// table; the sets found are the boxes it ticks.
SetChoice takeSets(std::string& characters);

// The characters of the ticked sets, then those typed; the numbers line and
// the packing symbols, each a line of the file. The memo texts come trimmed.
ComposedTable composeTable(SetChoice sets, std::string_view characters,
                           std::string_view numbers, std::string_view packingSymbols);

// The error box of the first test the table fails, in the editor's order,
// or nothing.
std::optional<cipher::Message> checkTable(const ComposedTable& table);

}  // namespace tables
