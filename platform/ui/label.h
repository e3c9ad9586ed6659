#pragma once
// A line of plain text placed in pixels; it sizes itself to its text and
// font.

#include <QLabel>

#include <functional>

namespace ui {

class TLabel : public QLabel {
public:
    TLabel(QWidget* parent, const QPoint& topLeft, const QString& caption);

    // A click (press and release of the left button on the label) runs the
    // handler as a command (see runCommand).
    void setOnClick(std::function<void()> handler);

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onClick_;
    bool pressed_ = false;
};

}  // namespace ui
