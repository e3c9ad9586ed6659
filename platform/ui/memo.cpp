#include "platform/ui/memo.h"

#include "platform/text/cp1251.h"
#include "platform/text/errors.h"
#include "platform/text/files.h"
#include "platform/text/memo_text.h"
#include "platform/text/text_format.h"
#include "platform/ui/internal/long_text.h"
#include "platform/ui/off_loop.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <vector>

namespace ui {
namespace {

// What converting a text found on its way.
struct TextShape {
    int longestLine = 0;
    std::size_t breaks = 0;
};

// A document separates its blocks with U+2029 in its raw text.
bool isBreak(char16_t unit) { return unit == QChar::ParagraphSeparator || unit == u'\n'; }

// Nor can a document hold U+2029 as a character: inserted, it starts a new
// block as a line break does. A paragraph separator of a text is held as a
// U+2028, which a document lays out as a break within the line, whose
// character format carries this property.
constexpr int kParagraphSeparator = QTextFormat::UserProperty + 1;

bool holdsParagraphSeparator(const QTextFragment& fragment)
{
    return fragment.charFormat().boolProperty(kParagraphSeparator);
}

// Calls found with the position of each U+2028 that stands for U+2029,
// walking the fragments, which lays nothing out.
template <typename Found>
void forEachParagraphSeparator(const QTextBlock& first, const QTextBlock& last, Found found)
{
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!holdsParagraphSeparator(fragment)) continue;
            const QString text = fragment.text();
            for (qsizetype k = 0; k < text.size(); ++k)
                if (text[k] == QChar::LineSeparator) found(fragment.position() + static_cast<int>(k));
        }
        if (block == last) break;
    }
}

// The UTF-16 unit of each byte, looked up once: converting cipher texts of
// megabytes byte by byte is the memo's share of showing them.
const std::array<char16_t, 256>& unicodeOfByte()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> units{};
        for (std::size_t byte = 0; byte < units.size(); ++byte)
            units[byte] = static_cast<char16_t>(text::cp1251ToUnicode(static_cast<unsigned char>(byte)));
        return units;
    }();
    return table;
}

// Bytes to the memo's own text: each break of the memo rule becomes '\n'.
QString toQtText(std::string_view bytes, TextShape& shape)
{
    QString out;
    out.resize(static_cast<qsizetype>(bytes.size()));
    QChar* write = out.data();
    const auto& unicode = unicodeOfByte();
    shape = {};
    text::forEachLine(bytes, [&](std::string_view line, bool broken) {
        for (const char byte : line) *write++ = QChar(unicode[static_cast<unsigned char>(byte)]);
        shape.longestLine = std::max(shape.longestLine, static_cast<int>(line.size()));
        if (!broken) return;
        *write++ = QLatin1Char('\n');
        ++shape.breaks;
    });
    out.truncate(write - out.data());
    return out;
}

}  // namespace

QString unmappableCharacterNote(const UnmappableCharacter& found, const QString& where)
{
    const QString code =
        QStringLiteral("U+%1").arg(static_cast<uint>(found.codePoint), 4, 16, QLatin1Char('0')).toUpper();
    // A character that draws nothing, or breaks the line, is named by its
    // code alone.
    const bool drawn = QChar::isPrint(found.codePoint) && found.codePoint != QChar::LineSeparator &&
                       found.codePoint != QChar::ParagraphSeparator;
    const QString shown = drawn
                              ? QStringLiteral("«%1» (%2)").arg(found.character, code)
                              : code;
    const QString place = found.multiLine
                              ? QStringLiteral("строка %1, позиция %2").arg(found.line).arg(found.position)
                              : QStringLiteral("позиция %1").arg(found.position);
    return QStringLiteral("Первый из них — %1 %2, %3.").arg(shown, where, place);
}

namespace {

QTextDocument* memoDocument(QObject* owner, detail::MemoDocumentLayout*& layout, const QFont& font)
{
    auto* document = new QTextDocument(owner);
    layout = new detail::MemoDocumentLayout(document);
    document->setDocumentLayout(layout);
    document->setDefaultFont(font);
    return document;
}

}  // namespace

