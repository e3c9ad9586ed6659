/*
 * Checks, through Qt's accessibility interfaces, that a label or picture with a click handler
 * counts as a link whose press action runs the handler, while a label without one stays static
 * text.
 */
#include "platform/ui/image.h"
#include "platform/ui/label.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(Accessibility, AClickableLabelOrPictureIsALinkThatAScreenReaderCanPress)
{
    QWidget window;
    ui::TLabel link(&window, QPoint(0, 0), "https://example.org/");
    ui::TLabel plain(&window, QPoint(0, 20), "Сайт программы:");
    ui::TImage photo(&window, QRect(0, 40, 20, 20));
    int clicks = 0;
    link.setOnClick([&] { ++clicks; });
    photo.setOnClick([&] { ++clicks; });
    // A picture has no text to be named by, so it is given a name; the label is expected to offer
    // its own text.
    photo.setAccessibleName("Фотография");

    QAccessibleInterface* linkAccessible = QAccessible::queryAccessibleInterface(&link);
    ASSERT_NE(linkAccessible, nullptr);
    EXPECT_EQ(linkAccessible->role(), QAccessible::Link);
    EXPECT_EQ(linkAccessible->text(QAccessible::Name), "https://example.org/");
    QAccessibleInterface* photoAccessible = QAccessible::queryAccessibleInterface(&photo);
    EXPECT_EQ(photoAccessible->role(), QAccessible::Link);
    EXPECT_EQ(photoAccessible->text(QAccessible::Name), "Фотография");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&plain)->role(), QAccessible::StaticText);

    for (QAccessibleInterface* accessible : {linkAccessible, photoAccessible}) {
        QAccessibleActionInterface* actions = accessible->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // Presses the way a screen reader does, with no mouse event. One press on each of the two
        // widgets brings the shared counter to 2.
        actions->doAction(QAccessibleActionInterface::pressAction());
    }
    EXPECT_EQ(clicks, 2);
}

}  // namespace
