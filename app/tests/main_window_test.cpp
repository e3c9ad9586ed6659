/*
 * Drives the main window as a user would, by menu commands, shortcuts, buttons, dropped files and
 * files handed over at start, and checks the memo, the boxes shown and the bytes left on disk. The
 * common fixture builds five windows around a table path in a temporary folder, where no table
 * exists until a test writes one. Dialog answers are queued before the commands that ask for them
 * and are taken in order; boxes and dialog requests are recorded for checking afterwards. The
 * parameterised fixtures derive from it and run one scenario over several commands, encodings or
 * ways of handing over a file. Expected values of memoText() are Windows-1251 bytes with CR LF
 * breaks, while toPlainText() and unicodeText() are compared with Unicode text.
 */
#include "app/unit1.h"

#include "cipher/testing/table_files.h"
#include "platform/text/program.h"
#include "platform/ui/application.h"
#include "platform/ui/local_path.h"
#include "platform/ui/utf8.h"
#include "tables/unit2.h"

#include "platform/text/testing/temp_folder.h"
#include "platform/ui/testing/scripted.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using ui::testing::ShownBox;

using test_support::kSymbols;
using test_support::tableFile;
// The symbol at position N.
char s(int n) { return kSymbols[static_cast<std::size_t>(n - 1)]; }

// The table of the worked example: a is 5, b is 6.
const std::string kExampleTable = tableFile("ab", "5`6`");
// a b space a, encrypted: s16 s1 s16 , s17 s1 ; s16 s1 s16.
const std::string kExampleCipher = {s(16), s(1), s(16), ',', s(17), s(1), ';', s(16), s(1), s(16)};

using test_support::readBytes;
using test_support::writeBytes;

// Members are destroyed in reverse order of declaration, so the four other windows go before
// form1_, which they were built on, and the scripted dialogs and the folder outlive every window.
// A new window member belongs below form1_ for the same reason.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Just a path at this point: the file is absent until a test writes it, and the tests of a
        // missing table rely on that.
        table_ = folder_ / "LORVE.dat";
        // form1_ comes first because the other windows take its pointer. Both it and form2_ get
        // the same table path, so an import in one and a save in the other meet in one file.
        form1_ = std::make_unique<TForm1>(cipher::TableLocation(table_));
        form2_ = std::make_unique<TForm2>(form1_.get(), cipher::TableLocation(table_));
        form3_ = std::make_unique<ui::TForm>(form1_.get(), ui::TForm::Border::Tool, "О программе", 279, 184);
        form5_ = std::make_unique<ui::TForm>(form1_.get(), ui::TForm::Border::Tool, "Генератор таблиц", 340, 148);
        form4_ = std::make_unique<ui::TForm>(form1_.get(), ui::TForm::Border::Tool, "Справка", 361, 299);
        // The order of the arguments is form2_, form3_, form5_, form4_, not the order of the
        // numbers. The last three have the same type, so a swap would compile and show up only as
        // the wrong window opening.
        form1_->attachWindows(form2_.get(), form3_.get(), form5_.get(), form4_.get());
        form1_->showAndActivate();
        // QApplication::focusWidget() and window shortcuts depend on an active window, and a
        // platform without a window manager may not activate one by itself.
        QApplication::setActiveWindow(form1_.get());
    }

    // Ctrl is the default modifier, so press(w, Qt::Key_F1) is Ctrl+F1, Encrypt, while plain F1,
    // Help, needs Qt::NoModifier. Keys without Ctrl go through QTest::keyClick directly in most
    // tests.
    void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(target, key, modifiers);
    }

    // Opens a file of these bytes with Ctrl+O's command, then saves the memo
    // with Ctrl+S's into another file; `opened` is called between the two.
    template <typename Check>
    std::string openThenSave(const std::string& fileBytes, Check opened)
    {
        // The name in.txt is part of the expected box texts in the false-mark cases, so it can't
        // be changed here alone.
        const auto source = folder_ / "in.txt";
        const auto target = folder_ / "out.txt";
        writeBytes(source, fileBytes);
        // Replaces whatever was queued before. The first answer goes to Open and the second to
        // Save, so `opened` must not run a command that shows a dialog, or it would take the
        // answer meant for Save.
        script_.dialogs.answers = {QString::fromStdString(source.string()),
                                   QString::fromStdString(target.string())};
        form1_->N2->trigger();
        opened();
        form1_->N3->trigger();
        return readBytes(target);
    }

    // The dialogs answer the source for Open, then a file of its own for
    // each of the saves.
    void answerOpenThenSaves(const std::filesystem::path& source, int saves)
    {
        // Drops answers left from earlier, then queues savedFile(0), savedFile(1) and so on behind
        // the source. The saves must therefore follow one Open and be made in rising order of
        // their index.
        script_.dialogs.answers = {QString::fromStdString(source.string())};
        for (int i = 0; i < saves; ++i)
            script_.dialogs.answers.push_back(QString::fromStdString(savedFile(i).string()));
    }
    // Saves with Ctrl+S's command into the i-th file, and reads it.
    std::string saved(int i)
    {
        // The index does not steer the dialog: the next queued answer does. Calling saved(1)
        // before saved(0) would write out0 and then try to read out1.
        form1_->N3->trigger();
        return readBytes(savedFile(i));
    }
    std::filesystem::path savedFile(int i) const { return folder_ / ("out" + std::to_string(i)); }

    // Stands in for the user: dialogs take their answers from it, and boxes are recorded instead
    // of waiting for a click. Being the first member, it exists before any window is built.
    ui::testing::ScriptedInteraction script_;
    test_support::TempFolder folder_;
    std::filesystem::path table_;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<ui::TForm> form3_, form5_, form4_;
};

TEST_F(MainWindowTest, LayoutCaptionsAndTabOrder)
{
    EXPECT_EQ(form1_->windowTitle(), ui::fromUtf8(program::Caption));
    EXPECT_EQ(form1_->client()->size(), QSize(377, 223));
    EXPECT_EQ(form1_->Memo1->geometry(), QRect(16, 16, 345, 153));
    EXPECT_EQ(form1_->Button1->geometry(), QRect(48, 184, 97, 25));
    EXPECT_EQ(form1_->Button2->geometry(), QRect(232, 184, 97, 25));
    EXPECT_EQ(form1_->Button1->text(), "Зашифровать");
    EXPECT_EQ(form1_->Button2->text(), "Расшифровать");
    EXPECT_EQ(form1_->Memo1->toolTip(), "Сюда надо вводить текст для шифрования");
    EXPECT_EQ(form1_->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // With this set, Tab leaves the memo instead of typing a tab character, which the focus checks
    // below depend on.
    EXPECT_TRUE(form1_->Memo1->tabChangesFocus());

    EXPECT_EQ(QApplication::focusWidget(), form1_->Memo1);
    QTest::keyClick(form1_->Memo1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form1_->Button1);
    QTest::keyClick(form1_->Button1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form1_->Button2);
    // Still empty after the two Tab presses, so neither of them was typed into the memo.
    EXPECT_EQ(form1_->Memo1->memoText(), "");
}

TEST_F(MainWindowTest, MenusHoldTheTenItemsWithTheirShortcuts)
{
    struct Item { const char* menu; const char* caption; const char* shortcut; };
    // In the order of the menu bar and of the items within each menu, because the comparison goes
    // by index.
    const Item expected[] = {
        {"Файл", "Открыть...", "Ctrl+O"},
        {"Файл", "Сохранить...", "Ctrl+S"},
        {"Файл", "Зашифровать", "Ctrl+F1"},
        {"Файл", "Расшифровать", "Ctrl+F2"},
        {"Таблицы", "Загрузить таблицу...", "Ctrl+F5"},
        {"Таблицы", "Сохранить таблицу...", "Ctrl+F6"},
        {"Таблицы", "Редактировать таблицу...", "Ctrl+R"},
        {"Таблицы", "Создать таблицу...", "Ctrl+N"},
        {"Справка", "Помощь", "F1"},
        {"Справка", "О программе", "F2"},
    };
    std::vector<Item> actual;
    std::vector<std::string> texts;
    // Each item is flattened to "menu|caption|shortcut", for example "Файл|Открыть...|Ctrl+O", so
    // that one string comparison covers its place, name and key. A separator is an action too and
    // would be counted here.
    for (QAction* menuAction : form1_->MainMenu1.menuBar()->actions()) {
        for (QAction* item : menuAction->menu()->actions()) {
            texts.push_back(menuAction->text().toStdString() + "|" + item->text().toStdString() +
                            "|" + item->shortcut().toString().toStdString());
        }
    }
    // Has to stop the test on a mismatch, since the loop below uses the index of texts to read
    // expected.
    ASSERT_EQ(texts.size(), std::size(expected));
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i], std::string(expected[i].menu) + "|" + expected[i].caption + "|" +
                                expected[i].shortcut);
}

