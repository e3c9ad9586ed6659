#pragma once
// The tables that writes replace, kept beside the current table in
// LORVE.old/, so that a replaced key can always be got back.

#include "cipher/table_location.h"

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace cipher {

inline constexpr std::string_view KeptTablesFolderName = "LORVE.old";
// The last this many kept stay; older ones go as new ones come.
inline constexpr std::size_t KeptTablesLimit = 100;

// The folder of the tables kept for the table file `table`.
std::filesystem::path KeptTablesFolder(const std::filesystem::path& table);

// The tables kept for the table file `table`, the last kept first; other
// files in the folder are passed over, and a folder that is missing or
// cannot be read holds none.
std::vector<KeptTable> ListKeptTables(const std::filesystem::path& table);

// Makes the bytes the table file `table`, keeping the table they replace
// first, byte for byte, in its LORVE.old/ as LORVE-YYYY-MM-DD-HH-MM-SS.dat of
// the local time `when` ("-2", "-3", ... before ".dat" after the first of
// that second), and the last KeptTablesLimit kept after. Keeping and
// replacing happen under one lock on the table, which every other writer
// waits for. The copy gets its name once it is whole, takes the table's
// group and mode, and is the newest kept one even where an older copy holds
// the same bytes (that one goes). The folder is made for the user alone
// where `privateFolder`, else as the table's folder shares its files. Gives
// the copy made: none when there is no regular file to keep, or the bytes
// are the table already. When the old table cannot be kept, throws that
// error (naming the copy) and replaces nothing.
std::optional<std::filesystem::path> ReplaceKeepingOld(const std::filesystem::path& table,
                                                       std::string_view bytes, std::time_t when,
                                                       bool privateFolder);

}  // namespace cipher
