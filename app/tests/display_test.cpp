// The main window on a real X display, as the window manager meets it: it
// answers _NET_WM_PING while a long Encrypt runs and while a long file goes
// in, and afterwards the screen shows the memo's new text.

#include "app/unit1.h"
#include "app/tests/pinging_manager.h"
#include "cipher/commands.h"
#include "cipher/testing/table_files.h"
#include "platform/text/testing/temp_folder.h"
#include "platform/ui/memo.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

// The memo's viewport as the X server holds it, and as the memo paints it now.
QImage onTheScreen(ui::TMemo* memo)
{
    QWidget* viewport = memo->viewport();
    const QPoint corner = viewport->mapTo(viewport->window(), QPoint(0, 0));
    return viewport->window()
        ->screen()
        ->grabWindow(viewport->window()->winId(), corner.x(), corner.y(), viewport->width(), viewport->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}
QImage paintedNow(ui::TMemo* memo) { return memo->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST(MainWindowOnADisplay, AnswersPingsWhileALongEncryptRunsThenShowsItsResult)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    test_support::TempFolder folder;
    const auto table = folder.write("LORVE.dat", test_support::tableFile("ab", "5`6`"));
    // Long enough that Encrypt outlasts many round trips of a ping even on a
    // fast machine: a line of 4 MiB, its cipher text ten times as long.
    std::string text;
    while (text.size() < (4u << 20)) text += "ab ba ";
    const std::optional<std::string> cipherText = cipher::Encrypt(text, table, [](const auto&...) {});
    ASSERT_TRUE(cipherText);

    TForm1 window{cipher::TableLocation(table)};
    window.showAndActivate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.Memo1->setMemoText(text);
    // Away from the memo, so that no caret blinks in what is compared.
    window.Button1->setFocus();
    QApplication::processEvents();

    test_support::PingingManager manager(window.winId());
    ASSERT_TRUE(manager.connected());
    manager.commandStarts();
    window.N4Click();
    manager.commandEnded();
    EXPECT_GE(manager.answeredWhileTheCommandRan(), 1) << "the window answered no ping while Encrypt ran";
    // Compared as a whole, so that a failure does not print megabytes.
    EXPECT_TRUE(window.Memo1->memoText() == *cipherText) << "the memo does not hold Encrypt's result";

    // The screen comes to show what the memo holds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return onTheScreen(window.Memo1) == paintedNow(window.Memo1); }, 60000));
    const QStringList rows = window.Memo1->shownRows();
    ASSERT_FALSE(rows.isEmpty());
    const std::string shown = rows.join("").toStdString();
    EXPECT_TRUE(cipherText->starts_with(shown)) << shown.substr(0, 200);
}

TEST(MainWindowOnADisplay, AnswersPingsWhileALongFileGoesInThenShowsIt)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    test_support::TempFolder folder;
    // Lines of Windows-1251, 16 MiB of them: Qt builds the blocks of so many
    // lines for a long while.
    std::string text;
    for (int i = 0; text.size() < (16u << 20); ++i) text += "line " + std::to_string(i) + " of the text\r\n";
    const auto file = folder.write("long.txt", text);

    TForm1 window{cipher::TableLocation(folder.path() / "LORVE.dat")};
    window.showAndActivate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.Memo1->setMemoText("before");
    window.Button1->setFocus();
    QApplication::processEvents();

    test_support::PingingManager manager(window.winId());
    ASSERT_TRUE(manager.connected());
    // Pings count from the moment the memo holds part of the text: reading
    // the file goes on off the window's thread anyway.
    const QTextDocument* document = window.Memo1->document();
    const int before = document->characterCount();
    bool seenPartly = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (document->characterCount() != before && !document->isEmpty()) {
            seenPartly = true;
            manager.commandStarts();
        }
    });
    watch.start(0);
    window.openTextFile(file);
    manager.commandEnded();
    watch.stop();
    EXPECT_TRUE(seenPartly) << "the text went in at once";
    EXPECT_GE(manager.answeredWhileTheCommandRan(), 1) << "the window answered no ping while the text went in";
    EXPECT_TRUE(window.Memo1->memoText() == text) << "the memo does not hold the file's text";

    ASSERT_TRUE(QTest::qWaitFor([&] { return onTheScreen(window.Memo1) == paintedNow(window.Memo1); }, 60000));
    EXPECT_EQ(window.Memo1->cursorForPosition(QPoint(0, 0)).block().text(), "line 0 of the text");
    window.Memo1->undo();
    EXPECT_EQ(window.Memo1->memoText(), "before");
}

}  // namespace
