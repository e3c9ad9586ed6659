#include "platform/ui/form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

namespace ui {
namespace {

TForm* firstForm = nullptr;

Qt::WindowFlags flagsFor(TForm::Border border)
{
    if (border == TForm::Border::Single)
        return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    return Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

}  // namespace

TForm::TForm(Border border, const QString& caption, int clientWidth, int clientHeight)
    : QWidget(border == Border::Tool ? firstForm : nullptr, flagsFor(border)),
      client_(new QWidget(this))
{
    if (!firstForm) firstForm = this;
    setWindowTitle(caption);
    client_->setFixedSize(clientWidth, clientHeight);
    fitToClient();
}

TForm::~TForm()
{
    if (firstForm == this) firstForm = nullptr;
}

void TForm::setMenuBar(QMenuBar* menuBar)
{
    menuBar_ = menuBar;
    fitToClient();
}

void TForm::fitToClient()
{
    const int menuHeight = menuBar_ ? menuBar_->sizeHint().height() : 0;
    if (menuBar_) menuBar_->setGeometry(0, 0, client_->width(), menuHeight);
    client_->move(0, menuHeight);
    setFixedSize(client_->width(), client_->height() + menuHeight);
}

void TForm::showAndActivate()
{
    if (!shownBefore_) {
        shownBefore_ = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(0, 0), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    show();
    raise();
    activateWindow();
}

TForm* TForm::mainForm() { return firstForm; }

bool TForm::programEnding() { return firstForm && firstForm->closed_; }

void TForm::closeEvent(QCloseEvent* event)
{
    if (this == firstForm) {
        closed_ = true;
        event->accept();
        // Every event loop ends, those of open boxes included.
        QCoreApplication::quit();
        return;
    }
    // A tool window only hides, keeping everything in it.
    QWidget::closeEvent(event);
}

}  // namespace ui
