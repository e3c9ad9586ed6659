#pragma once
// A multi-line text box whose text follows the memo rules: Windows-1251
// bytes, lines separated by CR LF, no break added at the end.

#include <QPixmap>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

namespace detail {
class LongTextView;
class MemoDocumentLayout;
}  // namespace detail

// The most text a memo holds; putting more into one is refused with
// "Text exceeds memo capacity" and the memo keeps its text.
inline constexpr std::size_t kMemoCapacity = 32u << 20;

// Word wrap lays a long line without break opportunities out very slowly;
// from this length on a memo wraps anywhere, which shows such a line the
// same way. A memo whose characters are each drawn on their own (a cipher
// text, Russian or English prose) then lays its text out itself, only the
// rows it shows.
inline constexpr int kLongLine = 10000;

// What a text is to be written in: Windows-1251, or a Unicode file, which
// holds every character but U+0000 and half of a surrogate pair.
enum class Charset { Windows1251, Unicode };

// A character of a memo that the charset cannot hold (for Windows-1251 also
// U+0000, which a memo text cannot carry either), and where it is.
struct UnmappableCharacter {
    QString character;  // as typed: one code point
    char32_t codePoint;
    int line;           // from 1, counting the memo's lines
    int position;       // from 1, counting the characters of its line
    bool multiLine;     // the memo holds more than one line
};

// Names the character and its place, as every box that refuses such a
// character says it; where is the memo, such as "в поле «Шифруемые символы»".
QString unmappableCharacterNote(const UnmappableCharacter& found, const QString& where);

struct MemoOptions {
    bool verticalScrollBar = false;
    bool readOnly = false;
    bool wantReturns = true;  // Enter makes a line break
    bool wantTabs = false;    // false: Tab moves the focus on
};

// A text converted into the memo's own form ahead, on any thread, so that
// only putting it in is left for the window's thread.
class PreparedMemoText {
public:
    // A memo text, as setMemoText takes it. Refused
    // (text::memoCapacityExceeded) as setMemoText refuses a text too long.
    explicit PreparedMemoText(std::string_view bytes);
    // A Unicode text, as setUnicodeText takes it; refused alike.
    explicit PreparedMemoText(std::u16string_view text);

private:
    friend class TMemo;
    void measure();

    QString qtText_;
    // The positions of the U+2028 in qtText_ that stand for U+2029.
    std::vector<int> paragraphSeparators_;
    int longestLine_ = 0;
    // Whether the memo draws the text itself (see kLongLine).
    bool drawnAlone_ = false;
};

// The memo's text as it was when taken, to be converted on any thread.
class HeldMemoText {
public:
    // As TMemo::memoText.
    std::string memoText(bool* lossy = nullptr) const;

private:
    friend class TMemo;
    QString raw_;
    int blocks_ = 0;
};

class TMemo : public QPlainTextEdit {
public:
    TMemo(QWidget* parent, const QRect& geometry, const MemoOptions& options = {});

    // The whole text; a character that text::unicodeToCp1251 gives no byte
    // for becomes text::kUnmappable, and lossy (if given) tells whether
    // there was one.
    std::string memoText(bool* lossy = nullptr) const;
    // The text as it is now, converted when its memoText() is asked for.
    HeldMemoText heldText() const;
    // The first character that the charset cannot hold (for Windows-1251:
    // that memoText() cannot carry), if there is one.
    std::optional<UnmappableCharacter> firstUnmappable(Charset charset = Charset::Windows1251) const;
    // Sets the text, each lone CR or LF becoming CR LF. Each replacement of
    // the whole text (this, copyTextFrom, setUnicodeText) is one step that
    // Ctrl+Z takes back, and Ctrl+Y or Ctrl+Shift+Z brings again. A long
    // text goes in piece by piece while the event loop goes on (see
    // runInStepsOnTheEventLoop), the memo showing what it showed before
    // until the whole text is in; the main window closed meanwhile ends the
    // replacement half-way with text::SilentStop.
    void setMemoText(std::string_view bytes);
    void setMemoText(PreparedMemoText text);
    // Sets the text to the other memo's as it is, characters outside
    // Windows-1251 included; refused like setMemoText when it is too long.
    void copyTextFrom(const TMemo& source);
    // Sets the text to a Unicode one, each CR LF, lone CR or LF a break;
    // U+2028 and U+2029 are characters of the text, not breaks. Refused like
    // setMemoText when it is too long.
    void setUnicodeText(std::u16string_view text);
    // The whole text as it is, each break u'\n'.
    std::u16string unicodeText() const;
    // Adds a line by the memo rule.
    void addLine(std::string_view line);

    bool wrapsAnywhere() const;
    // Whether the memo lays out and draws its text itself, as it does a long
    // line of characters drawn each on its own.
    bool drawsRowsItself() const;
    // The rows in sight when it does, top to bottom, each as its characters.
    QStringList shownRows() const;

    ~TMemo() override;

    // Files dropped on the memo go to onDrop, in the order they come, instead
    // of their names going into the text; without it a drop is the toolkit's.
    void setOnFilesDropped(std::function<void(const QStringList&)> onDrop);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    void replaceAll(const PreparedMemoText& text);
    void chooseWrapMode(int longestLine);
    void onContentsChange(int position, int removed, int added);
    void followLongLines(int position, int removed, int added);
    void chooseWhoDraws(int position, int removed, int added);
    // Gives the change to the memo's rows, if they can show the text.
    bool passToRows(int position, int removed, int added);
    // Whether the U+2028 at the position stands for U+2029 (see memo.cpp).
    bool holdsParagraphSeparatorAt(int position) const;

    // The local files a drag carries, when the memo takes them as files.
    QStringList droppedFiles(const QMimeData* data) const;

    detail::MemoDocumentLayout* layout_;
    QObject* textControl_ = nullptr;  // Qt's own, which blinks its caret
    std::unique_ptr<detail::LongTextView> rows_;
    // The text that replaceAll puts in, while it does, and whether its
    // characters are drawn each on its own.
    struct Replacement {
        QString text;
        bool drawnAlone;
    };
    std::optional<Replacement> replacing_;
    // What the memo showed before, shown while a replacement goes in.
    std::optional<QPixmap> pictureBefore_;
    bool wantReturns_;
    std::function<void(const QStringList&)> onFilesDropped_;
};

}  // namespace ui
