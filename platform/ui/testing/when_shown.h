#pragma once
// Drives the real boxes and dialogs in tests: the handler runs with each
// window of the given type as it opens, inside that window's own event
// loop, so it can look at every other window and then close this one.

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

namespace ui::testing {

template <typename Window>
class WhenShown : public QObject {
public:
    explicit WhenShown(std::function<void(Window&)> handler) : handler_(std::move(handler))
    {
        qApp->installEventFilter(this);
    }
    ~WhenShown() override { qApp->removeEventFilter(this); }

    // How many windows the handler was run with.
    int count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show) return false;
        auto* window = qobject_cast<Window*>(watched);
        if (!window || !window->isWindow()) return false;
        // Each window gets its own queued call, so that a handler may open
        // the next window and wait in it.
        QMetaObject::invokeMethod(
            this,
            [this, shown = QPointer<Window>(window)] {
                if (!shown) return;
                ++count_;
                handler_(*shown);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void(Window&)> handler_;
    int count_ = 0;
};

}  // namespace ui::testing
