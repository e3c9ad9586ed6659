#include "tables/unit2.h"

#include "platform/text/errors.h"
#include "platform/text/files.h"
#include "platform/text/line_list.h"
#include "platform/ui/boxes.h"
#include "table_tools/editor_table.h"

#include <string>
#include <utility>

TForm2::TForm2(ui::TForm* owner, cipher::TableLocation table)
    : ui::TForm(owner, Border::Tool, "Редактор таблиц", 549, 270),
      GroupBox2(new ui::TGroupBox(client(), QRect(8, 8, 297, 121), "Шифруемые символы")),
      Memo1(new ui::TMemo(GroupBox2, QRect(8, 24, 145, 81), {.wantReturns = false})),
      GroupBox1(new ui::TGroupBox(GroupBox2, QRect(160, 16, 129, 89), "Добавить")),
      CheckBox1(new ui::TCheckBox(GroupBox1, QRect(8, 16, 113, 17), "Английские буквы")),
      CheckBox2(new ui::TCheckBox(GroupBox1, QRect(8, 40, 97, 17), "Русские буквы")),
      CheckBox3(new ui::TCheckBox(GroupBox1, QRect(8, 64, 57, 17), "Цифры")),
      GroupBox3(new ui::TGroupBox(client(), QRect(312, 8, 225, 121), "Символы для упаковки")),
      Memo3(new ui::TMemo(GroupBox3, QRect(16, 24, 185, 81))),
      GroupBox4(new ui::TGroupBox(client(), QRect(8, 144, 409, 113), "Числа для шифровки")),
      Memo2(new ui::TMemo(GroupBox4, QRect(16, 24, 377, 73))),
      Button1(new ui::TButton(client(), QRect(440, 160, 75, 25), "Сохранить")),
      Button2(new ui::TButton(client(), QRect(440, 216, 75, 25), "Отменить")),
      table_(std::move(table))
{
    Memo1->setToolTip("Сюда надо ввести дополнительные символы, вносимые в таблицу");
    // The check boxes have no hint of their own, so the group's shows over them.
    GroupBox1->setToolTip("Поставьте галочки там, какие символы нужно добавить в таблицу");
    Memo3->setToolTip("Сюда надо ввести символы, в которые будут упаковываться числа");
    Memo2->setToolTip(
        "Сюда надо ввести числа, разделённые апострофом (`), в которые будут кодироваться символы");

    Button1->setOnClick([this] { Button1Click(); });
    Button2->setOnClick([this] { Button2Click(); });

    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Memo1);
    setTabOrder(Memo1, CheckBox1);
    setTabOrder(CheckBox1, CheckBox2);
    setTabOrder(CheckBox2, CheckBox3);
    setTabOrder(CheckBox3, Memo3);
    setTabOrder(Memo3, Memo2);
    Button1->setFocus();
}

void TForm2::FormCreate()
{
    // Read once: the lines come from the bytes that the Save compares with.
    known_ = tableOnDisk();
    text::LineList table;
    if (known_) {
        table = text::LineList::fromFileText(*known_);
    } else {
        // No table yet, or one that cannot be read: an empty editor.
        for (int line = 0; line < 5; ++line) table.add("");
    }

    // A short file fills what comes before its first missing line.
    const tables::LoadedTable loaded = tables::loadEditorTable(table);
    if (loaded.sets.english) CheckBox1->setChecked(true);
    if (loaded.sets.russian) CheckBox2->setChecked(true);
    if (loaded.sets.digits) CheckBox3->setChecked(true);
    if (loaded.characters) Memo1->addLine(*loaded.characters);
    if (loaded.packingSymbols) Memo3->addLine(*loaded.packingSymbols);
    if (loaded.numbers) Memo2->addLine(*loaded.numbers);
    if (loaded.shortFile) throw *loaded.shortFile;
}

void TForm2::Button1Click() { Save(this); }

void TForm2::addWindowThatSaves(ui::TForm* window) { savers_.emplace_back(window); }

std::vector<std::unique_ptr<ui::WindowHold>> TForm2::holdWhileAsking()
{
    // Else a second Save could start under the question of the first, and
    // the first's answer would write its table over the second's.
    std::vector<std::unique_ptr<ui::WindowHold>> holds;
    holds.push_back(std::make_unique<ui::WindowHold>(this));
    for (const QPointer<ui::TForm>& window : savers_)
        if (window) holds.push_back(std::make_unique<ui::WindowHold>(window));
    return holds;
}

void TForm2::Save(ui::TForm* asking)
{
    // A character the code page cannot hold would reach the file as a zero
    // byte, which ends the file's content on reading. Refused before the
    // memos are touched, so the user still sees it.
    const std::pair<ui::TMemo*, ui::TGroupBox*> memos[] = {
        {Memo1, GroupBox2}, {Memo2, GroupBox4}, {Memo3, GroupBox3}};
    for (const auto& [memo, group] : memos)
        if (const auto found = memo->firstUnmappable())
            refuse(asking, "Недопустимый символ",
                   "Символы, которых нет в кодировке Windows-1251, в таблице недопустимы! " +
                       ui::unmappableCharacterNote(*found, "в поле «" + group->title() + "»"));

    const tables::SavedTable saved = tables::saveEditorFields(
        {Memo1->memoText(),
         {CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked()},
         Memo2->memoText(),
         Memo3->memoText()});
    Memo1->setMemoText(saved.trimmed.characters);
    Memo2->setMemoText(saved.trimmed.numbers);
    Memo3->setMemoText(saved.trimmed.packingSymbols);
    if (saved.refusal)
        refuse(asking, QString::fromStdString(saved.refusal->caption),
               QString::fromStdString(saved.refusal->text));

    const std::string bytes = tables::tableFile(saved.table);
    if (const auto now = tableOnDisk(); now && now != known_) {
        const auto waiting = holdWhileAsking();
        if (!ui::askQuestion(asking, "Таблица изменилась",
                             "Файл таблицы изменён другой программой после того, как редактор его "
                             "прочитал. Заменить его таблицей из редактора?"))
            throw text::SilentStop{};
    }
    table_.replace(bytes);
    known_ = bytes;
}

void TForm2::ReloadTable()
{
    for (ui::TMemo* memo : {Memo1, Memo2, Memo3}) memo->setMemoText("");
    for (ui::TCheckBox* box : {CheckBox1, CheckBox2, CheckBox3}) box->setChecked(false);
    try {
        FormCreate();
    } catch (const text::Error&) {
        // A file too short for a table fills what it holds; importing one
        // stays without a word, as it always was.
    }
}

std::optional<std::string> TForm2::tableOnDisk() const
{
    try {
        return text::readText(table_.readPath());
    } catch (const text::Error&) {
        return std::nullopt;
    }
}

void TForm2::Button2Click() { close(); }

void TForm2::refuse(ui::TForm* asking, const QString& caption, const QString& message)
{
    ui::showErrorBox(asking, caption, message, ui::BoxIcon::Error);
    throw text::SilentStop{};
}