TMemo::TMemo(QWidget* parent, const QRect& geometry, const MemoOptions& options)
    : QPlainTextEdit(parent), wantReturns_(options.wantReturns)
{
    setDocument(memoDocument(this, layout_, font()));
    rows_ = std::make_unique<detail::LongTextView>(*this);
    for (QObject* child : children())
        if (qstrcmp(child->metaObject()->className(), "QPlainTextEditControl") == 0) textControl_ = child;
    if (textControl_) textControl_->installEventFilter(this);
    setGeometry(geometry);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(options.verticalScrollBar ? Qt::ScrollBarAlwaysOn
                                                         : Qt::ScrollBarAlwaysOff);
    setReadOnly(options.readOnly);
    if (options.readOnly) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(!options.wantTabs);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    chooseWrapMode(0);
    connect(document(), &QTextDocument::contentsChange, this, &TMemo::onContentsChange);
    // Not while a replacement moves the caret through the text it puts in.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (drawsRowsItself() && !replacing_) rows_->caretMoved();
    });
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] {
        if (drawsRowsItself()) viewport()->update();
    });
}

TMemo::~TMemo() = default;

std::string TMemo::memoText(bool* lossy) const { return heldText().memoText(lossy); }

HeldMemoText TMemo::heldText() const
{
    HeldMemoText held;
    held.raw_ = document()->toRawText();
    held.blocks_ = blockCount();
    return held;
}

std::string HeldMemoText::memoText(bool* lossy) const
{
    const QString& raw = raw_;
    std::string out;
    out.reserve(static_cast<std::size_t>(raw.size()) + static_cast<std::size_t>(blocks_));
    bool lost = false;
    const qsizetype size = raw.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = raw[i].unicode();
        if (isBreak(unit)) {
            out += "\r\n";
        } else if (auto byte = text::unicodeToCp1251(unit)) {
            out += static_cast<char>(*byte);
        } else {
            // A pair of surrogates is one character.
            if (QChar::isHighSurrogate(unit) && i + 1 < size && raw[i + 1].isLowSurrogate()) ++i;
            out += text::kUnmappable;
            lost = true;
        }
    }
    if (lossy) *lossy = lost;
    return out;
}

std::optional<UnmappableCharacter> TMemo::firstUnmappable(Charset charset) const
{
    const auto holds = [charset](char32_t codePoint) {
        return charset == Charset::Unicode ? text::unicodeFileHolds(codePoint)
                                           : text::unicodeToCp1251(codePoint).has_value();
    };
    const QString raw = document()->toRawText();
    int line = 1;
    int position = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char16_t unit = raw[i].unicode();
        if (isBreak(unit)) {
            ++line;
            position = 0;
            continue;
        }
        ++position;
        char32_t codePoint = unit;
        qsizetype length = 1;
        if (QChar::isHighSurrogate(unit) && i + 1 < raw.size() && raw[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(unit, raw[i + 1].unicode());
            length = 2;
        }
        // Both separators are held or refused alike; only the name differs.
        if (!holds(codePoint)) {
            if (codePoint == QChar::LineSeparator && holdsParagraphSeparatorAt(static_cast<int>(i)))
                codePoint = QChar::ParagraphSeparator;
            // Breaks before it have been counted; only those after it are left.
            const bool multiLine = line > 1 || std::any_of(raw.begin() + i + length, raw.end(),
                                                           [](QChar c) { return isBreak(c.unicode()); });
            return UnmappableCharacter{QString::fromUcs4(&codePoint, 1), codePoint, line, position, multiLine};
        }
        i += length - 1;
    }
    return std::nullopt;
}

PreparedMemoText::PreparedMemoText(std::string_view bytes)
{
    // Breaks only grow into CR LF, so a text this long never fits.
    if (bytes.size() > kMemoCapacity) throw text::memoCapacityExceeded();
    TextShape shape;
    qtText_ = toQtText(bytes, shape);
    // Each '\n' stands for the two bytes CR LF of the memo text.
    if (static_cast<std::size_t>(qtText_.size()) + shape.breaks > kMemoCapacity)
        throw text::memoCapacityExceeded();
    longestLine_ = shape.longestLine;
    measure();
}