TEST_F(MainWindowTest, TypingThenCtrlF1EncryptsAndCtrlF2Decrypts)
{
    // Written after the windows were built: the commands find the table when they run, not at
    // construction.
    writeBytes(table_, kExampleTable);
    QTest::keyClicks(form1_->Memo1, "ab a");
    press(form1_->Memo1, Qt::Key_F1);
    // 5 is 101 in binary and 6 is 110. That fits the example's symbols, with s16 for a single one,
    // s17 for two ones in a row and s1 for a single zero. Commas part the letters of a word and
    // the semicolon parts the words.
    EXPECT_EQ(form1_->Memo1->memoText(), kExampleCipher + "\r\n");

    press(form1_->Memo1, Qt::Key_F2);
    // The break that Encrypt put at the end doesn't add up: decrypting a text with CR LF at its
    // end gives one CR LF again, not two.
    EXPECT_EQ(form1_->Memo1->memoText(), "ab a\r\n");
    EXPECT_TRUE(script_.boxes.shown.empty());
}

// A command's work leaves the event loop going: what waits to be handled is
// handled before the result goes in. Keys typed meanwhile go in only after
// the result, so that nothing typed goes under it and nothing is lost.
TEST_F(MainWindowTest, ACommandLetsTheEventLoopGoOnAndTakesKeysAfterItsResult)
{
    writeBytes(table_, kExampleTable);
    // The handlers are called directly as member functions, so that the timer below can fire only
    // in an event loop that the command itself runs. The second case starts from the first one's
    // result.
    const struct {
        void (TForm1::*command)();
        std::string before;
        std::string result;
    } commands[] = {
        {&TForm1::N4Click, "ab a", kExampleCipher + "\r\n"},
        {&TForm1::N5Click, kExampleCipher + "\r\n", "ab a\r\n"},
    };
    for (const auto& command : commands) {
        form1_->Memo1->setMemoText(command.before);
        std::string seen;
        // A zero timer fires on the next pass of the event loop, which here happens inside the
        // command. If the command ran no loop, `seen` would stay empty and the first check would
        // fail.
        QTimer::singleShot(0, form1_.get(), [&] {
            seen = form1_->Memo1->memoText();
            QTest::keyClicks(form1_->Memo1, "b");
        });
        ((*form1_).*command.command)();
        // In the middle of the command the memo still holds the old text, so the result goes in as
        // a whole at the end.
        EXPECT_EQ(seen, command.before);
        EXPECT_EQ(form1_->Memo1->memoText(), command.result);
        // The key typed during the command waits as a posted event. The check before this line
        // sees the bare result; delivering the event then puts the b in front of it, where the
        // cursor stands after the replacement.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(form1_->Memo1->memoText(), "b" + command.result) << "the key typed meanwhile went astray";
        // The first undo takes back the late b alone and the second the whole command, which shows
        // that the key didn't merge into the command's step.
        form1_->Memo1->undo();
        EXPECT_EQ(form1_->Memo1->memoText(), command.result);
        form1_->Memo1->undo();
        EXPECT_EQ(form1_->Memo1->memoText(), command.before);
    }
    EXPECT_TRUE(script_.boxes.shown.empty());
}

// The result is converted for the memo on the command's thread, and its
// refusal is still the command's error, reported on the window's thread.
TEST_F(MainWindowTest, AResultBeyondTheMemosCapacityIsReportedAndTheTextStays)
{
    writeBytes(table_, kExampleTable);
    // Each a becomes three symbols and a comma: four times as long.
    const std::string text(ui::kMemoCapacity / 4 + 1, 'a');
    // Say the capacity were 100: 26 letters give 78 symbols, 25 commas and CR LF, 105 in all,
    // while the input itself fits easily. It is the result that gets refused, not the text set
    // here.
    form1_->Memo1->setMemoText(text);
    form1_->N4->trigger();
    ASSERT_EQ(script_.boxes.shown.size(), 1u);
    // A failure caught as an error comes as ErrorReport, unlike the ErrorBox that the commands
    // show for a missing table or symbol.
    EXPECT_EQ(script_.boxes.shown[0].kind, ShownBox::Kind::ErrorReport);
    EXPECT_EQ(script_.boxes.shown[0].text, "Text exceeds memo capacity.");
    // Compared inside EXPECT_TRUE so that a failure prints the short message rather than two texts
    // of this length.
    EXPECT_TRUE(form1_->Memo1->memoText() == text) << "the memo's text changed";
}

TEST_F(MainWindowTest, TheButtonsRunTheSameCommands)
{
    writeBytes(table_, kExampleTable);
    // A line break parts words just as a space does, so this gives the same cipher as "ab a".
    // Decrypt then puts a space there: the original break is not restored.
    form1_->Memo1->setMemoText("ab\r\na");
    QTest::mouseClick(form1_->Button1, Qt::LeftButton);
    EXPECT_EQ(form1_->Memo1->memoText(), kExampleCipher + "\r\n");
    QTest::mouseClick(form1_->Button2, Qt::LeftButton);
    EXPECT_EQ(form1_->Memo1->memoText(), "ab a\r\n");

    // The focused button is pressed by Enter, the keypad's too, and by Space.
    const struct {
        ui::TButton* button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string memoText;
    } presses[] = {
        {form1_->Button1, Qt::Key_Return, Qt::NoModifier, kExampleCipher + "\r\n"},
        {form1_->Button2, Qt::Key_Enter, Qt::KeypadModifier, "ab a\r\n"},
        {form1_->Button1, Qt::Key_Space, Qt::NoModifier, kExampleCipher + "\r\n"},
    };
    // The cases build on one another: the first encrypts the text that Button2 left above, and
    // each later one works on the result before it. The loop variable hides the fixture's press(),
    // hence the call of QTest::keyClick.
    for (const auto& press : presses) {
        press.button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(press.button, press.key, press.modifiers);
        EXPECT_EQ(form1_->Memo1->memoText(), press.memoText) << press.button->text().toStdString();
    }
}

TEST_F(MainWindowTest, ABlankBoxEndsSilentlyWithoutReadingTheTable)
{
    // Nothing but spaces, a tab and a break. No table exists in this test, so a command that went
    // as far as reading it would show the missing-table box and fail the check for no boxes.
    form1_->Memo1->setMemoText(" \r\n\t ");
    form1_->N4->trigger();
    form1_->N5->trigger();
    EXPECT_TRUE(script_.boxes.shown.empty());
    EXPECT_EQ(form1_->Memo1->memoText(), " \r\n\t ");
}

TEST_F(MainWindowTest, AMissingTableShowsItsBoxOwnedByTheMainWindow)
{
    form1_->Memo1->setMemoText("ab");
    press(form1_->Memo1, Qt::Key_F1);
    press(form1_->Memo1, Qt::Key_F2);
    // One box from Encrypt and one from Decrypt. The loop then holds both commands to the same
    // wording, icon and owner.
    ASSERT_EQ(script_.boxes.shown.size(), 2u);
    for (const ShownBox& box : script_.boxes.shown) {
        EXPECT_EQ(box.kind, ShownBox::Kind::ErrorBox);
        EXPECT_EQ(box.owner, form1_.get());
        EXPECT_EQ(box.caption, ui::fromUtf8(test_support::kTableNotFound.caption));
        EXPECT_EQ(box.text, ui::fromUtf8(test_support::kTableNotFound.text));
        EXPECT_EQ(box.icon, ui::BoxIcon::Error);
    }
    EXPECT_EQ(form1_->Memo1->memoText(), "ab");
}

