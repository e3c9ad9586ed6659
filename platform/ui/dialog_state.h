#pragma once
// The program keeps no settings: Qt's file dialogs would save their folders
// and history for the next run.

namespace ui {

// Keeps what the dialogs would save off the disk (and off the registry);
// they still remember the last file during the run. Called once the
// application exists.
void keepDialogStateOffDisk();

}  // namespace ui
