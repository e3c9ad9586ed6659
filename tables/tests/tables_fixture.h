#pragma once
// The editor and the generator as start-up makes them, over a table file in
// a fresh folder for each case, with boxes answered by script.

#include "tables/unit2.h"
#include "tables/unit5.h"
#include "table_tools/testing/written_sets.h"

#include "cipher/testing/table_files.h"
#include "platform/text/testing/temp_folder.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/testing/scripted.h"
#include "platform/ui/testing/stand_in_main_window.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace tables_test {

using namespace std::string_literals;
using ui::testing::ShownBox;


using test_support::kSymbols;
using test_support::tableFile;

using test_support::readBytes;
using test_support::writeBytes;

// The names in a folder, to show that a write left nothing behind.
inline std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The tooltip the pointer resting on the widget shows.
inline QString hintOver(QWidget* widget)
{
    const QPoint inside(2, 2);
    QHelpEvent event(QEvent::ToolTip, inside, widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &event);
    const QString shown = QToolTip::text();
    QToolTip::hideText();
    return shown;
}

class TablesTest : public ::testing::Test {
protected:
    // Loads the file as start-up does: an error becomes the error report.
    void formCreate() { ui::runCommand([this] { editor_.FormCreate(); }); }
    void load(const std::string& bytes)
    {
        writeBytes(table_, bytes);
        formCreate();
    }

    const std::vector<ShownBox>& boxes() const { return script_.boxes.shown; }

    ui::testing::ScriptedInteraction script_;
    test_support::TempFolder folder_;
    std::filesystem::path table_ = folder_.path() / "LORVE.dat";
    // The two are its tool windows, as in the program.
    ui::testing::StandInMainWindow main_;
    TForm2 editor_{&main_, cipher::TableLocation(table_)};
    TForm5 generator_{&main_, &editor_};
};

// Expects exactly one box: an error box of the editor's Save with this
// text, owned by the window whose command ran the Save.
inline void expectEditorBox(const std::vector<ShownBox>& shown, const QWidget& owner,
                            const char* caption, const char* text)
{
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ShownBox::Kind::ErrorBox);
    EXPECT_EQ(shown[0].owner, &owner);
    EXPECT_EQ(shown[0].caption, QString(caption));
    EXPECT_EQ(shown[0].text, QString(text));
    EXPECT_EQ(shown[0].icon, ui::BoxIcon::Error);
}

}  // namespace tables_test
