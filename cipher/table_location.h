#pragma once
// Which LORVE.dat is the current table. Beside the program when the user may
// write there; otherwise a per-user copy takes the writes, and reads see it
// once it exists, the table shipped beside the program until then.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cipher {

// A table that a write replaced, kept in LORVE.old/ beside the table.
struct KeptTable {
    std::filesystem::path path;
    // The local time it was kept, "2026-12-25 04:30:12".
    std::string keptAt;
};

// Which LORVE.dat is the current table: the file read and the file a write replaces.
class TableLocation {
public:
    // One file for both reading and writing (a writable program folder, a test's folder, --table FILE).
    explicit TableLocation(std::filesystem::path file);
    // Writes go to `own`; reads see `own` once it exists, `shipped` until then.
    TableLocation(std::filesystem::path shipped, std::filesystem::path own);
    // The file to read now: `own` if it exists (as a file or a link), else `shipped`.
    std::filesystem::path readPath() const;
    // The file a write replaces; creates its missing parent folders (mode 0700) first,
    // throwing the program's usual cannotCreateFile error when that fails. A one-file
    // location makes no folders: its file is written where it is, as it always was.
    std::filesystem::path writePath() const;
    // Makes the bytes the current table at writePath(), keeping the table they
    // replace in LORVE.old/ beside it first, under the one lock of the table
    // (ReplaceKeepingOld; private in a per-user location). Gives the kept
    // copy, if one was made. When the old table cannot be kept, throws that
    // error and replaces nothing.
    std::optional<std::filesystem::path> replace(std::string_view bytes) const;
    // The main window's import: the file's bytes, read whole, replace the
    // current table as replace() does. Gives the kept copy, if one was made.
    std::optional<std::filesystem::path> importFrom(const std::filesystem::path& file) const;
    // The main window's export: the table readPath() names, copied over the
    // file byte for byte.
    void exportTo(const std::filesystem::path& file) const;
    // The tables replace() kept, newest first (ListKeptTables); makes no folder.
    std::vector<KeptTable> keptTables() const;

private:
    std::filesystem::path shipped_;
    std::filesystem::path own_;
    bool perUser_;
};

// The file an install for all users puts beside the program: then the shipped
// table is the install's, and every user, root too, writes one of their own.
inline constexpr std::string_view ForAllUsersMarkName = "for-all-users";

// The rule for the running program: TableFilePath() for both when the
// executable's folder is writable by the user and not marked for all users;
// otherwise the shipped table and LORVE.dat in text::userDataFolder()
// ($XDG_DATA_HOME/taynovyaz, by default ~/.local/share/taynovyaz; on Windows
// %APPDATA%\Тайновязь).
TableLocation CurrentTableLocation();

// The same rule with its inputs given: the program's folder and the user's
// data folder (nothing when the user has none).
TableLocation TableLocationFor(const std::filesystem::path& programFolder,
                               const std::optional<std::filesystem::path>& userFolder);

}  // namespace cipher
