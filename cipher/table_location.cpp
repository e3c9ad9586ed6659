#include "cipher/table_location.h"

#include "cipher/cipher_table.h"
#include "cipher/internal/kept_tables.h"
#include "platform/text/files.h"
#include "platform/text/user_folders.h"

#include <ctime>
#include <system_error>

namespace cipher {

TableLocation::TableLocation(std::filesystem::path file)
    : shipped_(file), own_(std::move(file)), perUser_(false)
{
}

TableLocation::TableLocation(std::filesystem::path shipped, std::filesystem::path own)
    : shipped_(std::move(shipped)), own_(std::move(own)), perUser_(true)
{
}

std::filesystem::path TableLocation::readPath() const
{
    if (!perUser_) return own_;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(own_, error);
    // Only a file known to be missing lets the starter table stand in; when the
    // user's own cannot even be looked at, or something else stands in its
    // place, reading it reports why.
    return status.type() == std::filesystem::file_type::not_found ? shipped_ : own_;
}

std::filesystem::path TableLocation::writePath() const
{
    if (!perUser_) return own_;
    text::createPrivateFolders(own_.parent_path(), own_);
    return own_;
}

std::optional<std::filesystem::path> TableLocation::replace(std::string_view bytes) const
{
    return ReplaceKeepingOld(writePath(), bytes, std::time(nullptr), perUser_);
}

std::optional<std::filesystem::path> TableLocation::importFrom(const std::filesystem::path& file) const
{
    return replace(text::readFile(file));
}

void TableLocation::exportTo(const std::filesystem::path& file) const
{
    text::copyFileReplacing(readPath(), file);
}

std::vector<KeptTable> TableLocation::keptTables() const
{
    return ListKeptTables(own_);
}

TableLocation CurrentTableLocation()
{
    return TableLocationFor(TableFilePath().parent_path(), text::userDataFolder());
}

TableLocation TableLocationFor(const std::filesystem::path& programFolder,
                               const std::optional<std::filesystem::path>& userFolder)
{
    const auto shipped = programFolder / TableFileName;
    std::error_code error;
    const bool forAllUsers = std::filesystem::exists(programFolder / ForAllUsersMarkName, error);
    if (!forAllUsers && text::userMayWriteInto(programFolder)) return TableLocation(shipped);
    // With no home at all there is nowhere else to keep a table.
    if (!userFolder) return TableLocation(shipped);
    return TableLocation(shipped, *userFolder / TableFileName);
}

}  // namespace cipher
