/*
 * Breaks a memo's text into rows by adding up character advances, then draws, hits and moves
 * through it by those rows, while the document's own layout stays idle. LongTextView marks its
 * copy of the text and its wrapping as stale, and rows() renews both before handing out the rows,
 * so code that reads the copy must come after such a call. WrappedRows goes on from the last row
 * found, and asking for the row count wraps the whole text. MemoDocumentLayout notes that Qt's
 * layout has missed changes and makes up for them when it takes over.
 */
#include "platform/ui/internal/long_text.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace ui::detail {
namespace {

bool isDrawnAlone(char16_t unit)
{
    // Tested before the categories, which would refuse both: '\n' is a control and U+2029 a
    // paragraph separator.
    if (unit == QChar::ParagraphSeparator || unit == u'\n') return true;
    const QChar c(unit);
    if (c.isSurrogate() || c.isMark()) return false;
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_NotAssigned:
    case QChar::Other_PrivateUse:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        break;
    }
    switch (c.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirWS:
    case QChar::DirON:
        return true;
    default:
        return false;
    }
}

const std::array<bool, 65536>& drawnAloneTable()
{
    static const std::array<bool, 65536> table = [] {
        std::array<bool, 65536> drawn{};
        for (std::size_t unit = 0; unit < drawn.size(); ++unit) drawn[unit] = isDrawnAlone(static_cast<char16_t>(unit));
        return drawn;
    }();
    return table;
}

}  // namespace

bool drawsCharacterByCharacter(const QString& text)
{
    const auto& drawn = drawnAloneTable();
    return std::all_of(text.cbegin(), text.cend(), [&drawn](QChar c) { return drawn[c.unicode()]; });
}

CharacterAdvances::CharacterAdvances(const QFont& font) : font_(font), advances_(65536, Measure{-1, 0}) {}

CharacterAdvances::Measure CharacterAdvances::of(char16_t unit)
{
    Measure& measure = advances_[unit];
    if (measure.advance < 0) {
        const QFontMetricsF metrics(font_);
        measure.advance = metrics.horizontalAdvance(QChar(unit));
        // Qt gives a negative right bearing where the glyph draws past its advance: -1.5 becomes
        // an overhang of 1.5, while 2 becomes 0.
        measure.overhang = std::max<qreal>(0, -metrics.rightBearing(QChar(unit)));
    }
    return measure;
}

namespace {

bool isSeparator(char16_t unit)
{
    return unit == QChar::ParagraphSeparator || unit == u'\n';
}

}  // namespace

// Both pointers are kept, so the text and the advances must outlive their use here. Row 0 starts
// at 0 from here on, so an empty text has one row too.
void WrappedRows::reset(const QString* text, CharacterAdvances* advances, qreal width)
{
    text_ = text;
    advances_ = advances;
    width_ = width;
    starts_.assign(1, 0);
    ends_.clear();
}

void WrappedRows::changedFrom(int position)
{
    // A row before the change could take characters that the change freed.
    const int row = std::max(0, rowOf(position) - 1);
    // The earlier of the two rows keeps its start but loses its end: for a change in row 5 the
    // starts of rows 0 to 4 and the ends of rows 0 to 3 remain, and row 4 is wrapped next.
    starts_.resize(static_cast<std::size_t>(row) + 1);
    ends_.resize(static_cast<std::size_t>(row));
}