PreparedMemoText::PreparedMemoText(std::u16string_view text)
{
    qtText_.resize(static_cast<qsizetype>(text.size()));
    QChar* write = qtText_.data();
    std::size_t memoTextSize = 0;
    int line = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == u'\r' || unit == u'\n') {
            if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            *write++ = QLatin1Char('\n');
            memoTextSize += 2;  // CR LF
            longestLine_ = std::max(longestLine_, line);
            line = 0;
            continue;
        }
        if (unit == QChar::ParagraphSeparator) {
            paragraphSeparators_.push_back(static_cast<int>(write - qtText_.data()));
            *write++ = QChar(QChar::LineSeparator);
        } else {
            *write++ = QChar(unit);
        }
        // The second half of a pair is no character of its own.
        if (QChar::isLowSurrogate(unit) && i > 0 && QChar::isHighSurrogate(text[i - 1])) continue;
        ++memoTextSize;
        ++line;
    }
    qtText_.truncate(write - qtText_.data());
    if (memoTextSize > kMemoCapacity) throw text::memoCapacityExceeded();
    longestLine_ = std::max(longestLine_, line);
    measure();
}

void PreparedMemoText::measure()
{
    drawnAlone_ = longestLine_ >= kLongLine && detail::drawsCharacterByCharacter(qtText_);
}

void TMemo::setMemoText(std::string_view bytes) { setMemoText(PreparedMemoText(bytes)); }

void TMemo::setMemoText(PreparedMemoText text)
{
    chooseWrapMode(text.longestLine_);
    replaceAll(text);
}

void TMemo::copyTextFrom(const TMemo& source) { setUnicodeText(source.unicodeText()); }

void TMemo::setUnicodeText(std::u16string_view text) { setMemoText(PreparedMemoText(text)); }

std::u16string TMemo::unicodeText() const
{
    // The raw text, not toPlainText(), which turns no-break spaces into spaces.
    const QString raw = document()->toRawText();
    std::u16string out = raw.toStdU16String();
    for (char16_t& unit : out)
        if (isBreak(unit)) unit = u'\n';
    if (raw.contains(QChar::LineSeparator))
        forEachParagraphSeparator(document()->begin(), document()->lastBlock(), [&](int position) {
            out[static_cast<std::size_t>(position)] = QChar::ParagraphSeparator;
        });
    return out;
}

bool TMemo::holdsParagraphSeparatorAt(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    bool found = false;
    forEachParagraphSeparator(block, block, [&](int at) { found = found || at == position; });
    return found;
}

void TMemo::addLine(std::string_view line)
{
    const QTextDocument* doc = document();
    if (static_cast<std::size_t>(doc->characterCount()) + line.size() + 2 > kMemoCapacity)
        throw text::memoCapacityExceeded();

    // An empty text is one empty block; a text ending with a break ends with one.
    const bool endsInsideLine = doc->lastBlock().length() > 1;
    TextShape shape;
    const QString added = toQtText(text::lineAddition(line, endsInsideLine), shape);
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(added);
}

bool TMemo::wrapsAnywhere() const
{
    return wordWrapMode() == QTextOption::WrapAnywhere;
}

void TMemo::setOnFilesDropped(std::function<void(const QStringList&)> onDrop)
{
    onFilesDropped_ = std::move(onDrop);
}

