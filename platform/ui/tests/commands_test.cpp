#include "platform/ui/application.h"
#include "platform/ui/boxes.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/form.h"
#include "platform/ui/menu.h"
#include "platform/ui/testing/scripted.h"

#include "platform/text/errors.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using ui::testing::ShownBox;

TEST(RunCommand, ErrorsBecomeTheErrorReportAndASilentStopShowsNothing)
{
    ui::testing::ScriptedInteraction script;
    ui::runCommand([] { throw text::SilentStop{}; });
    EXPECT_TRUE(script.boxes.shown.empty());

    ui::runCommand([] { throw text::listIndexError(4); });
    ui::runCommand([] { throw std::runtime_error("Already ends with a dot."); });
    ui::runCommand([] { throw text::Error("Stream write error"); });
    ui::runCommand([] { throw std::runtime_error(""); });

    ASSERT_EQ(script.boxes.shown.size(), 4u);
    for (const ShownBox& box : script.boxes.shown) {
        EXPECT_EQ(box.kind, ShownBox::Kind::ErrorReport);
        EXPECT_EQ(box.caption, "Тайновязь");
        EXPECT_EQ(box.icon, ui::BoxIcon::Error);
    }
    // ")" comes before "." in the code table, so no dot is added after it.
    EXPECT_EQ(script.boxes.shown[0].text, "List index out of bounds (4)");
    EXPECT_EQ(script.boxes.shown[1].text, "Already ends with a dot.");
    EXPECT_EQ(script.boxes.shown[2].text, "Stream write error.");
    EXPECT_EQ(script.boxes.shown[3].text, "");
}

TEST(MenuShortcuts, WorkFromAnyWindowButNotWhileABoxIsOpen)
{
    ui::testing::ScriptedInteraction script;
    ui::TForm main(ui::TForm::Border::Single, "main", 200, 100);
    ui::TForm tool(ui::TForm::Border::Tool, "tool", 100, 50);
    ui::TMainMenu menu(&main);
    int runs = 0;
    menu.addMenu("Файл").addItem("Run", QKeySequence("Ctrl+F1"), [&] {
        ++runs;
        ui::showErrorBox(&main, "caption", "text", ui::BoxIcon::Warning);
    });
    main.showAndActivate();
    tool.showAndActivate();
    QApplication::setActiveWindow(&tool);

    // While the box of the first run is open, the shortcut does nothing.
    script.boxes.whileOpen = [&](const ShownBox&) { QTest::keyClick(&tool, Qt::Key_F1, Qt::ControlModifier); };
    QTest::keyClick(&tool, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(script.boxes.shown.size(), 1u);
    EXPECT_EQ(script.boxes.shown[0].owner, &main);
}

TEST(Forms, ClosingTheMainWindowEndsARunningCommandQuietly)
{
    ui::testing::ScriptedInteraction script;
    ui::TForm main(ui::TForm::Border::Single, "main", 200, 100);
    ui::TForm tool(ui::TForm::Border::Tool, "tool", 100, 50);
    main.showAndActivate();
    tool.showAndActivate();
    script.boxes.whileOpen = [&](const ShownBox&) { main.close(); };
    bool finished = false;
    ui::runCommand([&] {
        for (int i = 0; i < 3; ++i) ui::showErrorBox(&tool, "caption", "text", ui::BoxIcon::Warning);
        finished = true;
    });
    EXPECT_EQ(script.boxes.shown.size(), 1u);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(ui::TForm::programEnding());
}

TEST(Forms, ClientAreaIsExactAndTheMenuBarSitsAboveIt)
{
    ui::TForm main(ui::TForm::Border::Single, "main", 377, 223);
    ui::TMainMenu menu(&main);
    menu.addMenu("Файл");
    EXPECT_EQ(main.client()->size(), QSize(377, 223));
    EXPECT_GT(main.client()->y(), 0);
    EXPECT_EQ(main.height(), main.client()->y() + 223);
    EXPECT_EQ(main.minimumSize(), main.maximumSize());
    EXPECT_FALSE(main.windowFlags() & Qt::WindowMaximizeButtonHint);

    ui::TForm tool(ui::TForm::Border::Tool, "tool", 279, 184);
    EXPECT_EQ(tool.size(), QSize(279, 184));
    EXPECT_TRUE((tool.windowFlags() & Qt::Tool) == Qt::Tool);
}

TEST(Forms, ClosingAToolWindowOnlyHidesItAndItReappearsWhereLeft)
{
    ui::TForm main(ui::TForm::Border::Single, "main", 200, 100);
    ui::TForm tool(ui::TForm::Border::Tool, "tool", 100, 50);
    tool.showAndActivate();
    tool.move(10, 20);
    const QPoint left = tool.pos();
    tool.close();
    EXPECT_FALSE(tool.isVisible());
    tool.showAndActivate();
    EXPECT_TRUE(tool.isVisible());
    EXPECT_EQ(tool.pos(), left);
}

TEST(FileDialogs, FiltersAreToolkitEntriesAndTheLastChoiceIsOfferedAgain)
{
    EXPECT_EQ(ui::filterEntries("Данные (*.dat)|*.dat|Текстовые документы (*.txt)|*.txt"),
              QStringList({"Данные (*.dat)", "Текстовые документы (*.txt)"}));
    EXPECT_EQ(ui::filterEntries("Plain|*.txt"), QStringList({"Plain (*.txt)"}));

    ui::testing::ScriptedInteraction script;
    ui::TSaveDialog dialog(nullptr, {"", "Текстовые документы (*.txt)|*.txt", "*.txt"});
    script.dialogs.answers = {QString("/tmp/first"), QString()};
    EXPECT_TRUE(dialog.execute());
    EXPECT_EQ(dialog.fileName(), "/tmp/first");
    EXPECT_FALSE(dialog.execute());

    ASSERT_EQ(script.dialogs.requests.size(), 2u);
    EXPECT_EQ(script.dialogs.requests[0].initialFileName, "*.txt");
    EXPECT_TRUE(script.dialogs.requests[0].lastChosenFile.isEmpty());
    EXPECT_EQ(script.dialogs.requests[1].lastChosenFile, "/tmp/first");
    EXPECT_EQ(script.dialogs.requests[1].kind, ui::FileDialogRequest::Kind::Save);
}

}  // namespace
