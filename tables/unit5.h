#pragma once
// The table generator: draws packing letters and numbers for the chosen
// characters, puts the table into the editor and runs the editor's Save.

#include "platform/text/random.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/memo.h"

class TForm2;

class TForm5 : public ui::TForm {
public:
    TForm5(ui::TForm* owner, TForm2* editor);

    ui::TGroupBox* GroupBox1;
    ui::TMemo* Memo1;
    ui::TGroupBox* GroupBox2;
    ui::TCheckBox* CheckBox1;
    ui::TCheckBox* CheckBox2;
    ui::TCheckBox* CheckBox3;
    ui::TButton* Button1;
    ui::TButton* Button2;

    // Create: a new table into the editor, saved by the editor's Save, whose
    // boxes are then this window's.
    void Button1Click();
    // Cancel: hides the window, keeping the memo and the check boxes.
    void Button2Click();

private:
    TForm2* editor_;
    text::SystemRandom random_;
};
