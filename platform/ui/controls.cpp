#include "platform/ui/controls.h"

#include "platform/ui/application.h"

#include <QKeyEvent>

namespace ui {

TButton::TButton(QWidget* parent, const QRect& geometry, const QString& caption)
    : QPushButton(caption, parent)
{
    setGeometry(geometry);
    setAutoDefault(false);
}

void TButton::setOnClick(std::function<void()> handler)
{
    connect(this, &QPushButton::clicked, this, [handler = std::move(handler)] { runCommand(handler); });
}

void TButton::keyPressEvent(QKeyEvent* event)
{
    // Qt presses only a default button with Enter; the program has none.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

TCheckBox::TCheckBox(QWidget* parent, const QRect& geometry, const QString& caption)
    : QCheckBox(caption, parent)
{
    setGeometry(geometry);
}

TGroupBox::TGroupBox(QWidget* parent, const QRect& geometry, const QString& caption)
    : QGroupBox(caption, parent)
{
    setGeometry(geometry);
    // Named by its own caption: a group inside another would otherwise be
    // announced by the outer one's.
    setAccessibleName(caption);
    // The layouts expect the frame line at half the caption's height, broken
    // by the caption, as classic group boxes draw it; Fusion draws it lower.
    setStyleSheet("QGroupBox { border: 1px solid palette(mid); border-radius: 0px; margin-top: 6px; }"
                  " QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                  " left: 7px; padding: 0px 1px; }");
}

}  // namespace ui
