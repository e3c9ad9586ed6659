#include "platform/ui/off_loop.h"

#include "platform/ui/form.h"
#include "platform/ui/internal/busy_cursor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace ui {
namespace {

// Keys typed while the work goes on: held, and handed on once it is done.
bool isKeyInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}

// The pointer's input meanwhile is dropped: it meant what was under the
// pointer then, which the work's result may replace.
bool isPointerInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

// Holds the window's input while it lives. Keys and shortcuts go to their
// receivers afterwards, in the order they came, so that what the user typed
// ahead (Enter, then Ctrl+S) is neither lost nor put under the result.
class InputHold : public QObject {
public:
    explicit InputHold(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~InputHold() override
    {
        qApp->removeEventFilter(this);
        for (HeldEvent& held : held_)
            if (held.receiver) QCoreApplication::postEvent(held.receiver, held.event.release());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // A shortcut would start another command; a box's own go on.
        if (type == QEvent::Shortcut) {
            if (QApplication::activeModalWidget() != nullptr) return false;
            hold(watched, *event);
            return true;
        }
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != window_) return false;
        // Asked before a key press whether it is a shortcut: the press that
        // follows is held, or the shortcut it makes.
        if (type == QEvent::ShortcutOverride) return true;
        if (isKeyInput(type)) {
            hold(watched, *event);
            return true;
        }
        return isPointerInput(type);
    }

private:
    struct HeldEvent {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    void hold(QObject* receiver, const QEvent& event) { held_.push_back({receiver, std::unique_ptr<QEvent>(event.clone())}); }

    QWidget* window_;
    std::vector<HeldEvent> held_;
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
