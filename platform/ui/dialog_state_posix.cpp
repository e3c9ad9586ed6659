#include "platform/ui/dialog_state.h"

#include <QSettings>

namespace ui {

// The dialogs' settings would go to the user's QtProject.conf. They go to a
// folder below /dev/null, which cannot be created, not even by root.
void keepDialogStateOffDisk()
{
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null/taynovyaz"));
}

}  // namespace ui
