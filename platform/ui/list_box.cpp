/*
 * A single-selection list whose rows get one fixed height from a delegate. Enter and a left
 * double-click both run one stored handler through runCommand; without a handler, both keep just
 * the base class's behaviour.
 */
#include "platform/ui/list_box.h"

#include "platform/ui/application.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace ui {
namespace {

class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Only the height is replaced; the width stays what the base class measured.
        size.setHeight(height_);
        return size;
    }

private:
    int height_;
};

}  // namespace

TListBox::TListBox(QWidget* parent, const QRect& geometry, int itemHeight) : QListWidget(parent)
{
    setGeometry(geometry);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Holds because the delegate gives every row the same height.
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new FixedHeightDelegate(itemHeight, this));
}

int TListBox::itemIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    // Single selection leaves at most one index here, so the first is the answer.
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TListBox::setOnDblClick(std::function<void()> handler) { onDblClick_ = std::move(handler); }

void TListBox::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // While Enter is held, only the first press runs the handler; the repeats go to the base
    // class.
    if (enter && onDblClick_ && !event->isAutoRepeat()) {
        event->accept();
        runCommand(onDblClick_);
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && onDblClick_) runCommand(onDblClick_);
}

}  // namespace ui
