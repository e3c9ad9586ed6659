#pragma once
// The file dialogs a person meets: Qt's own on Linux, the system's on
// Windows (which, unlike Qt's, keep nothing of the program's in the
// registry).

#include "platform/ui/interaction.h"

#include <memory>

namespace ui {

std::unique_ptr<FileDialogs> systemFileDialogs();

}  // namespace ui
