#pragma once
// A control that reacts to a click: the left button pressed and released on
// it. The click runs the handler as a command (see runCommand).

#include "platform/ui/application.h"

#include <QMouseEvent>

#include <functional>
#include <utility>

namespace ui {

template <typename Base>
class Clickable : public Base {
public:
    using Base::Base;

    void setOnClick(std::function<void()> handler) { onClick_ = std::move(handler); }

protected:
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
        const bool click = pressed_ && event->button() == Qt::LeftButton &&
                           this->rect().contains(event->position().toPoint());
        if (event->button() == Qt::LeftButton) pressed_ = false;
        Base::mouseReleaseEvent(event);
        if (click && onClick_) runCommand(onClick_);
    }

private:
    std::function<void()> onClick_;
    bool pressed_ = false;
};

}  // namespace ui