QStringList TMemo::droppedFiles(const QMimeData* data) const
{
    QStringList files;
    if (!onFilesDropped_ || data == nullptr || isReadOnly()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

void TMemo::dragEnterEvent(QDragEnterEvent* event)
{
    if (droppedFiles(event->mimeData()).isEmpty()) return QPlainTextEdit::dragEnterEvent(event);
    event->acceptProposedAction();
}

void TMemo::dragMoveEvent(QDragMoveEvent* event)
{
    if (droppedFiles(event->mimeData()).isEmpty()) return QPlainTextEdit::dragMoveEvent(event);
    event->acceptProposedAction();
}

void TMemo::dropEvent(QDropEvent* event)
{
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty()) return QPlainTextEdit::dropEvent(event);
    event->acceptProposedAction();
    onFilesDropped_(files);
}

namespace {

// Alt with a letter is a command key on every desktop and never types. AltGr
// types: X reports it as a group switch, Windows as Ctrl+Alt.
bool typesWithAlt(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return modifiers.testFlag(Qt::AltModifier) && !modifiers.testFlag(Qt::ControlModifier) &&
           !event.text().isEmpty() && event.text().front().isPrint();
}

// Windows redoes with Ctrl+Y, Qt's keys for X with Ctrl+Shift+Z only; users
// of both platforms, and of the other Linux editors, press either.
bool redoes(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
           (event.key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
}

const QKeySequence kRedoShown(Qt::CTRL | Qt::Key_Y);

}  // namespace

void TMemo::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if ((enter && !wantReturns_) || typesWithAlt(*event)) {
        event->ignore();
        return;
    }
    if (redoes(*event)) {
        if (!isReadOnly()) redo();
        event->accept();
        return;
    }
    if (enter && event->modifiers().testFlag(Qt::ShiftModifier)) {
        // Qt makes Shift+Enter U+2028, a break within the line that no text
        // file of the program holds as a break: it is a line break here.
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, event->text(),
                        event->isAutoRepeat(), static_cast<quint16>(event->count()));
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    if (drawsRowsItself() && rows_->keyPress(event)) return;
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        // The shortcut Qt shows follows its keys for the platform.
        if (action->objectName() == QLatin1String("edit-redo") && action->text().contains(QLatin1Char('\t')))
            action->setText(action->text().section(QLatin1Char('\t'), 0, 0) + QLatin1Char('\t') +
                            kRedoShown.toString(QKeySequence::NativeText));
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TMemo::paintEvent(QPaintEvent* event)
{
    if (pictureBefore_) {
        QPainter(viewport()).drawPixmap(0, 0, *pictureBefore_);
        return;
    }
    if (drawsRowsItself())
        rows_->paint(event);
    else
        QPlainTextEdit::paintEvent(event);
}

void TMemo::mousePressEvent(QMouseEvent* event)
{
    if (drawsRowsItself())
        rows_->mousePress(event);
    else
        QPlainTextEdit::mousePressEvent(event);
}

void TMemo::mouseMoveEvent(QMouseEvent* event)
{
    if (drawsRowsItself())
        rows_->mouseMove(event);
    else
        QPlainTextEdit::mouseMoveEvent(event);
}

void TMemo::mouseReleaseEvent(QMouseEvent* event)
{
    if (drawsRowsItself())
        rows_->mouseRelease(event);
    else
        QPlainTextEdit::mouseReleaseEvent(event);
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (drawsRowsItself())
        rows_->mouseDoubleClick(event);
    else
        QPlainTextEdit::mouseDoubleClickEvent(event);
}

void TMemo::wheelEvent(QWheelEvent* event)
{
    if (drawsRowsItself())
        rows_->wheel(event);
    else
        QPlainTextEdit::wheelEvent(event);
}

void TMemo::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    rows_->widthChanged();
    if (drawsRowsItself()) rows_->syncScrollBar();
}

void TMemo::showEvent(QShowEvent* event)
{
    QPlainTextEdit::showEvent(event);
    if (drawsRowsItself()) rows_->syncScrollBar();
}

void TMemo::scrollContentsBy(int dx, int dy)
{
    if (!drawsRowsItself()) {
        QPlainTextEdit::scrollContentsBy(dx, dy);
        return;
    }
    // The bar moves by Qt's own reckoning too, which knows no rows: the view
    // follows only the user, and puts the bar back where the view is.
    if (verticalScrollBar()->isSliderDown() || verticalScrollBar()->underMouse())
        rows_->scrolledTo(verticalScrollBar()->value());
    else
        QMetaObject::invokeMethod(this, [this] { if (drawsRowsItself()) rows_->syncScrollBar(); }, Qt::QueuedConnection);
}

void TMemo::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    if (drawsRowsItself()) rows_->focusChanged(true);
}

void TMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (drawsRowsItself()) rows_->focusChanged(false);
}

void TMemo::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) rows_->fontChanged();
}

bool TMemo::eventFilter(QObject* watched, QEvent* event)
{
    // Qt's caret blinks by asking where the caret is, which has Qt look its
    // whole line through; the rows blink the caret they draw themselves.
    // Nor does it blink while a replacement goes in, the layout not yet
    // knowing the text.
    if (watched == textControl_ && event->type() == QEvent::Timer && (drawsRowsItself() || pictureBefore_))
        return true;
    return QPlainTextEdit::eventFilter(watched, event);
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (drawsRowsItself()) {
        // From the rows: Qt would find these in the whole line.
        const QVariant answer = rows_->inputMethodQuery(query);
        if (answer.isValid()) return answer;
    }
    return QPlainTextEdit::inputMethodQuery(query);
}

