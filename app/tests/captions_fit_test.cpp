// Every caption and label of the five windows fits its control at the
// display scales of 100, 125, 150 and 200 %, in the face the program really
// uses: the layout is the windows' own scaled with the display, so a face
// whose letters grow faster than the controls cuts captions.

#include "app/unit1.h"
#include "info/unit3.h"
#include "info/unit4.h"
#include "tables/unit2.h"
#include "tables/unit5.h"

#include "platform/text/testing/temp_folder.h"
#include "platform/ui/application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const double kScales[] = {1.0, 1.25, 1.5, 2.0};

// The ink of a text in device pixels at a scale, from its origin: the face
// at the scaled size, hinted and unhinted, whichever is larger (engines hint
// some sizes and scales and not others).
QSizeF textSize(const QFont& logical, const QString& text, double scale)
{
    // A paint device of 96 dots per inch, where a point is 4/3 pixels.
    static const QImage at96Dpi(1, 1, QImage::Format_RGB32);
    QSizeF size;
    for (const auto hinting : {QFont::PreferDefaultHinting, QFont::PreferNoHinting}) {
        QFont font = logical;
        font.setPointSizeF(logical.pixelSize() * scale * 72.0 / 96.0);
        font.setHintingPreference(hinting);
        const QFontMetricsF metrics(font, &at96Dpi);
        QSizeF lines;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            lines.setWidth(std::max(lines.width(), metrics.tightBoundingRect(line).right()));
            lines.rheight() += metrics.height();
        }
        size = size.expandedTo(lines);
    }
    return size;
}

// Where a control draws its caption, in logical pixels.
QRect captionRoom(QWidget* widget)
{
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        // The title starts where the style puts it and may run to the frame's end.
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect label =
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        return {label.left(), label.top(), group->width() - 2 * label.left(), label.height()};
    }
    return widget->rect();
}

QString captionOf(QWidget* widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    return {};
}

class CaptionsFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_.write("LORVE.dat", "ab\r\n\r\n5`6`\r\n\r\nBCDEFGHIJKLMNOPQRSTUVWYZbcdefg\r\n");
        form1_.attachWindows(&form2_, &form3_, &form5_, &form4_);
    }

    std::vector<ui::TForm*> forms() { return {&form1_, &form2_, &form3_, &form4_, &form5_}; }

    test_support::TempFolder folder_;
    const std::filesystem::path table_ = folder_ / "LORVE.dat";
    TForm1 form1_{cipher::TableLocation(table_)};
    TForm2 form2_{&form1_, cipher::TableLocation(table_)};
    TForm3 form3_{&form1_};
    TForm5 form5_{&form1_, &form2_};
    TForm4 form4_{&form1_};
};

TEST_F(CaptionsFit, TheWindowsUseTheFaceTheyAreLaidOutFor)
{
    for (ui::TForm* form : forms()) {
        for (QWidget* widget : form->findChildren<QWidget*>()) {
            if (captionOf(widget).isEmpty() || widget == form3_.Label2) continue;
            EXPECT_EQ(QFontInfo(widget->font()).family(), ui::kInterfaceFace) << captionOf(widget).toStdString();
        }
    }
}

TEST_F(CaptionsFit, EveryCaptionFitsItsControlAtEveryScale)
{
    for (const double scale : kScales) {
        for (ui::TForm* form : forms()) {
            for (QWidget* widget : form->findChildren<QWidget*>()) {
                const QString caption = captionOf(widget);
                if (caption.isEmpty()) continue;
                SCOPED_TRACE(caption.toStdString() + " at " + std::to_string(scale));
                const QRect room = captionRoom(widget);
                // A label takes the size of its text wherever it stands.
                if (qobject_cast<QLabel*>(widget)) continue;
                const QSizeF text = textSize(widget->font(), caption, scale);
                EXPECT_LE(text.width(), room.width() * scale);
                EXPECT_LE(text.height(), widget->height() * scale);
            }
        }
    }
}

// Labels size themselves to their text; one that grows into its neighbour
// overlaps its lines with the neighbour's.
TEST_F(CaptionsFit, NoLabelRunsIntoAnotherControlAtAnyScale)
{
    for (const double scale : kScales) {
        for (ui::TForm* form : forms()) {
            for (QLabel* label : form->findChildren<QLabel*>()) {
                if (label->text().isEmpty()) continue;
                const QSizeF text = textSize(label->font(), label->text(), scale);
                const QRectF drawn(label->x() * scale, label->y() * scale, text.width(), text.height());
                for (QWidget* other : label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                    if (other == label || other->isWindow() || !other->isVisibleTo(form)) continue;
                    const QRectF place(other->x() * scale, other->y() * scale, other->width() * scale,
                                       other->height() * scale);
                    EXPECT_FALSE(drawn.intersects(place))
                        << label->text().toStdString() << " runs into " << captionOf(other).toStdString()
                        << " at " << scale;
                }
            }
        }
    }
}

TEST_F(CaptionsFit, EveryHelpTopicFitsTheListAtEveryScale)
{
    const QListWidget& list = *form4_.ListBox1;
    for (const double scale : kScales)
        for (int row = 0; row < list.count(); ++row) {
            const QString topic = list.item(row)->text();
            EXPECT_LE(textSize(list.font(), topic, scale).width(), list.contentsRect().width() * scale)
                << topic.toStdString() << " at " << scale;
        }
}

}  // namespace
