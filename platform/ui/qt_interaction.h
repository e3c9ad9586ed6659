/*
 * Declares Qt-backed implementations of the message box, file dialog and browser interfaces,
 * adding no data members of their own. ScriptedInteraction's destructor installs fresh box and
 * browser objects from here when a test's script ends.
 */
#pragma once
// The real boxes, dialogs and browser, on Qt.

#include "platform/ui/interaction.h"

namespace ui {

class QtMessageBoxes : public MessageBoxes {
public:
    BoxAnswer errorBox(QWidget* owner, const QString& caption, const QString& text, BoxIcon icon) override;
    void errorReport(const QString& caption, const QString& text) override;
    bool question(QWidget* owner, const QString& caption, const QString& text) override;
};

class QtFileDialogs : public FileDialogs {
public:
    std::optional<QString> choose(const FileDialogRequest& request) override;
};

class QtWebBrowser : public WebBrowser {
public:
    void open(const QString& address) override;
};

}  // namespace ui
