#pragma once
// Buttons, check boxes and group boxes, placed in pixels.

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include <functional>

namespace ui {

// Pressed by a click, by Space, and by Enter while it has the focus.
class TButton : public QPushButton {
public:
    TButton(QWidget* parent, const QRect& geometry, const QString& caption);
    // The click runs the handler as a command (see runCommand).
    void setOnClick(std::function<void()> handler);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class TCheckBox : public QCheckBox {
public:
    TCheckBox(QWidget* parent, const QRect& geometry, const QString& caption);
};

class TGroupBox : public QGroupBox {
public:
    TGroupBox(QWidget* parent, const QRect& geometry, const QString& caption);
};

}  // namespace ui
