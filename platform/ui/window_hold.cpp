/*
 * Counts the holds on each top-level window in one shared map, so that nested holds disable it
 * once and the last one to go enables it again.
 */
#include "platform/ui/window_hold.h"

#include <QHash>

namespace ui {
namespace {

QHash<QWidget*, int>& holds()
{
    static QHash<QWidget*, int> counts;
    return counts;
}

}  // namespace

WindowHold::WindowHold(QWidget* window) : key_(window ? window->window() : nullptr), window_(key_)
{
    if (key_ && holds()[key_]++ == 0) key_->setEnabled(false);
}

WindowHold::~WindowHold()
{
    if (!key_ || --holds()[key_] > 0) return;
    holds().remove(key_);
    // The guarded pointer is null if the window was destroyed meanwhile; key_ then serves only to
    // find the count.
    if (window_) window_->setEnabled(true);
}

}  // namespace ui