// Finds where the last known row ends and, unless the text ends there, where the next begins. With
// width 30 and advances of 10 without overhang, "abcde" first gives end 3 and start 3 and returns
// true, then gives end 5 and returns false. After that both lists are equally long and further
// calls change nothing.
bool WrappedRows::wrapOne()
{
    if (ends_.size() == starts_.size()) return false;
    const QChar* units = text_->constData();
    const int size = static_cast<int>(text_->size());
    const int rowStart = starts_.back();
    qreal x = 0;
    for (int i = rowStart; i < size; ++i) {
        const char16_t unit = units[i].unicode();
        if (isSeparator(unit)) {
            // The separator belongs to neither row: "ab\n" gives one row from 0 to 2 and an empty
            // one from 3 to 3.
            ends_.push_back(i);
            starts_.push_back(i + 1);
            return true;
        }
        const CharacterAdvances::Measure measure = advances_->of(unit);
        // As Qt's line breaking: what a glyph draws past its advance must
        // fit too.
        if (x + measure.advance + measure.overhang > width_ && i > rowStart && unit != u' ') {
            // Equal end and start mark a wrap, which wraps() relies on. The test for i > rowStart
            // puts at least one character in a row; without it a very narrow width would give
            // empty rows without end.
            ends_.push_back(i);
            starts_.push_back(i);
            return true;
        }
        x += measure.advance;
    }
    ends_.push_back(size);
    return false;
}

bool WrappedRows::has(int row)
{
    while (static_cast<int>(starts_.size()) <= row)
        if (!wrapOne()) break;
    return row >= 0 && row < static_cast<int>(starts_.size());
}

int WrappedRows::count()
{
    while (wrapOne()) {
    }
    return static_cast<int>(starts_.size());
}

int WrappedRows::start(int row)
{
    has(row);
    return starts_[static_cast<std::size_t>(row)];
}

// A row's start is known before its end, so the last row found may need one more step here. The
// row must exist.
int WrappedRows::end(int row)
{
    while (static_cast<int>(ends_.size()) <= row)
        if (!wrapOne() && static_cast<int>(ends_.size()) <= row) break;
    return ends_[static_cast<std::size_t>(row)];
}

// With starts 0, 3 and ends 3, 5 row 0 wraps, as row 1 starts right at its end; behind a separator
// the next start is one further. The last row does not wrap.
bool WrappedRows::wraps(int row)
{
    return has(row + 1) && start(row + 1) == end(row);
}

int WrappedRows::rowOf(int position)
{
    while (starts_.back() <= position && wrapOne()) {
    }
    // The first start beyond the position, less one: with starts 0 and 3, position 2 is in row 0
    // and position 3 in row 1. The end of the text falls in the last row.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
    return static_cast<int>(after - starts_.begin()) - 1;
}

MemoDocumentLayout::MemoDocumentLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

void MemoDocumentLayout::setDrawnByMemo(bool drawn)
{
    if (drawn == drawnByMemo_) return;
    drawnByMemo_ = drawn;
    if (drawn) {
        // Lines laid out before would be taken for the text's own.
        if (!replacementReady_)
            for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) block.clearLayout();
        return;
    }
    if (!stale_) return;
    stale_ = false;
    // The replacement's blocks are ready, and Qt hears of their count next.
    if (replacementReady_) return;
    // Qt's count of blocks and their layouts have not followed the changes
    // since: the whole text counts as changed.
    QPlainTextDocumentLayout::documentChanged(0, 0, document()->characterCount());
    requestUpdate();
}

void MemoDocumentLayout::readyNewBlocks(int from, int to)
{
    const QTextDocument* doc = document();
    const QTextBlock last = doc->findBlock(to);
    for (QTextBlock block = doc->findBlock(from); block.isValid(); block = block.next()) {
        // As Qt's plain text layout readies a changed block.
        block.clearLayout();
        if (block.isVisible() ? block.lineCount() == 0 : block.lineCount() > 0)
            block.setLineCount(block.isVisible() ? 1 : 0);
        if (block == last) break;
    }
}

QRectF MemoDocumentLayout::blockBoundingRect(const QTextBlock& block) const
{
    if (!drawnByMemo_) return QPlainTextDocumentLayout::blockBoundingRect(block);
    return QRectF(0, 0, 1, QFontMetricsF(document()->defaultFont()).lineSpacing());
}

