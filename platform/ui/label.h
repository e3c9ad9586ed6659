#pragma once
// A line of plain text placed in pixels; it sizes itself to its text and
// font.

#include "platform/ui/clickable.h"

#include <QLabel>

namespace ui {

class TLabel : public Clickable<QLabel> {
public:
    TLabel(QWidget* parent, const QPoint& topLeft, const QString& caption);

protected:
    void changeEvent(QEvent* event) override;
};

}  // namespace ui
