#include "platform/ui/qt_interaction.h"

#include "platform/ui/window_hold.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QWindow>

#include <optional>

namespace ui {
namespace {

QMessageBox::Icon toQt(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Error: return QMessageBox::Critical;
    case BoxIcon::Warning: return QMessageBox::Warning;
    case BoxIcon::Information: break;
    }
    return QMessageBox::Information;
}

// Holds a window while boxes that it owns are open, and gives it back the
// keyboard once it takes input again.
class OwnerHold {
public:
    explicit OwnerHold(QWidget* window) : window_(window), hold_(std::in_place, window) {}

    ~OwnerHold()
    {
        hold_.reset();
        if (window_ && window_->isEnabled() && window_->isVisible()) window_->activateWindow();
    }

    OwnerHold(const OwnerHold&) = delete;
    OwnerHold& operator=(const OwnerHold&) = delete;

private:
    QPointer<QWidget> window_;
    std::optional<WindowHold> hold_;
};

// A box's text names files and characters the user chose; Qt would take a
// text that looks like markup (a file named "<b>x</b>") for markup.
void showAsTyped(QMessageBox& box) { box.setTextFormat(Qt::PlainText); }

// Shows the box until it is closed. Only the owner waits: it is disabled
// while the box is up, the other windows stay usable. A Qt window-modal box
// would also hold the windows the owner belongs to.
void runOwnedBy(QWidget* owner, QMessageBox& box)
{
    QWidget* ownerWindow = owner ? owner->window() : nullptr;
    showAsTyped(box);
    box.setWindowModality(Qt::NonModal);
    if (ownerWindow && ownerWindow->isVisible()) {
        box.winId();
        box.windowHandle()->setTransientParent(ownerWindow->windowHandle());
    }
    const OwnerHold hold(ownerWindow);

    QEventLoop loop;
    QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
    box.show();
    box.activateWindow();
    loop.exec();
}

}  // namespace

BoxAnswer QtMessageBoxes::errorBox(QWidget* owner, const QString& caption, const QString& text,
                                   BoxIcon icon)
{
    QMessageBox box(toQt(icon), caption, text, QMessageBox::Ok);
    QPushButton* skip = nullptr;
    if (icon == BoxIcon::Warning)
        skip = box.addButton(QStringLiteral("Пропустить остальные"), QMessageBox::RejectRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    runOwnedBy(owner, box);
    return skip && box.clickedButton() == skip ? BoxAnswer::SkipTheRest : BoxAnswer::Ok;
}

bool QtMessageBoxes::question(QWidget* owner, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton);
    // Own texts: Qt's translated buttons carry an access key ("&Да").
    QPushButton* yes = box.addButton("Да", QMessageBox::YesRole);
    QPushButton* no = box.addButton("Нет", QMessageBox::NoRole);
    // What a hasty Enter or Escape chooses writes nothing.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    runOwnedBy(owner, box);
    return box.clickedButton() == yes;
}

void QtMessageBoxes::errorReport(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    showAsTyped(box);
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
    } else {
        if (!request.initialFolder.isEmpty()) dialog.setDirectory(request.initialFolder);
        if (!request.initialFileName.isEmpty()) dialog.selectFile(request.initialFileName);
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
