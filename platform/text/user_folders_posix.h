#pragma once
// The rule behind userDataFolder() on Linux, with its inputs given.

#include <filesystem>
#include <optional>
#include <string>

namespace text {

// $XDG_DATA_HOME/taynovyaz for an absolute XDG_DATA_HOME, else
// HOME/.local/share/taynovyaz for an absolute HOME, else the same below the
// passwd entry's home (nothing when unset means unset).
std::optional<std::filesystem::path> dataFolderFor(const std::optional<std::string>& xdgDataHome,
                                                   const std::optional<std::string>& home);

}  // namespace text