void MemoDocumentLayout::documentChanged(int from, int removed, int added)
{
    if (replacementReady_) {
        // Readiness covers a single change; the next one is handled block by block again.
        replacementReady_ = false;
        if (drawnByMemo_) {
            stale_ = true;
            return;
        }
        // Told of the last block alone, Qt counts the blocks and repaints.
        const QTextBlock last = document()->lastBlock();
        QPlainTextDocumentLayout::documentChanged(last.position(), 0, last.length());
        requestUpdate();
        return;
    }
    if (drawnByMemo_) {
        // Remembered for setDrawnByMemo(), which tells Qt's layout when the memo stops drawing.
        stale_ = true;
        const QTextDocument* doc = document();
        for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() <= from + added;
             block = block.next())
            block.clearLayout();
        return;
    }
    QPlainTextDocumentLayout::documentChanged(from, removed, added);
}

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The flash time covers a whole cycle, shown and hidden: 1000 ms gives a switch every 500. With 0
// the callers start no timer and the caret stays.
int caretBlinkInterval()
{
    return QGuiApplication::styleHints()->cursorFlashTime() / 2;
}

}  // namespace

LongTextView::LongTextView(QPlainTextEdit& edit) : edit_(edit)
{
    fontChanged();
}

void LongTextView::fontChanged()
{
    rowFont_ = edit_.document()->defaultFont();
    // Rows are broken by the characters' own advances; pairs drawn closer
    // together would not fill them as measured.
    rowFont_.setKerning(false);
    advances_.reset();
    rowHeight_.reset();
    rewrap_ = true;
}

void LongTextView::textReplaced(const QString& text)
{
    text_ = text;
    textStale_ = false;
    rewrap_ = true;
    top_ = 0;
}

void LongTextView::textChanged(int position, int removed, int added)
{
    // Patching needs a current copy and rows made from it; before its first reset() rows_ has no
    // text to wrap. Otherwise rows() reads the whole text again when it is next needed.
    if (textStale_ || rewrap_) {
        textStale_ = true;
        return;
    }
    QTextCursor cursor(edit_.document());
    cursor.setPosition(position);
    cursor.setPosition(position + added, QTextCursor::KeepAnchor);
    // selectedText() gives one U+2029 for a block's end, so the copy keeps the document's
    // positions. The copy changes before the rows, since changedFrom() may wrap further to reach
    // the position and must read the new text.
    text_.replace(position, removed, cursor.selectedText());
    rows_.changedFrom(position);
}

WrappedRows& LongTextView::rows()
{
    if (textStale_) {
        text_ = edit_.document()->toRawText();
        textStale_ = false;
        rewrap_ = true;
    }
    if (rewrap_) {
        rewrap_ = false;
        if (!advances_) advances_.emplace(rowFont_);
        const qreal margin = edit_.document()->documentMargin();
        // The margin is left free on both sides: a viewport of 200 and a margin of 4 leave 192.
        // The rows point into this object's text_ and advances_.
        rows_.reset(&text_, &*advances_, edit_.viewport()->width() - 2 * margin);
    }
    return rows_;
}

std::unique_ptr<QTextLayout> LongTextView::layoutRow(int row)
{
    WrappedRows& all = rows();
    const int start = all.start(row);
    auto layout = std::make_unique<QTextLayout>(text_.mid(start, all.end(row) - start), rowFont_);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLeadingIncluded(true);
    line.setLineWidth(1e6);
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    return layout;
}

qreal LongTextView::rowHeight()
{
    if (!rowHeight_) {
        // As Qt's plain text layout steps from line to line.
        QTextLayout sample(QStringLiteral("X"), rowFont_);
        sample.beginLayout();
        QTextLine line = sample.createLine();
        line.setLeadingIncluded(true);
        line.setLineWidth(1e6);
        sample.endLayout();
        qreal height = line.height();
        // A leading of -1.5 takes 1 off the height, since ceil gives -1. The lower bound of 1
        // below keeps the row height fit to divide by.
        if (line.leading() < 0) height += std::ceil(line.leading());
        rowHeight_ = std::max<qreal>(1, height);
    }
    return *rowHeight_;
}