TEST_F(MainWindowTest, EachMissingCharacterWarnsOnceInTextOrder)
{
    writeBytes(table_, kExampleTable);
    // x, the Russian Я and a character outside Windows-1251 are not in the table.
    form1_->Memo1->setPlainText(QString::fromUtf8("axЯb\xE4\xB8\xAD"));
    form1_->N4->trigger();
    ASSERT_EQ(script_.boxes.shown.size(), 3u);
    for (const ShownBox& box : script_.boxes.shown) {
        EXPECT_EQ(box.caption, ui::fromUtf8(test_support::kSymbolNotFound.caption));
        EXPECT_EQ(box.text, ui::fromUtf8(test_support::kSymbolNotFound.text));
        EXPECT_EQ(box.icon, ui::BoxIcon::Warning);
        EXPECT_EQ(box.owner, form1_.get());
    }
    // The missing characters drop out and leave no gap: a and b end up joined by a comma as one
    // word, just as if "ab" had been typed.
    const std::string ab = {s(16), s(1), s(16), ',', s(17), s(1)};
    EXPECT_EQ(form1_->Memo1->memoText(), ab + "\r\n");
}

// Each command that replaces the whole text is one step of the memo's undo
// history: the context menu and Ctrl+Z take it back exactly, Ctrl+Shift+Z
// and Ctrl+Y do it again.
struct UndoCase {
    const char* name;
    // A pointer to the handler, so that one test body can run Encrypt, Decrypt and Open alike.
    void (TForm1::*command)();
    // In UTF-8, since it goes in through QString::fromUtf8(), whereas `after` is compared with
    // memoText() and so holds Windows-1251 bytes.
    std::string before;  // typed into the memo
    std::string after;
};

class UndoTest : public MainWindowTest, public ::testing::WithParamInterface<UndoCase> {
protected:
    // Finds an item of the memo's context menu by the start of its caption. The ampersand that
    // marks the access key is removed first, and the start is enough because Qt may put the
    // shortcut behind the caption. Gives null when no item fits, so callers check before they use
    // it.
    QAction* contextAction(const QString& text)
    {
        // createStandardContextMenu() hands the menu to its caller. Keeping it in menu_ keeps the
        // returned action alive, and the next call destroys it with the old menu, so an action
        // must not be held across two calls.
        menu_.reset(form1_->Memo1->createStandardContextMenu());
        for (QAction* action : menu_->actions())
            if (action->text().remove(QLatin1Char('&')).startsWith(text)) return action;
        return nullptr;
    }

    // Owns the menu whose action contextAction() returned last.
    std::unique_ptr<QMenu> menu_;
};

TEST_P(UndoTest, TheCommandIsOneStepThatUndoAndRedoTakeBackAndRepeat)
{
    writeBytes(table_, kExampleTable);
    // Needed for the Open case alone; Encrypt and Decrypt ask for no file and leave the answer
    // unused.
    writeBytes(folder_ / "in.txt", "b\nab\n");
    script_.dialogs.answers = {QString::fromStdString((folder_ / "in.txt").string())};
    const QString typed = QString::fromUtf8(GetParam().before);
    // Inserted as an edit, so that it is a step of the history of its own. Undoing the command
    // must land on this text and not go past it to the empty memo.
    form1_->Memo1->insertPlainText(typed);
    (form1_.get()->*GetParam().command)();
    // Stops here when the command itself went wrong, since the undo checks below would then say
    // nothing.
    ASSERT_EQ(form1_->Memo1->memoText(), GetParam().after);

    QAction* undo = contextAction("Отменить действие");
    ASSERT_NE(undo, nullptr) << "no undo item in the context menu";
    // The step is taken back by four routes in turn: the menu item, then Ctrl+Shift+Z to redo,
    // Ctrl+Z to undo and Ctrl+Y to redo. Comparing with `typed` through toPlainText() checks the
    // exact text, not its Windows-1251 form.
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(form1_->Memo1->toPlainText(), typed);

    press(form1_->Memo1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form1_->Memo1->memoText(), GetParam().after);
    press(form1_->Memo1, Qt::Key_Z);
    EXPECT_EQ(form1_->Memo1->toPlainText(), typed);
    press(form1_->Memo1, Qt::Key_Y);
    EXPECT_EQ(form1_->Memo1->memoText(), GetParam().after);
    // Typing after the command is undone first, the command next.
    QTest::keyClicks(form1_->Memo1, "q");
    press(form1_->Memo1, Qt::Key_Z);
    EXPECT_EQ(form1_->Memo1->memoText(), GetParam().after);
    press(form1_->Memo1, Qt::Key_Z);
    EXPECT_EQ(form1_->Memo1->toPlainText(), typed);
}

