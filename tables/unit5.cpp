/*
 * Turns the user's choice of characters into a freshly drawn table and saves it through the
 * editor. The draw goes into the editor's controls, replacing what they held, and the editor's
 * Save then reads it back from there, so filling must come before saving.
 */
#include "tables/unit5.h"

#include "table_tools/editor_table.h"
#include "tables/unit2.h"

#include <string>

TForm5::TForm5(ui::TForm* owner, TForm2* editor)
    : ui::TForm(owner, Border::Tool, "Генератор таблиц", 340, 148),
      GroupBox1(new ui::TGroupBox(client(), QRect(8, 8, 161, 129), "Шифруемые символы")),
      Memo1(new ui::TMemo(GroupBox1, QRect(8, 24, 145, 97))),
      GroupBox2(new ui::TGroupBox(client(), QRect(176, 8, 153, 97), "Добавить")),
      CheckBox1(new ui::TCheckBox(GroupBox2, QRect(8, 24, 113, 17), "Английские буквы")),
      CheckBox2(new ui::TCheckBox(GroupBox2, QRect(8, 48, 97, 17), "Русские буквы")),
      CheckBox3(new ui::TCheckBox(GroupBox2, QRect(8, 72, 57, 17), "Цифры")),
      Button1(new ui::TButton(client(), QRect(176, 112, 75, 25), "Создать")),
      Button2(new ui::TButton(client(), QRect(256, 112, 75, 25), "Отменить")),
      editor_(editor)
{
    Memo1->setToolTip("Сюда надо ввести дополнительные символы, вносимые в таблицу");
    // The check boxes have no hint of their own, so the group's shows over them.
    GroupBox2->setToolTip("Поставьте галочки там, какие символы нужно добавить в таблицу");

    Button1->setOnClick([this] { Button1Click(); });
    // Lets the editor block this window too while its overwrite question is open, so a second
    // Create cannot start under it. The editor must already exist here.
    editor_->addWindowThatSaves(this);
    Button2->setOnClick([this] { Button2Click(); });

    setTabOrder(Memo1, CheckBox1);
    setTabOrder(CheckBox1, CheckBox2);
    setTabOrder(CheckBox2, CheckBox3);
    setTabOrder(CheckBox3, Button1);
    setTabOrder(Button1, Button2);
    Memo1->setFocus();
}

void TForm5::Button1Click()
{
    const tables::EditorFields fields = tables::generatedFields(
        {CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked()}, Memo1->memoText(), random_);
    // Copied between memos rather than as code page bytes, so Save can still find and refuse a
    // character outside Windows-1251.
    editor_->Memo1->copyTextFrom(*Memo1);
    editor_->CheckBox1->setChecked(fields.sets.english);
    editor_->CheckBox2->setChecked(fields.sets.russian);
    editor_->CheckBox3->setChecked(fields.sets.digits);
    // Emptied first because addLine adds to the text already there.
    editor_->Memo3->setMemoText("");
    editor_->Memo2->setMemoText("");
    editor_->Memo3->addLine(fields.packingSymbols);
    editor_->Memo2->addLine(fields.numbers);

    // A refusal or a "no" leaves by exception, with the new table still in the editor.
    editor_->Save(this);
}

void TForm5::Button2Click() { close(); }