int LongTextView::visibleRows()
{
    // As Qt counts them for its scroll bar: the rows above the document's
    // bottom margin, the top one's left out.
    const qreal margin = edit_.document()->documentMargin();
    return std::max(1, static_cast<int>((edit_.viewport()->height() - 2 * margin - 1) / rowHeight()));
}

// The document height at the viewport's top edge: with a margin of 4 it is -4 at the top, so row 0
// is drawn at 4; with top_ 3 and rows of 15 it is 45. Reads the cached row height without filling
// it, so rowHeight() must have run since the last font change.
qreal LongTextView::scrollY() const
{
    // The document's top margin shows above the first row only.
    return top_ > 0 ? top_ * *rowHeight_ : -edit_.document()->documentMargin();
}

// Takes a height in the viewport and clamps: above the text gives row 0, below it the last row,
// for which the whole text is wrapped. With rows of 15 and a margin of 4, y 20 at the top is (20 -
// 4) / 15, row 1.
int LongTextView::rowAt(qreal y)
{
    const qreal height = rowHeight();
    const int row = std::max(0, static_cast<int>(std::floor((y + scrollY()) / height)));
    return rows().has(row) ? row : rows().count() - 1;
}

// x counts from the text's left edge. In "abcde" wrapped at 3, a click past the end of row 0 gives
// 2, because rowOf() puts position 3 in row 1.
int LongTextView::positionInRow(int row, qreal x)
{
    const auto layout = layoutRow(row);
    const int position = rows().start(row) + layout->lineAt(0).xToCursor(x);
    // Past the end of a row that wraps, Qt stays before its last character,
    // in the row aimed at.
    return rows().wraps(row) && position == rows().end(row) && position > rows().start(row) ? position - 1 : position;
}

int LongTextView::positionAt(const QPointF& point)
{
    return positionInRow(rowAt(point.y()), point.x() - edit_.document()->documentMargin());
}

qreal LongTextView::caretX(int position)
{
    const int row = rows().rowOf(position);
    const auto layout = layoutRow(row);
    return layout->lineAt(0).cursorToX(position - rows().start(row));
}

