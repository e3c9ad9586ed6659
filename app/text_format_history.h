#pragma once
// The format of the file that the main window's text came from, followed
// through the memo's undo history: a file's format from its opening on,
// through edits, the commands' results, undo and redo; Windows-1251 for a
// text typed in, and again once the box has been emptied.

#include "platform/text/text_format.h"

#include <QObject>

#include <map>

class QTextDocument;

class TextFormatHistory : public QObject {
public:
    explicit TextFormatHistory(QTextDocument* document);

    // The format of the text shown now.
    text::TextFormat current() const;
    // The text shown now was read from a file in this format.
    void opened(const text::TextFormat& format);

private:
    void onContentsChanged();
    void onRedoAvailable(bool available);

    struct Step {
        text::TextFormat format;
        bool opened;
    };

    QTextDocument* document_;
    // By the number of undo steps that lead to the text: each entry holds
    // for its text and for those that later steps make of it.
    std::map<int, Step> steps_;
};
