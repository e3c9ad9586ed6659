#pragma once
// The table editor: shows the table file in its controls, tests the table
// and writes it.

#include "cipher/table_location.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/memo.h"
#include "platform/ui/window_hold.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TForm2 : public ui::TForm {
public:
    TForm2(ui::TForm* owner, cipher::TableLocation table);

    ui::TGroupBox* GroupBox2;
    ui::TMemo* Memo1;
    ui::TGroupBox* GroupBox1;
    ui::TCheckBox* CheckBox1;
    ui::TCheckBox* CheckBox2;
    ui::TCheckBox* CheckBox3;
    ui::TGroupBox* GroupBox3;
    ui::TMemo* Memo3;
    ui::TGroupBox* GroupBox4;
    ui::TMemo* Memo2;
    ui::TButton* Button1;
    ui::TButton* Button2;

    // Loads the table file into the controls; run once, at start-up.
    void FormCreate();
    // Shows the table file as start-up would, once another command of the
    // program replaced it.
    void ReloadTable();
    // Save: tests the table and writes the file.
    void Button1Click();
    // The Save as a command of `asking` runs it (the generator's «Создать»):
    // its boxes are that window's, and while it asks before writing over a
    // changed table neither this window nor any that runs the Save takes
    // input (after a refusal's box the command only ends).
    void Save(ui::TForm* asking);
    // A window with a command that runs the Save, which waits with it.
    void addWindowThatSaves(ui::TForm* window);
    // Cancel: hides the window, keeping every edit.
    void Button2Click();

private:
    // The error box of a failed test, then a silent stop.
    [[noreturn]] void refuse(ui::TForm* asking, const QString& caption, const QString& message);
    // Holds the windows that run the Save while it asks.
    std::vector<std::unique_ptr<ui::WindowHold>> holdWhileAsking();
    // The current table file's bytes; nothing when there is none to read.
    std::optional<std::string> tableOnDisk() const;

    cipher::TableLocation table_;
    // The table file as the editor last read or wrote it, so that its Save
    // never writes unasked over what another program put there since.
    std::optional<std::string> known_;
    std::vector<QPointer<ui::TForm>> savers_;
};