void LongTextView::moveCaret(int position, bool keepAnchor)
{
    QTextCursor cursor = edit_.textCursor();
    cursor.setPosition(std::clamp(position, 0, textLength()),
                       keepAnchor ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    edit_.setTextCursor(cursor);
}

void LongTextView::select(int anchor, int position)
{
    QTextCursor cursor = edit_.textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    edit_.setTextCursor(cursor);
}

void LongTextView::removeRange(int from, int to)
{
    if (from == to) return;
    QTextCursor cursor = edit_.textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    edit_.setTextCursor(cursor);
}

// Skips what is between words, then the word: in "ab cd" 5 gives 3 and 3 gives 0. Reads text_ as
// it stands, so rows() must have renewed it first, as keyPress() does.
int LongTextView::wordStartBefore(int position) const
{
    while (position > 0 && !isWordCharacter(text_[position - 1])) --position;
    while (position > 0 && isWordCharacter(text_[position - 1])) --position;
    return position;
}

// Skips the word and then what follows it, ending at the next word's start: in "ab cd" 0 gives 3,
// so Ctrl+Delete there takes the space too.
int LongTextView::wordEndAfter(int position) const
{
    const int length = textLength();
    while (position < length && isWordCharacter(text_[position])) ++position;
    while (position < length && !isWordCharacter(text_[position])) ++position;
    return position;
}

void LongTextView::scrollTo(int top)
{
    top = std::max(0, top);
    // Rows are counted in full just when the view would run past the last one: with 10 rows and 6
    // visible, top 7 asks for row 12, which is missing, and becomes 4.
    if (!rows().has(top + visibleRows() - 1)) top = std::max(0, rows().count() - visibleRows());
    if (top == top_) return;
    top_ = top;
    edit_.viewport()->update();
    syncScrollBar();
}

void LongTextView::scrolledTo(int row)
{
    scrollTo(row);
}

void LongTextView::syncScrollBar()
{
    // Without a bar in sight, the rows need not all be known.
    if (edit_.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) return;
    QScrollBar* bar = edit_.verticalScrollBar();
    // Blocked, so that setting the bar does not come back as a scroll by the user.
    const QSignalBlocker blocker(bar);
    bar->setRange(0, std::max(0, rows().count() - visibleRows()));
    bar->setPageStep(visibleRows());
    bar->setValue(top_);
}

void LongTextView::caretMoved()
{
    const int row = rows().rowOf(edit_.textCursor().position());
    if (row < top_)
        scrollTo(row);
    else if (row >= top_ + visibleRows())
        scrollTo(row - visibleRows() + 1);
    caretShown_ = true;
    // The timer fires at the edit, as the view is no QObject. Restarting it keeps the caret shown
    // for a full interval after a move.
    if (edit_.hasFocus() && caretBlinkInterval() > 0) blink_.start(caretBlinkInterval(), &edit_);
    edit_.viewport()->update();
}

void LongTextView::focusChanged(bool in)
{
    caretShown_ = true;
    if (in && caretBlinkInterval() > 0)
        blink_.start(caretBlinkInterval(), &edit_);
    else
        blink_.stop();
    edit_.viewport()->update();
}

void LongTextView::blink()
{
    caretShown_ = !caretShown_;
    edit_.viewport()->update();
}

void LongTextView::paint(QPaintEvent* event)
{
    QPainter painter(edit_.viewport());
    painter.setPen(edit_.palette().text().color());
    const qreal height = rowHeight();
    const qreal margin = edit_.document()->documentMargin();
    WrappedRows& all = rows();
    const QTextCursor cursor = edit_.textCursor();
    const QPalette::ColorGroup group = edit_.hasFocus() ? QPalette::Active : QPalette::Inactive;
    QTextCharFormat selected;
    selected.setBackground(edit_.palette().brush(group, QPalette::Highlight));
    selected.setForeground(edit_.palette().brush(group, QPalette::HighlightedText));
    const bool showsCaret = edit_.hasFocus() && caretShown_ &&
                            (edit_.textInteractionFlags() & (Qt::TextEditable | Qt::TextSelectableByKeyboard));
    const int caretRow = all.rowOf(cursor.position());

    for (int row = rowAt(event->rect().top()); all.has(row); ++row) {
        const qreal y = row * height - scrollY();
        if (y > event->rect().bottom()) break;
        const auto layout = layoutRow(row);
        const int start = all.start(row);
        QList<QTextLayout::FormatRange> ranges;
        const int from = std::max(cursor.selectionStart(), start);
        const int to = std::min(cursor.selectionEnd(), all.end(row));
        // Ranges count from the row's start: a selection from 2 to 4 marks one character at 0 in a
        // row from 3 to 5.
        if (from < to) ranges.append({from - start, to - from, selected});
        layout->draw(&painter, QPointF(margin, y), ranges);
        if (showsCaret && row == caretRow)
            layout->drawCursor(&painter, QPointF(margin, y), cursor.position() - start, edit_.cursorWidth());
    }
}

bool LongTextView::keyPress(QKeyEvent* event)
{
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    if (event->modifiers() & ~(Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier)) return false;
    const bool editable = edit_.textInteractionFlags().testFlag(Qt::TextEditable);
    const bool navigable = editable || edit_.textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard);
    QTextCursor cursor = edit_.textCursor();
    const int position = cursor.position();
    WrappedRows& all = rows();
    const int row = all.rowOf(position);
    const int key = event->key();
    const bool upOrDown = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    // Fixed at the first of a run of vertical moves, so passing over a short row does not lose the
    // column: from x 80 through a row 30 wide the caret comes back to about 80.
    if (upOrDown && navigable && wantedX_ < 0) wantedX_ = caretX(position);

    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (!navigable) return false;
        const bool left = key == Qt::Key_Left;
        int target;
        // Ctrl wins over a selection. Without Ctrl or Shift, Left on a selection from 2 to 5 goes
        // to 2 and Right to 5, not one further.
        if (control)
            target = left ? wordStartBefore(position) : wordEndAfter(position);
        else if (cursor.hasSelection() && !shift)
            target = left ? cursor.selectionStart() : cursor.selectionEnd();
        else
            target = position + (left ? -1 : 1);
        moveCaret(target, shift);
        break;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (!navigable || control) return false;
        const qreal x = wantedX_;
        const int target = key == Qt::Key_Up ? row - 1 : row + 1;
        if (target < 0)
            moveCaret(0, shift);
        else if (!all.has(target))
            moveCaret(textLength(), shift);
        else
            moveCaret(positionInRow(target, x), shift);
        // Set again after the move, so that the next Up or Down aims at the same x; returning here
        // passes by the reset at the end.
        wantedX_ = x;
        return true;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (!navigable) return false;
        pageUpDown(key == Qt::Key_PageDown, shift);
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        if (!navigable) return false;
        int target;
        if (control) {
            target = key == Qt::Key_Home ? 0 : textLength();
        } else if (key == Qt::Key_Home) {
            target = all.start(row);
        } else {
            // As Qt's End on a wrapped line: before a space that ends it.
            target = all.end(row);
            if (all.wraps(row) && target > all.start(row) && text_[target - 1].isSpace()) --target;
        }
        moveCaret(target, shift);
        break;
    }
    case Qt::Key_Backspace:
    case Qt::Key_Delete: {
        if (!editable || (shift && key == Qt::Key_Delete)) return false;
        if (cursor.hasSelection()) {
            removeRange(cursor.selectionStart(), cursor.selectionEnd());
        } else if (key == Qt::Key_Backspace) {
            removeRange(control ? wordStartBefore(position) : std::max(0, position - 1), position);
        } else {
            removeRange(position, control ? wordEndAfter(position) : std::min(textLength(), position + 1));
        }
        break;
    }
    default:
        return false;
    }
    // Sideways moves and removals end a run of vertical moves.
    wantedX_ = -1;
    return true;
}

