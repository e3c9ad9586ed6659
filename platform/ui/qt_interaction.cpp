#include "platform/ui/qt_interaction.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>
#include <QWindow>

namespace ui {
namespace {

QMessageBox::Icon toQt(BoxIcon icon)
{
    return icon == BoxIcon::Error ? QMessageBox::Critical : QMessageBox::Warning;
}

}  // namespace

void QtMessageBoxes::errorBox(QWidget* owner, const QString& caption, const QString& text,
                              BoxIcon icon)
{
    // Only the owner waits: it is disabled while the box is up, the other
    // windows stay usable. A Qt window-modal box would also hold the windows
    // the owner belongs to.
    QWidget* ownerWindow = owner ? owner->window() : nullptr;
    QMessageBox box(toQt(icon), caption, text, QMessageBox::Ok);
    box.setWindowModality(Qt::NonModal);
    if (ownerWindow && ownerWindow->isVisible()) {
        box.winId();
        box.windowHandle()->setTransientParent(ownerWindow->windowHandle());
    }
    if (ownerWindow) ownerWindow->setEnabled(false);

    QEventLoop loop;
    QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
    box.show();
    box.activateWindow();
    loop.exec();

    if (ownerWindow) {
        ownerWindow->setEnabled(true);
        if (ownerWindow->isVisible()) ownerWindow->activateWindow();
    }
}

void QtMessageBoxes::errorReport(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

std::optional<QString> QtFileDialogs::choose(const FileDialogRequest& request)
{
    const bool open = request.kind == FileDialogRequest::Kind::Open;
    QFileDialog dialog(request.owner ? request.owner->window() : nullptr);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.title.isEmpty()) dialog.setWindowTitle(request.title);
    dialog.setNameFilters(request.filters);
    if (!request.filters.isEmpty()) dialog.selectNameFilter(request.filters.first());
    // No default suffix: a name typed without an extension is used as typed.
    dialog.setDefaultSuffix(QString());

    if (!request.lastChosenFile.isEmpty()) {
        const QFileInfo last(request.lastChosenFile);
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.fileName());
    } else if (!request.initialFileName.isEmpty()) {
        dialog.selectFile(request.initialFileName);
    }

    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.first();
}

void QtWebBrowser::open(const QString& address)
{
    QDesktopServices::openUrl(QUrl(address));
}

}  // namespace ui
