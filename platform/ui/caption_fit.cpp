#include "platform/ui/internal/caption_fit.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace ui {
namespace {

QFont titleFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    return font;
}

// The width the box keeps for its caption, once it has been set for it.
const char* const kFittedWidth = "taynovyazCaptionWidth";

class CaptionFit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Before the box's own show handling, which sizes it to its layout.
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched)) widen(*box);
        return false;
    }

private:
    static void widen(QMessageBox& box)
    {
        auto* grid = qobject_cast<QGridLayout*>(box.layout());
        if (!grid) return;
        const int needed = captionWidth(box.windowTitle());
        if (box.property(kFittedWidth).toInt() >= needed) return;
        box.setProperty(kFittedWidth, needed);
        // The box is as wide as its layout's least width at most, so the
        // layout gets a row of that width.
        const QMargins margins = grid->contentsMargins();
        grid->addItem(new QSpacerItem(needed - margins.left() - margins.right(), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
};

}  // namespace

int captionWidth(const QString& caption)
{
    const QFontMetrics metrics(titleFont());
    // Title bars are about as high as their text and some room; the icon
    // and each button take a square of that height.
    const int barHeight = metrics.height() + 8;
    const int iconAndButtons = 4 * barHeight;
    const int padding = 2 * 8;
    return metrics.horizontalAdvance(caption) + iconAndButtons + padding;
}

void fitBoxesToTheirCaptions() { qApp->installEventFilter(new CaptionFit(qApp)); }

}  // namespace ui
