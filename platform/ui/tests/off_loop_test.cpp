#include "platform/ui/off_loop.h"

#include "platform/ui/boxes.h"
#include "platform/ui/testing/scripted.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {

bool busyCursorShown()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::BusyCursor;
}

// Looks on the window's thread, every 10 ms, whether the busy cursor shows.
class BusyCursorWatch {
public:
    BusyCursorWatch()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (busyCursorShown()) seen = true;
        });
        timer_.start(10);
    }

    std::atomic<bool> seen = false;

private:
    QTimer timer_;
};

// Waits on the work's thread until the window's thread has seen the busy
// cursor, or for a minute.
void waitUntil(const std::atomic<bool>& seen)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!seen && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Work that goes on shows a busy cursor before long, and the cursor is as
// it was once the work ends. The work ends only once the window's thread
// has seen the busy cursor, or after a minute, so that no time is asserted.
TEST(OffTheEventLoop, LongWorkShowsABusyCursorUntilItEnds)
{
    QWidget window;
    window.show();
    BusyCursorWatch watch;
    ui::runOffTheEventLoop(&window, [&] { waitUntil(watch.seen); });
    EXPECT_TRUE(watch.seen);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A box that the work shows once the busy cursor is up waits for the user
// under the normal cursor; the busy one comes back once it is answered.
TEST(OffTheEventLoop, ABoxThatWaitsForTheUserShowsTheNormalCursor)
{
    ui::testing::ScriptedInteraction script;
    QWidget window;
    window.show();
    BusyCursorWatch watch;
    std::optional<const QCursor*> cursorOverTheBox;
    script.boxes.whileOpen = [&](const ui::testing::ShownBox&) { cursorOverTheBox = QApplication::overrideCursor(); };
    const auto showBox = ui::onWindowThread(
        &window, [&] { ui::showErrorBox(&window, "Ошибка", "Текст", ui::BoxIcon::Warning); });
    bool busyAgain = false;
    ui::runOffTheEventLoop(&window, [&] {
        waitUntil(watch.seen);
        showBox();
        watch.seen = false;
        waitUntil(watch.seen);
        busyAgain = watch.seen;
    });
    ASSERT_TRUE(cursorOverTheBox.has_value()) << "no box was shown";
    EXPECT_EQ(*cursorOverTheBox, nullptr) << "the box waited under the busy cursor";
    EXPECT_TRUE(busyAgain);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Work in steps on the window's thread lets the event loop turn between
// them: work that goes on shows the busy cursor too, and the window takes no
// keys meanwhile. The work ends once the busy cursor was seen, or after a
// minute.
TEST(InStepsOnTheEventLoop, LongWorkShowsABusyCursorAndTheWindowTakesNoKeys)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    BusyCursorWatch watch;
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, [&] { QTest::keyClicks(edit, "x"); });
    typing.start(10);
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    EXPECT_TRUE(ui::runInStepsOnTheEventLoop(&window, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return !watch.seen && std::chrono::steady_clock::now() < end;
    }));
    EXPECT_TRUE(watch.seen);
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
