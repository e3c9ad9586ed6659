#pragma once
// A list of text items, one selectable, placed in pixels.

#include <QListWidget>

#include <functional>

namespace ui {

class TListBox : public QListWidget {
public:
    TListBox(QWidget* parent, const QRect& geometry, int itemHeight = 13);

    // The index of the selected item, or -1 when none is selected. The item
    // that merely has the focus frame does not count.
    int itemIndex() const;
    // A double-click anywhere in the box runs the handler as a command (see
    // runCommand), after the first click has selected the item under it;
    // so does Enter.
    void setOnDblClick(std::function<void()> handler);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::function<void()> onDblClick_;
};

}  // namespace ui
