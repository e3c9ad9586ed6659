/*
 * Checks how commands, windows, message boxes and file dialogs behave together. Tests that need no
 * real box put ScriptedInteraction in place, queue their answers, run the command and read what
 * was recorded; whileOpen lets them act while a box is up. Tests that wait in a real box or dialog
 * create a WhenShown before the blocking call, because its handler has to close the window for the
 * call to return. Tests that end the process or change its environment do so in a child and judge
 * it by its exit code.
 */
#include "platform/ui/application.h"
#include "platform/ui/boxes.h"
#include "platform/ui/internal/caption_fit.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/form.h"
#include "platform/ui/menu.h"
#include "platform/ui/testing/scripted.h"
#include "platform/ui/testing/when_shown.h"

#include "platform/text/errors.h"
#include "platform/text/testing/temp_folder.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>

namespace {

using ui::testing::ShownBox;

// The silent stop leaves shown empty and the four commands after it add one report each, so the
// size of shown tells whether any failure was lost or reported twice.
TEST(RunCommand, ErrorsBecomeTheErrorReportAndASilentStopShowsNothing)
{
    ui::testing::ScriptedInteraction script;
    ui::runCommand([] { throw text::SilentStop{}; });
    EXPECT_TRUE(script.boxes.shown.empty());

    ui::runCommand([] { throw text::listIndexError(4); });
    ui::runCommand([] { throw std::runtime_error("Already ends with a dot."); });
    ui::runCommand([] { throw text::Error("Stream write error"); });
    ui::runCommand([] { throw std::runtime_error(""); });

    // Stops the test when a report is absent, since the indexes 0 to 3 below would then run past
    // the end.
    ASSERT_EQ(script.boxes.shown.size(), 4u);
    for (const ShownBox& box : script.boxes.shown) {
        EXPECT_EQ(box.kind, ShownBox::Kind::ErrorReport);
        EXPECT_EQ(box.caption, "Тайновязь");
        EXPECT_EQ(box.icon, ui::BoxIcon::Error);
    }
    // ")" comes before "." in the code table, so no dot is added after it.
    EXPECT_EQ(script.boxes.shown[0].text, "List index out of bounds (4)");
    // The last character decides: a dot is not above "." in the code table, so nothing is added
    // here, while the "r" that ends "Stream write error" is above it and gets one.
    EXPECT_EQ(script.boxes.shown[1].text, "Already ends with a dot.");
    EXPECT_EQ(script.boxes.shown[2].text, "Stream write error.");
    EXPECT_EQ(script.boxes.shown[3].text, "");
}

// The menu action opens a box, and whileOpen presses the same keys again while that box counts as
// open. A second press that got through would raise runs above 1 and record another box.
TEST(MenuShortcuts, WorkFromAnyWindowButNotWhileABoxIsOpen)
{
    ui::testing::ScriptedInteraction script;
    ui::TForm main(nullptr, ui::TForm::Border::Single, "main", 200, 100);
    ui::TForm tool(&main, ui::TForm::Border::Tool, "tool", 100, 50);
    ui::TMainMenu menu(&main);
    int runs = 0;
    menu.addMenu("Файл").addItem("Run", QKeySequence("Ctrl+F1"), [&] {
        ++runs;
        ui::showErrorBox(&main, "caption", "text", ui::BoxIcon::Warning);
    });
    main.showAndActivate();
    tool.showAndActivate();
    // The keys go to the tool window, which has no menu of its own; the action sits in the main
    // window's menu.
    QApplication::setActiveWindow(&tool);

    // While the box of the first run is open, the shortcut does nothing.
    script.boxes.whileOpen = [&](const ShownBox&) { QTest::keyClick(&tool, Qt::Key_F1, Qt::ControlModifier); };
    QTest::keyClick(&tool, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(script.boxes.shown.size(), 1u);
    EXPECT_EQ(script.boxes.shown[0].owner, &main);
}

// The first box closes the main window, and showErrorBox then does not return to the loop: one box
// is shown instead of three, and finished stays false. runCommand takes in whatever ended the
// command, so nothing reaches the test.
TEST(Forms, ClosingTheMainWindowEndsARunningCommandQuietly)
{
    ui::testing::ScriptedInteraction script;
    ui::TForm main(nullptr, ui::TForm::Border::Single, "main", 200, 100);
    ui::TForm tool(&main, ui::TForm::Border::Tool, "tool", 100, 50);
    main.showAndActivate();
    tool.showAndActivate();
    script.boxes.whileOpen = [&](const ShownBox&) { main.close(); };
    bool finished = false;
    ui::runCommand([&] {
        for (int i = 0; i < 3; ++i) ui::showErrorBox(&tool, "caption", "text", ui::BoxIcon::Warning);
        finished = true;
    });
    EXPECT_EQ(script.boxes.shown.size(), 1u);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(ui::TForm::programEnding());
}

TEST(Forms, AFailureAfterTheMainWindowClosedEndsTheCommandQuietly)
{
    // A warning box, during which the main window closes, then an error:
    // its report would be shown from inside the catch block that ends the
    // command, where nothing may be thrown.
    ui::testing::ScriptedInteraction script;
    ui::TForm main(nullptr, ui::TForm::Border::Single, "main", 200, 100);
    main.showAndActivate();
    script.boxes.whileOpen = [&](const ShownBox&) { main.close(); };
    EXPECT_NO_THROW(ui::runCommand([&] {
        ui::showErrorBox(&main, "caption", "text", ui::BoxIcon::Warning);
        throw text::Error("'zz' is not a valid integer value");
    }));
    // These two commands start and fail when the main window is already closed. No report may
    // appear for them either, so the count below stays at the one warning box.
    EXPECT_NO_THROW(ui::runCommand([] { throw std::bad_alloc(); }));
    EXPECT_NO_THROW(ui::runCommand([] { throw std::runtime_error("any"); }));
    EXPECT_EQ(script.boxes.shown.size(), 1u);
}

using FormsDeathTest = ::testing::Test;

// The same situation inside a running event loop: the timer clicks the button once exec runs, the
// box closes the main window, and the value exec returns becomes the exit code of the child.
TEST_F(FormsDeathTest, ClosingTheMainWindowDuringAFailingCommandEndsTheProgramWithZero)
{
    // In this style the child is a freshly started copy of the test program that runs this test
    // from its beginning, not a fork of a process in which Qt is already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ui::testing::ScriptedInteraction script;
            ui::TForm main(nullptr, ui::TForm::Border::Single, "main", 200, 100);
            ui::TButton button(main.client(), QRect(0, 0, 80, 25), "run");
            button.setOnClick([&] {
                // The main window closes while this box is open, so the failure that follows must
                // neither bring up a report nor change the exit code.
                ui::showErrorBox(&main, "caption", "text", ui::BoxIcon::Warning);
                throw text::Error("'zz' is not a valid integer value");
            });
            script.boxes.whileOpen = [&](const ShownBox&) { main.close(); };
            main.showAndActivate();
            QTimer::singleShot(0, &button, &QPushButton::click);
            std::exit(QApplication::exec());
        },
        ::testing::ExitedWithCode(0), "");
}

