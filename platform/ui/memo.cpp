#include "platform/ui/memo.h"

#include "platform/text/cp1251.h"
#include "platform/text/errors.h"
#include "platform/text/files.h"
#include "platform/text/memo_text.h"
#include "platform/text/text_format.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <array>

namespace ui {
namespace {

// What converting a text found on its way.
struct TextShape {
    int longestLine = 0;
    std::size_t breaks = 0;
};

bool isBreak(char16_t unit)
{
    return unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator || unit == u'\n';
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
    // A character that draws nothing is named by its code alone.
    const QString shown = QChar::isPrint(found.codePoint)
                              ? QStringLiteral("«%1» (%2)").arg(found.character, code)
                              : code;
    const QString place = found.multiLine
                              ? QStringLiteral("строка %1, позиция %2").arg(found.line).arg(found.position)
                              : QStringLiteral("позиция %1").arg(found.position);
    return QStringLiteral("Первый из них — %1 %2, %3.").arg(shown, where, place);
}

TMemo::TMemo(QWidget* parent, const QRect& geometry, const MemoOptions& options)
    : QPlainTextEdit(parent), wantReturns_(options.wantReturns)
{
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
    connect(document(), &QTextDocument::redoAvailable, this, &TMemo::forgetUndoneFormats);
}

std::string TMemo::memoText(bool* lossy) const
{
    const QString raw = document()->toRawText();
    std::string out;
    out.reserve(static_cast<std::size_t>(raw.size()) + static_cast<std::size_t>(blockCount()));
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
        if (!holds(codePoint)) {
            // Breaks before it have been counted; only those after it are left.
            const bool multiLine = line > 1 || std::any_of(raw.begin() + i + length, raw.end(),
                                                           [](QChar c) { return isBreak(c.unicode()); });
            return UnmappableCharacter{raw.mid(i, length), codePoint, line, position, multiLine};
        }
        i += length - 1;
    }
    return std::nullopt;
}

void TMemo::setMemoText(std::string_view bytes)
{
    // Breaks only grow into CR LF, so a text this long never fits.
    if (bytes.size() > kMemoCapacity) throw text::memoCapacityExceeded();
    TextShape shape;
    const QString qtText = toQtText(bytes, shape);
    // Each '\n' stands for the two bytes CR LF of the memo text.
    if (static_cast<std::size_t>(qtText.size()) + shape.breaks > kMemoCapacity)
        throw text::memoCapacityExceeded();
    chooseWrapMode(shape.longestLine);
    replaceAll(qtText);
}

void TMemo::copyTextFrom(const TMemo& source)
{
    // The raw text, not toPlainText(), which turns no-break spaces into spaces.
    replaceWithinCapacity(source.document()->toRawText());
}

void TMemo::setUnicodeText(std::u16string_view text)
{
    QString qtText;
    qtText.reserve(static_cast<qsizetype>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        qtText += QChar(unit == u'\r' ? u'\n' : unit);
    }
    replaceWithinCapacity(qtText);
}

std::u16string TMemo::unicodeText() const
{
    std::u16string out = document()->toRawText().toStdU16String();
    for (char16_t& unit : out)
        if (isBreak(unit)) unit = u'\n';
    return out;
}

void TMemo::replaceWithinCapacity(const QString& qtText)
{
    std::size_t memoTextSize = 0;
    int longestLine = 0;
    int line = 0;
    for (qsizetype i = 0; i < qtText.size(); ++i) {
        if (isBreak(qtText[i].unicode())) {
            memoTextSize += 2;  // CR LF
            longestLine = std::max(longestLine, line);
            line = 0;
            continue;
        }
        // The second half of a pair is no character of its own.
        if (qtText[i].isLowSurrogate() && i > 0 && qtText[i - 1].isHighSurrogate()) continue;
        ++memoTextSize;
        ++line;
    }
    if (memoTextSize > kMemoCapacity) throw text::memoCapacityExceeded();
    chooseWrapMode(std::max(longestLine, line));
    replaceAll(qtText);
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

void TMemo::loadFromFile(const std::filesystem::path& path)
{
    // Enough to refuse a text longer than the memo holds in any encoding:
    // UTF-8 takes up to four bytes a character, UTF-16 two. Only a UTF-16
    // file is read past its first zero byte, so a device that never ends
    // (/dev/zero) still ends at once.
    std::string bytes = text::readText(path, 4 * (kMemoCapacity + 1));
    if (text::readsPastZeroBytes(bytes)) bytes = text::readFile(path, 2 * (kMemoCapacity + 2));
    const text::TextFormat format = text::detectTextFormat(bytes);
    if (format.encoding == text::Encoding::Windows1251)
        setMemoText(bytes);
    else
        setUnicodeText(text::decodeUnicodeText(bytes, format));
    rememberFormat(format);
}

text::TextFormat TMemo::textFormat() const
{
    const auto after = formats_.upper_bound(document()->availableUndoSteps());
    return after == formats_.begin() ? text::TextFormat{} : std::prev(after)->second;
}

void TMemo::rememberFormat(const text::TextFormat& format)
{
    formats_[document()->availableUndoSteps()] = format;
}

void TMemo::forgetUndoneFormats(bool redoAvailable)
{
    // An edit after undo drops what could have been redone, and the formats
    // of the texts it held.
    if (!redoAvailable) formats_.erase(formats_.upper_bound(document()->availableUndoSteps()), formats_.end());
}

bool TMemo::wrapsAnywhere() const
{
    return wordWrapMode() == QTextOption::WrapAnywhere;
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

}  // namespace

void TMemo::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if ((enter && !wantReturns_) || typesWithAlt(*event)) {
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::replaceAll(const QString& qtText)
{
    // One edit of the document, not setPlainText(), which would empty the
    // undo history: Ctrl+Z brings back the text this one replaced.
    // Inside the edit block, and by position, the cursor lays nothing out:
    // outside it every move would lay out the line it lands in, megabytes
    // for a cipher text.
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.setPosition(document()->characterCount() - 1, QTextCursor::KeepAnchor);
    cursor.insertText(qtText);
    // Qt merges typing that follows a step ending in an insertion into that
    // step, and Ctrl+Z would take both back at once; the step ends in a
    // change of nothing but the last line's format instead.
    cursor.setBlockFormat(cursor.blockFormat());
    cursor.endEditBlock();
    // As setPlainText() leaves it: the caret at the start, the view on top.
    setTextCursor(QTextCursor(document()));
    rememberFormat({});
}

void TMemo::chooseWrapMode(int longestLine)
{
    setWordWrapMode(longestLine >= kLongLine ? QTextOption::WrapAnywhere
                                             : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void TMemo::onContentsChange(int position, int removed, int added)
{
    const QTextDocument* doc = document();
    // Undo can take the last long line away again (setMemoText decides by
    // itself before it replaces the text).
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
