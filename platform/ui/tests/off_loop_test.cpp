#include "platform/ui/off_loop.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

bool busyCursorShown()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::BusyCursor;
}

// Work that goes on shows a busy cursor before long, and the cursor is as
// it was once the work ends. The work ends only once the window's thread
// has seen the busy cursor, or after a minute, so that no time is asserted.
TEST(OffTheEventLoop, LongWorkShowsABusyCursorUntilItEnds)
{
    QWidget window;
    window.show();
    std::atomic<bool> seen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (busyCursorShown()) seen = true;
    });
    watch.start(10);
    ui::runOffTheEventLoop(&window, [&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!seen && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    EXPECT_TRUE(seen);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
