#pragma once
// A command's work done on a thread of its own, or on the window's thread
// in short steps, while the window's event loop goes on: the window
// repaints, moves and answers the window manager meanwhile; the keys typed
// go in once the work is done, the mouse's clicks are dropped. Work that
// goes on past half a second shows a busy cursor, but not over a box or
// dialog that waits for the user.

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace ui {

// Runs work on another thread and the event loop until it ends. Keys and
// shortcuts are held meanwhile and handed on in order afterwards, the
// window's mouse input is dropped (its boxes take theirs); it still closes.
// What work throws is thrown here.
void runOffTheEventLoop(QWidget* window, const std::function<void()>& work);

// Calls step on the window's thread until it returns false, the event loop
// turning between calls every few milliseconds, the window's input held as
// above. Returns false, with the rest of the work left undone, once the
// main window has closed and the program is ending.
bool runInStepsOnTheEventLoop(QWidget* window, const std::function<bool()>& step);

template <typename Result, typename Work>
Result resultOffTheEventLoop(QWidget* window, Work&& work)
{
    std::optional<Result> result;
    runOffTheEventLoop(window, [&] { result.emplace(work()); });
    return std::move(*result);
}

// The function, to be called from the work's thread: each call runs it on
// the thread of context (a box for the window) and waits for it to end.
template <typename F>
auto onWindowThread(QObject* context, F function)
{
    return [context, function = std::move(function)](auto&&... arguments) {
        if (QThread::currentThread() == context->thread()) {
            function(arguments...);
            return;
        }
        std::exception_ptr failure;
        QMetaObject::invokeMethod(
            context,
            [&] {
                try {
                    function(arguments...);
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure) std::rethrow_exception(failure);
    };
}

}  // namespace ui
