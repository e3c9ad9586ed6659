/*
 * Presents clickable controls to screen readers as links. Once installed, the factory answers for
 * widgets that are also a ClickTarget with a handler; for others it returns null, leaving them to
 * Qt's usual description. Qt caches the answer, so a control described before it had a handler
 * must go through describeAfresh, as setOnClick does after storing the handler.
 */
#include "platform/ui/accessibility.h"

#include "platform/ui/clickable.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace ui {
namespace {

class LinkAccessible : public QAccessibleWidget {
public:
    LinkAccessible(QWidget* widget, const ClickTarget& target)
        : QAccessibleWidget(widget, QAccessible::Link), target_(target)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        // A label's own text names it, as it does for a label that is no link.
        if (kind == QAccessible::Name && text.isEmpty())
            if (const auto* label = qobject_cast<const QLabel*>(widget())) text = label->text();
        return text;
    }

    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            target_.click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    const ClickTarget& target_;
};

QAccessibleInterface* linkFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    // ClickTarget is no QObject, so qobject_cast cannot reach it; dynamic_cast crosses from one
    // base of the control to the other.
    const auto* target = dynamic_cast<const ClickTarget*>(object);
    if (!widget || !target || !target->hasClickHandler()) return nullptr;
    return new LinkAccessible(widget, *target);
}

}  // namespace

void installAccessibility() { QAccessible::installFactory(linkFactory); }

void describeAfresh(QObject* object)
{
    // The query also creates an interface where none is cached; that one is dropped at once.
    if (QAccessibleInterface* told = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(told));
}

}  // namespace ui