void TMemo::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == rows_->blinkTimerId())
        rows_->blink();
    else
        QPlainTextEdit::timerEvent(event);
}

namespace {

// How much of a text goes in, or out, in one step: a few milliseconds of
// Qt's work, which goes by the lines more than by the characters.
constexpr int kSliceLines = 4096;
constexpr int kSliceCharacters = 1 << 18;
constexpr std::size_t kSeparatorsPerStep = 4096;
// A replacement shorter than this, old text and new, is over before the
// window could repaint.
constexpr int kQuickReplacement = 16384;

// Where a slice of the text from the position ends: never between the
// halves of a pair.
qsizetype sliceEnd(const QString& text, qsizetype from)
{
    const qsizetype limit = std::min(text.size(), from + kSliceCharacters);
    qsizetype end = from;
    for (int lines = 0; end < limit && lines < kSliceLines; ++lines) {
        // Within the slice only: a line can be the whole text.
        const qsizetype lineEnd = QStringView(text).sliced(end, limit - end).indexOf(u'\n');
        end = lineEnd < 0 ? limit : end + lineEnd + 1;
    }
    if (end < text.size() && text[end - 1].isHighSurrogate()) ++end;
    return end;
}

// Where a slice of the document's text that ends at the position starts, no
// further back than the position kept.
int sliceStart(const QTextDocument& document, int end, int kept)
{
    int from = std::max(kept, end - kSliceCharacters);
    const int lastLine = document.findBlock(end).blockNumber();
    if (lastLine - document.findBlock(from).blockNumber() > kSliceLines)
        from = document.findBlockByNumber(lastLine - kSliceLines).position();
    if (from > kept && document.characterAt(from).isLowSurrogate()) --from;
    return from;
}

}  // namespace

