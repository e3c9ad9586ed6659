#include "cipher/internal/kept_tables.h"

#include "platform/text/errors.h"
#include "platform/text/files.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>

namespace cipher {
namespace {

namespace fs = std::filesystem;

// KeepTable builds names from these and keptOrder matches them; after a change, copies under the
// old names would no longer be compared, counted or removed.
constexpr std::string_view kPrefix = "LORVE-";
constexpr std::string_view kExtension = ".dat";
// YYYY-MM-DD-HH-MM-SS
constexpr std::size_t kStampLength = 19;

std::string stampOf(std::time_t when)
{
    const std::tm* local = std::localtime(&when);
    char stamp[kStampLength + 1] = {};
    // strftime returns the length without the closing null, or 0 if the text does not fit, as with
    // a five-digit year.
    if (local == nullptr || std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", local) != kStampLength)
        return std::string(kStampLength, '0');
    return stamp;
}

std::string keptName(const std::string& stamp, unsigned number)
{
    std::string name = std::string(kPrefix) + stamp;
    if (number > 1) name.append("-").append(std::to_string(number));
    return name.append(kExtension);
}

struct KeptName {
    std::string stamp;
    unsigned number;  // 1 for none
};

// The stamp and number of a kept file's name; nothing for a name the
// program does not make.
std::optional<KeptName> keptNameOf(const std::string& name)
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
    if (rest.empty()) return KeptName{stamp, 1};
    unsigned number = 0;
    if (rest.front() != '-' || rest.size() < 2) return std::nullopt;
    const auto [end, error] = std::from_chars(rest.data() + 1, rest.data() + rest.size(), number);
    if (error != std::errc() || end != rest.data() + rest.size() || number < 2) return std::nullopt;
    return KeptName{stamp, number};
}

struct KeptFile {
    KeptName name;
    fs::path path;
    fs::file_time_type kept;
    std::uintmax_t size;
};

// The files the program kept in the folder, oldest first: by the time they
// were written, which a clock put back or a second of many copies does not
// turn round, then by their names.
std::vector<KeptFile> keptFilesIn(const fs::path& folder)
{
    std::vector<KeptFile> kept;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::error_code notFile;
        if (!entry.is_regular_file(notFile)) continue;
        auto name = keptNameOf(entry.path().filename().string());
        if (!name) continue;
        const auto written = entry.last_write_time(notFile);
        const auto size = entry.file_size(notFile);
        if (!notFile) kept.push_back({std::move(*name), entry.path(), written, size});
    }
    std::sort(kept.begin(), kept.end(), [](const KeptFile& a, const KeptFile& b) {
        return std::tie(a.kept, a.name.stamp, a.name.number) < std::tie(b.kept, b.name.stamp, b.name.number);
    });
    return kept;
}

// The copies that hold these bytes.
std::vector<fs::path> copiesOf(const std::vector<KeptFile>& kept, const std::string& bytes)
{
    std::vector<fs::path> copies;
    for (const KeptFile& file : kept) {
        if (file.size != bytes.size()) continue;
        try {
            if (text::readFile(file.path) == bytes) copies.push_back(file.path);
        } catch (const text::Error&) {
        }
    }
    return copies;
}

// The number after the last one of the stamp, so that no name comes back
// while older ones go.
unsigned nextNumber(const std::vector<KeptFile>& kept, const std::string& stamp)
{
    unsigned last = 0;
    for (const KeptFile& file : kept)
        if (file.name.stamp == stamp) last = std::max(last, file.name.number);
    return last + 1;
}

void removeAll(const std::vector<fs::path>& files)
{
    for (const fs::path& file : files) {
        std::error_code ignored;
        fs::remove(file, ignored);
    }
}

// The copies, with those removed that hold nothing (an earlier version of
// the program made a copy empty before it wrote the table into it, and may
// have been killed meanwhile; no table is empty) and those that hold what a
// later copy holds (a writer killed between keeping a table again and
// removing its earlier copy leaves both).
std::vector<KeptFile> tidied(std::vector<KeptFile> kept)
{
    std::map<std::uintmax_t, int> sizes;
    for (const KeptFile& file : kept) ++sizes[file.size];
    std::set<std::string> later;
    std::vector<fs::path> gone;
    for (auto file = kept.rbegin(); file != kept.rend(); ++file) {
        if (file->size == 0) {
            gone.push_back(file->path);
            continue;
        }
        if (sizes[file->size] < 2) continue;
        try {
            if (!later.insert(text::readFile(file->path)).second) gone.push_back(file->path);
        } catch (const text::Error&) {
        }
    }
    removeAll(gone);
    std::erase_if(kept, [&](const KeptFile& file) {
        return std::find(gone.begin(), gone.end(), file.path) != gone.end();
    });
    return kept;
}

// Keeps the bytes of the table in the folder under the next free name.
fs::path keepCopy(const fs::path& folder, const std::vector<KeptFile>& kept, const std::string& bytes,
                  std::time_t when, const text::NewFileAccess& access)
{
    const std::string stamp = stampOf(when);
    for (unsigned number = nextNumber(kept, stamp);; ++number) {
        const fs::path copy = folder / keptName(stamp, number);
        if (text::writeNewFile(copy, bytes, access)) return copy;
    }
}

// Removes the copy again when the write that was to replace the table failed
// and left it as it was; a write that failed half way may have left the
// table spoilt, and then the copy is what is left of it.
void takeBack(const fs::path& table, const fs::path& copy)
{
    try {
        if (text::readFile(table) != text::readFile(copy)) return;
    } catch (const text::Error&) {
        return;
    }
    std::error_code ignored;
    fs::remove(copy, ignored);
    fs::remove(copy.parent_path(), ignored);
}

void forgetOldest(const fs::path& folder)
{
    const std::vector<KeptFile> kept = keptFilesIn(folder);
    if (kept.size() <= KeptTablesLimit) return;
    std::vector<fs::path> oldest;
    for (std::size_t i = 0; i < kept.size() - KeptTablesLimit; ++i) oldest.push_back(kept[i].path);
    removeAll(oldest);
}

fs::path folderOf(const fs::path& file)
{
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

}  // namespace

fs::path KeptTablesFolder(const fs::path& table)
{
    return folderOf(table) / KeptTablesFolderName;
}

std::vector<KeptTable> ListKeptTables(const fs::path& table)
{
    const std::vector<KeptFile> files = keptFilesIn(KeptTablesFolder(table));
    std::vector<KeptTable> kept;
    kept.reserve(files.size());
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        if (file->size == 0) continue;
        // YYYY-MM-DD-HH-MM-SS as YYYY-MM-DD HH:MM:SS.
        std::string when = file->name.stamp;
        when[10] = ' ';
        when[13] = when[16] = ':';
        kept.push_back({file->path, std::move(when)});
    }
    return kept;
}

