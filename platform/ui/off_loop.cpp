#include "platform/ui/off_loop.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <thread>

namespace ui {
namespace {

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

// Holds the window's input while it lives.
class InputHold : public QObject {
public:
    explicit InputHold(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A shortcut would start another command; a box's own go on.
        if (event->type() == QEvent::Shortcut) return QApplication::activeModalWidget() == nullptr;
        const auto* widget = qobject_cast<QWidget*>(watched);
        return widget && isInput(event->type()) && widget->window() == window_;
    }

private:
    QWidget* window_;
};

// Work that goes on for more than half a second shows a busy cursor (the
// arrow with a clock: its boxes still take the mouse) until it ends.
class BusyCursorAfterAWhile {
public:
    BusyCursorAfterAWhile()
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QApplication::setOverrideCursor(Qt::BusyCursor);
            shown_ = true;
        });
        timer_.start(500);
    }
    ~BusyCursorAfterAWhile()
    {
        if (shown_) QApplication::restoreOverrideCursor();
    }
    BusyCursorAfterAWhile(const BusyCursorAfterAWhile&) = delete;
    BusyCursorAfterAWhile& operator=(const BusyCursorAfterAWhile&) = delete;

private:
    QTimer timer_;
    bool shown_ = false;
};

}  // namespace

void runOffTheEventLoop(QWidget* window, const std::function<void()>& work)
{
    const InputHold hold(window->window());
    const BusyCursorAfterAWhile busy;
    QEventLoop loop;
    std::atomic<bool> done = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The events already waiting are handled whatever the work takes.
    QCoreApplication::processEvents();
    if (!done) loop.exec();
    // Left early when the application quits (its main window closed): the
    // work may still wait for a box on this thread.
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace ui
