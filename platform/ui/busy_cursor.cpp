/*
 * Shows the busy cursor while some BusyWork lives and no modal is open; the count lets works nest.
 */
#include "platform/ui/internal/busy_cursor.h"

#include "platform/ui/interaction.h"

#include <QApplication>

namespace ui::detail {
namespace {

int busyWorks = 0;
bool shown = false;

}  // namespace

void followBusyCursor()
{
    const bool busy = busyWorks > 0 && !isModalOpen();
    // Qt stacks override cursors, so each set must be matched by one restore.
    if (busy == shown) return;
    shown = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

BusyWork::BusyWork()
{
    ++busyWorks;
    followBusyCursor();
}

BusyWork::~BusyWork()
{
    --busyWorks;
    followBusyCursor();
}

}  // namespace ui::detail
