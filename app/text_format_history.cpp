#include "app/text_format_history.h"

#include <QTextDocument>

#include <iterator>

TextFormatHistory::TextFormatHistory(QTextDocument* document) : QObject(document), document_(document)
{
    connect(document, &QTextDocument::contentsChanged, this, &TextFormatHistory::onContentsChanged);
    connect(document, &QTextDocument::redoAvailable, this, &TextFormatHistory::onRedoAvailable);
}

text::TextFormat TextFormatHistory::current() const
{
    const auto after = steps_.upper_bound(document_->availableUndoSteps());
    return after == steps_.begin() ? text::TextFormat{} : std::prev(after)->second.format;
}

void TextFormatHistory::opened(const text::TextFormat& format)
{
    steps_[document_->availableUndoSteps()] = {format, true};
}

void TextFormatHistory::onContentsChanged()
{
    // What is typed into an empty box is a text of its own. An empty file
    // that was opened (a byte-order mark alone) keeps its format.
    if (!document_->isEmpty()) return;
    const int step = document_->availableUndoSteps();
    const auto at = steps_.find(step);
    if (at != steps_.end() && at->second.opened) return;
    if (at == steps_.end() && current() == text::TextFormat{}) return;
    steps_[step] = {text::TextFormat{}, false};
}

void TextFormatHistory::onRedoAvailable(bool available)
{
    // An edit after undo drops what could have been redone, and the formats
    // of the texts it held.
    if (!available) steps_.erase(steps_.upper_bound(document_->availableUndoSteps()), steps_.end());
}
