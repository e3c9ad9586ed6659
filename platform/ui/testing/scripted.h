#pragma once
// Boxes, dialogs and a browser that answer by script, for tests. Install
// them with ScriptedInteraction, which puts them in place for its lifetime.

#include "platform/ui/interaction.h"

#include <QString>

#include <deque>
#include <ostream>
#include <functional>
#include <optional>
#include <vector>

// Lets test failures show texts readably. It stands beside QString, outside
// any namespace, because that is where GoogleTest looks for it.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ui::testing {

struct ShownBox {
    enum class Kind { ErrorBox, ErrorReport, Question };
    Kind kind;
    QWidget* owner;  // nullptr for an error report
    QString caption;
    QString text;
    BoxIcon icon;
};

class ScriptedBoxes : public MessageBoxes {
public:
    BoxAnswer errorBox(QWidget* owner, const QString& caption, const QString& text, BoxIcon icon) override;
    void errorReport(const QString& caption, const QString& text) override;
    bool question(QWidget* owner, const QString& caption, const QString& text) override;

    std::vector<ShownBox> shown;
    // The answers to questions in order, true for «Да»; with none left, «Нет».
    std::deque<bool> answers;
    // How the error boxes are closed, in order; OK once the queue is empty.
    std::deque<BoxAnswer> errorBoxAnswers;
    // Runs while a box is "open", before it is closed.
    std::function<void(const ShownBox&)> whileOpen;
};

class ScriptedDialogs : public FileDialogs {
public:
    std::optional<QString> choose(const FileDialogRequest& request) override;

    // Answers in order; an empty text (or an empty queue) cancels.
    std::deque<QString> answers;
    std::vector<FileDialogRequest> requests;
};

class ScriptedBrowser : public WebBrowser {
public:
    void open(const QString& address) override { opened.push_back(address); }
    std::vector<QString> opened;
};

class ScriptedInteraction {
public:
    ScriptedInteraction();
    ~ScriptedInteraction();
    ScriptedInteraction(const ScriptedInteraction&) = delete;
    ScriptedInteraction& operator=(const ScriptedInteraction&) = delete;

    ScriptedBoxes& boxes;
    ScriptedDialogs& dialogs;
    ScriptedBrowser& browser;
};

}  // namespace ui::testing
