#pragma once
// The cipher table and its file LORVE.dat beside the program.

#include "platform/text/line_list.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cipher {

inline constexpr int PackingSymbolCount = 30;
// Stands for a break (a space or a line end) in the number stream.
inline constexpr int BreakNumber = 9999;
inline constexpr std::string_view TableFileName = "LORVE.dat";

// All texts are Windows-1251 bytes.
struct CipherTable {
    std::string Characters;
    std::vector<std::string> Numbers;
    std::string PackingSymbols;
};

struct TableLoadFailed {};

// LORVE.dat in the folder of the running executable.
std::filesystem::path TableFilePath();

// The table in the file; TableLoadFailed when it cannot be opened or read.
// A file of fewer than five lines throws listIndexError as TakeTableLines
// does. Tests nothing else.
std::variant<CipherTable, TableLoadFailed> ReadCipherTable(const std::filesystem::path& path);

// The table in a file's lines, as ReadCipherTable takes it from the file;
// throws listIndexError as TakeTableLines does.
CipherTable CipherTableOfLines(const text::LineList& lines);

// Hands a table file's lines to their takers in the order its readers ask
// for them: the characters (line 1), the packing symbols (line 5), the
// numbers line (line 3). A file too short for one throws listIndexError for
// it once the lines before it are taken.
template <typename TakeCharacters, typename TakePackingSymbols, typename TakeNumbersLine>
void TakeTableLines(const text::LineList& lines, TakeCharacters&& characters,
                    TakePackingSymbols&& packingSymbols, TakeNumbersLine&& numbersLine)
{
    characters(lines.get(0));
    packingSymbols(lines.get(4));
    numbersLine(lines.get(2));
}

// The parts before each backquote; what follows the last one is dropped.
std::vector<std::string> SplitNumbers(std::string_view numbersLine);

// The bytes of a table file: five lines (characters, empty, numbers line,
// empty, packing symbols), each followed by CR LF.
std::string CipherTableFile(std::string_view characters, std::string_view numbersLine,
                            std::string_view packingSymbols);

// A table file's short fingerprint, "1A2B-3C4D": the first 8 hex digits of
// the SHA-256 of its bytes, for two people to tell by voice that they hold
// the same key.
std::string TableFingerprint(std::string_view fileBytes);

// Writes the table file, replacing the file only when complete.
void WriteCipherTable(const std::filesystem::path& path, std::string_view characters,
                      std::string_view numbersLine, std::string_view packingSymbols);

}  // namespace cipher
