#pragma once
// What a memo needs to show a text with a very long line: Qt lays a line
// out whole, glyph by glyph, megabytes of it for a cipher text, before it
// paints any of it. A memo holding such a text breaks it into rows itself,
// from each character's advance, and lays out only the rows it shows.


#include <QBasicTimer>
#include <QFont>
#include <QPlainTextDocumentLayout>
#include <QString>
#include <QTextLayout>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QPlainTextEdit;
class QWheelEvent;

namespace ui::detail {

// Whether every character of the text is drawn on its own, at its font's
// advance, left to right: no pairs of surrogates, marks, tabs, controls,
// format characters or right-to-left letters. Block separators count as
// plain. Only such a text is broken into rows here.
bool drawsCharacterByCharacter(const QString& text);

// The advance of each character in one font, and how far its glyph draws
// past it, looked up once.
class CharacterAdvances {
public:
    struct Measure {
        qreal advance;  // negative: not measured yet
        qreal overhang;
    };

    explicit CharacterAdvances(const QFont& font);
    Measure of(char16_t unit);

private:
    QFont font_;
    std::vector<Measure> advances_;
};

// A text's rows, wrapped anywhere to a width as Qt wraps a line without
// kerning: a row takes characters while they and what the last one draws
// past its advance fit (at least one), spaces hang past the edge, and a
// block separator (U+2029, or '\n') ends a row. Rows are found as they are
// asked for, from the start on.
class WrappedRows {
public:
    void reset(const QString* text, CharacterAdvances* advances, qreal width);
    // Finds the rows again from the one that holds the position.
    void changedFrom(int position);

    // Whether the row exists, finding rows up to it.
    bool has(int row);
    int count();
    int start(int row);
    // Where the row's characters end, before the separator that ends it.
    int end(int row);
    // The row that shows the caret at a position: where a row wraps, the
    // next one.
    int rowOf(int position);
    // Whether the row ends where the text wraps, not at a separator.
    bool wraps(int row);

private:
    bool wrapOne();

    const QString* text_ = nullptr;
    CharacterAdvances* advances_ = nullptr;
    qreal width_ = 0;
    std::vector<int> starts_{0};
    std::vector<int> ends_;  // one fewer than starts_ until the text is done
};

// Qt's layout of a plain text document, which lays nothing out while the
// memo draws its text itself.
class MemoDocumentLayout : public QPlainTextDocumentLayout {
public:
    explicit MemoDocumentLayout(QTextDocument* document);

    bool drawnByMemo() const { return drawnByMemo_; }
    // Turned off, Qt lays the whole text out afresh as it is shown.
    void setDrawnByMemo(bool drawn);

    QRectF blockBoundingRect(const QTextBlock& block) const override;

    // A replacement of the whole text, put in slice by slice inside one edit
    // block, readies the blocks of each slice as it goes in, as hearing of
    // the change would: hearing of it at the end then walks none of them
    // again, millions for a text of nothing but line breaks.
    void readyNewBlocks(int from, int to);
    // Every block of the replacement is ready, until the replacement has
    // been heard of: it is the next change heard of.
    void setReplacementReady(bool ready) { replacementReady_ = ready; }

protected:
    void documentChanged(int from, int removed, int added) override;

private:
    bool drawnByMemo_ = false;
    bool stale_ = false;
    bool replacementReady_ = false;
};

// A plain text edit's text drawn, hit and moved through in rows of its
// own, while the edit's document layout lays nothing out. The edit's text
// cursor stays the caret and the selection, its document the text and the
// undo history; what the edit does without a layout (typing, the clipboard,
// undo, the context menu) it goes on doing.
class LongTextView {
public:
    explicit LongTextView(QPlainTextEdit& edit);

    // The whole text is now this one.
    void textReplaced(const QString& text);
    // The text changed from the position on.
    void textChanged(int position, int removed, int added);
    void fontChanged();
    // Brings the caret into sight, as Qt does after every move.
    void caretMoved();
    void focusChanged(bool in);
    // The user moved the scroll bar (Qt's own code sets it its own way too,
    // which the view does not follow).
    void scrolledTo(int row);
    // Puts the scroll bar where the view is, after Qt set it its own way.
    void syncScrollBar();
    void widthChanged() { rewrap_ = true; }

    void paint(QPaintEvent* event);
    // False for a key that the edit's own handling is to take.
    bool keyPress(QKeyEvent* event);
    void mousePress(QMouseEvent* event);
    void mouseMove(QMouseEvent* event);
    void mouseRelease(QMouseEvent* event);
    void mouseDoubleClick(QMouseEvent* event);
    void wheel(QWheelEvent* event);
    void blink();
    int blinkTimerId() const { return blink_.timerId(); }

    // The caret's place and the text around it as the row holds them, for an
    // input method; nothing for other queries.
    QVariant inputMethodQuery(Qt::InputMethodQuery query);

    // The rows as shown, for the tests: each row's characters.
    QStringList shownRows();

private:
    WrappedRows& rows();
    std::unique_ptr<QTextLayout> layoutRow(int row);
    qreal rowHeight();
    int visibleRows();
    qreal scrollY() const;
    int rowAt(qreal y);
    int positionAt(const QPointF& point);
    qreal caretX(int position);
    int positionInRow(int row, qreal x);
    void moveCaret(int position, bool keepAnchor);
    void select(int anchor, int position);
    void scrollTo(int top);
    void pageUpDown(bool down, bool keepAnchor);
    void removeRange(int from, int to);
    // X11's selection clipboard takes what the mouse selected.
    void offerSelection();
    int wordStartBefore(int position) const;
    int wordEndAfter(int position) const;
    int textLength() const { return static_cast<int>(text_.size()); }

    QPlainTextEdit& edit_;
    QString text_;  // the document's, each block separator U+2029 or '\n'
    bool textStale_ = true;
    WrappedRows rows_;
    bool rewrap_ = true;
    QFont rowFont_;
    std::optional<CharacterAdvances> advances_;
    std::optional<qreal> rowHeight_;
    int top_ = 0;
    qreal wantedX_ = -1;  // where Up and Down aim, once set
    bool selectingWithMouse_ = false;
    QBasicTimer blink_;
    bool caretShown_ = true;
};

}  // namespace ui::detail
