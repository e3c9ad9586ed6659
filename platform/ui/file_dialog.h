#pragma once
// Open and save dialogs. Each offers, the next time, the file last chosen
// in it; none adds an extension to a typed name.

#include "platform/ui/interaction.h"

#include <QString>
#include <QStringList>

namespace ui {

struct FileDialogSettings {
    QString title;            // empty: the system's default title
    QString filter;           // "Name|*.ext|Name|*.ext"
    QString initialFileName;  // the name box's text at first
};

class TFileDialog {
public:
    // The chosen file's full path after a successful execute().
    QString fileName() const { return lastChosen_; }
    // Runs the dialog; false when the user cancels.
    bool execute();
    // Offers the file the next time, as if it had been chosen in the dialog.
    void setFileName(const QString& fileName) { lastChosen_ = fileName; }

protected:
    TFileDialog(FileDialogRequest::Kind kind, QWidget* owner, const FileDialogSettings& settings);

private:
    FileDialogRequest::Kind kind_;
    QWidget* owner_;
    FileDialogSettings settings_;
    QString lastChosen_;
};

class TOpenDialog : public TFileDialog {
public:
    TOpenDialog(QWidget* owner, const FileDialogSettings& settings)
        : TFileDialog(FileDialogRequest::Kind::Open, owner, settings) {}
};

class TSaveDialog : public TFileDialog {
public:
    TSaveDialog(QWidget* owner, const FileDialogSettings& settings)
        : TFileDialog(FileDialogRequest::Kind::Save, owner, settings) {}
};

// "Name|*.ext|..." as the toolkit's filter entries "Name (*.ext)".
QStringList filterEntries(const QString& filter);

}  // namespace ui