std::optional<fs::path> ReplaceKeepingOld(const fs::path& table, std::string_view bytes,
                                          std::time_t when, bool privateFolder)
{
    const text::ReplacingLock lock(table);
    std::error_code error;
    std::optional<fs::path> copy;
    std::vector<fs::path> earlierCopies;
    const fs::path folder = KeptTablesFolder(table);
    if (fs::is_regular_file(table, error)) {
        const std::string old = text::readFile(table);
        if (old != bytes && !old.empty()) {
            const bool madeFolder = text::createFolderLike(folder, folderOf(table), privateFolder);
            try {
                if (!fs::is_directory(folder, error)) throw text::cannotCreateFile(folder, ENOTDIR);
                const std::vector<KeptFile> kept = tidied(keptFilesIn(folder));
                earlierCopies = copiesOf(kept, old);
                text::NewFileAccess access{0600, std::nullopt};
                if (!privateFolder) {
                    access = text::accessOf(table);
                    access.mode &= 0666;
                }
                copy = keepCopy(folder, kept, old, when, access);
            } catch (...) {
                // Nothing half kept stays behind.
                if (madeFolder) fs::remove(folder, error);
                throw;
            }
        }
    }
    try {
        text::writeFileReplacing(table, bytes);
    } catch (...) {
        if (copy) takeBack(table, *copy);
        throw;
    }
    // Only now: had the write failed, they would be all that is kept of it.
    removeAll(earlierCopies);
    if (copy) forgetOldest(folder);
    return copy;
}

}  // namespace cipher
