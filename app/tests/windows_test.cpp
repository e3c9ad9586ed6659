// The five windows as start-up makes them, with the real boxes of the
// program: a box holds the window that owns it and no other, so every other
// window goes on taking input while it is open.

#include "app/unit1.h"
#include "info/unit3.h"
#include "info/unit4.h"
#include "tables/unit2.h"
#include "tables/unit5.h"

#include "platform/text/testing/temp_folder.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_interaction.h"
#include "platform/ui/testing/scripted.h"
#include "platform/ui/testing/when_shown.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The table of the worked example: a is 5, b is 6; "#" is not in it.
const std::string kExampleTable = "ab\r\n\r\n5`6`\r\n\r\nBCDEFGHIJKLMNOPQRSTUVWYZbcdefg\r\n";

// Start-up is split in two: the members build the windows, then SetUp writes the table, creates
// the editor's content, links the windows and shows them.
class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto browser = std::make_unique<ui::testing::ScriptedBrowser>();
        // The plain pointer is taken before the move, which leaves the unique_ptr empty; the tests
        // read the opened links through it until TearDown puts another browser in place.
        browser_ = browser.get();
        ui::setWebBrowser(std::move(browser));

        // The windows are constructed before SetUp runs, so the table file must exist by
        // FormCreate, not earlier.
        folder_.write("LORVE.dat", kExampleTable);
        ui::runCommand([this] { form2_.FormCreate(); });
        form1_.attachWindows(&form2_, &form3_, &form5_, &form4_);
        form1_.showAndActivate();
        // Triggering the menu items runs the main window's own handlers, which do nothing for a
        // window not yet attached; attachWindows therefore comes first.
        for (QAction* show : {form1_.N12, form1_.N11, form1_.N13, form1_.N10}) show->trigger();
    }

    // The browser setting outlives the fixture, so a real one replaces the scripted one before the
    // next test.
    void TearDown() override { ui::setWebBrowser(std::make_unique<ui::QtWebBrowser>()); }

    // Input that each tool window but the one named takes while a box is up.
    void useTheToolWindows(const ui::TForm* except)
    {
        if (except != &form4_) {
            const auto& list = *form4_.ListBox1;
            // Cleared first, so that text found afterwards can only come from this double-click,
            // also on a second call.
            form4_.Memo1->clear();
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                               list.visualItemRect(list.item(1)).center());
            EXPECT_FALSE(form4_.Memo1->memoText().empty()) << "the help window shows no topic";
        }
        if (except != &form5_) {
            // Compared with the state before the click, not with a fixed value: two calls in one
            // test tick the box and then untick it.
            const bool ticked = form5_.CheckBox3->isChecked();
            QTest::mouseClick(form5_.CheckBox3, Qt::LeftButton);
            EXPECT_NE(form5_.CheckBox3->isChecked(), ticked) << "the generator takes no click";
        }
        if (except != &form3_) {
            const std::size_t opened = browser_->opened.size();
            QTest::mouseClick(form3_.Label5, Qt::LeftButton);
            EXPECT_EQ(browser_->opened.size(), opened + 1) << "the About window takes no click";
        }
        if (except != &form2_) {
            const std::string before = form2_.Memo2->memoText();
            QTest::keyClicks(form2_.Memo2, "7");
            EXPECT_NE(form2_.Memo2->memoText(), before) << "the editor takes no typing";
        }
    }

    static void pressOk(QMessageBox& box) { box.button(QMessageBox::Ok)->click(); }

    // Declaration order matters: the path needs the folder, and form1_ and form2_ are destroyed
    // after the windows that were given their addresses.
    test_support::TempFolder folder_;
    const std::filesystem::path table_ = folder_ / "LORVE.dat";
    TForm1 form1_{cipher::TableLocation(table_)};
    TForm2 form2_{&form1_, cipher::TableLocation(table_)};
    TForm3 form3_{&form1_};
    TForm5 form5_{&form1_, &form2_};
    TForm4 form4_{&form1_};
    ui::testing::ScriptedBrowser* browser_ = nullptr;
};

TEST_F(WindowsTest, WhileABoxOfTheMainWindowIsOpenEveryToolWindowTakesInput)
{
    // "#" occurs twice and is not in the table, so one run brings two boxes; "a" and "b" bring
    // none.
    form1_.Memo1->setMemoText("a#b#");
    int boxes = 0;
    ui::testing::WhenShown<QMessageBox> answer([&](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), "Ошибка определения символа");
        EXPECT_FALSE(form1_.isEnabled());
        // The list type is spelled out because pointers to different form classes cannot be
        // deduced as one type.
        for (ui::TForm* tool : std::initializer_list<ui::TForm*>{&form2_, &form3_, &form5_, &form4_})
            EXPECT_TRUE(tool->isEnabled()) << tool->windowTitle().toStdString();
        // For every box the text has faults.
        useTheToolWindows(nullptr);
        ++boxes;
        pressOk(box);
    });
    // The tool windows were shown after the main one, and a shortcut needs its own window to be
    // active.
    QApplication::setActiveWindow(&form1_);
    QTest::keyClick(form1_.Memo1, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(boxes, 2);
    EXPECT_TRUE(form1_.isEnabled());
    // The memo is written only once Encrypt has returned a text, so a changed memo shows that the
    // run went on past both boxes.
    EXPECT_NE(form1_.Memo1->memoText(), "a#b#") << "the command did not finish";
}

TEST_F(WindowsTest, WhileABoxOfTheEditorIsOpenTheOtherWindowsTakeInput)
{
    form2_.Memo3->setMemoText("too few");
    // Both characters are in the table, so encrypting them inside the handler opens no further box
    // and the count stays at 1.
    form1_.Memo1->setMemoText("ab");
    ui::testing::WhenShown<QMessageBox> answer([&](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), "Недостаточно символов");
        EXPECT_FALSE(form2_.isEnabled());
        EXPECT_TRUE(form1_.isEnabled());
        QTest::mouseClick(form1_.Button1, Qt::LeftButton);
        EXPECT_NE(form1_.Memo1->memoText(), "ab") << "the main window takes no click";
        useTheToolWindows(&form2_);
        pressOk(box);
    });
    QTest::mouseClick(form2_.Button1, Qt::LeftButton);
    EXPECT_EQ(answer.count(), 1);
    EXPECT_TRUE(form2_.isEnabled());
}

}  // namespace
