/*
 * Shows a real TForm3 and compares what it lays out, draws and opens with fixed expectations.
 * SetUp shows and activates the form before each test; the tests then send mouse and key events to
 * its widgets, or read their properties and screenshots. The form's click handlers pass an address
 * to ui::webBrowser(), and the tests read the requests, in order, from script_.browser.opened.
 * Each test gets a new fixture, so no request carries over to the next.
 */
#include "info/unit3.h"

#include "platform/text/program.h"
#include "platform/ui/testing/scripted.h"
#include "platform/ui/testing/stand_in_main_window.h"
#include "platform/ui/utf8.h"

#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using ui::fromUtf8;

class AboutWindowTest : public ::testing::Test {
protected:
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // keyboard tests depend on this activation.
    void SetUp() override
    {
        form_.showAndActivate();
        QApplication::setActiveWindow(&form_);
    }

    std::vector<ui::TLabel*> labels() const
    {
        return {form_.Label1, form_.Label2, form_.Label3, form_.Label4, form_.Label5};
    }

    // Built in this order and destroyed in reverse: the script and the main window exist before
    // form_, which takes &main_ as its owner, and both outlive it.
    ui::testing::ScriptedInteraction script_;
    ui::testing::StandInMainWindow main_;
    TForm3 form_{&main_};
};

TEST_F(AboutWindowTest, LabelsHoldTheirTextsInTheirPlaces)
{
    EXPECT_EQ(form_.windowTitle(), "О программе");
    EXPECT_EQ(form_.client()->size(), QSize(279, 184));
    // Qt::Tool is several bits, some of them shared with Qt::Dialog and Qt::Popup, so a test for
    // nonzero would also pass for those.
    EXPECT_TRUE((form_.windowFlags() & Qt::Tool) == Qt::Tool);

    struct Expected { ui::TLabel* label; QString text; QPoint topLeft; };
    // Only the positions are fixed; sizes depend on text and font and are compared with sizeHint()
    // below. Labels 3 and 5 take their text from the constants the form uses, so a new name or
    // address needs no edit here as long as it fits.
    const Expected expected[] = {
        {form_.Label1, "Бета-версия", {160, 72}},
        {form_.Label2, "Тайновязь", {128, 32}},
        {form_.Label3, "Автор программы: " + fromUtf8(program::AuthorName), {56, 128}},
        {form_.Label4, "Сайт программы:", {40, 152}},
        {form_.Label5, fromUtf8(program::SiteAddress), {136, 152}},
    };
    // Starts with the photo and grows by each label checked, so every pair is compared once: the
    // fifth label against the photo and four labels. All share client() as parent, so their
    // rectangles are in the same coordinates.
    std::vector<QRect> placed{form_.Image1->geometry()};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.text.toStdString());
        EXPECT_EQ(e.label->text(), e.text);
        EXPECT_EQ(e.label->pos(), e.topLeft);
        // Each label is as large as its text, and whole inside the window,
        // clear of the others and of the photo.
        EXPECT_EQ(e.label->size(), e.label->sizeHint());
        EXPECT_TRUE(form_.client()->rect().contains(e.label->geometry()));
        for (const QRect& other : placed) EXPECT_FALSE(other.intersects(e.label->geometry()));
        placed.push_back(e.label->geometry());
    }
    EXPECT_EQ(form_.Image1->geometry(), QRect(16, 16, 97, 97));
}

