#include "platform/ui/boxes.h"

#include "platform/text/errors.h"
#include "platform/ui/application.h"

namespace ui {

void showErrorBox(QWidget* owner, const QString& caption, const QString& text, BoxIcon icon)
{
    ModalScope open;
    messageBoxes().errorBox(owner, caption, text, icon);
}

void showErrorReport(std::string_view message)
{
    ModalScope open;
    messageBoxes().errorReport(applicationTitle(),
                               QString::fromStdString(text::errorReportText(message)));
}

}  // namespace ui
