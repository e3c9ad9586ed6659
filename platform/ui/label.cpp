#include "platform/ui/label.h"

#include <QEvent>

namespace ui {

TLabel::TLabel(QWidget* parent, const QPoint& topLeft, const QString& caption)
    : Clickable<QLabel>(parent)
{
    // A caption is never read as markup, whatever it holds.
    setTextFormat(Qt::PlainText);
    setText(caption);
    move(topLeft);
    adjustSize();
}

void TLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) adjustSize();
}

}  // namespace ui
