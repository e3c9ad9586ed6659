/*
 * Keeps one implementation each of the message boxes, the file dialogs and the browser, and the
 * count of boxes and dialogs now open. A slot function builds the real one when first used;
 * getters and setters share it, so a replacement takes effect at the next getter call.
 */
#include "platform/ui/interaction.h"

#include "platform/ui/internal/busy_cursor.h"
#include "platform/ui/qt_interaction.h"
#include "platform/ui/internal/system_file_dialogs.h"

namespace ui {
namespace {

std::unique_ptr<MessageBoxes>& boxesSlot()
{
    static std::unique_ptr<MessageBoxes> boxes = std::make_unique<QtMessageBoxes>();
    return boxes;
}

std::unique_ptr<FileDialogs>& dialogsSlot()
{
    static std::unique_ptr<FileDialogs> dialogs = systemFileDialogs();
    return dialogs;
}

std::unique_ptr<WebBrowser>& browserSlot()
{
    static std::unique_ptr<WebBrowser> browser = std::make_unique<QtWebBrowser>();
    return browser;
}

// A count, not a flag, so that modals can nest: with two open, closing one leaves 1 and
// isModalOpen() stays true.
int openModals = 0;

}  // namespace

MessageBoxes& messageBoxes() { return *boxesSlot(); }
FileDialogs& fileDialogs() { return *dialogsSlot(); }
WebBrowser& webBrowser() { return *browserSlot(); }

void setMessageBoxes(std::unique_ptr<MessageBoxes> boxes) { boxesSlot() = std::move(boxes); }
void setFileDialogs(std::unique_ptr<FileDialogs> dialogs) { dialogsSlot() = std::move(dialogs); }
void setWebBrowser(std::unique_ptr<WebBrowser> browser) { browserSlot() = std::move(browser); }

bool isModalOpen() { return openModals > 0; }
// A box or dialog that waits for the user shows the normal cursor, whatever
// work waits for its answer.
ModalScope::ModalScope()
{
    ++openModals;
    detail::followBusyCursor();
}

ModalScope::~ModalScope()
{
    --openModals;
    detail::followBusyCursor();
}

}  // namespace ui