void LongTextView::pageUpDown(bool down, bool keepAnchor)
{
    // As Qt pages: the view moves to the first row that did not fit, or up
    // by the viewport's height, and the caret keeps its place on screen.
    const qreal height = rowHeight();
    const qreal viewportHeight = edit_.viewport()->height();
    const int row = rows().rowOf(edit_.textCursor().position());
    const qreal caretY = row * height - scrollY();
    const qreal x = wantedX_;
    int top = top_;
    if (down) {
        // With top_ 3, rows of 15 and a viewport of 100, (45 + 100) / 15 gives 9, the row cut off
        // at the bottom. A caret in row 5, drawn at 30, then lands in row 11, again at 30.
        top = static_cast<int>(std::floor((scrollY() + viewportHeight) / height));
        if ((top + 1) * height <= scrollY() + viewportHeight) ++top;
    } else {
        top = std::max(0, static_cast<int>(std::ceil((scrollY() - viewportHeight) / height)));
    }
    // Read before scrollTo() changes top_: Page Up in a view already at the top takes the caret to
    // row 0.
    const bool wasAtTop = top_ == 0;
    scrollTo(top);
    int target = row;
    if (down) {
        while (rows().has(target + 1) && target * height - scrollY() < caretY) ++target;
    } else if (wasAtTop) {
        target = 0;
    } else {
        while (target > 0 && target * height - scrollY() > caretY) --target;
    }
    moveCaret(positionInRow(target, x), keepAnchor);
    wantedX_ = x;
}