void TMemo::replaceAll(const PreparedMemoText& text)
{
    const QString& qtText = text.qtText_;
    // One edit of the document, not setPlainText(), which would empty the
    // undo history: Ctrl+Z brings back the text this one replaced. The edit
    // block stays open while the text goes in slice by slice, the event loop
    // going on in between: Qt's layout and the memo's rows hear of the
    // change, and lay out and paint, only once the text is whole.
    // Inside the edit block, and by position, the cursor lays nothing out:
    // outside it every move would lay out the line it lands in, megabytes
    // for a cipher text.
    replacing_ = Replacement{qtText, text.drawnAlone_};
    const int oldLength = document()->characterCount() - 1;
    // A caret put at the start of a text the memo draws itself would make
    // Qt look the whole of its line through for the caret's place; the caret
    // is put there before, and the new text goes in behind the old text's
    // first character, which goes last.
    const bool caretStaysAtStart = replacing_->drawnAlone && oldLength > 0;
    if (caretStaysAtStart && (textCursor().position() != 0 || textCursor().hasSelection()))
        setTextCursor(QTextCursor(document()));
    const int kept = caretStaysAtStart ? 1 : 0;
    if (isVisible() && std::max<qsizetype>(oldLength, qtText.size()) > kQuickReplacement)
        pictureBefore_ = viewport()->grab();

    QTextCursor cursor(document());
    int oldEnd = oldLength;  // the old text goes from its end on
    qsizetype inserted = 0;
    bool keptRemoved = kept == 0;
    const std::vector<int>& separators = text.paragraphSeparators_;
    std::size_t marked = 0;
    const auto step = [&] {
        if (oldEnd > kept) {
            const int from = sliceStart(*document(), oldEnd, kept);
            cursor.setPosition(from);
            cursor.setPosition(oldEnd, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            oldEnd = from;
        } else if (inserted < qtText.size()) {
            const qsizetype end = sliceEnd(qtText, inserted);
            cursor.setPosition(kept + static_cast<int>(inserted));
            // In the plain format: the text replaced may end in a paragraph
            // separator. The slice is read where it lies; the document copies it.
            cursor.insertText(QString::fromRawData(qtText.constData() + inserted, end - inserted), QTextCharFormat());
            layout_->readyNewBlocks(kept + static_cast<int>(inserted), cursor.position());
            inserted = end;
        } else if (!keptRemoved) {
            cursor.setPosition(0);
            cursor.setPosition(1, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            keptRemoved = true;
        } else if (marked < separators.size()) {
            QTextCharFormat held;
            held.setProperty(kParagraphSeparator, true);
            for (const std::size_t end = std::min(separators.size(), marked + kSeparatorsPerStep); marked < end;
                 ++marked) {
                cursor.setPosition(separators[marked]);
                cursor.setPosition(separators[marked] + 1, QTextCursor::KeepAnchor);
                cursor.mergeCharFormat(held);
            }
        } else {
            return false;
        }
        return true;
    };
    // Whatever stops the replacement, the document hears of what went in as
    // it is.
    const auto endEdit = [&] {
        replacing_.reset();
        cursor.endEditBlock();
        pictureBefore_.reset();
        viewport()->update();
    };
    cursor.beginEditBlock();
    bool finished = false;
    try {
        finished = runInStepsOnTheEventLoop(this, step);
    } catch (...) {
        endEdit();
        throw;
    }
    if (!finished) {
        endEdit();
        throw text::SilentStop{};
    }
    // Qt merges typing that follows a step ending in an insertion into that
    // step, and Ctrl+Z would take both back at once; the step ends in a
    // change of nothing but the last line's format instead.
    cursor.setPosition(document()->characterCount() - 1);
    cursor.setBlockFormat(cursor.blockFormat());
    // The first block: the old text's first character left it last.
    layout_->readyNewBlocks(0, 0);
    layout_->setReplacementReady(true);
    cursor.endEditBlock();
    layout_->setReplacementReady(false);
    replacing_.reset();
    pictureBefore_.reset();
    viewport()->update();
    // As setPlainText() leaves it: the caret at the start, the view on top.
    if (!caretStaysAtStart) setTextCursor(QTextCursor(document()));
}

void TMemo::chooseWrapMode(int longestLine)
{
    setWordWrapMode(longestLine >= kLongLine ? QTextOption::WrapAnywhere
                                             : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void TMemo::onContentsChange(int position, int removed, int added)
{
    // A replacement chose the wrap mode for its text before it went in.
    if (!replacing_) followLongLines(position, removed, added);
    // Before the layout hears of the change, so that it lays out nothing of
    // a text the memo draws itself.
    chooseWhoDraws(position, removed, added);
}

void TMemo::chooseWhoDraws(int position, int removed, int added)
{
    const bool drawn = wrapsAnywhere() && passToRows(position, removed, added);
    // Qt's layout, which repaints what changed, hears nothing while the rows
    // show the text.
    viewport()->update();
    if (drawn == drawsRowsItself()) return;
    layout_->setDrawnByMemo(drawn);
    if (drawn) rows_->focusChanged(hasFocus());
}

bool TMemo::passToRows(int position, int removed, int added)
{
    if (replacing_) {
        if (replacing_->drawnAlone) rows_->textReplaced(replacing_->text);
        return replacing_->drawnAlone;
    }
    if (drawsRowsItself() && added < kLongLine) {
        // What was there is drawn character by character; is what came?
        QTextCursor cursor(document());
        cursor.setPosition(position);
        cursor.setPosition(position + added, QTextCursor::KeepAnchor);
        if (!detail::drawsCharacterByCharacter(cursor.selectedText())) return false;
        rows_->textChanged(position, removed, added);
        return true;
    }
    const QString text = document()->toRawText();
    if (!detail::drawsCharacterByCharacter(text)) return false;
    rows_->textReplaced(text);
    return true;
}

bool TMemo::drawsRowsItself() const
{
    return layout_->drawnByMemo();
}

QStringList TMemo::shownRows() const
{
    return drawsRowsItself() ? rows_->shownRows() : QStringList();
}

void TMemo::followLongLines(int position, int removed, int added)
{
    const QTextDocument* doc = document();
    // Undo can take the last long line away again.
    if (removed > 0 && wrapsAnywhere()) {
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            if (block.length() - 1 >= kLongLine) return;
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        return;
    }
    // Typing or pasting can make a line long.
    if (added <= 0 || wrapsAnywhere()) return;
    for (QTextBlock block = doc->findBlock(position); block.isValid(); block = block.next()) {
        if (block.length() - 1 >= kLongLine) {
            setWordWrapMode(QTextOption::WrapAnywhere);
            return;
        }
        if (block.position() > position + added) break;
    }
}

}  // namespace ui
