#include "platform/ui/dialog_state.h"

namespace ui {

// Windows' settings are the registry, which no path can send elsewhere, so
// the Windows build of Qt is made without settings: there is nothing to
// keep off.
void keepDialogStateOffDisk() {}

}  // namespace ui
