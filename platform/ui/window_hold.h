#pragma once
// Takes input away from a window while a command of it waits for the user.

#include <QPointer>
#include <QWidget>

namespace ui {

// While one lives the window takes no input: disabled with the first hold,
// enabled again when the last one goes, whoever took them (a box holds its
// owner so, and a command may hold further windows that would start it
// again).
class WindowHold {
public:
    explicit WindowHold(QWidget* window);
    ~WindowHold();
    WindowHold(const WindowHold&) = delete;
    WindowHold& operator=(const WindowHold&) = delete;

private:
    QWidget* key_;
    QPointer<QWidget> window_;
};

}  // namespace ui
