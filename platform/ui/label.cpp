#include "platform/ui/label.h"

#include "platform/ui/application.h"

#include <QEvent>
#include <QMouseEvent>

namespace ui {

TLabel::TLabel(QWidget* parent, const QPoint& topLeft, const QString& caption) : QLabel(parent)
{
    // A caption is never read as markup, whatever it holds.
    setTextFormat(Qt::PlainText);
    setText(caption);
    move(topLeft);
    adjustSize();
}

void TLabel::setOnClick(std::function<void()> handler) { onClick_ = std::move(handler); }

void TLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) adjustSize();
}

void TLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    event->accept();
}

void TLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click && onClick_) runCommand(onClick_);
}

}  // namespace ui
