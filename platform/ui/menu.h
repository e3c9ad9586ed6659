#pragma once
// The main menu. Its shortcuts work from every window of the program, but
// not while a box or a file dialog is open.

#include <QKeySequence>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;

namespace ui {

class TForm;

// One menu of the bar, such as "Файл"; its items are actions.
class TMenu {
public:
    explicit TMenu(QMenu* menu) : menu_(menu) {}
    // Adds an item that runs the handler as a command.
    QAction* addItem(const QString& caption, const QKeySequence& shortcut,
                     std::function<void()> handler);

private:
    QMenu* menu_;
};

class TMainMenu {
public:
    explicit TMainMenu(TForm* form);
    TMenu addMenu(const QString& caption);
    QMenuBar* menuBar() const { return menuBar_; }

private:
    TForm* form_;
    QMenuBar* menuBar_;
};

}  // namespace ui
