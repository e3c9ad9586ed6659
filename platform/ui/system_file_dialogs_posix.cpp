/*
 * Chooses files here with Qt's own dialog, through QtFileDialogs.
 */
#include "platform/ui/internal/system_file_dialogs.h"

#include "platform/ui/qt_interaction.h"

namespace ui {

std::unique_ptr<FileDialogs> systemFileDialogs()
{
    return std::make_unique<QtFileDialogs>();
}

}  // namespace ui
