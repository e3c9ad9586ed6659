#include "cipher/internal/kept_tables.h"

#include "platform/text/errors.h"
#include "platform/text/files.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace cipher {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "LORVE-";
constexpr std::string_view kExtension = ".dat";
// YYYY-MM-DD-HH-MM-SS
constexpr std::size_t kStampLength = 19;

std::string stampOf(std::time_t when)
{
    const std::tm* local = std::localtime(&when);
    char stamp[kStampLength + 1] = {};
    if (local == nullptr || std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", local) != kStampLength)
        return std::string(kStampLength, '0');
    return stamp;
}

// The order of a kept file's name: its stamp, then its number (1 for none);
// nothing for a name KeepTable does not make.
std::optional<std::pair<std::string, unsigned>> keptOrder(const std::string& name)
{
    std::string_view rest = name;
    if (!rest.starts_with(kPrefix) || !rest.ends_with(kExtension)) return std::nullopt;
    rest.remove_prefix(kPrefix.size());
    rest.remove_suffix(kExtension.size());
    if (rest.size() < kStampLength) return std::nullopt;
    const std::string stamp(rest.substr(0, kStampLength));
    for (std::size_t i = 0; i < kStampLength; ++i)
        if ((i == 4 || i == 7 || i == 10 || i == 13 || i == 16) ? stamp[i] != '-'
                                                                 : (stamp[i] < '0' || stamp[i] > '9'))
            return std::nullopt;
    rest.remove_prefix(kStampLength);
    if (rest.empty()) return std::pair{stamp, 1u};
    unsigned number = 0;
    if (rest.front() != '-' || rest.size() < 2) return std::nullopt;
    const auto [end, error] = std::from_chars(rest.data() + 1, rest.data() + rest.size(), number);
    if (error != std::errc() || end != rest.data() + rest.size() || number < 2) return std::nullopt;
    return std::pair{stamp, number};
}

struct KeptFile {
    std::pair<std::string, unsigned> order;
    fs::path path;
};

// The files KeepTable made in the folder, oldest first.
std::vector<KeptFile> keptFilesIn(const fs::path& folder)
{
    std::vector<KeptFile> kept;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::error_code notFile;
        if (!entry.is_regular_file(notFile)) continue;
        if (auto order = keptOrder(entry.path().filename().string()))
            kept.push_back({std::move(*order), entry.path()});
    }
    std::sort(kept.begin(), kept.end(),
              [](const KeptFile& a, const KeptFile& b) { return a.order < b.order; });
    return kept;
}

bool alreadyKept(const std::vector<KeptFile>& kept, const std::string& bytes)
{
    return std::any_of(kept.begin(), kept.end(), [&](const KeptFile& file) {
        std::error_code error;
        if (fs::file_size(file.path, error) != bytes.size() || error) return false;
        try {
            return text::readFile(file.path) == bytes;
        } catch (const text::Error&) {
            return false;
        }
    });
}

// Makes the folder unless it is there; true when it was made.
bool makeFolder(const fs::path& folder, const fs::path& table, bool privateFolder)
{
    std::error_code error;
    if (fs::is_directory(folder, error)) return false;
    // With the table folder's permissions, as a folder beside it would get.
    fs::create_directory(folder, table.parent_path().empty() ? fs::path(".") : table.parent_path(), error);
    if (!error && privateFolder) fs::permissions(folder, fs::perms::owner_all, error);
    if (error && !fs::is_directory(folder)) throw text::cannotCreateFile(folder, error.value());
    return !error;
}

}  // namespace

fs::path KeptTablesFolder(const fs::path& table)
{
    return (table.has_parent_path() ? table.parent_path() : fs::path(".")) / KeptTablesFolderName;
}

std::optional<fs::path> KeepTable(const fs::path& table, std::string_view replacement,
                                  std::time_t when, bool privateFolder)
{
    std::error_code error;
    if (!fs::is_regular_file(table, error)) return std::nullopt;
    const std::string bytes = text::readFile(table);
    if (bytes == replacement) return std::nullopt;

    const fs::path folder = KeptTablesFolder(table);
    const bool madeFolder = makeFolder(folder, table, privateFolder);
    if (alreadyKept(keptFilesIn(folder), bytes)) return std::nullopt;

    const std::string stamp = std::string(kPrefix) + stampOf(when);
    fs::path copy;
    bool created = false;
    try {
        for (unsigned number = 1;; ++number) {
            copy = folder / (stamp + (number == 1 ? "" : "-" + std::to_string(number)) +
                             std::string(kExtension));
            // Made empty and private first, so the copy of the key is never
            // open to others.
            if ((created = text::createNewFile(copy))) break;
        }
        text::writeFileReplacing(copy, bytes);
    } catch (...) {
        // Nothing half kept stays behind.
        if (created) fs::remove(copy, error);
        if (madeFolder) fs::remove(folder, error);
        throw;
    }
    return copy;
}

std::vector<KeptTable> ListKeptTables(const fs::path& table)
{
    std::vector<KeptFile> files = keptFilesIn(KeptTablesFolder(table));
    std::vector<KeptTable> kept;
    kept.reserve(files.size());
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        // YYYY-MM-DD-HH-MM-SS as YYYY-MM-DD HH:MM:SS.
        std::string when = file->order.first;
        when[10] = ' ';
        when[13] = when[16] = ':';
        kept.push_back({std::move(file->path), std::move(when)});
    }
    return kept;
}

void TakeBackKeptCopy(const fs::path& table, const fs::path& copy)
{
    try {
        // A write that failed half way may have left the table spoilt: then
        // the copy is what is left of it.
        if (text::readFile(table) != text::readFile(copy)) return;
    } catch (const text::Error&) {
        return;
    }
    std::error_code ignored;
    fs::remove(copy, ignored);
    fs::remove(copy.parent_path(), ignored);
}

void ForgetOldestKeptTables(const fs::path& table)
{
    const std::vector<KeptFile> kept = keptFilesIn(KeptTablesFolder(table));
    if (kept.size() <= KeptTablesLimit) return;
    for (std::size_t i = 0; i < kept.size() - KeptTablesLimit; ++i) {
        std::error_code ignored;
        fs::remove(kept[i].path, ignored);
    }
}

}  // namespace cipher