// A main window, two of its tool windows with a button each, and the real
// boxes of the program.
class RealBoxesTest : public ::testing::Test {
protected:
    // The forms are shown before any test body runs, because a box is tied only to an owner window
    // that is visible, and only a visible one is activated again afterwards.
    RealBoxesTest()
    {
        for (ui::TForm* form : {&main_, &toolA_, &toolB_}) form->showAndActivate();
        buttonA_->setOnClick([this] { ++clicksA_; });
        buttonB_->setOnClick([this] { ++clicksB_; });
    }

    // The order of these members matters: the tool windows take the address of main_, and the
    // buttons are built on the tools' client areas. Destruction runs the other way round, so the
    // tool windows go before their owner.
    ui::TForm main_{nullptr, ui::TForm::Border::Single, "main", 200, 100};
    ui::TForm toolA_{&main_, ui::TForm::Border::Tool, "A", 100, 50};
    ui::TForm toolB_{&main_, ui::TForm::Border::Tool, "B", 100, 50};
    ui::TButton* buttonA_ = new ui::TButton(toolA_.client(), QRect(0, 0, 80, 25), "A");
    ui::TButton* buttonB_ = new ui::TButton(toolB_.client(), QRect(0, 0, 80, 25), "B");
    int clicksA_ = 0;
    int clicksB_ = 0;
};