void LongTextView::mousePress(QMouseEvent* event)
{
    wantedX_ = -1;
    const int position = positionAt(event->position());
    if (event->button() == Qt::LeftButton) {
        selectingWithMouse_ = true;
        moveCaret(position, event->modifiers().testFlag(Qt::ShiftModifier));
    } else if (event->button() == Qt::MiddleButton && edit_.textInteractionFlags().testFlag(Qt::TextEditable) &&
               QGuiApplication::clipboard()->supportsSelection()) {
        moveCaret(position, false);
        edit_.insertPlainText(QGuiApplication::clipboard()->text(QClipboard::Selection));
    }
}

void LongTextView::mouseMove(QMouseEvent* event)
{
    if (!selectingWithMouse_ || !(event->buttons() & Qt::LeftButton)) return;
    // Above or below the viewport positionAt() still finds a row, hidden ones included, so a drag
    // can select beyond what is shown.
    moveCaret(positionAt(event->position()), true);
}

void LongTextView::mouseRelease(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !selectingWithMouse_) return;
    selectingWithMouse_ = false;
    offerSelection();
}

void LongTextView::offerSelection()
{
    const QTextCursor cursor = edit_.textCursor();
    if (cursor.hasSelection() && QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setText(cursor.selection().toPlainText(), QClipboard::Selection);
}

void LongTextView::mouseDoubleClick(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const int position = positionAt(event->position());
    // The click may lie on either side of a letter: in "ab cd" position 2 selects 0 to 2. With no
    // word beside it the selection is empty.
    int start = position;
    int end = position;
    while (start > 0 && isWordCharacter(text_[start - 1])) --start;
    while (end < textLength() && isWordCharacter(text_[end])) ++end;
    select(start, end);
    // A double click starts no drag, so its release offers nothing and the word is offered here.
    offerSelection();
}

void LongTextView::wheel(QWheelEvent* event)
{
    const int lines = QApplication::wheelScrollLines() * event->angleDelta().y() / 120;
    scrollTo(top_ - lines);
    event->accept();
}

QVariant LongTextView::inputMethodQuery(Qt::InputMethodQuery query)
{
    const QTextCursor cursor = edit_.textCursor();
    const int row = rows().rowOf(cursor.position());
    const int start = rows().start(row);
    const int length = rows().end(row) - start;
    // Places count from the row's start, as the surrounding text given is that row, and are
    // clamped: in a row from 100 to 150 an anchor at 20 becomes 0.
    const auto inRow = [&](int position) { return std::clamp(position - start, 0, length); };
    switch (query) {
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle: {
        const int position = query == Qt::ImCursorRectangle ? cursor.position() : cursor.anchor();
        const int at = rows().rowOf(position);
        const qreal x = edit_.document()->documentMargin() + caretX(position);
        // In the memo's own coordinates, as Qt gives them.
        return QRectF(x, at * rowHeight() - scrollY(), edit_.cursorWidth(), rowHeight())
            .toRect()
            .translated(edit_.viewport()->pos());
    }
    case Qt::ImSurroundingText:
        return text_.mid(start, length);
    case Qt::ImCursorPosition:
        return inRow(cursor.position());
    case Qt::ImAnchorPosition:
        return inRow(cursor.anchor());
    case Qt::ImTextBeforeCursor:
        return text_.mid(start, inRow(cursor.position()));
    case Qt::ImTextAfterCursor:
        return text_.mid(cursor.position(), length - inRow(cursor.position()));
    default:
        return {};
    }
}

QStringList LongTextView::shownRows()
{
    QStringList shown;
    WrappedRows& all = rows();
    for (int row = top_; row < top_ + visibleRows() && all.has(row); ++row)
        shown.append(text_.mid(all.start(row), all.end(row) - all.start(row)));
    return shown;
}

}  // namespace ui::detail
