/*
 * Checks how the memory limit of a process is found from its cgroups. The two /proc files are
 * passed as strings and the limit files come from a map, so the result does not depend on the
 * machine that runs the tests. Each case goes through one parameterized test, which first compares
 * the list of candidate files and then the limit found by reading such files through a callback.
 * The expected lists fix the order as well: from the process's own cgroup up to the top of the
 * mount.
 */
#include "platform/text/internal/memory_limit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The mounts of a systemd machine with both hierarchies, as
// /proc/self/mountinfo writes them.
const std::string kHybridMounts =
    "25 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "30 25 0:26 / /sys/fs/cgroup/unified rw,nosuid shared:9 - cgroup2 cgroup2 rw\n"
    "31 25 0:27 / /sys/fs/cgroup/memory rw,nosuid shared:10 - cgroup cgroup rw,memory\n"
    "32 25 0:28 / /sys/fs/cgroup/cpu,cpuacct rw,nosuid shared:11 - cgroup cgroup rw,cpu,cpuacct\n";

// A container that sees its own cgroup of the host's hierarchy mounted as
// the top of /sys/fs/cgroup, and a mount point with a space.
const std::string kContainerMounts =
    "600 500 0:50 /docker/c0ffee /sys/fs/cgroup ro,nosuid - cgroup2 cgroup rw\n"
    "601 500 0:51 /docker/c0ffee /my\\040cgroups/memory ro - cgroup cgroup rw,memory,hugetlb\n";

struct LimitCase {
    const char* name;
    std::string cgroups;   // /proc/self/cgroup
    std::string mounts;    // /proc/self/mountinfo
    // Contents by path. A path in limitFiles without an entry here stands for a file that cannot
    // be read, as kV2Top does in Version2Parent.
    std::map<std::string, std::string> files;
    // Compared in order, and with the files that have no contents above.
    std::vector<std::string> limitFiles;
    // nullopt both where no file sets a limit and where no cgroup is found.
    std::optional<std::uint64_t> limit;
};

class CgroupMemoryLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(CgroupMemoryLimit, IsTheSmallestOfTheOwnCgroupAndThoseAboveIt)
{
    const LimitCase& c = GetParam();
    std::vector<std::string> files;
    // generic_string writes forward slashes on every platform, so the paths match the literals
    // below and the keys of the map.
    for (const fs::path& file : text::cgroupMemoryLimitFiles(c.cgroups, c.mounts))
        files.push_back(file.generic_string());
    EXPECT_EQ(files, c.limitFiles);
    const auto limit = text::cgroupMemoryLimit(
        c.cgroups, c.mounts, [&](const fs::path& file) -> std::optional<std::string> {
            const auto found = c.files.find(file.generic_string());
            if (found == c.files.end()) return std::nullopt;
            return found->second;
        });
    EXPECT_EQ(limit, c.limit);
}

// Mount point, then the cgroup's path, then the file name of that hierarchy's version, for
// /user.slice/app.scope under kHybridMounts.
const std::string kV2Own = "/sys/fs/cgroup/unified/user.slice/app.scope/memory.max";
const std::string kV2Slice = "/sys/fs/cgroup/unified/user.slice/memory.max";
const std::string kV2Top = "/sys/fs/cgroup/unified/memory.max";
const std::string kV1Own = "/sys/fs/cgroup/memory/user.slice/app.scope/memory.limit_in_bytes";
const std::string kV1Slice = "/sys/fs/cgroup/memory/user.slice/memory.limit_in_bytes";
const std::string kV1Top = "/sys/fs/cgroup/memory/memory.limit_in_bytes";
// The cpu line comes first and names a different cgroup, so its path must not be taken for the
// memory one. Version 2 comes last here, yet its files lead the expected lists.
const std::string kHybridCgroups =
    "2:cpu,cpuacct:/user.slice\n1:memory:/user.slice/app.scope\n0::/user.slice/app.scope\n";

// In NoneSet, 9223372036854771712 (2^63 - 4096) counts as no limit, like "max" and the unreadable
// "odd". BothHierarchies takes 268435456 from the version 1 parent although the own version 2
// cgroup allows 536870912. In ContainerRoots the mount's root /docker/c0ffee is taken off the
// cgroup's path, so /docker/c0ffee/inner becomes /inner below the mount point, and \040 in that
// mount point is a space. /system.slice/other lies outside that root, so no file is named, even
// though a readable one holds 1000.
INSTANTIATE_TEST_SUITE_P(
    Cases, CgroupMemoryLimit,
    testing::Values(
        LimitCase{"Version2Own",
                  "0::/user.slice/app.scope\n",
                  kHybridMounts,
                  {{kV2Own, "268435456\n"}, {kV2Slice, "max\n"}, {kV2Top, "max\n"}},
                  {kV2Own, kV2Slice, kV2Top},
                  268435456},
        LimitCase{"Version2Parent",
                  "0::/user.slice/app.scope\n",
                  kHybridMounts,
                  {{kV2Own, "max\n"}, {kV2Slice, "1073741824\n"}},
                  {kV2Own, kV2Slice, kV2Top},
                  1073741824},
        LimitCase{"Version1",
                  "1:memory:/user.slice/app.scope\n",
                  kHybridMounts,
                  {{kV1Own, "268435456\n"}, {kV1Slice, "9223372036854771712\n"}},
                  {kV1Own, kV1Slice, kV1Top},
                  268435456},
        LimitCase{"BothHierarchies",
                  kHybridCgroups,
                  kHybridMounts,
                  {{kV2Own, "536870912\n"}, {kV1Slice, "268435456\n"}},
                  {kV2Own, kV2Slice, kV2Top, kV1Own, kV1Slice, kV1Top},
                  268435456},
        LimitCase{"NoneSet",
                  kHybridCgroups,
                  kHybridMounts,
                  {{kV2Own, "max\n"}, {kV1Own, "9223372036854771712\n"}, {kV1Top, "odd\n"}},
                  {kV2Own, kV2Slice, kV2Top, kV1Own, kV1Slice, kV1Top},
                  std::nullopt},
        LimitCase{"AtTheTop",
                  "0::/\n",
                  kHybridMounts,
                  {{kV2Top, "1000\n"}},
                  {kV2Top},
                  1000},
        LimitCase{"ContainerRoots",
                  "3:memory:/docker/c0ffee/inner\n0::/docker/c0ffee\n",
                  kContainerMounts,
                  {{"/sys/fs/cgroup/memory.max", "268435456"},
                   {"/my cgroups/memory/inner/memory.limit_in_bytes", "134217728\n"}},
                  {"/sys/fs/cgroup/memory.max", "/my cgroups/memory/inner/memory.limit_in_bytes",
                   "/my cgroups/memory/memory.limit_in_bytes"},
                  134217728},
        LimitCase{"OutsideTheMountsRoot",
                  "0::/system.slice/other\n",
                  kContainerMounts,
                  {{"/sys/fs/cgroup/memory.max", "1000"}},
                  {},
                  std::nullopt},
        LimitCase{"NoCgroups", "", "", {}, {}, std::nullopt}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

}  // namespace
