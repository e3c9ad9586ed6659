#pragma once
// Everything that asks the user something goes through these small
// interfaces, so that tests can answer in place of a person and without a
// modal loop. The program installs the real ones at start.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace ui {

// Information: a box that tells how a command went, with nothing wrong.
enum class BoxIcon { Error, Warning, Information };

// How the user closed a box. A warning is shown where the command goes on
// after it, so its box also offers to show none of the command's further
// warnings.
enum class BoxAnswer { Ok, SkipTheRest };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // A box owned by owner, which waits until it is closed: OK, and with the
    // warning icon also «Пропустить остальные». OK is the default button and
    // Escape presses it.
    virtual BoxAnswer errorBox(QWidget* owner, const QString& caption, const QString& text,
                               BoxIcon icon) = 0;
    // The error report: every window waits; error icon; OK.
    virtual void errorReport(const QString& caption, const QString& text) = 0;
    // A question owned by owner, which waits, with «Да» and «Нет»: true for
    // «Да»; «Нет», Escape and closing the box say no.
    virtual bool question(QWidget* owner, const QString& caption, const QString& text) = 0;
};

struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QWidget* owner = nullptr;
    QString title;             // empty: the system's default title
    QStringList filters;       // "Name (*.ext)" entries, the first selected at first
    QString initialFileName;   // the name box's text at first
    QString lastChosenFile;    // empty until a file was chosen in this dialog
    QString initialFolder;     // where a dialog without a last file starts; empty: the system's choice
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen file's full path, or nothing when the user cancels. An open
    // dialog offers only existing files; a save dialog asks before replacing.
    virtual std::optional<QString> choose(const FileDialogRequest& request) = 0;
};

class WebBrowser {
public:
    virtual ~WebBrowser() = default;
    // Asks the desktop to open the address; the outcome is the desktop's.
    virtual void open(const QString& address) = 0;
};

MessageBoxes& messageBoxes();
FileDialogs& fileDialogs();
WebBrowser& webBrowser();

// Replace the implementations; the previous ones are dropped.
void setMessageBoxes(std::unique_ptr<MessageBoxes> boxes);
void setFileDialogs(std::unique_ptr<FileDialogs> dialogs);
void setWebBrowser(std::unique_ptr<WebBrowser> browser);

// True while a box or a file dialog is open; the menu's shortcuts then
// do nothing.
bool isModalOpen();

// Marks a box or dialog as open for its lifetime.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace ui
