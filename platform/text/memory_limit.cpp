#include "platform/text/internal/memory_limit.h"

#include <algorithm>
#include <charconv>

namespace text {
namespace {

namespace fs = std::filesystem;

// Version 1 says "no limit" with the largest page-aligned number; anything
// this large is none.
constexpr std::uint64_t kNoLimitFrom = std::uint64_t{1} << 62;

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return parts;
        text.remove_prefix(end + 1);
    }
}

bool holds(std::string_view list, std::string_view item)
{
    const auto items = split(list, ',');
    return std::find(items.begin(), items.end(), item) != items.end();
}

// A mount point as mountinfo writes it, with "\040" for a space and the like.
std::string unescaped(std::string_view field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            int value = 0;
            const auto [end, error] = std::from_chars(field.data() + i + 1, field.data() + i + 4, value, 8);
            if (error == std::errc() && end == field.data() + i + 4) {
                out += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// The process's cgroups: the version 2 one, and version 1's memory one.
std::vector<std::pair<bool, std::string_view>> ownCgroups(std::string_view cgroups)
{
    std::vector<std::pair<bool, std::string_view>> own;
    for (const std::string_view line : split(cgroups, '\n')) {
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view id = line.substr(0, first);
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string_view path = line.substr(second + 1);
        if (id == "0" && controllers.empty()) own.emplace_back(true, path);
        else if (holds(controllers, "memory")) own.emplace_back(false, path);
    }
    return own;
}

}  // namespace

std::vector<fs::path> cgroupMemoryLimitFiles(std::string_view cgroups, std::string_view mountinfo)
{
    std::vector<fs::path> files;
    const auto own = ownCgroups(cgroups);
    for (const std::string_view line : split(mountinfo, '\n')) {
        const auto fields = split(line, ' ');
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 4) continue;
        const std::string_view root = fields[3];
        const std::string mountPoint = unescaped(fields[4]);
        const std::string_view type = dash[1];
        const bool version2 = type == "cgroup2";
        if (!version2 && !(type == "cgroup" && holds(dash[3], "memory"))) continue;
        for (const auto& [ownIsVersion2, path] : own) {
            if (ownIsVersion2 != version2) continue;
            // The mount shows the hierarchy from `root` down: a cgroup
            // outside it is not seen there.
            std::string_view below = path;
            if (root != "/") {
                if (!below.starts_with(root) || (below.size() > root.size() && below[root.size()] != '/'))
                    continue;
                below.remove_prefix(root.size());
            }
            std::vector<fs::path> folders{fs::path(mountPoint)};
            for (const std::string_view step : split(below, '/'))
                if (!step.empty()) folders.push_back(folders.back() / step);
            const char* file = version2 ? "memory.max" : "memory.limit_in_bytes";
            for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
                files.push_back(*folder / file);
        }
    }
    return files;
}

std::optional<std::uint64_t> cgroupMemoryLimit(
    std::string_view cgroups, std::string_view mountinfo,
    const std::function<std::optional<std::string>(const fs::path&)>& read)
{
    std::optional<std::uint64_t> smallest;
    for (const fs::path& file : cgroupMemoryLimitFiles(cgroups, mountinfo)) {
        const auto content = read(file);
        if (!content) continue;
        std::uint64_t limit = 0;
        const auto [end, error] = std::from_chars(content->data(), content->data() + content->size(), limit);
        if (error != std::errc() || end == content->data() || limit >= kNoLimitFrom) continue;
        smallest = std::min(smallest.value_or(limit), limit);
    }
    return smallest;
}

}  // namespace text
