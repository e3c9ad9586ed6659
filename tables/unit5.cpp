#include "tables/unit5.h"

#include "cipher/cipher_table.h"
#include "platform/text/strings.h"
#include "tables/unit2.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>

namespace {

// The numbers 0 to 9998: every number but BreakNumber.
constexpr std::uint32_t kNumberCount = cipher::BreakNumber;
// "B" to "Z" and "b" to "z".
constexpr std::uint32_t kLettersPerCase = 25;

std::string drawPackingLetters(text::RandomNumbers& random)
{
    std::string letters;
    while (letters.size() < static_cast<std::size_t>(cipher::PackingSymbolCount)) {
        const char first = random.below(2) == 0 ? 'B' : 'b';
        const char letter = static_cast<char>(first + random.below(kLettersPerCase));
        if (letters.find(letter) == std::string::npos) letters += letter;
    }
    return letters;
}

// Distinct numbers, each followed by a backquote. There are only 9999 to
// draw, so a longer table gets 9999 and the editor's count test refuses it.
std::string drawNumbersLine(text::RandomNumbers& random, std::size_t count)
{
    count = std::min<std::size_t>(count, kNumberCount);
    std::unordered_set<std::uint32_t> drawn;
    std::string line;
    while (drawn.size() < count) {
        const std::uint32_t number = random.below(kNumberCount);
        if (!drawn.insert(number).second) continue;
        line += std::to_string(number);
        line += '`';
    }
    return line;
}

}  // namespace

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
    const std::string memoText = Memo1->memoText();
    editor_->Memo1->copyTextFrom(*Memo1);
    editor_->CheckBox1->setChecked(CheckBox1->isChecked());
    editor_->CheckBox2->setChecked(CheckBox2->isChecked());
    editor_->CheckBox3->setChecked(CheckBox3->isChecked());

    // Counted as the editor's Save counts the characters.
    std::size_t count = TableLine(text::trim(memoText)).size();
    if (CheckBox1->isChecked()) count += EnglishLetters.size();
    if (CheckBox2->isChecked()) count += RussianLetters.size();
    if (CheckBox3->isChecked()) count += DecimalDigits.size();

    random_.seedFromClock();
    const std::string letters = drawPackingLetters(random_);
    const std::string numbersLine = drawNumbersLine(random_, count);

    editor_->Memo3->setMemoText("");
    editor_->Memo2->setMemoText("");
    editor_->Memo3->addLine(letters);
    editor_->Memo2->addLine(numbersLine);

    editor_->Button1Click();
}

void TForm5::Button2Click() { close(); }