// Needs a box with the standard OK button, as button() returns null without one. The click
// finishes the box, which ends the event loop that its caller waits in.
void pressOk(QMessageBox& box) { box.button(QMessageBox::Ok)->click(); }

// The clicks are made from inside the open box, so the counters show which windows still take
// input. Box of the main window: A and B both count, giving 1 and 1. Box of tool A: A is disabled
// and stays at 1, B goes to 2.
TEST_F(RealBoxesTest, ABoxHoldsOnlyTheWindowThatOwnsIt)
{
    ui::testing::WhenShown<QMessageBox> answer([&](QMessageBox& box) {
        if (box.text() == "of the main window") {
            EXPECT_FALSE(main_.isEnabled());
            EXPECT_TRUE(toolA_.isEnabled());
            EXPECT_TRUE(toolB_.isEnabled());
            QTest::mouseClick(buttonA_, Qt::LeftButton);
            QTest::mouseClick(buttonB_, Qt::LeftButton);
        } else {
            EXPECT_TRUE(main_.isEnabled());
            EXPECT_FALSE(toolA_.isEnabled());
            EXPECT_TRUE(toolB_.isEnabled());
            QTest::mouseClick(buttonA_, Qt::LeftButton);
            QTest::mouseClick(buttonB_, Qt::LeftButton);
        }
        pressOk(box);
    });
    // The owner given is the client area, not the window; the box must hold the whole window
    // around it. The second call does the same with a button.
    ui::showErrorBox(main_.client(), "caption", "of the main window", ui::BoxIcon::Warning);
    EXPECT_EQ(clicksA_, 1);
    EXPECT_EQ(clicksB_, 1);
    ui::showErrorBox(buttonA_, "caption", "of tool window A", ui::BoxIcon::Error);
    EXPECT_EQ(clicksA_, 1);
    EXPECT_EQ(clicksB_, 2);
    // Without this check the test could pass with its handler never run.
    EXPECT_EQ(answer.count(), 2);
    for (ui::TForm* form : {&main_, &toolA_, &toolB_}) EXPECT_TRUE(form->isEnabled());
}

// Traced: the handler for "first" opens "second" and waits in it; the handler for "second" finds
// the tool window disabled and presses OK. Back in the outer handler one hold is gone but the
// first remains, so the window must still be disabled. It is enabled only after both are closed.
TEST_F(RealBoxesTest, TheOwnerWaitsUntilItsLastBoxIsClosed)
{
    // A second box of the same window while its first is open, as when the
    // generator's "Создать" is pressed again while the editor's box is up.
    ui::testing::WhenShown<QMessageBox> answer([&](QMessageBox& box) {
        if (box.text() == "first") {
            ui::showErrorBox(&toolA_, "caption", "second", ui::BoxIcon::Error);
            EXPECT_FALSE(toolA_.isEnabled()) << "the first box is still open";
        }
        EXPECT_FALSE(toolA_.isEnabled());
        pressOk(box);
    });
    ui::showErrorBox(&toolA_, "caption", "first", ui::BoxIcon::Error);
    EXPECT_EQ(answer.count(), 2);
    EXPECT_TRUE(toolA_.isEnabled());
}

// QMessageBox arranges its buttons by the platform's custom, so the texts are sorted to compare
// them without regard to their places.
QStringList buttonTexts(const QMessageBox& box)
{
    QStringList texts;
    for (const QAbstractButton* button : box.buttons()) texts << button->text();
    texts.sort();
    return texts;
}

