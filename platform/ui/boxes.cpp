/*
 * Shows the modal boxes through messageBoxes(), each after a check that the main window is still
 * open. The check's SilentStop unwinds the calling command up to runCommand, which swallows it.
 */
#include "platform/ui/boxes.h"

#include "platform/text/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace ui {

namespace {

// A command that would show a box after the main window closed ends quietly.
void stopIfProgramEnding()
{
    if (TForm::programEnding()) throw text::SilentStop{};
}

}  // namespace

BoxAnswer showErrorBox(QWidget* owner, const QString& caption, const QString& text, BoxIcon icon)
{
    stopIfProgramEnding();
    // Opened after the check, so a stop never enters the scope; it lasts until the box has
    // answered.
    ModalScope open;
    return messageBoxes().errorBox(owner, caption, text, icon);
}

bool askQuestion(QWidget* owner, const QString& caption, const QString& text)
{
    stopIfProgramEnding();
    ModalScope open;
    return messageBoxes().question(owner, caption, text);
}

void showErrorReport(std::string_view message)
{
    stopIfProgramEnding();
    ModalScope open;
    messageBoxes().errorReport(applicationTitle(),
                               QString::fromStdString(text::errorReportText(message)));
}

}  // namespace ui
