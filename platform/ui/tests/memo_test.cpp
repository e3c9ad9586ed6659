#include "platform/ui/memo.h"

#include "platform/text/cp1251.h"
#include "platform/text/errors.h"
#include "platform/text/testing/temp_folder.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using namespace std::string_literals;

struct MemoCase {
    const char* name;
    std::string set;
    std::string expected;
};

class MemoTextTest : public ::testing::TestWithParam<MemoCase> {};

// A CR LF pair is one break and any other CR or LF is a break of its own. In "d\r\r\ne" the first
// CR stands alone and the next two characters are a pair, so d and e end up two breaks apart with
// an empty line between.
TEST_P(MemoTextTest, SettingTheTextMakesEveryBreakCrLf)
{
    QWidget window;
    ui::TMemo memo(&window, QRect(0, 0, 200, 100));
    memo.setMemoText(GetParam().set);
    EXPECT_EQ(memo.memoText(), GetParam().expected);
}

// The break rule itself is the text facilities' (memo_text_test); these
// cases show the memo keeps to it through Qt's blocks.
INSTANTIATE_TEST_SUITE_P(
    Breaks, MemoTextTest,
    ::testing::Values(
        MemoCase{"Empty", "", ""},
        MemoCase{"Mixed", "a\rb\nc\r\nd\r\r\ne", "a\r\nb\r\nc\r\nd\r\n\r\ne"},
        MemoCase{"FinalBreakKept", "abc\r\n", "abc\r\n"},
        MemoCase{"EmptyLines", "\n\n", "\r\n\r\n"},
        // А а Ё ё, the undefined 0x98, no-break space, soft hyphen, the euro.
        MemoCase{"Cp1251Bytes", "\xC0\xE0\xA8\xB8\x98\xA0\xAD\x88"s,
                 "\xC0\xE0\xA8\xB8\x98\xA0\xAD\x88"s}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the break goes depends on how the text ends. An empty memo, or one that ends in a break,
// takes the line followed by a break; a memo whose last line is unfinished takes the break first
// and the new line stays unfinished, so "abc" plus "def" has no final CR LF.
TEST(MemoLines, AddingALineFollowsTheMemoRule)
{
    QWidget window;
    ui::TMemo memo(&window, QRect(0, 0, 200, 100));
    memo.addLine("abc");
    EXPECT_EQ(memo.memoText(), "abc\r\n");
    memo.addLine("");
    EXPECT_EQ(memo.memoText(), "abc\r\n\r\n");

    memo.setMemoText("abc");
    memo.addLine("def");
    EXPECT_EQ(memo.memoText(), "abc\r\ndef");
}

TEST(MemoUnicode, CharactersOutsideWindows1251AreMarkedNotReplaced)
{
    QWidget window;
    ui::TMemo memo(&window, QRect(0, 0, 200, 100));
    memo.setPlainText(QString::fromUtf8("a\xE4\xB8\xAD b\xF0\x9F\x98\x80\n\xD0\xAF"));
    bool lossy = false;
    // Each character that doesn't fit becomes one zero byte, also the emoji, which is two UTF-16
    // units in Qt. The s suffix on the literal is needed: without it the expected text would end
    // at its first zero byte.
    EXPECT_EQ(memo.memoText(&lossy), "a\0 b\0\r\n\xDF"s);
    EXPECT_TRUE(lossy);

    memo.setMemoText("\xDF");
    // lossy is still true from the call above, so this also shows that memoText writes the flag on
    // success and doesn't merely raise it on loss.
    EXPECT_EQ(memo.memoText(&lossy), "\xDF");
    EXPECT_FALSE(lossy);
}

struct UnmappableCase {
    const char* name;
    const char* typed;  // UTF-8
    const char* note;   // empty: nothing to name
};

class MemoUnmappableTest : public ::testing::TestWithParam<UnmappableCase> {};

TEST_P(MemoUnmappableTest, TheFirstCharacterOutsideWindows1251IsNamedWithItsPlace)
{
    QWidget window;
    ui::TMemo memo(&window, QRect(0, 0, 200, 100));
    memo.setPlainText(QString::fromUtf8(GetParam().typed));
    const auto found = memo.firstUnmappable();
    // An empty note is the table's way to say that all the characters fit, so no value may be
    // found.
    if (*GetParam().note == '\0') {
        EXPECT_FALSE(found.has_value());
        return;
    }
    // Must be an ASSERT: the next line dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(ui::unmappableCharacterNote(*found, "в поле «Поле»"), QString::fromUtf8(GetParam().note));
}

// "Accented" holds two characters that don't fit, and the first is the one named: a, a space, then
// é at position 3. Its literal is split before the b because a hex escape swallows all the hex
// digits after it, and b is one.
INSTANTIATE_TEST_SUITE_P(
    Characters, MemoUnmappableTest,
    ::testing::Values(
        // Ёж, a no-break space, the euro and every control character fit.
        UnmappableCase{"None", "\xD0\x81\xD0\xB6\xC2\xA0\xE2\x82\xAC\t\x01", ""},
        UnmappableCase{"Accented", "a \xC3\xA9" "b\xC3\xA8",
                       "Первый из них — «é» (U+00E9) в поле «Поле», позиция 3."},
        // A pair of surrogates is one character and one position.
        UnmappableCase{"AfterAnEmoji", "\xF0\x9F\x98\x80\xE4\xB8\xAD",
                       "Первый из них — «😀» (U+1F600) в поле «Поле», позиция 1."},
        UnmappableCase{"SecondLine", "ab\ncd\xE2\x98\x83",
                       "Первый из них — «☃» (U+2603) в поле «Поле», строка 2, позиция 3."},
        // A character that draws nothing is named by its code.
        UnmappableCase{"Invisible", "ab\xE2\x80\x8B", "Первый из них — U+200B в поле «Поле», позиция 3."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MemoUnmappable, AZeroCharacterIsNamedToo)
{
    // The memo text would carry it as a zero byte, which ends a file.
    QWidget window;
    ui::TMemo memo(&window, QRect(0, 0, 200, 100));
    // The zero is joined on as a QChar because a QString made from a plain literal stops at the
    // first zero.
    memo.setPlainText(QString("ab") + QChar(0) + QString("c"));
    const auto found = memo.firstUnmappable();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(ui::unmappableCharacterNote(*found, "в поле для ввода"),
              "Первый из них — U+0000 в поле для ввода, позиция 3.");
    bool lossy = false;
    // The bytes match what was typed, yet the text counts as lossy: a zero byte is also the mark
    // for a character that doesn't fit, so the two can't be told apart in the result.
    EXPECT_EQ(memo.memoText(&lossy), "ab\0c"s);
    EXPECT_TRUE(lossy);
}

TEST(MemoCopy, TheOtherMemosTextArrivesAsItIs)
{
    QWidget window;
    ui::TMemo source(&window, QRect(0, 0, 200, 100));
    ui::TMemo target(&window, QRect(0, 100, 200, 100));
    // An emoji, a no-break space, a lone CR, a line separator and a final break.
    const QString typed = QString::fromUtf8("ab\xF0\x9F\x98\x80" "cd\xC2\xA0" "e\rf\xE2\x80\xA8g\n");
    source.setPlainText(typed);
    target.copyTextFrom(source);
    EXPECT_EQ(target.document()->toRawText(), source.document()->toRawText());
    EXPECT_EQ(target.memoText(), "ab\0cd\xA0" "e\r\nf\0g\r\n"s);
    EXPECT_EQ(target.firstUnmappable()->character, QString::fromUtf8("\xF0\x9F\x98\x80"));
}

TEST(MemoCapacity, TooMuchTextIsRefusedAndTheMemoKeepsItsText)
{
    QWidget window;
    ui::TMemo memo(&window, QRect(0, 0, 200, 100));
    memo.setMemoText("kept");
    // Runs setMemoText with the text and gives back the message of the error it throws, so the
    // checks below can compare the exact words.
    const auto errorSetting = [&](const std::string& text) {
        return test_support::errorOf([&] { memo.setMemoText(text); });
    };

    // One character too many is refused. For the breaks below, half the capacity plus one is
    // enough whether the capacity is even or odd: 6 breaks count as 12 against a capacity of 10 or
    // of 11.
    EXPECT_EQ(errorSetting(std::string(ui::kMemoCapacity + 1, 'x')), "Text exceeds memo capacity");
    // Lone LFs grow into CR LF: half the capacity of them is already too much.
    EXPECT_EQ(errorSetting(std::string(ui::kMemoCapacity / 2 + 1, '\n')), "Text exceeds memo capacity");
    // A Unicode text is counted the same way, in characters.
    EXPECT_EQ(test_support::errorOf([&] { memo.setUnicodeText(std::u16string(ui::kMemoCapacity / 2 + 1, u'\r')); }),
              "Text exceeds memo capacity");
    // Three refusals have gone by, so a setter that cleared or partly filled the memo before it
    // checked the length would show here.
    EXPECT_EQ(memo.memoText(), "kept");
    memo.setUnicodeText(u"a\r\nb\rc\nd");
    EXPECT_EQ(memo.memoText(), "a\r\nb\r\nc\r\nd");
    // The same text has two forms: unicodeText() ends lines with a single LF where memoText()
    // gives CR LF.
    EXPECT_EQ(memo.unicodeText(), u"a\nb\nc\nd");
}

TEST(MemoWrap, ALongLineSwitchesToWrappingAnywhere)
{
    QWidget window;
    ui::TMemo memo(&window, QRect(0, 0, 200, 100));
    memo.setMemoText("short words\r\nonly");
    EXPECT_FALSE(memo.wrapsAnywhere());

    // The long line is the second one, so looking at the first line alone would not be enough to
    // pass.
    memo.setMemoText("a\r\n" + std::string(ui::kLongLine, 'k'));
    EXPECT_TRUE(memo.wrapsAnywhere());

    memo.setMemoText("short again");
    EXPECT_FALSE(memo.wrapsAnywhere());

    // Pasting a long line in makes the same switch.
    memo.insertPlainText(QString(ui::kLongLine, QLatin1Char('p')));
    EXPECT_TRUE(memo.wrapsAnywhere());

    // Undo takes the long line away again, and the words wrap as before.
    memo.undo();
    // Undo changes the document without passing through any setter, so the wrap mode has to follow
    // the document's changes and not just calls to setMemoText.
    EXPECT_EQ(memo.memoText(), "short again");
    EXPECT_FALSE(memo.wrapsAnywhere());
    // The second undo goes back past setMemoText("short again"). That works only if setting the
    // text is an edit on the undo stack; Qt's own setPlainText would clear the history.
    memo.undo();
    EXPECT_EQ(memo.memoText(), "a\r\n" + std::string(ui::kLongLine, 'k'));
    EXPECT_TRUE(memo.wrapsAnywhere());
}

TEST(MemoKeys, EnterAndTabFollowTheOptions)
{
    QWidget window;
    ui::TMemo takesEnter(&window, QRect(0, 0, 100, 50));
    ui::TMemo noEnter(&window, QRect(0, 50, 100, 50), ui::MemoOptions{.wantReturns = false});
    window.show();

    QTest::keyClicks(&takesEnter, "ab");
    QTest::keyClick(&takesEnter, Qt::Key_Return);
    EXPECT_EQ(takesEnter.memoText(), "ab\r\n");

    QTest::keyClicks(&noEnter, "ab");
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so a memo without
    // returns has to turn both away.
    QTest::keyClick(&noEnter, Qt::Key_Return);
    QTest::keyClick(&noEnter, Qt::Key_Enter);
    EXPECT_EQ(noEnter.memoText(), "ab");

    takesEnter.setFocus();
    QTest::keyClick(&takesEnter, Qt::Key_Tab);
    // The text is unchanged after Tab: the key leaves no tab character in the memo.
    EXPECT_EQ(takesEnter.memoText(), "ab\r\n");
}

TEST(MemoKeys, AltWithALetterTypesNothingButAltGrTypes)
{
    QWidget window;
    ui::TMemo memo(&window, QRect(0, 0, 100, 50));
    window.show();
    // Sends a hand-made key event, so that the modifiers and the text can be paired freely, as
    // with Key_A carrying "ф". sendEvent returns after the event is handled, so the accepted flag
    // can be read at once; false means that the key was left for others, such as a shortcut.
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(&memo, &event);
        return event.isAccepted();
    };
    memo.setPlainText(QString::fromUtf8("тайна "));
    memo.moveCursor(QTextCursor::End);
    EXPECT_FALSE(press(Qt::Key_F, Qt::AltModifier, "f"));
    EXPECT_FALSE(press(Qt::Key_A, Qt::AltModifier, QString::fromUtf8("ф")));
    EXPECT_FALSE(press(Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier, "S"));
    EXPECT_FALSE(press(Qt::Key_1, Qt::AltModifier, "1"));
    EXPECT_EQ(memo.toPlainText(), QString::fromUtf8("тайна "));

    // AltGr: a group switch on X, Ctrl+Alt on Windows.
    press(Qt::Key_E, Qt::GroupSwitchModifier, QString::fromUtf8("€"));
    // Ctrl+Alt contains the Alt modifier, so a test for Alt alone would swallow this key. Alt has
    // to be looked at together with Ctrl.
    press(Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, "@");
    EXPECT_EQ(memo.toPlainText(), QString::fromUtf8("тайна €@"));
}

// Line and paragraph separators are characters of a text, as a Unicode
// file holds them, not breaks.
TEST(MemoSeparators, ComeBackAsTheyWereThroughEditsAndUndo)
{
    QWidget window;
    ui::TMemo memo(&window, QRect(0, 0, 200, 100));
    const std::u16string text = u"a\u2029b\u2028c\nd\u2029";
    memo.setUnicodeText(text);
    EXPECT_EQ(memo.unicodeText(), text);
    EXPECT_EQ(memo.blockCount(), 2);
    // Neither is in Windows-1251; the first is named as what it is.
    bool lossy = false;
    EXPECT_EQ(memo.memoText(&lossy), "a\0b\0c\r\nd\0"s);
    EXPECT_TRUE(lossy);
    auto found = memo.firstUnmappable();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(ui::unmappableCharacterNote(*found, "в поле"), "Первый из них — U+2029 в поле, строка 1, позиция 2.");
    EXPECT_FALSE(memo.firstUnmappable(ui::Charset::Unicode).has_value());

    // Typing beside a separator, replacing the text and taking both back.
    memo.moveCursor(QTextCursor::End);
    QTest::keyClicks(&memo, "e");
    EXPECT_EQ(memo.unicodeText(), text + u"e");
    memo.setUnicodeText(u"x\u2028y");
    EXPECT_EQ(memo.unicodeText(), u"x\u2028y");
    found = memo.firstUnmappable();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->codePoint, U'\u2028');
    memo.undo();
    memo.undo();
    EXPECT_EQ(memo.unicodeText(), text);

    ui::TMemo copy(&window, QRect(0, 100, 200, 100));
    copy.copyTextFrom(memo);
    EXPECT_EQ(copy.unicodeText(), text);
}

// A long text goes in slice by slice over a text laid out and painted
// before; it is then laid out and painted as in a memo that showed nothing
// before: as many lines to scroll through, the same picture, no line laid
// out for the old text.
TEST(MemoSlices, ALongTextOverAShownOneShowsAsInAFreshMemo)
{
    QWidget window;
    window.resize(400, 100);
    ui::TMemo memo(&window, QRect(0, 0, 200, 100), {.verticalScrollBar = true});
    ui::TMemo fresh(&window, QRect(200, 0, 200, 100), {.verticalScrollBar = true});
    // No caret in the pictures.
    memo.setFocusPolicy(Qt::NoFocus);
    fresh.setFocusPolicy(Qt::NoFocus);
    window.show();
    std::string before;
    for (int i = 0; i < 300; ++i) before += "old line " + std::to_string(i) + "\r\n";
    memo.setMemoText(before);
    QApplication::processEvents();

    // The first line wraps at the memo's width, as some others do; every
    // fifth is empty.
    std::string text;
    for (int i = 0; i < 30000; ++i)
        text += i % 5 == 4 ? "\r\n"s : i % 7 == 0 ? "a longer line of words that wraps within the box\r\n"s
                                                   : "line " + std::to_string(i) + "\r\n";
    memo.setMemoText(text);
    fresh.setMemoText(text);
    QApplication::processEvents();
    EXPECT_EQ(memo.document()->lineCount(), fresh.document()->lineCount());
    EXPECT_EQ(memo.verticalScrollBar()->maximum(), fresh.verticalScrollBar()->maximum());
    EXPECT_TRUE(memo.viewport()->grab().toImage() == fresh.viewport()->grab().toImage());
}

TEST(MemoKeys, ShiftEnterMakesALineBreakAsEnterDoes)
{
    QWidget window;
    ui::TMemo memo(&window, QRect(0, 0, 200, 100));
    QTest::keyClicks(&memo, "ab");
    QTest::keyClick(&memo, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&memo, "c");
    QTest::keyClick(&memo, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    EXPECT_EQ(memo.memoText(), "ab\r\nc\r\n");
    EXPECT_EQ(memo.unicodeText(), u"ab\nc\n");
}

// Both keys redo wherever the memo runs, and the context menu names Ctrl+Y;
// also run on X, whose keys redo with Ctrl+Shift+Z alone.
TEST(MemoRedo, CtrlYAndCtrlShiftZBothRedoAndTheMenuShowsCtrlY)
{
    QWidget window;
    ui::TMemo memo(&window, QRect(0, 0, 200, 100));
    window.show();
    memo.setMemoText("one");
    memo.setMemoText("two");
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Y, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                         std::pair{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}}) {
        QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(memo.memoText(), "one");
        QTest::keyClick(&memo, key, modifiers);
        EXPECT_EQ(memo.memoText(), "two") << QKeySequence(modifiers | key).toString().toStdString();
    }

    QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), memo.viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(memo.viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* redo = nullptr;
    for (QAction* action : menu->actions())
        if (action->objectName() == "edit-redo") redo = action;
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(redo->text().section(QLatin1Char('\t'), 1), "Ctrl+Y");
    redo->trigger();
    menu->close();
    EXPECT_EQ(memo.memoText(), "two");
}

}  // namespace
