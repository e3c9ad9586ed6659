#pragma once
// A control that reacts to a click: the left button pressed and released on
// it, or Enter while it has the focus, which Tab gives it once it has a
// handler; a focus frame shows where Tab has put the focus. The click runs
// the handler as a command (see runCommand).

#include "platform/ui/accessibility.h"
#include "platform/ui/application.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <functional>
#include <utility>

namespace ui {

// What every clickable control offers, whatever widget it is: screen
// readers find it as a link and press it through this.
class ClickTarget {
public:
    virtual ~ClickTarget() = default;

    bool hasClickHandler() const { return static_cast<bool>(onClick_); }
    void click() const
    {
        if (onClick_) runCommand(onClick_);
    }

protected:
    std::function<void()> onClick_;
};

template <typename Base>
class Clickable : public Base, public ClickTarget {
public:
    using Base::Base;

    void setOnClick(std::function<void()> handler)
    {
        onClick_ = std::move(handler);
        this->setFocusPolicy(onClick_ ? Qt::TabFocus : Qt::NoFocus);
        describeAfresh(this);
    }

protected:
    bool event(QEvent* event) override
    {
        const bool handled = Base::event(event);
        // After the control's own painting, whatever it draws.
        if (event->type() == QEvent::Paint && this->hasFocus() && focusByKeyboard_) drawFocusFrame();
        return handled;
    }

    // As on the classic desktop, the frame shows only once the keyboard moved
    // the focus, not when the window gave it on opening.
    void focusInEvent(QFocusEvent* event) override
    {
        focusByKeyboard_ =
            event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
        Base::focusInEvent(event);
        this->update();
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        Base::focusOutEvent(event);
        this->update();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (!enter || !hasClickHandler() || event->isAutoRepeat()) {
            Base::keyPressEvent(event);
            return;
        }
        event->accept();
        click();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) {
            Base::mousePressEvent(event);
            return;
        }
        pressed_ = true;
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool clicked = pressed_ && event->button() == Qt::LeftButton &&
                             this->rect().contains(event->position().toPoint());
        if (event->button() == Qt::LeftButton) pressed_ = false;
        Base::mouseReleaseEvent(event);
        if (clicked) click();
    }

private:
    void drawFocusFrame()
    {
        QPainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        this->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }

    bool pressed_ = false;
    bool focusByKeyboard_ = false;
};

}  // namespace ui
