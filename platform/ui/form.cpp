#include "platform/ui/form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

namespace ui {
namespace {

// Main windows closed and not yet destroyed: while there is one, the program
// is ending.
int closedMainWindows = 0;

Qt::WindowFlags flagsFor(TForm::Border border)
{
    if (border == TForm::Border::Single)
        return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    return Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

// An icon with no picture. A window without an icon of its own would show
// the application's; with this one the window system is given none at all.
class NoIconEngine : public QIconEngine {
public:
    void paint(QPainter*, const QRect&, QIcon::Mode, QIcon::State) override {}
    QPixmap pixmap(const QSize&, QIcon::Mode, QIcon::State) override { return {}; }
    QPixmap scaledPixmap(const QSize&, QIcon::Mode, QIcon::State, qreal) override { return {}; }
    QIconEngine* clone() const override { return new NoIconEngine; }
    bool isNull() override { return false; }
};

}  // namespace

TForm::TForm(TForm* owner, Border border, const QString& caption, int clientWidth, int clientHeight)
    : QWidget(nullptr, flagsFor(border)), owner_(owner), border_(border), client_(new QWidget(this))
{
    setWindowTitle(caption);
    if (border == Border::Tool) setWindowIcon(QIcon(new NoIconEngine));
    client_->setFixedSize(clientWidth, clientHeight);
    fitToClient();
}

TForm::~TForm()
{
    if (closed_) --closedMainWindows;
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
    if (owner_) {
        // Transient for the owner: the window manager keeps it above the
        // owner and minimises it with the owner.
        owner_->winId();
        winId();
        windowHandle()->setTransientParent(owner_->windowHandle());
    }
    show();
    raise();
    activateWindow();
}

bool TForm::programEnding() { return closedMainWindows > 0; }

void TForm::closeEvent(QCloseEvent* event)
{
    if (border_ == Border::Single) {
        if (!closed_) ++closedMainWindows;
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
