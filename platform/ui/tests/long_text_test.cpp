// A memo holding a long line lays it out itself; what it shows and does is
// held against a bare QPlainTextEdit given the same text, which lays it out
// Qt's way (affordable here, for texts just past the long-line length).

#include "platform/ui/memo.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// A cipher text's characters, in a stretch that is never periodic enough
// to hide a row broken one character early or late.
QString cipherLine(int length)
{
    static const QString letters = QStringLiteral("BCDFGHJKLMNPQRSTVWXZbcdfghjkmnpqrstvwxz,;");
    QString out;
    out.reserve(length);
    unsigned state = 12345;
    for (int i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        out += letters[static_cast<int>((state >> 16) % static_cast<unsigned>(letters.size()))];
    }
    return out;
}

QString proseLine(int length)
{
    const QString words = QString::fromUtf8("Тайна всякого письма в том, что его читают; ");
    QString out;
    while (out.size() < length) out += words;
    return out.left(length);
}

struct ShownCase {
    const char* name;
    QString text;
};

// Both boxes as the main window's: same size, font and wrapping; Qt's
// without kerning, which the memo's rows leave out.
class BothBoxes : public ::testing::Test {
protected:
    BothBoxes()
    {
        window_.resize(800, 400);
        reference_.setGeometry(memo_.geometry().translated(360, 0));
        reference_.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        reference_.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        reference_.setWordWrapMode(QTextOption::WrapAnywhere);
        QFont font = memo_.font();
        font.setKerning(false);
        reference_.setFont(font);
        window_.show();
        // Neither shows a caret.
        elsewhere_.setGeometry(0, 300, 50, 20);
        elsewhere_.setFocus();
    }

    void setBoth(const QString& text)
    {
        memo_.setUnicodeText(text.toStdU16String());
        reference_.setPlainText(text);
        QApplication::processEvents();
    }

    // What the box shows on the screen now, as last painted: not painted
    // afresh, so that a change the box failed to repaint shows.
    QImage shown(QPlainTextEdit& edit)
    {
        QApplication::processEvents();
        const QRect area(edit.viewport()->mapTo(&window_, QPoint(0, 0)), edit.viewport()->size());
        return window_.screen()->grabWindow(window_.winId()).toImage().copy(area);
    }

    static QStringList laidOutLines(const QPlainTextEdit& edit)
    {
        QStringList lines;
        for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i)
                lines.append(block.text().mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength()));
        }
        return lines;
    }

    QWidget window_;
    ui::TMemo memo_{&window_, QRect(16, 16, 345, 153)};
    QPlainTextEdit reference_{&window_};
    QLineEdit elsewhere_{&window_};
};

class LongTextTest : public BothBoxes, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(LongTextTest, TheMemoShowsWhatQtWouldShow)
{
    setBoth(GetParam().text);
    ASSERT_TRUE(memo_.drawsRowsItself());
    EXPECT_EQ(shown(memo_), shown(reference_));

