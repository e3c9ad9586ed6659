#pragma once
// Message boxes as wide as their captions need in the title bar.

#include <QString>

namespace ui {

// The width a window needs for the window manager to show the caption whole:
// the caption in the system's title font, bold as title bars draw it, beside
// the title bar's icon and three buttons. The window manager's own font and
// buttons are not known to the program; these come close to the common ones
// or a little beyond.
int captionWidth(const QString& caption);

// Widens every message box, the program's own and Qt's (such as the file
// dialog's question before replacing a file), to at least captionWidth() of
// its caption when it is shown. Called once, when the application starts.
void fitBoxesToTheirCaptions();

}  // namespace ui
