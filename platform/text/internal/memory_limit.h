#pragma once
// The memory limit of the control group a process runs in (what systemd and
// containers set), read from the texts the kernel gives about it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// The files that hold the memory limits that apply to the process: its own
// cgroup's first, then those of the cgroups above it, in the version 2 and
// the version 1 hierarchy, from the texts of /proc/self/cgroup and
// /proc/self/mountinfo.
std::vector<std::filesystem::path> cgroupMemoryLimitFiles(std::string_view cgroups,
                                                          std::string_view mountinfo);

// The smallest limit those files hold, read through `read` (nothing for a
// file that cannot be read); nothing when none is set ("max", or version
// 1's page-rounded largest number).
std::optional<std::uint64_t> cgroupMemoryLimit(
    std::string_view cgroups, std::string_view mountinfo,
    const std::function<std::optional<std::string>(const std::filesystem::path&)>& read);

}  // namespace text
