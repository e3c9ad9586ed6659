#include "platform/ui/off_loop.h"

#include "platform/ui/boxes.h"
#include "platform/ui/testing/scripted.h"

#include <QAction>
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
#include <vector>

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
// them: work that goes on shows the busy cursor too, and the window takes
// the keys typed meanwhile only once it is done. The work ends once the busy
// cursor was seen, or after a minute.
TEST(InStepsOnTheEventLoop, LongWorkShowsABusyCursorAndTheWindowTakesKeysAfterIt)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    BusyCursorWatch watch;
    QTimer typing;
    qsizetype typed = 0;
    QObject::connect(&typing, &QTimer::timeout, [&] {
        QTest::keyClicks(edit, "x");
        ++typed;
    });
    typing.start(10);
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    EXPECT_TRUE(ui::runInStepsOnTheEventLoop(&window, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return !watch.seen && std::chrono::steady_clock::now() < end;
    }));
    typing.stop();
    EXPECT_TRUE(watch.seen);
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // What was typed meanwhile goes in once the work is done.
    QCoreApplication::sendPostedEvents();
    EXPECT_GT(typed, 0);
    EXPECT_EQ(edit->text(), QString(typed, 'x'));
}

// Keys typed and a shortcut pressed while work goes on off the loop reach
// the window only once it is done, all of them and in the order they came,
// as they would have reached a window that was busy.
TEST(OffTheEventLoop, KeysTypedMeanwhileGoInAfterTheWorkInOrder)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    QAction save(&window);
    save.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    window.addAction(&save);
    std::vector<QString> textAtEachSave;
    QObject::connect(&save, &QAction::triggered, [&] { textAtEachSave.push_back(edit->text()); });
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    std::atomic<bool> typed = false;
    QString textMeanwhile = "-";
    QTimer::singleShot(0, &window, [&] {
        QTest::keyClicks(edit, "ab");
        QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClicks(edit, "c");
        textMeanwhile = edit->text();
        typed = true;
    });
    ui::runOffTheEventLoop(&window, [&] { waitUntil(typed); });
    EXPECT_EQ(textMeanwhile, "");
    EXPECT_TRUE(textAtEachSave.empty()) << "a shortcut ran while the work went on";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(edit->text(), "abc");
    EXPECT_EQ(textAtEachSave, std::vector<QString>{"ab"});
}

}  // namespace
