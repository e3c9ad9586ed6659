#pragma once
// The error box and the error report as the commands use them.

#include "platform/ui/interaction.h"

#include <string_view>

namespace ui {

// A box owned by owner (which waits), with the given icon and OK (and with
// the warning icon «Пропустить остальные»); tells which button closed it.
BoxAnswer showErrorBox(QWidget* owner, const QString& caption, const QString& text, BoxIcon icon);

// A question owned by owner (which waits) with «Да» and «Нет»; true for «Да».
bool askQuestion(QWidget* owner, const QString& caption, const QString& text);

// The error report of a message (UTF-8): the application title as caption,
// "." appended by the usual rule; every window waits.
void showErrorReport(std::string_view message);

}  // namespace ui
