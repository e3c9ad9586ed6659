#include "platform/ui/off_loop.h"

#include "platform/ui/form.h"
#include "platform/ui/internal/busy_cursor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <optional>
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

// Work that goes on for more than half a second is busy (the arrow with a
// clock: its boxes still take the mouse) until it ends.
class BusyCursorAfterAWhile {
public:
    BusyCursorAfterAWhile()
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { busy_.emplace(); });
        timer_.start(500);
    }

private:
    QTimer timer_;
    std::optional<detail::BusyWork> busy_;
};

// How long the window's thread works between two turns of the event loop.
constexpr qint64 kStepMilliseconds = 20;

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

bool runInStepsOnTheEventLoop(QWidget* window, const std::function<bool()>& step)
{
    const InputHold hold(window->window());
    const BusyCursorAfterAWhile busy;
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    while (step()) {
        if (sinceTurn.elapsed() < kStepMilliseconds) continue;
        QCoreApplication::processEvents();
        sinceTurn.restart();
        if (TForm::programEnding()) return false;
    }
    return true;
}

}  // namespace ui
