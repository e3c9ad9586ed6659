/*
 * Puts a menu bar on a form and makes each item's trigger, by mouse or shortcut, run its handler
 * as a command. Open modals are checked at the trigger, so items stay enabled meanwhile but do
 * nothing.
 */
#include "platform/ui/menu.h"

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/interaction.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace ui {

QAction* TMenu::addItem(const QString& caption, const QKeySequence& shortcut,
                        std::function<void()> handler)
{
    QAction* action = menu_->addAction(caption);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::ApplicationShortcut);
    // The action is also the context object, so the connection and its handler end with it.
    QObject::connect(action, &QAction::triggered, action, [handler = std::move(handler)] {
        if (!isModalOpen()) runCommand(handler);
    });
    return action;
}

TMainMenu::TMainMenu(TForm* form) : form_(form), menuBar_(new QMenuBar(form))
{
    menuBar_->setNativeMenuBar(false);
    form->setMenuBar(menuBar_);
}

TMenu TMainMenu::addMenu(const QString& caption)
{
    QMenu* menu = menuBar_->addMenu(caption);
    // The bar's height is known only once it holds a menu.
    form_->setMenuBar(menuBar_);
    return TMenu(menu);
}

}  // namespace ui
