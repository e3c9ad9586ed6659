#pragma once
// The tables that writes replace, kept beside the current table in
// LORVE.old/, so that a replaced key can always be got back.

#include "cipher/table_location.h"

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cipher {

inline constexpr std::string_view KeptTablesFolderName = "LORVE.old";
// The newest this many are kept; older ones go as new ones come.
inline constexpr std::size_t KeptTablesLimit = 100;

// The folder of the tables kept for the table file `table`.
std::filesystem::path KeptTablesFolder(const std::filesystem::path& table);

// Copies the file `table` byte for byte into its LORVE.old/ as
// LORVE-YYYY-MM-DD-HH-MM-SS.dat of the local time `when` ("-2", "-3", ...
// before ".dat" where that name is taken), unless a kept file holds the
// same bytes or the replacement is those bytes. The folder is made with the permissions of the table's own,
// or for the user alone where `privateFolder`; the copy only its owner may
// read. Gives the copy made, or nothing when there is no regular file to
// keep or it is kept already. Throws the error of the read or the write
// that failed: then nothing may replace the table.
std::optional<std::filesystem::path> KeepTable(const std::filesystem::path& table,
                                               std::string_view replacement, std::time_t when,
                                               bool privateFolder);

// The tables KeepTable kept for the table file `table`, newest first; other
// files in the folder are passed over, and a folder that is missing or
// cannot be read holds none.
std::vector<KeptTable> ListKeptTables(const std::filesystem::path& table);

// Takes back the copy KeepTable made when the write that was to replace the
// table failed and left it as it was: the copy, and its folder if that is
// left empty.
void TakeBackKeptCopy(const std::filesystem::path& table, const std::filesystem::path& copy);

// Removes the oldest of the files KeepTable made in the folder of `table`
// beyond KeptTablesLimit; other files stay.
void ForgetOldestKeptTables(const std::filesystem::path& table);

}  // namespace cipher
