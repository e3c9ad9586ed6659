#include "platform/ui/controls.h"

#include "platform/ui/application.h"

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

TCheckBox::TCheckBox(QWidget* parent, const QRect& geometry, const QString& caption)
    : QCheckBox(caption, parent)
{
    setGeometry(geometry);
}

TGroupBox::TGroupBox(QWidget* parent, const QRect& geometry, const QString& caption)
    : QGroupBox(caption, parent)
{
    setGeometry(geometry);
}

}  // namespace ui