    // At the end the memo shows the last of the rows that Qt's layout has.
    // (Qt's own scrolling keeps fractions of a pixel from step to step, so
    // here the rows are compared, not the pixels.)
    memo_.moveCursor(QTextCursor::End);
    QApplication::processEvents();
    const QStringList shown = memo_.shownRows();
    const QStringList lines = laidOutLines(reference_);
    ASSERT_FALSE(shown.isEmpty());
    ASSERT_GE(lines.size(), shown.size());
    EXPECT_EQ(shown, lines.mid(lines.size() - shown.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LongTextTest,
    ::testing::Values(ShownCase{"CipherText", cipherLine(ui::kLongLine + 2000)},
                      ShownCase{"RussianProseOnOneLine", proseLine(ui::kLongLine + 500)},
                      ShownCase{"LinesAroundALongOne",
                                "first\n\n" + cipherLine(ui::kLongLine) + "\nlast line\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Each key moves the caret and the selection where Qt's own layout does.
TEST_F(BothBoxes, KeysMoveTheCaretAsQtDoes)
{
    setBoth(cipherLine(ui::kLongLine + 3000) + "\nend");
    ASSERT_TRUE(memo_.drawsRowsItself());
    const Key keys[] = {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_End}, {Qt::Key_Right}, {Qt::Key_Right},
                        {Qt::Key_Down}, {Qt::Key_Up}, {Qt::Key_Home}, {Qt::Key_Left},
                        {Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier},
                        {Qt::Key_Left}, {Qt::Key_Right}, {Qt::Key_End, Qt::ControlModifier},
                        {Qt::Key_Home}, {Qt::Key_Up}, {Qt::Key_Up},
                        {Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier}};
    int step = 0;
    for (const Key& key : keys) {
        QTest::keyClick(&memo_, key.key, key.modifiers);
        QTest::keyClick(&reference_, key.key, key.modifiers);
        ++step;
        EXPECT_EQ(memo_.textCursor().position(), reference_.textCursor().position()) << "key " << step;
        EXPECT_EQ(memo_.textCursor().anchor(), reference_.textCursor().anchor()) << "key " << step;
    }

    // A page down and back up shows other rows and comes back to the first.
    const QStringList first = memo_.shownRows();
    QTest::keyClick(&memo_, Qt::Key_PageDown);
    const QStringList next = memo_.shownRows();
    EXPECT_NE(next, first);
    QTest::keyClick(&memo_, Qt::Key_PageUp);
    EXPECT_EQ(memo_.shownRows(), first);
}

TEST_F(BothBoxes, AClickPutsTheCaretWhereQtWould)
{
    setBoth(proseLine(ui::kLongLine + 100));
    ASSERT_TRUE(memo_.drawsRowsItself());
    // A drag selects from where it started.
    QTest::mousePress(memo_.viewport(), Qt::LeftButton, {}, QPoint(100, 20));
    QTest::mouseMove(memo_.viewport(), QPoint(200, 60));
    QTest::mouseRelease(memo_.viewport(), Qt::LeftButton, {}, QPoint(200, 60));
    EXPECT_EQ(memo_.textCursor().anchor(), reference_.cursorForPosition(QPoint(100, 20)).position());
    EXPECT_EQ(memo_.textCursor().position(), reference_.cursorForPosition(QPoint(200, 60)).position());
    for (const QPoint point : {QPoint(5, 5), QPoint(100, 20), QPoint(300, 60), QPoint(342, 100), QPoint(1, 140)}) {
        QTest::mouseClick(memo_.viewport(), Qt::LeftButton, {}, point);
        EXPECT_EQ(memo_.textCursor().position(), reference_.cursorForPosition(point).position()) << point.x();
    }
}

// Typing, deleting, copying and undo work on the memo text as ever, and a
// command's replacement of the whole text is still one step of undo.
TEST_F(BothBoxes, EditingALongLineKeepsTheMemoRules)
{
    const std::string cipher = cipherLine(ui::kLongLine + 10).toStdString();
    memo_.setMemoText("plain");
    memo_.moveCursor(QTextCursor::End, QTextCursor::KeepAnchor);
    memo_.setMemoText(cipher);
    ASSERT_TRUE(memo_.drawsRowsItself());
    // As after setPlainText: the caret at the start, nothing selected, the
    // first row on top.
    EXPECT_EQ(memo_.textCursor().position(), 0);
    EXPECT_FALSE(memo_.textCursor().hasSelection());
    EXPECT_TRUE(QString::fromStdString(cipher).startsWith(memo_.shownRows().value(0)));
    memo_.setFocus();

    QTest::keyClick(&memo_, Qt::Key_Right);
    QTest::keyClick(&memo_, Qt::Key_Delete);
    QTest::keyClicks(&memo_, "xy");
    QTest::keyClick(&memo_, Qt::Key_Backspace);
    QTest::keyClick(&memo_, Qt::Key_Return);
    const std::string edited = cipher.substr(0, 1) + "x\r\n" + cipher.substr(2);
    EXPECT_EQ(memo_.memoText(), edited);
    EXPECT_TRUE(memo_.drawsRowsItself());

    QTest::keyClick(&memo_, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(&memo_, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              cipher.substr(2, static_cast<std::size_t>(memo_.textCursor().selectionEnd() -
                                                        memo_.textCursor().selectionStart())));

    while (memo_.document()->isUndoAvailable() && memo_.memoText() != cipher)
        QTest::keyClick(&memo_, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo_.memoText(), cipher);
    QTest::keyClick(&memo_, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo_.memoText(), "plain");
    EXPECT_FALSE(memo_.drawsRowsItself());
    memo_.redo();
    EXPECT_EQ(memo_.memoText(), cipher);
    EXPECT_TRUE(memo_.drawsRowsItself());
}

// After an edit the rows from the edited one on are found again.
TEST_F(BothBoxes, RowsFollowAnEdit)
{
    setBoth(cipherLine(ui::kLongLine + 500));
    memo_.setFocus();
    QTest::mouseClick(memo_.viewport(), Qt::LeftButton, {}, QPoint(120, 40));
    QTest::keyClicks(&memo_, "WWWWWWWW");
    QTest::keyClick(&memo_, Qt::Key_Backspace);
    // At the start of a row, where the row before may take what comes up.
    QTest::mouseClick(memo_.viewport(), Qt::LeftButton, {}, QPoint(1, 60));
    for (int i = 0; i < 6; ++i) QTest::keyClick(&memo_, Qt::Key_Delete);
    ASSERT_TRUE(memo_.drawsRowsItself());
    reference_.setPlainText(memo_.toPlainText());
    elsewhere_.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(shown(memo_), shown(reference_));
    memo_.moveCursor(QTextCursor::End);
    const QStringList lines = laidOutLines(reference_);
    const QStringList rows = memo_.shownRows();
    EXPECT_EQ(rows, lines.mid(lines.size() - rows.size()));
}

// Back from a long line to Qt's layout, the memo shows the new text, from
// its top, whatever Qt's view held before the long line came.
TEST_F(BothBoxes, AfterALongLineQtShowsTheNextText)
{
    QString lines;
    for (int i = 0; i < 200; ++i) lines += QStringLiteral("line %1\n").arg(i);
    memo_.setUnicodeText(lines.toStdU16String());
    memo_.moveCursor(QTextCursor::End);
    memo_.setUnicodeText(cipherLine(ui::kLongLine + 10).toStdU16String());
    ASSERT_TRUE(memo_.drawsRowsItself());
    QApplication::processEvents();
    const QString next = proseLine(500);
    memo_.setUnicodeText(next.toStdU16String());
    EXPECT_FALSE(memo_.drawsRowsItself());
    QFont font = memo_.font();
    reference_.setFont(font);
    reference_.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    reference_.setPlainText(next);
    EXPECT_EQ(shown(memo_), shown(reference_));
}

// One long line after another (a decrypted text is one line): the second
// is what the memo shows.
TEST_F(BothBoxes, ALongLineAfterAnotherIsShown)
{
    setBoth(cipherLine(ui::kLongLine + 10));
    const QString next = proseLine(ui::kLongLine + 10);
    memo_.setUnicodeText(next.toStdU16String());
    reference_.setPlainText(next);
    ASSERT_TRUE(memo_.drawsRowsItself());
    EXPECT_EQ(shown(memo_), shown(reference_));
}

// What cannot be drawn a character at a time stays with Qt's layout.
TEST_F(BothBoxes, CombiningMarksAndTabsAreLeftToQt)
{
    const QString line = proseLine(ui::kLongLine);
    for (const QString& odd : {QString(QChar(0x301)), QStringLiteral("\t"), QString::fromUtf8("\xD8\xA7")}) {
        memo_.setUnicodeText((line + odd).toStdU16String());
        EXPECT_TRUE(memo_.wrapsAnywhere());
        EXPECT_FALSE(memo_.drawsRowsItself()) << odd.toStdString();
    }
    memo_.setUnicodeText(line.toStdU16String());
    EXPECT_TRUE(memo_.drawsRowsItself());
    // Typed in, such a character hands the text back to Qt too.
    memo_.moveCursor(QTextCursor::End);
    memo_.insertPlainText(QStringLiteral("\t"));
    EXPECT_FALSE(memo_.drawsRowsItself());
    EXPECT_EQ(memo_.unicodeText(), (line + "\t").toStdU16String());
}

}  // namespace