// Decrypt of a plain text warns for each word and leaves an empty line.
INSTANTIATE_TEST_SUITE_P(
    Commands, UndoTest,
    ::testing::Values(UndoCase{"Encrypt", &TForm1::N4Click, "ab a", kExampleCipher + "\r\n"},
                      UndoCase{"Decrypt", &TForm1::N5Click, "три часа текста", "\r\n"},
                      UndoCase{"Open", &TForm1::N2Click, "typed", "b\r\nab\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, SkippingTheRestShowsNoMoreWarningsOfThatRunButItsErrors)
{
    // b's number 65535, sixteen ones, cannot be packed: an error box once the
    // warnings are done.
    writeBytes(table_, tableFile("ab", "5`65535`"));
    form1_->Memo1->setMemoText("axyzb");
    // x is answered with OK and y with "skip the rest", so z gives no box. With b's error that
    // makes three boxes: x, y and the number that can't be packed. Skipping silences warnings but
    // not errors.
    script_.boxes.errorBoxAnswers = {ui::BoxAnswer::Ok, ui::BoxAnswer::SkipTheRest};
    form1_->N4->trigger();
    ASSERT_EQ(script_.boxes.shown.size(), 3u);
    EXPECT_EQ(script_.boxes.shown[0].icon, ui::BoxIcon::Warning);
    EXPECT_EQ(script_.boxes.shown[1].icon, ui::BoxIcon::Warning);
    EXPECT_EQ(script_.boxes.shown[2].caption, "Недопустимое число");
    EXPECT_EQ(script_.boxes.shown[2].icon, ui::BoxIcon::Error);
    // The failed run wrote nothing, so the same text is ready for the next run without being set
    // again.
    EXPECT_EQ(form1_->Memo1->memoText(), "axyzb");

    // The result is the one that OK on every box gives; the next run warns again.
    writeBytes(table_, kExampleTable);
    script_.boxes.shown.clear();
    // Now the very first warning, for x, is answered with "skip the rest", so this run shows one
    // box where it would otherwise show three.
    script_.boxes.errorBoxAnswers = {ui::BoxAnswer::SkipTheRest};
    form1_->N4->trigger();
    EXPECT_EQ(script_.boxes.shown.size(), 1u);
    const std::string skipped = form1_->Memo1->memoText();
    // The memo holds the cipher by now, so the text has to be set again for the comparison run.
    form1_->Memo1->setMemoText("axyzb");
    form1_->N4->trigger();
    // One box from the run before and three from this one, for x, y and z: the choice to skip
    // ended with its own run.
    EXPECT_EQ(script_.boxes.shown.size(), 4u);
    EXPECT_EQ(form1_->Memo1->memoText(), skipped);
    const std::string ab = {s(16), s(1), s(16), ',', s(17), s(1)};
    EXPECT_EQ(skipped, ab + "\r\n");
}

struct OpenCase {
    const char* name;
    // Cases with a zero byte use the s suffix. Without it the std::string would be built from a C
    // string and end before the zero, so the case would test nothing.
    std::string fileBytes;
    std::string memoText;
};

class OpenTextTest : public MainWindowTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenTextTest, OpeningGivesTheMemoTextAndSavingWritesItBack)
{
    const std::string saved = openThenSave(
        GetParam().fileBytes, [&] { EXPECT_EQ(form1_->Memo1->memoText(), GetParam().memoText); });
    // Compared with the memo's text and not with the file's bytes, because reading may change
    // them: "abc\ndef\n" is saved with CR LF, and "abc\0def" is saved as "abc".
    EXPECT_EQ(saved, GetParam().memoText);
    EXPECT_TRUE(script_.boxes.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenTextTest,
    ::testing::Values(OpenCase{"Empty", "", ""},
                      OpenCase{"TwoLines", "abc\r\ndef", "abc\r\ndef"},
                      OpenCase{"LfOnly", "abc\ndef\n", "abc\r\ndef\r\n"},
                      OpenCase{"ZeroByteCuts", "abc\0def"s, "abc"},
                      // Ёж in Windows-1251, kept byte for byte.
                      OpenCase{"Cp1251", "\xA8\xE6\r\n"s, "\xA8\xE6\r\n"s}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts from other programs: shown as they were written, and saved back in
// their encoding, byte-order mark and line ends.
struct UnicodeFileCase {
    const char* name;
    std::string fileBytes;
    // Breaks are written as one u'\n' here, whatever the file uses. Which line end it was shows
    // only in the bytes saved again.
    std::u16string shown;  // each break u'\n'
};

// Lets GoogleTest name the case in its messages instead of printing the raw bytes of the struct.
void PrintTo(const UnicodeFileCase& c, std::ostream* os) { *os << c.name; }

class UnicodeFileTest : public MainWindowTest, public ::testing::WithParamInterface<UnicodeFileCase> {};

TEST_P(UnicodeFileTest, OpensAsWrittenAndSavesBackByteForByte)
{
    const std::string saved =
        openThenSave(GetParam().fileBytes, [&] { EXPECT_EQ(form1_->Memo1->unicodeText(), GetParam().shown); });
    // Nothing is edited in between, so the saved file must equal the opened one to the byte,
    // including mark, byte order and line end.
    EXPECT_EQ(saved, GetParam().fileBytes);
    EXPECT_TRUE(script_.boxes.shown.empty());
}

// In the last case DBFF DFFF is U+10FFFF, and D800 DFFF is 0x10000 + 0x3FF = U+103FF. Some
// literals are split, as in "\xFF\xFE" "a", because a hex escape takes in each hex digit that
// follows and would swallow the a.
INSTANTIATE_TEST_SUITE_P(
    Files, UnicodeFileTest,
    ::testing::Values(
        UnicodeFileCase{"Utf8", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80!\n"s,
                        u"Привет, мир!\n"},
        // A character Windows-1251 lacks is kept too.
        UnicodeFileCase{"Utf8WithMark", "\xEF\xBB\xBF\xE4\xB8\xAD \xD0\xAF\r\nb"s, u"中 Я\nb"},
        UnicodeFileCase{"Utf16WithMark", "\xFF\xFE\x1F\x04\x40\x04\r\0\n\0!\0"s, u"Пр\n!"},
        UnicodeFileCase{"Utf16BigEndian", "\xFE\xFF\0a\0\r\x04\x10"s, u"a\nА"},
        // Line and paragraph separators are characters, not line breaks.
        UnicodeFileCase{"Utf8Separators", "\xD0\xB0\xE2\x80\xA8\xD0\xB1\xE2\x80\xA9\xD0\xB2\n\xE2\x80\xA9"s,
                        u"а\u2028б\u2029в\n\u2029"},
        UnicodeFileCase{"Utf16Separators", "\xFF\xFE" "a\0\x28\x20" "b\0\x29\x20\r\0\n\0"s, u"a\u2028b\u2029\n"},
        // The last code point, and a low half of DFFF.
        UnicodeFileCase{"Utf16BeyondTheBasicPlane", "\xFF\xFE\xFF\xDB\xFF\xDF\x00\xD8\xFF\xDF"s,
                        u"\U0010FFFF\U000103FF"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file whose byte-order mark claims an encoding that its bytes are not in
// opens as Windows-1251, as every file without a mark does, and one box
// says so; saving writes the text's bytes back.
struct FalseMarkCase {
    const char* name;
    std::string fileBytes;
    // The mark's own bytes stay in it as ordinary Windows-1251 characters. It is also what Save
    // must write, so it differs from fileBytes where breaks become CR LF or a zero byte cuts the
    // text.
    std::string memoText;
    const char* box;
};

void PrintTo(const FalseMarkCase& c, std::ostream* os) { *os << c.name; }

class FalseMarkTest : public MainWindowTest, public ::testing::WithParamInterface<FalseMarkCase> {};

TEST_P(FalseMarkTest, OpensAsWindows1251WithOneBoxAndSavesTheBytesBack)
{
    const std::string saved = openThenSave(GetParam().fileBytes, [&] {
        EXPECT_EQ(form1_->Memo1->memoText(), GetParam().memoText);
        // This ASSERT leaves the lambda and not the test, so the save after it still runs. It is
        // there to keep shown[0] from being read when no box came.
        ASSERT_EQ(script_.boxes.shown.size(), 1u);
        const ShownBox& box = script_.boxes.shown[0];
        EXPECT_EQ(box.kind, ShownBox::Kind::ErrorBox);
        EXPECT_EQ(box.owner, form1_.get());
        EXPECT_EQ(box.caption, "Кодировка файла");
        EXPECT_EQ(box.icon, ui::BoxIcon::Information);
        EXPECT_EQ(box.text, QString::fromUtf8(GetParam().box));
    });
    EXPECT_EQ(saved, GetParam().memoText);
    // Still the one box from opening: saving such a text raises no further question.
    EXPECT_EQ(script_.boxes.shown.size(), 1u);
}

// «Привет » in UTF-8: 13 bytes.
const std::string kHello = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 ";

// Offsets in the boxes count from 0 at the start of the file and include the mark. In
// Utf8WithLfBreaks the a is at 3, the LF at 4, b at 5 and 0xFF at 6. In Utf16LoneSurrogate D83D at
// 4 is a high half followed by 0440, which is no low half.
INSTANTIATE_TEST_SUITE_P(
    Files, FalseMarkTest,
    ::testing::Values(
        FalseMarkCase{"Utf8WithABadByte", "\xEF\xBB\xBF" + kHello + "\xFF \xD0\xBC\xD0\xB8\xD1\x80\r\n"s,
                      "\xEF\xBB\xBF" + kHello + "\xFF \xD0\xBC\xD0\xB8\xD1\x80\r\n"s,
                      "Файл «in.txt» открыт в кодировке Windows-1251: он начинается с метки UTF-8, но байт "
                      "0xFF со смещением 16 не является частью текста UTF-8."},
        // «Привет» in Windows-1251 behind a UTF-8 mark.
        FalseMarkCase{"Utf8MarkOnWindows1251", "\xEF\xBB\xBF\xCF\xF0\xE8\xE2\xE5\xF2"s,
                      "\xEF\xBB\xBF\xCF\xF0\xE8\xE2\xE5\xF2"s,
                      "Файл «in.txt» открыт в кодировке Windows-1251: он начинается с метки UTF-8, но байт "
                      "0xCF со смещением 3 не является частью текста UTF-8."},
        FalseMarkCase{"Utf8EncodedSurrogate", "\xEF\xBB\xBF" "a\xED\xA0\x80"s, "\xEF\xBB\xBF" "a\xED\xA0\x80"s,
                      "Файл «in.txt» открыт в кодировке Windows-1251: он начинается с метки UTF-8, но байт "
                      "0xED со смещением 4 не является частью текста UTF-8."},
        FalseMarkCase{"Utf8CutOffAtTheEnd", "\xEF\xBB\xBF" "ab\xD0"s, "\xEF\xBB\xBF" "ab\xD0"s,
                      "Файл «in.txt» открыт в кодировке Windows-1251: он начинается с метки UTF-8, но байт "
                      "0xD0 со смещением 5 не является частью текста UTF-8."},
        // Windows-1251 texts break their lines with CR LF; the box says so.
        FalseMarkCase{"Utf8WithLfBreaks", "\xEF\xBB\xBF" "a\nb\xFF\n"s, "\xEF\xBB\xBF" "a\r\nb\xFF\r\n"s,
                      "Файл «in.txt» открыт в кодировке Windows-1251: он начинается с метки UTF-8, но байт "
                      "0xFF со смещением 6 не является частью текста UTF-8. При сохранении строки будут "
                      "разделены CR LF."},
        // A zero byte ends a Windows-1251 text; the box says where.
        FalseMarkCase{"Utf16OddByteCount", "\xFF\xFE\x1F\x04\x40\x04" "!\0?"s, "\xFF\xFE\x1F\x04\x40\x04!"s,
                      "Файл «in.txt» открыт в кодировке Windows-1251: он начинается с метки UTF-16, но байт "
                      "0x3F со смещением 8 не является частью текста UTF-16. Текст прочитан до нулевого "
                      "байта со смещением 7."},
        FalseMarkCase{"Utf16LoneSurrogate", "\xFE\xFF\x04\x1F\xD8\x3D\x04\x40"s, "\xFE\xFF\x04\x1F\xD8\x3D\x04\x40"s,
                      "Файл «in.txt» открыт в кодировке Windows-1251: он начинается с метки UTF-16, но байт "
                      "0xD8 со смещением 4 не является частью текста UTF-16."}),
    [](const auto& info) { return std::string(info.param.name); });

// A text keeps its file's encoding, mark and line end through Encrypt,
// Decrypt and undo.
struct KeptFormatCase {
    const char* name;
    std::string fileBytes;  // «аб а» and a break
    // The file's whole content, so the mark and line end of fileBytes appear in it as well,
    // although the cipher text itself is new.
    std::string cipherFile;  // the cipher text saved after Encrypt
};

void PrintTo(const KeptFormatCase& c, std::ostream* os) { *os << c.name; }

class KeptFormatTest : public MainWindowTest, public ::testing::WithParamInterface<KeptFormatCase> {};

// а is 5 and б is 6: «аб а» encrypts as the worked example's «ab a».
const std::string kRussianTable = "\xE0\xE1\r\n\r\n5`6`\r\n\r\n" + kSymbols + "\r\n";

// Puts a zero byte behind each character, so '!' becomes 21 00. This is right for ASCII only,
// where the byte is the whole low half of the UTF-16 unit. No mark is added; the caller puts it in
// front.
std::string utf16Le(const std::string& ascii)
{
    std::string out;
    for (const char c : ascii) out += {c, '\0'};
    return out;
}

TEST_P(KeptFormatTest, ThroughEncryptDecryptAndUndo)
{
    writeBytes(table_, kRussianTable);
    const auto source = folder_ / "in.txt";
    writeBytes(source, GetParam().fileBytes);
    script_.dialogs.answers = {QString::fromStdString(source.string())};
    // Queued in the order in which the saves happen below; another save in between would shift the
    // names.
    for (const char* name : {"cipher", "plain", "undone"})
        script_.dialogs.answers.push_back(QString::fromStdString((folder_ / name).string()));

    form1_->N2->trigger();
    form1_->N4->trigger();
    form1_->N3->trigger();
    // Encrypt ends its text with a break of its own, and Save turns that into the file's kind: LF,
    // CR LF or CR, according to the case.
    EXPECT_EQ(readBytes(folder_ / "cipher"), GetParam().cipherFile);
    form1_->N5->trigger();
    form1_->N3->trigger();
    EXPECT_EQ(readBytes(folder_ / "plain"), GetParam().fileBytes);
    // Two steps back, first over Decrypt and then over Encrypt, to the text as it was opened.
    press(form1_->Memo1, Qt::Key_Z);
    press(form1_->Memo1, Qt::Key_Z);
    form1_->N3->trigger();
    EXPECT_EQ(readBytes(folder_ / "undone"), GetParam().fileBytes);
    EXPECT_TRUE(script_.boxes.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, KeptFormatTest,
    ::testing::Values(KeptFormatCase{"Utf8Lf", "\xD0\xB0\xD0\xB1 \xD0\xB0\n"s, kExampleCipher + "\n"},
                      KeptFormatCase{"Utf8WithMarkAndCrLf", "\xEF\xBB\xBF\xD0\xB0\xD0\xB1 \xD0\xB0\r\n"s,
                                     "\xEF\xBB\xBF" + kExampleCipher + "\r\n"},
                      KeptFormatCase{"Utf16Cr", "\xFF\xFE\x30\x04\x31\x04 \0\x30\x04\r\0"s,
                                     "\xFF\xFE" + utf16Le(kExampleCipher + "\r")},
                      KeptFormatCase{"Windows1251", "\xE0\xE1 \xE0\r\n"s, kExampleCipher + "\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ATextTypedIntoTheEmptiedBoxIsWindows1251)
{
    const auto source = folder_ / "in.txt";
    writeBytes(source, "\xEF\xBB\xBF\xD0\x94\xD0\xB0"s);  // «Да»
    script_.dialogs.answers = {QString::fromStdString(source.string())};
    for (const char* name : {"typed", "undone", "redone"})
        script_.dialogs.answers.push_back(QString::fromStdString((folder_ / name).string()));

    form1_->N2->trigger();
    // Select all and delete. Delete goes through QTest::keyClick because press() would add Ctrl to
    // it.
    press(form1_->Memo1, Qt::Key_A);
    QTest::keyClick(form1_->Memo1, Qt::Key_Delete);
    form1_->Memo1->insertPlainText(QString::fromUtf8("Ёж"));
    form1_->N3->trigger();
    // Two bytes in Windows-1251, where UTF-8 with its mark would take seven. Once the memo is
    // emptied, the text typed next no longer belongs to the opened file.
    EXPECT_EQ(readBytes(folder_ / "typed"), "\xA8\xE6"s);
    // Undone to the file's text, which is the file's again.
    press(form1_->Memo1, Qt::Key_Z);
    // Deleting and inserting are separate steps, so it takes two undos to reach the file's text
    // and two redos to come back.
    press(form1_->Memo1, Qt::Key_Z);
    form1_->N3->trigger();
    EXPECT_EQ(readBytes(folder_ / "undone"), "\xEF\xBB\xBF\xD0\x94\xD0\xB0"s);
    press(form1_->Memo1, Qt::Key_Y);
    press(form1_->Memo1, Qt::Key_Y);
    form1_->N3->trigger();
    EXPECT_EQ(readBytes(folder_ / "redone"), "\xA8\xE6"s);
    EXPECT_TRUE(script_.boxes.shown.empty());
}

// A file that is a byte-order mark alone is an empty text of that file.
TEST_F(MainWindowTest, AnEmptyFileWithAMarkIsSavedWithItsMark)
{
    // The memo is just as empty as one the user has emptied, yet the mark is written back: what
    // counts is that this text came from the file, not that it is empty.
    const std::string saved = openThenSave("\xEF\xBB\xBF"s, [&] { EXPECT_EQ(form1_->Memo1->memoText(), ""); });
    EXPECT_EQ(saved, "\xEF\xBB\xBF"s);
}

TEST_F(MainWindowTest, UndoAndRedoBringTheTextBackWithTheEncodingItCameIn)
{
    const auto source = folder_ / "in.txt";
    writeBytes(source, "\xE4\xB8\xAD"s);  // 中
    answerOpenThenSaves(source, 5);

    // Goes in before the Open so that there is a text without a file to go back to. Its two
    // letters are A8 E6 in Windows-1251 but D0 81 D0 B6 in UTF-8, so the saved bytes tell which
    // encoding was used.
    form1_->Memo1->insertPlainText(QString::fromUtf8("Ёж"));
    form1_->N2->trigger();
    press(form1_->Memo1, Qt::Key_Z);
    EXPECT_EQ(saved(0), "\xA8\xE6"s);
    press(form1_->Memo1, Qt::Key_Y);
    EXPECT_EQ(saved(1), "\xE4\xB8\xAD"s);
    // Edits keep the encoding of the text they change.
    QTest::keyClicks(form1_->Memo1, "x");
    EXPECT_EQ(saved(2), "\xE4\xB8\xADx"s);

    // An edit after undoing the opening drops the opened text, and its encoding.
    press(form1_->Memo1, Qt::Key_Z);
    press(form1_->Memo1, Qt::Key_Z);
    ASSERT_EQ(form1_->Memo1->toPlainText(), QString::fromUtf8("Ёж"));
    // To the end first, so that the new letters go behind Ёж, where the expected bytes have them.
    form1_->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(form1_->Memo1, "ab");
    QTest::keyClick(form1_->Memo1, Qt::Key_Return);
    QTest::keyClicks(form1_->Memo1, "cd");
    // Windows-1251 with CR LF, not the UTF-8 of the file whose opening was undone. The literal is
    // split after \xE6 because the a behind it would be read as one more hex digit.
    EXPECT_EQ(saved(3), "\xA8\xE6" "ab\r\ncd"s);
    EXPECT_TRUE(script_.boxes.shown.empty());
}

// Many lines of UTF-8 with LF line ends, a paragraph separator (U+2029) in
// some, long enough that they go into the memo in many slices.
std::string longUtf8File()
{
    std::string bytes;
    // Even lines are "x" and odd ones "Ё", except that 999, 1999 and so on hold a, U+2029 and z.
    // The bytes per line thus vary between 2, 3 and 6 with the break, so bytes and characters
    // can't be mixed up unnoticed.
    for (int i = 0; i < 200000; ++i) bytes += i % 1000 == 999 ? "a\xE2\x80\xA9z\n"s : i % 2 ? "\xD0\x81\n"s : "x\n"s;
    return bytes;
}

// A long file goes into the memo slice by slice while the event loop goes
// on: the memo is seen partly filled, the keys pressed meanwhile go nowhere,
// and the Open is still one step of undo, with its encoding.
TEST_F(MainWindowTest, ALongFileGoesInWhileTheEventLoopGoesOnAsOneUndoStep)
{
    const std::string bytes = longUtf8File();
    const auto source = folder_ / "long.txt";
    writeBytes(source, bytes);
    answerOpenThenSaves(source, 3);
    form1_->Memo1->setMemoText("\xA8\xE6"s);  // Ёж

    const QTextDocument* document = form1_->Memo1->document();
    // Each line is two characters of the document; it ends with an empty block.
    const int whole = static_cast<int>(QString::fromStdString(bytes).size()) + 1;
    bool seenPartly = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const int characters = document->characterCount();
        // The old text counts as 3, two letters and the final block. More than that and less than
        // the whole means that part of the new text is in.
        if (characters > 3 && characters < whole) seenPartly = true;
        // Sent on each pass of the loop while the text goes in. A k that got through would change
        // the count and the saved bytes, and a Ctrl+Z that got through would take the text apart.
        QTest::keyClicks(form1_->Memo1, "k");
        press(form1_->Memo1, Qt::Key_Z);
    });
    // Started before the command and firing on every pass of the event loop, so it runs during the
    // Open as long as the command lets the loop go on.
    watch.start(0);
    form1_->N2->trigger();
    // Stopped before anything is checked: a later pass of the event loop would type a k into the
    // finished text.
    watch.stop();
    EXPECT_TRUE(seenPartly) << "the text went in at once";
    EXPECT_EQ(document->characterCount(), whole);
    EXPECT_EQ(saved(0), bytes);

    // One undo goes over all the slices and back to the text before the Open, and one redo brings
    // the whole file back with its LF breaks.
    press(form1_->Memo1, Qt::Key_Z);
    EXPECT_EQ(saved(1), "\xA8\xE6"s);
    press(form1_->Memo1, Qt::Key_Y);
    EXPECT_EQ(saved(2), bytes);
    EXPECT_TRUE(script_.boxes.shown.empty());
}

using MainWindowDeathTest = MainWindowTest;

// The main window closed while a long file goes in ends the Open there,
// quietly, and the program with 0.
TEST_F(MainWindowDeathTest, ClosingTheWindowWhileALongFileGoesInEndsTheProgramWithZero)
{
    // In this style the child process starts the test program anew and builds its own fixture,
    // instead of going on from a fork of a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const auto source = folder_ / "long.txt";
            writeBytes(source, longUtf8File());
            script_.dialogs.answers = {QString::fromStdString(source.string())};
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                // An empty document counts as 1, so this closes the window as soon as the first
                // slice is in, while the command is still at work.
                if (form1_->Memo1->document()->characterCount() > 1) form1_->close();
            });
            watch.start(0);
            QTimer::singleShot(0, form1_.get(), [&] {
                // Triggered from a timer so that exec() is already running when the window closes.
                // Exit code 3 marks the case where the Open came back without the program ending,
                // which would otherwise look like success.
                form1_->N2->trigger();
                // Not closed while the text went in.
                if (!ui::TForm::programEnding()) std::exit(3);
            });
            std::exit(QApplication::exec());
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MainWindowTest, ACharacterNoTextFileHoldsIsRefusedBeforeTheDialog)
{
    const auto source = folder_ / "in.txt";
    writeBytes(source, "\xD0\x94\xD0\xB0"s);
    // The second answer is there to be left alone: a Save that did open its dialog would raise the
    // number of requests checked at the end.
    script_.dialogs.answers = {QString::fromStdString(source.string()), QString("/never")};
    form1_->N2->trigger();
    form1_->Memo1->moveCursor(QTextCursor::End);
    // Added to a text that came from a UTF-8 file, so the box speaks of text files in general and
    // not of Windows-1251. Positions count from 1: Д, а and then U+0000 at 3.
    form1_->Memo1->insertPlainText(QString(QChar(0)));
    form1_->N3->trigger();
    ASSERT_EQ(script_.boxes.shown.size(), 1u);
    EXPECT_EQ(script_.boxes.shown[0].caption, "Ошибка сохранения");
    EXPECT_EQ(script_.boxes.shown[0].text,
              "Текст содержит символы, которые нельзя записать в текстовый файл! Первый из них — "
              "U+0000 в поле для ввода, позиция 3. Файл не сохранён.");
    EXPECT_EQ(script_.dialogs.requests.size(), 1u);
}

TEST_F(MainWindowTest, SavingAnEmptyMemoWritesZeroBytesUnderTheTypedName)
{
    // Without an extension on purpose: the name is used as given, and no .txt is added to it.
    const auto target = folder_ / "no-extension";
    script_.dialogs.answers = {QString::fromStdString(target.string())};
    press(form1_->Memo1, Qt::Key_S);
    ASSERT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(std::filesystem::file_size(target), 0u);

    ASSERT_EQ(script_.dialogs.requests.size(), 1u);
    const auto& request = script_.dialogs.requests[0];
    EXPECT_EQ(request.kind, ui::FileDialogRequest::Kind::Save);
    EXPECT_EQ(request.initialFileName, "*.txt");
    EXPECT_EQ(request.filters, QStringList({"Текстовые документы (*.txt)"}));
}

TEST_F(MainWindowTest, CancelledDialogsChangeNothing)
{
    form1_->Memo1->setMemoText("kept");
    // No answers are queued, so each of the four dialogs counts as cancelled. Their order here,
    // Open, Save, import and export, gives the indexes of the requests checked below.
    form1_->N2->trigger();
    form1_->N3->trigger();
    form1_->N6->trigger();
    form1_->N7->trigger();
    EXPECT_EQ(form1_->Memo1->memoText(), "kept");
    EXPECT_TRUE(script_.boxes.shown.empty());
    EXPECT_FALSE(std::filesystem::exists(table_));

    ASSERT_EQ(script_.dialogs.requests.size(), 4u);
    EXPECT_EQ(script_.dialogs.requests[0].title, "Открыть...");
    EXPECT_EQ(script_.dialogs.requests[2].filters,
              QStringList({"Данные (*.dat)", "Текстовые документы (*.txt)"}));
    EXPECT_EQ(script_.dialogs.requests[3].initialFileName, "*.dat");
}

// The ways a file reaches the window besides «Открыть...».
enum class Handed { OnTheCommandLine, DroppedOnTheMemo };

class HandedFileTest : public MainWindowTest, public ::testing::WithParamInterface<Handed> {
protected:
    void hand(const std::vector<std::filesystem::path>& files)
    {
        if (GetParam() == Handed::OnTheCommandLine) {
            // Run as a command, so that a failure ends in an error report. The test with the
            // missing file expects the same report for both ways.
            ui::runCommand([&] { form1_->openHandedFiles(files); });
            return;
        }
        // The events keep just a pointer to it, so it has to live until the drop has been handled.
        QMimeData data;
        QList<QUrl> urls;
        for (const auto& file : files) urls << QUrl::fromLocalFile(ui::qtFileName(file));
        data.setUrls(urls);
        // A scroll area takes its drag and drop events at the viewport, so they are sent there and
        // not to the memo itself.
        QWidget* target = form1_->Memo1->viewport();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A drop follows only where the drag was accepted. On failure this leaves hand() alone,
        // and the calling test goes on to its own checks.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
    }
};

TEST_P(HandedFileTest, OpensAsOpenDoesAsOneUndoStepAndTheDialogThenOffersIt)
{
    // UTF-8 with CR LF: Save writes it back as it came only when the text
    // went in as «Открыть...» reads a file.
    const std::string bytes = "\xD0\x81\xD0\xB6 \xE4\xB8\xAD\r\nb"s;
    const auto file = folder_ / "письмо.txt";
    writeBytes(file, bytes);
    form1_->Memo1->setMemoText("typed");

    hand({file});
    EXPECT_EQ(form1_->Memo1->toPlainText(), QString::fromUtf8("Ёж 中\nb"));
    EXPECT_TRUE(script_.boxes.shown.empty());

    const auto saved = folder_ / "saved.txt";
    script_.dialogs.answers = {QString::fromStdString(saved.string()), ""};
    form1_->N3->trigger();
    EXPECT_EQ(readBytes(saved), bytes);
    form1_->N2->trigger();
    // One request for Save and one for Open, so handing the file over asked for nothing.
    ASSERT_EQ(script_.dialogs.requests.size(), 2u);
    // Either separator, as the platform gives it.
    EXPECT_EQ(QDir::cleanPath(script_.dialogs.requests[1].lastChosenFile),
              QDir::cleanPath(QString::fromStdU16String(file.u16string())));

    // A single undo brings "typed" back, so the handed file went in as one step.
    form1_->Memo1->undo();
    EXPECT_EQ(form1_->Memo1->memoText(), "typed");
}

TEST_P(HandedFileTest, AFileThatCannotBeOpenedIsReportedAndTheTextStays)
{
    form1_->Memo1->setMemoText("kept");
    const auto missing = folder_ / "missing.txt";
    hand({missing});
    EXPECT_EQ(form1_->Memo1->memoText(), "kept");
    ASSERT_EQ(script_.boxes.shown.size(), 1u);
    EXPECT_EQ(script_.boxes.shown[0].kind, ShownBox::Kind::ErrorReport);
    EXPECT_EQ(script_.boxes.shown[0].text.toStdString(),
              "Cannot open file \"" + missing.string() + "\". No such file or directory.");
    // The window stays open after the failure, also when the file came from the command line.
    EXPECT_TRUE(form1_->isVisible());
}

TEST_P(HandedFileTest, OfSeveralTheFirstOpensAndABoxNamesTheOthers)
{
    writeBytes(folder_ / "a.txt", "first");
    writeBytes(folder_ / "b.txt", "second");
    writeBytes(folder_ / "c.txt", "third");
    hand({folder_ / "a.txt", folder_ / "b.txt", folder_ / "c.txt"});
    EXPECT_EQ(form1_->Memo1->memoText(), "first");
    // One box for both files left out, not one for each of them.
    ASSERT_EQ(script_.boxes.shown.size(), 1u);
    EXPECT_EQ(script_.boxes.shown[0].owner, form1_.get());
    // Nothing goes on after it that "skip the rest" would skip.
    EXPECT_EQ(script_.boxes.shown[0].icon, ui::BoxIcon::Information);
    EXPECT_EQ(script_.boxes.shown[0].text, "Открыть можно только один файл: открыт «a.txt», а «b.txt», «c.txt» — нет.");
}

INSTANTIATE_TEST_SUITE_P(Ways, HandedFileTest,
                         ::testing::Values(Handed::OnTheCommandLine, Handed::DroppedOnTheMemo),
                         [](const auto& info) {
                             return info.param == Handed::OnTheCommandLine ? "OnTheCommandLine" : "DroppedOnTheMemo";
                         });

TEST_F(MainWindowTest, TextDroppedOnTheMemoIsStillTyped)
{
    QMimeData data;
    // Text without any URL, so the memo has to treat the drop as an ordinary insertion and not as
    // a file to open.
    data.setText("dropped");
    QWidget* target = form1_->Memo1->viewport();
    QDragEnterEvent enter(target->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(target->rect().center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_EQ(form1_->Memo1->memoText(), "dropped");
    EXPECT_TRUE(script_.boxes.shown.empty());
}

TEST_F(MainWindowTest, AFailedOpenOrSaveIsReportedAndNothingIsLost)
{
    const auto old = folder_ / "old.txt";
    writeBytes(old, "old bytes");
    writeBytes(folder_ / "file", "");
    // Lies below "file", which is a regular file and not a folder, so creating it fails with "Not
    // a directory" whatever rights the user has.
    const auto unreachable = folder_ / "file" / "new.txt";

    form1_->Memo1->setMemoText("kept");
    script_.dialogs.answers = {QString::fromStdString((folder_ / "missing.txt").string()),
                               QString::fromStdString(unreachable.string())};
    form1_->N2->trigger();
    form1_->N3->trigger();
    EXPECT_EQ(form1_->Memo1->memoText(), "kept");

    // A character outside Windows-1251 is never written as something else.
    form1_->Memo1->setPlainText(QString::fromUtf8("abc \xE2\x98\x83"));
    form1_->N3->trigger();
    EXPECT_EQ(readBytes(old), "old bytes");

    ASSERT_EQ(script_.boxes.shown.size(), 3u);
    EXPECT_EQ(script_.boxes.shown[0].kind, ShownBox::Kind::ErrorReport);
    EXPECT_EQ(script_.boxes.shown[0].text.toStdString(),
              "Cannot open file \"" + (folder_ / "missing.txt").string() +
                  "\". No such file or directory.");
    EXPECT_EQ(script_.boxes.shown[1].text.toStdString(),
              "Cannot create file \"" + unreachable.string() + "\". Not a directory.");
    EXPECT_EQ(script_.boxes.shown[2].kind, ShownBox::Kind::ErrorBox);
    EXPECT_EQ(script_.boxes.shown[2].caption, "Ошибка сохранения");
    EXPECT_EQ(script_.boxes.shown[2].text,
              "Текст содержит символы, которых нет в кодировке Windows-1251! "
              "Первый из них — «☃» (U+2603) в поле для ввода, позиция 5. Файл не сохранён.");
    // The refused save asked for no file name.
    EXPECT_EQ(script_.dialogs.requests.size(), 2u);
}

// Pasted, U+0000 would reach the file as a zero byte, where the next Open
// would stop.
TEST_F(MainWindowTest, SaveRefusesAZeroCharacterAsItRefusesAnyOutsideWindows1251)
{
    const auto target = folder_ / "out.txt";
    script_.dialogs.answers = {QString::fromStdString(target.string())};
    // Built from parts because a plain C string would end at the zero. The text didn't come from a
    // Unicode file, so the box names Windows-1251.
    form1_->Memo1->setPlainText(QString("ab") + QChar(0) + QString("cd"));
    form1_->N3->trigger();
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(script_.dialogs.requests.empty());
    ASSERT_EQ(script_.boxes.shown.size(), 1u);
    EXPECT_EQ(script_.boxes.shown[0].kind, ShownBox::Kind::ErrorBox);
    EXPECT_EQ(script_.boxes.shown[0].caption, "Ошибка сохранения");
    EXPECT_EQ(script_.boxes.shown[0].text,
              "Текст содержит символы, которых нет в кодировке Windows-1251! "
              "Первый из них — U+0000 в поле для ввода, позиция 3. Файл не сохранён.");
}

TEST_F(MainWindowTest, ImportCopiesInAndExportCopiesOutByteForByte)
{
    const auto source = folder_ / "table.txt";
    // Not a valid table, with a zero byte, a lone CR and FF in it. Import and export have to pass
    // on the bytes without checking, ending or converting them.
    const std::string bytes = "not a table at all\0\r\xFF"s;
    writeBytes(source, bytes);
    const auto exported = folder_ / "copy";
    script_.dialogs.answers = {QString::fromStdString(source.string()),
                               QString::fromStdString(exported.string())};
    press(form1_->Memo1, Qt::Key_F5);
    EXPECT_EQ(readBytes(table_), bytes);
    press(form1_->Memo1, Qt::Key_F6);
    EXPECT_EQ(readBytes(exported), bytes);
    EXPECT_TRUE(script_.boxes.shown.empty());
}

// A friend's table imported over the table the editor read at start-up: the
// editor shows it as start-up would, so its Save writes the friend's table
// back without a question, and the friend's letter still decrypts; the table
// it replaced is kept.
TEST_F(MainWindowTest, AnImportShowsTheImportedTableInTheEditorWhoseSaveKeepsIt)
{
    // x, y, z and the digits, which tick "Цифры".
    std::string numbers;
    // Gives "1`2`" and so on up to "13`", one number for each of the 13 letters in the table
    // below: x, y, z and ten digits.
    for (int n = 1; n <= 13; ++n) numbers += std::to_string(n) + "`";
    const std::string mine = tableFile("xyz0123456789", numbers);
    writeBytes(table_, mine);
    // Reads the table into the editor as at start-up, which the fixture doesn't do by itself.
    ui::runCommand([&] { form2_->FormCreate(); });
    EXPECT_TRUE(form2_->CheckBox3->isChecked());
    // Leaves the editor with changes that were not saved, so the checks below show that the import
    // replaces them as well.
    form2_->CheckBox1->setChecked(true);
    form2_->Memo1->setMemoText("edited");

    const auto friends = folder_ / "friend.dat";
    writeBytes(friends, kExampleTable);
    script_.dialogs.answers = {QString::fromStdString(friends.string())};
    press(form1_->Memo1, Qt::Key_F5);
    EXPECT_EQ(readBytes(table_), kExampleTable);
    EXPECT_EQ(form2_->Memo1->memoText(), "ab\r\n");
    EXPECT_EQ(form2_->Memo2->memoText(), "5`6`\r\n");
    EXPECT_EQ(form2_->Memo3->memoText(), kSymbols + "\r\n");
    // The imported table has no digits, so the tick that came from the old table has to go, and so
    // does the one set by hand.
    for (QCheckBox* box : {form2_->CheckBox1, form2_->CheckBox2, form2_->CheckBox3})
        EXPECT_FALSE(box->isChecked());

    // The editor's Save. It runs without a box and writes back the bytes that were imported.
    form2_->Button1->click();
    EXPECT_TRUE(script_.boxes.shown.empty());
    EXPECT_EQ(readBytes(table_), kExampleTable);
    form1_->Memo1->setMemoText(kExampleCipher);
    form1_->N5->trigger();
    EXPECT_EQ(form1_->Memo1->memoText(), "ab a\r\n");

    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / "LORVE.old"))
        kept.push_back(readBytes(entry.path()));
    // Exactly one table was kept, the one the import replaced. The Save after it, which changed
    // nothing, added no second one.
    EXPECT_EQ(kept, std::vector<std::string>{mine});
}

TEST_F(MainWindowTest, AFailedImportOrExportIsReportedAndTheTargetKeepsItsContent)
{
    const auto target = folder_ / "kept.dat";
    writeBytes(target, "kept");
    // The export runs first and takes kept.dat; the import then takes the file that doesn't exist.
    script_.dialogs.answers = {QString::fromStdString(target.string()),
                               QString::fromStdString((folder_ / "missing.dat").string())};
    // No table yet: the export has nothing to copy.
    form1_->N7->trigger();
    EXPECT_EQ(readBytes(target), "kept");
    // The import's source vanished after it was chosen.
    form1_->N6->trigger();
    EXPECT_FALSE(std::filesystem::exists(table_));

    ASSERT_EQ(script_.boxes.shown.size(), 2u);
    EXPECT_EQ(script_.boxes.shown[0].text.toStdString(),
              "Cannot open file \"" + table_.string() + "\". No such file or directory.");
    EXPECT_EQ(script_.boxes.shown[1].text.toStdString(),
              "Cannot open file \"" + (folder_ / "missing.dat").string() +
                  "\". No such file or directory.");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.path())) ++entries;
    // The one entry is kept.dat. A half-written copy, a table or a folder of old tables would each
    // raise the count.
    EXPECT_EQ(entries, 1u) << "a temporary file was left behind";
}

TEST_F(MainWindowTest, ShortcutsWorkFromTheOtherWindows)
{
    writeBytes(table_, kExampleTable);
    form1_->Memo1->setMemoText("ab a");

    // Each shortcut is sent to the window opened by the one before: Ctrl+R opens the editor, F1
    // there the help, F2 there form3_ and Ctrl+N there form5_.
    press(form1_->Memo1, Qt::Key_R);
    EXPECT_TRUE(form2_->isVisible());
    QApplication::setActiveWindow(form2_.get());
    press(form2_.get(), Qt::Key_F1, Qt::NoModifier);
    EXPECT_TRUE(form4_->isVisible());
    press(form4_.get(), Qt::Key_F2, Qt::NoModifier);
    EXPECT_TRUE(form3_->isVisible());
    press(form3_.get(), Qt::Key_N);
    EXPECT_TRUE(form5_->isVisible());
    // Ctrl+F1 by the default modifier, so this is Encrypt and not Help. It works on the main
    // window's memo although form5_ got the key.
    press(form5_.get(), Qt::Key_F1);
    EXPECT_EQ(form1_->Memo1->memoText(), kExampleCipher + "\r\n");
}

TEST_F(MainWindowTest, ShowingAVisibleWindowAgainLeavesItWhereItIs)
{
    form1_->N10->trigger();
    form4_->move(40, 50);
    // Read back instead of assuming 40 and 50, since a window system may place the window
    // elsewhere.
    const QPoint where = form4_->pos();
    form1_->N10->trigger();
    EXPECT_TRUE(form4_->isVisible());
    EXPECT_EQ(form4_->pos(), where);
}

// Installed for all users: Encrypt and export use the table shipped beside the
// program until an import makes the user's own copy, and then that one; the
// shipped table is never touched.
TEST(PerUserTable, ReadsTheShippedTableUntilTheImportMakesTheUsersOwn)
{
    ui::testing::ScriptedInteraction script;
    test_support::TempFolder folder;
    const auto shipped = folder / "program" / "LORVE.dat";
    const auto own = folder / "home" / ".local/share/taynovyaz/LORVE.dat";
    // Only the shipped table's folder is made. The folders on the way to the user's own table are
    // missing, so the import has to create them.
    std::filesystem::create_directory(folder / "program");
    writeBytes(shipped, kExampleTable);
    // a and b swapped.
    const std::string swapped = tableFile("ba", "5`6`");
    writeBytes(folder / "swapped.dat", swapped);
    TForm1 form{cipher::TableLocation(shipped, own)};

    // Adds one answer to the queue right before the command that takes it, which keeps each path
    // next to its use.
    const auto answer = [&](const std::filesystem::path& path) {
        script.dialogs.answers.push_back(QString::fromStdString(path.string()));
    };
    form.Memo1->setMemoText("ab a");
    // The user's own table doesn't exist yet, so both this and the export after it read the
    // shipped one.
    form.N4->trigger();
    EXPECT_EQ(form.Memo1->memoText(), kExampleCipher + "\r\n");
    answer(folder / "before.dat");
    form.N7->trigger();
    EXPECT_EQ(readBytes(folder / "before.dat"), kExampleTable);

    answer(folder / "swapped.dat");
    form.N6->trigger();
    EXPECT_EQ(readBytes(own), swapped);
    form.Memo1->setMemoText("ba b");
    form.N4->trigger();
    EXPECT_EQ(form.Memo1->memoText(), kExampleCipher + "\r\n");
    answer(folder / "after.dat");
    form.N7->trigger();
    // The export follows the same choice as Encrypt: once the own table is there, it is the one
    // copied out.
    EXPECT_EQ(readBytes(folder / "after.dat"), swapped);

    EXPECT_TRUE(script.boxes.shown.empty());
    EXPECT_EQ(readBytes(shipped), kExampleTable);
}

}  // namespace