TEST_F(AboutWindowTest, ProductNameInTheScriptFaceAndTheAddressAsALink)
{
    // QFontInfo describes the font actually found, whereas QFont would only repeat the families
    // asked for.
    const QFontInfo title(form_.Label2->font());
    // The family may carry its foundry, as in "Z003 [urw]".
    EXPECT_TRUE(title.family().startsWith("Monotype Corsiva") || title.family().startsWith("Z003"))
        << title.family().toStdString();
    EXPECT_EQ(title.pixelSize(), 27);
    // The face itself must have Cyrillic letters; otherwise the product name would be drawn with
    // letters from another font.
    EXPECT_TRUE(QFontMetrics(form_.Label2->font()).inFont(QChar(u'ж')));

    EXPECT_EQ(form_.Label5->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(form_.Label5->font().underline());
    // The link changes only the underline and the colour, so its size must stay that of the
    // application's font.
    EXPECT_EQ(form_.Label5->font().pixelSize(), QApplication::font().pixelSize());
    for (ui::TLabel* label : {form_.Label1, form_.Label2, form_.Label3, form_.Label4}) {
        EXPECT_FALSE(label->font().underline());
        EXPECT_EQ(label->palette().color(QPalette::WindowText),
                  QApplication::palette().color(QPalette::WindowText));
    }
}

TEST_F(AboutWindowTest, OnlyThePhotoAndTheAddressShowTheHandAndAHint)
{
    EXPECT_EQ(form_.Image1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(form_.Label5->cursor().shape(), Qt::PointingHandCursor);
    for (ui::TLabel* label : {form_.Label1, form_.Label2, form_.Label3, form_.Label4})
        EXPECT_EQ(label->cursor().shape(), Qt::ArrowCursor);

    EXPECT_EQ(form_.Image1->toolTip(), "Бурчик приветствует пользователя программы своего друга!");
    // The hint belongs to the photo alone: Label5 shows the hand but has no hint.
    for (ui::TLabel* label : labels()) EXPECT_TRUE(label->toolTip().isEmpty());
}

// The photo's pixels as ImageMagick decodes info/photo/burchik.jpg.
struct Pixel { int x, y; QColor colour; };
// Coordinates count from the picture's top left corner, so one table serves both the decoded image
// and, shifted by the place of the box, the screenshot.
const Pixel kPhotoPixels[] = {
    {10, 10, QColor(223, 237, 240)},  // the sky
    {15, 45, QColor(213, 165, 116)},  // the left ear
    {34, 38, QColor(47, 37, 36)},     // an eye
    {48, 80, QColor(249, 240, 233)},  // the white muzzle
};

// Compares each channel on its own and ignores alpha: against a red of 223, 217 passes and 216
// does not.
bool near(QColor a, QColor b)
{
    // Decoders may round a little differently.
    const int tolerance = 6;
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST_F(AboutWindowTest, ThePhotoIsDecodedAndDrawnAtItsOwnSizeTopLeft)
{
    const QImage& photo = form_.Image1->picture();
    // The picture is one row shorter than its 97 by 97 box, which is what the background check
    // below relies on.
    ASSERT_EQ(photo.size(), QSize(97, 96));
    for (const Pixel& p : kPhotoPixels)
        EXPECT_TRUE(near(photo.pixelColor(p.x, p.y), p.colour)) << p.x << "," << p.y;

    const QImage shot = form_.grab().toImage();
    // Image1->pos() is relative to the client area while the screenshot covers the whole form,
    // hence the mapping. Screenshot pixels equal widget coordinates at a device pixel ratio of 1.
    const QPoint box = form_.client()->mapTo(&form_, form_.Image1->pos());
    for (const Pixel& p : kPhotoPixels)
        EXPECT_TRUE(near(shot.pixelColor(box + QPoint(p.x, p.y)), p.colour)) << p.x << "," << p.y;
    // The lowest row of the box shows the window's background.
    const QColor background = form_.palette().color(QPalette::Window);
    // The picture fills rows 0 to 95 of the box, so row 96 is left bare. Stretching or centring
    // the picture would show in this row or in the pixels above.
    for (int x : {0, 48, 96}) EXPECT_EQ(shot.pixelColor(box + QPoint(x, 96)), background) << x;
    EXPECT_NE(shot.pixelColor(box + QPoint(48, 95)), background);
}

TEST_F(AboutWindowTest, OnlyThePhotoAndTheAddressAskToOpenTheirPages)
{
    for (ui::TLabel* label : {form_.Label1, form_.Label2, form_.Label3, form_.Label4})
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    EXPECT_TRUE(script_.browser.opened.empty());

    // Every click asks again.
    QTest::mouseClick(form_.Label5, Qt::LeftButton, {}, form_.Label5->rect().center());
    QTest::mouseClick(form_.Image1, Qt::LeftButton, {}, QPoint(48, 48));
    QTest::mouseClick(form_.Label5, Qt::LeftButton, {}, form_.Label5->rect().center());
    // The site appears twice because a repeated click must not be dropped as a duplicate.
    const std::vector<QString> expected{fromUtf8(program::SiteAddress), fromUtf8(program::DogPageAddress),
                                        fromUtf8(program::SiteAddress)};
    EXPECT_EQ(script_.browser.opened, expected);
    EXPECT_TRUE(script_.boxes.shown.empty());
    EXPECT_TRUE(form_.isVisible());
}

TEST_F(AboutWindowTest, TabReachesThePhotoAndTheAddressAndEnterOpensThem)
{
    // The window opens with neither link focused; only the two links take
    // the focus, the photo first.
    QWidget* opened = QApplication::focusWidget();
    // The next key events go to this widget, so the test can't continue without one.
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened, form_.Image1);
    EXPECT_NE(opened, form_.Label5);
    QTest::keyClick(opened, Qt::Key_Return);
    EXPECT_TRUE(script_.browser.opened.empty());
    QTest::keyClick(opened, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form_.Image1);
    QTest::keyClick(form_.Image1, Qt::Key_Return);
    QTest::keyClick(form_.Image1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form_.Label5);
    // Qt::Key_Enter is the numeric keypad's key and Qt::Key_Return the main one; both have to open
    // a link.
    QTest::keyClick(form_.Label5, Qt::Key_Enter, Qt::KeypadModifier);
    // Tab goes from the address straight back to the photo, so the widget focused at opening is
    // not a tab stop.
    QTest::keyClick(form_.Label5, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form_.Image1);
    const std::vector<QString> expected{fromUtf8(program::DogPageAddress), fromUtf8(program::SiteAddress)};
    EXPECT_EQ(script_.browser.opened, expected);
    for (ui::TLabel* label : {form_.Label1, form_.Label2, form_.Label3, form_.Label4})
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);

    // A frame shows where Tab put the focus.
    const QImage framed = form_.Image1->grab().toImage();
    form_.Label5->setFocus(Qt::MouseFocusReason);
    EXPECT_NE(form_.Image1->grab().toImage(), framed);
}

TEST_F(AboutWindowTest, APressReleasedOffTheAddressOpensNothing)
{
    // The press lands inside the label and the release 20 pixels to the left of it, so it doesn't
    // count as a click.
    QTest::mousePress(form_.Label5, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(form_.Label5, Qt::LeftButton, {}, QPoint(-20, 2));
    QTest::mouseClick(form_.Label5, Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_TRUE(script_.browser.opened.empty());
}

// A held key repeats its press: the address opens once for each time Enter
// goes down, not for each repeat.
TEST_F(AboutWindowTest, AHeldEnterOpensTheLinkOnce)
{
    // The type is spelled out because the two pointers have different types, from which no list
    // type can be deduced.
    for (QWidget* widget : std::initializer_list<QWidget*>{form_.Label5, form_.Image1}) {
        widget->setFocus(Qt::TabFocusReason);
        // One real press, then three marked as auto-repeat. The events are built by hand because
        // QTest::keyClick has no argument for that mark.
        for (const bool repeated : {false, true, true, true}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", repeated);
            QApplication::sendEvent(widget, &press);
        }
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(widget, &release);
    }
    // Eight presses in all, four on each widget, give two requests.
    const std::vector<QString> expected{fromUtf8(program::SiteAddress), fromUtf8(program::DogPageAddress)};
    EXPECT_EQ(script_.browser.opened, expected);
}

}  // namespace