// Enter and Escape must both mean OK: going on to the next warning is the harmless outcome, and
// skipping the rest takes a deliberate click on its own button.
TEST_F(RealBoxesTest, AWarningOffersToSkipTheRestAndOkStaysTheDefault)
{
    // How each warning box is closed, and what it tells.
    struct Close {
        const char* how;
        std::function<void(QMessageBox&)> press;
        ui::BoxAnswer answer;
    };
    const Close closes[] = {
        {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, ui::BoxAnswer::Ok},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, ui::BoxAnswer::Ok},
        {"OK", pressOk, ui::BoxAnswer::Ok},
        {"skip",
         [](QMessageBox& box) {
             for (QAbstractButton* button : box.buttons())
                 if (button->text() == "Пропустить остальные") button->click();
         },
         ui::BoxAnswer::SkipTheRest},
    };
    // A new WhenShown for each way of closing: the one before has removed its event filter by
    // then, so each count must be exactly 1.
    for (const Close& close : closes) {
        ui::testing::WhenShown<QMessageBox> answer([&](QMessageBox& box) {
            EXPECT_EQ(buttonTexts(box), QStringList({"OK", "Пропустить остальные"}));
            EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Ok));
            EXPECT_EQ(box.icon(), QMessageBox::Warning);
            EXPECT_EQ(box.windowTitle(), "Ошибка определения символа");
            EXPECT_EQ(box.text(), "Символ не обнаружен в таблице!");
            close.press(box);
        });
        EXPECT_EQ(ui::showErrorBox(&main_, "Ошибка определения символа", "Символ не обнаружен в таблице!",
                                   ui::BoxIcon::Warning),
                  close.answer)
            << close.how;
        EXPECT_EQ(answer.count(), 1) << close.how;
    }

    // An error box has no button for skipping, so OK is the single way out and Escape leads to it.
    ui::testing::WhenShown<QMessageBox> error([&](QMessageBox& box) {
        EXPECT_EQ(buttonTexts(box), QStringList({"OK"}));
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    EXPECT_EQ(ui::showErrorBox(&main_, "caption", "text", ui::BoxIcon::Error), ui::BoxAnswer::Ok);
    EXPECT_EQ(error.count(), 1);
}

// The handler compares the real width with what the caption needs at the moment the box is up. The
// texts are kept short so that they cannot make the box wide enough by themselves.
TEST_F(RealBoxesTest, EveryBoxIsAsWideAsItsCaptionNeedsInTheTitleBar)
{
    // The program's boxes with the longest captions and a short text, and
    // one of Qt's own, as the file dialog asks before replacing a file.
    const QString captions[] = {"Ошибка определения символа", "Недопустимый символ", "Тайновязь"};
    ui::testing::WhenShown<QMessageBox> answer([&](QMessageBox& box) {
        EXPECT_GE(box.width(), ui::captionWidth(box.windowTitle())) << box.windowTitle().toStdString();
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    ui::showErrorBox(&main_, captions[0], "Символ!", ui::BoxIcon::Warning);
    ui::showErrorBox(&main_, captions[1], "Символ!", ui::BoxIcon::Error);
    ui::showErrorReport("x");
    // This call goes straight to Qt and past the program's own box functions, so it shows that the
    // fitting reaches any QMessageBox. Escape stands for No here, as the one button with that
    // role.
    QMessageBox::warning(&main_, "Сохранить как", "a.txt уже существует.\nЗаменить его?",
                         QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(answer.count(), 4);
}

// Fitting takes place when a box is shown. If it added to the current width instead of setting a
// lower limit, the second show would make the box wider than the first.
TEST(CaptionFit, ABoxShownAgainKeepsItsWidth)
{
    QMessageBox box(QMessageBox::Warning, "Ошибка определения символа", "Символ!", QMessageBox::Ok);
    box.show();
    // Read after show(), because the width before it is not yet fitted to the caption.
    const int first = box.width();
    EXPECT_GE(first, ui::captionWidth(box.windowTitle()));
    box.hide();
    box.show();
    EXPECT_EQ(box.width(), first);
}

// Checks both routes to a box, the owned one and the error report, since each sets the plain text
// format by itself. With automatic detection the name would lose its tags and come out bold.
TEST_F(RealBoxesTest, ATextThatLooksLikeMarkupIsShownAsItIs)
{
    const QString name = "Cannot create file \"/tmp/<b>x</b>\". Permission denied.";
    ui::testing::WhenShown<QMessageBox> answer([&](QMessageBox& box) {
        EXPECT_EQ(box.textFormat(), Qt::PlainText) << box.text().toStdString();
        pressOk(box);
    });
    ui::showErrorBox(&toolA_, "caption", name, ui::BoxIcon::Error);
    ui::showErrorReport(name.toStdString());
    EXPECT_EQ(answer.count(), 2);
}

TEST(Forms, ToolWindowsAreWindowsOfTheirOwnAboveTheirOwnerAndShowNoIcon)
{
    QPixmap green(32, 32);
    green.fill(Qt::green);
    // The icon belongs to the whole application, so it is taken back at the end, after the inner
    // block has destroyed both windows; otherwise later tests would inherit it.
    QApplication::setWindowIcon(QIcon(green));
    {
        ui::TForm main(nullptr, ui::TForm::Border::Single, "main", 200, 100);
        ui::TForm tool(&main, ui::TForm::Border::Tool, "tool", 100, 50);
        main.showAndActivate();
        tool.showAndActivate();
        // No parent widget, yet a transient parent: the tool window stays above its owner without
        // being its child, so disabling the owner does not disable it too.
        EXPECT_EQ(tool.parentWidget(), nullptr);
        // The window handle exists only once the native window has been created; the lines below
        // dereference it.
        ASSERT_NE(tool.windowHandle(), nullptr);
        EXPECT_EQ(tool.windowHandle()->transientParent(), main.windowHandle());
        // Not even the application's icon.
        EXPECT_TRUE(tool.windowHandle()->icon().pixmap(32).isNull());
        EXPECT_FALSE(main.windowHandle()->icon().pixmap(32).isNull());
    }
    QApplication::setWindowIcon(QIcon());
}

// Smart pointers let the owner be destroyed first, against the usual order. Closing and showing
// the tool window afterwards must not reach for the destroyed owner, and its link to that window
// must be gone.
TEST(Forms, TheMainWindowMayGoBeforeItsToolWindows)
{
    auto main = std::make_unique<ui::TForm>(nullptr, ui::TForm::Border::Single, "main", 200, 100);
    auto tool = std::make_unique<ui::TForm>(main.get(), ui::TForm::Border::Tool, "tool", 100, 50);
    main->showAndActivate();
    tool->showAndActivate();
    main.reset();
    tool->close();
    tool->showAndActivate();
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(tool->windowHandle()->transientParent(), nullptr);
}

// The size given is that of the client area. With a menu bar of height h the client starts at y =
// h and the window is h + 223 high; the tool window has no menu, so its size is exactly 279 by
// 184. Equal minimum and maximum sizes keep the window from being resized.
TEST(Forms, ClientAreaIsExactAndTheMenuBarSitsAboveIt)
{
    ui::TForm main(nullptr, ui::TForm::Border::Single, "main", 377, 223);
    ui::TMainMenu menu(&main);
    menu.addMenu("Файл");
    EXPECT_EQ(main.client()->size(), QSize(377, 223));
    EXPECT_GT(main.client()->y(), 0);
    EXPECT_EQ(main.height(), main.client()->y() + 223);
    EXPECT_EQ(main.minimumSize(), main.maximumSize());
    EXPECT_FALSE(main.windowFlags() & Qt::WindowMaximizeButtonHint);

    ui::TForm tool(&main, ui::TForm::Border::Tool, "tool", 279, 184);
    EXPECT_EQ(tool.size(), QSize(279, 184));
    EXPECT_TRUE((tool.windowFlags() & Qt::Tool) == Qt::Tool);
}

TEST(Forms, ClosingAToolWindowOnlyHidesItAndItReappearsWhereLeft)
{
    ui::TForm main(nullptr, ui::TForm::Border::Single, "main", 200, 100);
    ui::TForm tool(&main, ui::TForm::Border::Tool, "tool", 100, 50);
    tool.showAndActivate();
    tool.move(10, 20);
    // Read back instead of assumed to be (10, 20), as the window system may have the last word on
    // the position.
    const QPoint left = tool.pos();
    tool.close();
    EXPECT_FALSE(tool.isVisible());
    tool.showAndActivate();
    EXPECT_TRUE(tool.isVisible());
    EXPECT_EQ(tool.pos(), left);
}

// Filters come as pairs of name and pattern separated by "|". A name that already shows its
// pattern is kept as it is; "Plain" has none, so "*.txt" is put behind it in parentheses, where
// the toolkit looks for it.
TEST(FileDialogs, FiltersAreToolkitEntriesAndTheLastChoiceIsOfferedAgain)
{
    EXPECT_EQ(ui::filterEntries("Данные (*.dat)|*.dat|Текстовые документы (*.txt)|*.txt"),
              QStringList({"Данные (*.dat)", "Текстовые документы (*.txt)"}));
    EXPECT_EQ(ui::filterEntries("Plain|*.txt"), QStringList({"Plain (*.txt)"}));

    ui::testing::ScriptedInteraction script;
    ui::TSaveDialog dialog(nullptr, {"", "Текстовые документы (*.txt)|*.txt", "*.txt"});
    // One answer per execute(): the first chooses a file, the null text cancels the second dialog.
    script.dialogs.answers = {QString("/tmp/first"), QString()};
    EXPECT_TRUE(dialog.execute());
    EXPECT_EQ(dialog.fileName(), "/tmp/first");
    EXPECT_FALSE(dialog.execute());

    ASSERT_EQ(script.dialogs.requests.size(), 2u);
    EXPECT_EQ(script.dialogs.requests[0].initialFileName, "*.txt");
    EXPECT_TRUE(script.dialogs.requests[0].lastChosenFile.isEmpty());
    // The second request carries the path chosen in the first, although that second dialog is then
    // cancelled.
    EXPECT_EQ(script.dialogs.requests[1].lastChosenFile, "/tmp/first");
    EXPECT_EQ(script.dialogs.requests[1].kind, ui::FileDialogRequest::Kind::Save);
}

// Every entry below a folder, one line each.
std::string treeOf(const std::filesystem::path& root)
{
    // The iterator promises no particular order, so a comparison with a fixed text suits trees of
    // a single entry, as in the uses below.
    std::string tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        tree += entry.path().string() + "\n";
    return tree;
}

// Opens a file, names a new one and opens again through the real dialogs
// with a fresh home, where Qt's dialog would keep its state, and ends the
// process with the number of faults found.
[[noreturn]] void useTheDialogs(const std::filesystem::path& home, const std::filesystem::path& opened,
                                const std::filesystem::path& saved)
{
    // Has to come before the first dialog, which looks up its folders from here. With
    // XDG_CONFIG_HOME still set, Qt would keep its settings elsewhere and a write would not show
    // up in the home folder.
    qputenv("HOME", QByteArray::fromStdString(home.string()));
    qunsetenv("XDG_CONFIG_HOME");
    int faults = 0;
    // Counts instead of using the test macros, because this runs in the child, and the parent
    // learns of faults through the exit code.
    const auto expect = [&](bool holds, const char* what) {
        if (holds) return;
        std::fprintf(stderr, "not so: %s\n", what);
        ++faults;
    };
    int opens = 0;
    int shown = 0;
    const QDir documents(QString::fromStdString((home / "Documents").string()));
    ui::testing::WhenShown<QFileDialog> answer([&](QFileDialog& dialog) {
        const bool open = dialog.acceptMode() == QFileDialog::AcceptOpen;
        // Three dialogs pass through here: open, save, open. The first is checked against
        // Documents, the save dialog against the folder of the opened file, and the second open
        // dialog by the condition further down.
        if (shown++ == 0)
            expect(dialog.directory() == documents, "the first dialog of the run starts in Documents");
        else if (!open)
            expect(dialog.directory() == QDir(QString::fromStdString(opened.parent_path().string())),
                   "a later dialog starts where the last one left");
        // The counter goes up with each open dialog, the first included, so the checks run from
        // the second one on, when there is a last file to offer.
        if (open && opens++ > 0) {
            expect(dialog.directory() == QDir(QString::fromStdString(opened.parent_path().string())),
                   "the open dialog starts in the last file's folder");
            expect(dialog.selectedFiles() == QStringList(QString::fromStdString(opened.string())),
                   "the open dialog offers the last file");
        }
        dialog.selectFile(QString::fromStdString((open ? opened : saved).string()));
        // accept() is public in QDialog but protected in QFileDialog, hence the cast; being
        // virtual, it still runs the file dialog's own version.
        static_cast<QDialog&>(dialog).accept();  // as the dialog's own button does
    });
    ui::TOpenDialog open(nullptr, {"Открыть...", "Текстовые документы (*.txt)|*.txt", ""});
    ui::TSaveDialog save(nullptr, {"", "Текстовые документы (*.txt)|*.txt", "*.txt"});
    expect(open.execute(), "a file was opened");
    // The name is only given and no file is created. As it does not exist yet, Qt does not ask
    // about replacing it, which would open a box that nobody answers.
    expect(save.execute(), "a file name was given");
    expect(open.execute(), "the file was opened again");
    // Each dialog object remembers its own last file: the open dialog that ran in between has not
    // changed the saved name.
    expect(save.fileName().toStdString() == saved.string(), "the name given is the saved one");
    // Looked at in the process that used the dialogs, before it ends. The walk goes into
    // subfolders, so a file put into Documents would show as well.
    expect(treeOf(home) == documents.path().toStdString() + "\n", "home stays as it was");
    // Zero faults is the code the parent expects. std::exit does not unwind the stack, so the
    // objects above are not destroyed.
    std::exit(faults);
}

using FileDialogsDeathTest = ::testing::Test;

// A dialog that starts at the file it was given (a file handed to the
// program) leaves the run's first folder to the first dialog without one.
[[noreturn]] void startAHandedDialogThenAnother(const QString& documents)
{
    auto scripted = std::make_unique<ui::testing::ScriptedDialogs>();
    // Taken before the dialogs are handed over, to read the recorded requests afterwards.
    ui::testing::ScriptedDialogs& dialogs = *scripted;
    ui::setFileDialogs(std::move(scripted));
    ui::TOpenDialog handed(nullptr, {"Открыть...", "Текстовые документы (*.txt)|*.txt", ""});
    handed.setFileName(QStringLiteral("/handed/письмо.txt"));
    ui::TSaveDialog save(nullptr, {"", "Текстовые документы (*.txt)|*.txt", "*.txt"});
    // The answer queue is empty, so both dialogs are cancelled; their requests are recorded all
    // the same, and those are what counts.
    handed.execute();
    save.execute();
    // The size is checked first, so index 1 is read only if both dialogs really asked.
    std::exit(dialogs.requests.size() == 2 && dialogs.requests[1].initialFolder == documents ? 0 : 1);
}

// Run in a child because the first folder is given out once per run: in the shared test process an
// earlier dialog might already have used it up.
TEST_F(FileDialogsDeathTest, AHandedFileLeavesTheFirstFolderToTheNextDialog)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EXIT(startAHandedDialogThenAnother(documents), ::testing::ExitedWithCode(0), "");
}

TEST_F(FileDialogsDeathTest, TheRealDialogsRememberTheLastFileButWriteNothingIntoHome)
{
#ifdef _WIN32
    // The system's dialog is not a QFileDialog, so WhenShown would not see it and the child would
    // wait for a user.
    GTEST_SKIP() << "Windows' dialogs are the system's own; the end-to-end run checks the registry";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test_support::TempFolder home;
    // The one entry that home may contain, and the folder in which the first dialog has to start.
    std::filesystem::create_directory(home / "Documents");
    test_support::TempFolder documents;
    // Outside home, so choosing files there cannot alter the tree being watched; the Cyrillic name
    // also takes the paths through the text conversions.
    std::filesystem::create_directory(documents / "секретная папка");
    const auto opened = documents.write("секретная папка/письмо.txt", "text");
    EXPECT_EXIT(useTheDialogs(home.path(), opened, documents / "секретная папка" / "new.txt"),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(treeOf(home.path()), (home / "Documents").string() + "\n");
    EXPECT_EQ(documents.listing(), "секретная папка");
}

}  // namespace
