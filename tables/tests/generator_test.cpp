/*
 * Drives the generator window through ticks, memo text and clicks, then checks the table file, the
 * editor window and the message boxes that result. A click on the generator's Button1 draws
 * distinct numbers and packing letters, puts them with the chosen characters into the editor, and
 * lets the editor's own checks decide whether table_ is written. A refused save must leave the
 * file as it was while the drawn table stays in the editor, so the failure tests look at both. The
 * question tests first make the file differ from what was loaded, and install real Qt boxes where
 * keys or blocked input matter.
 */
#include "tables_fixture.h"

#include "cipher/cipher_table.h"
#include "cipher/commands.h"
#include "platform/text/strings.h"
#include "platform/ui/qt_interaction.h"
#include "platform/ui/testing/when_shown.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QWindow>
#include <QTextDocument>

#include <array>
#include <initializer_list>
#include <memory>
#include <set>

namespace tables_test {
namespace {

// Adds nothing to TablesTest; it only gives these tests a suite name of their own.
class TableGenerator : public TablesTest {};

// Three characters with three numbers, each number closed by a backquote. Tests put it on disk to
// show that a refused save leaves the bytes alone.
const std::string kOldTable = tableFile("old", "1`2`3`");

// Accepts "0" but not "" or "07". Leading zeros must fail because the distinctness check compares
// strings, where "7" and "07" would pass as two different numbers.
bool isPlainDecimal(const std::string& number)
{
    if (number.empty() || (number[0] == '0' && number.size() > 1)) return false;
    return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// 'A' and 'a' are excluded, which leaves 25 letters in each case and 50 in total, the count the
// generating test expects to meet.
bool isPackingLetter(char c) { return (c >= 'B' && c <= 'Z') || (c >= 'b' && c <= 'z'); }

// The backquote ends every number instead of separating them: {"1", "2"} gives "1`2`", and an
// empty list gives an empty string.
std::string joinedNumbers(const std::vector<std::string>& numbers)
{
    std::string line;
    for (const auto& number : numbers) line += number + "`";
    return line;
}

// The array parameter is really a pointer, so the caller must pass three boxes. Both ticks and
// unticks, so earlier state does not matter.
void tick(ui::TCheckBox* boxes[3], std::array<bool, 3> ticked)
{
    for (int i = 0; i < 3; ++i) boxes[i]->setChecked(ticked[static_cast<std::size_t>(i)]);
}

TEST_F(TableGenerator, WindowLayoutCaptionsHintsAndKeys)
{
    EXPECT_EQ(generator_.windowTitle(), "Генератор таблиц");
    EXPECT_EQ(generator_.client()->size(), QSize(340, 148));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(generator_.minimumSize(), generator_.maximumSize());
    // Qt::Tool is made of several bits, some shared with other window types, so the masked value
    // is compared with the whole flag instead of being tested for non-zero.
    EXPECT_TRUE((generator_.windowFlags() & Qt::Tool) == Qt::Tool);

    struct Placed {
        QWidget* widget;
        QWidget* parent;
        QRect geometry;
    };
    QWidget* window = generator_.client();
    const Placed placed[] = {
        {generator_.GroupBox1, window, {8, 8, 161, 129}},
        {generator_.Memo1, generator_.GroupBox1, {8, 24, 145, 97}},
        {generator_.GroupBox2, window, {176, 8, 153, 97}},
        {generator_.CheckBox1, generator_.GroupBox2, {8, 24, 113, 17}},
        {generator_.CheckBox2, generator_.GroupBox2, {8, 48, 97, 17}},
        {generator_.CheckBox3, generator_.GroupBox2, {8, 72, 57, 17}},
        {generator_.Button1, window, {176, 112, 75, 25}},
        {generator_.Button2, window, {256, 112, 75, 25}},
    };
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.widget->metaObject()->className());
        EXPECT_EQ(p.widget->parentWidget(), p.parent);
        // Geometry is relative to the parent widget, so the check boxes' coordinates count from
        // the corner of GroupBox2, not from the window. That is why the parent is checked as well.
        EXPECT_EQ(p.widget->geometry(), p.geometry);
    }
    EXPECT_EQ(generator_.GroupBox1->title(), "Шифруемые символы");
    EXPECT_EQ(generator_.GroupBox2->title(), "Добавить");
    EXPECT_EQ(generator_.CheckBox1->text(), "Английские буквы");
    EXPECT_EQ(generator_.CheckBox2->text(), "Русские буквы");
    EXPECT_EQ(generator_.CheckBox3->text(), "Цифры");
    EXPECT_EQ(generator_.Button1->text(), "Создать");
    EXPECT_EQ(generator_.Button2->text(), "Отменить");
    EXPECT_EQ(generator_.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(generator_.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);

    // Keyboard focus belongs to the active window, so the window has to be shown and activated
    // before the focus and Tab checks below.
    generator_.showAndActivate();
    QApplication::setActiveWindow(&generator_);
    const QString groupHint = "Поставьте галочки там, какие символы нужно добавить в таблицу";
    EXPECT_EQ(hintOver(generator_.Memo1),
              "Сюда надо ввести дополнительные символы, вносимые в таблицу");
    EXPECT_EQ(hintOver(generator_.GroupBox2), groupHint);
    EXPECT_EQ(hintOver(generator_.CheckBox1), groupHint);
    EXPECT_EQ(hintOver(generator_.CheckBox3), groupHint);

    // The memo is focused first and takes Enter.
    EXPECT_EQ(QApplication::focusWidget(), generator_.Memo1);
    QTest::keyClick(generator_.Memo1, Qt::Key_Return);
    EXPECT_EQ(generator_.Memo1->memoText(), "\r\n");

    std::vector<QWidget*> order;
    // Six Tabs visit the five other controls and come back to the memo, which proves that the
    // order is a closed ring. The last step also leaves the focus on Memo1 again.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(QApplication::focusWidget());
    }
    const std::vector<QWidget*> expected = {generator_.CheckBox1, generator_.CheckBox2,
                                            generator_.CheckBox3, generator_.Button1,
                                            generator_.Button2,   generator_.Memo1};
    EXPECT_EQ(order, expected);
}

// One row of input and the expected result. The ticked flags follow the check boxes: English
// letters, Russian letters, digits.
struct GenerateCase {
    const char* name;
    std::array<bool, 3> ticked;
    std::string memo;
    std::string characters;  // of the saved table
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GenerateCase. Failures then show the case name instead of a dump of the whole struct.
void PrintTo(const GenerateCase& c, std::ostream* os) { *os << c.name; }

class GenerateTest : public TablesTest, public ::testing::WithParamInterface<GenerateCase> {};

TEST_P(GenerateTest, EveryClickSavesAFreshlyDrawnTable)
{
    const GenerateCase& c = GetParam();
    ui::TCheckBox* generatorBoxes[3] = {generator_.CheckBox1, generator_.CheckBox2, generator_.CheckBox3};
    ui::TCheckBox* editorBoxes[3] = {editor_.CheckBox1, editor_.CheckBox2, editor_.CheckBox3};
    // The editor starts with the opposite ticks and a foreign memo, so its later agreement with
    // the generator can only come from the click.
    tick(editorBoxes, {!c.ticked[0], !c.ticked[1], !c.ticked[2]});
    editor_.Memo1->setMemoText("something else");
    tick(generatorBoxes, c.ticked);
    generator_.Memo1->setMemoText(c.memo);

    // Collected over all 40 clicks, because a single table holds just 30 of the 50 letters. If
    // letters are drawn evenly, the chance that a given one is missed every time is 0.4 to the
    // power 40, about 1 in 10^16.
    std::set<char> lettersSeen;
    std::string previous;
    for (int click = 0; click < 40; ++click) {
        SCOPED_TRACE("click " + std::to_string(click));
        generator_.Button1->click();
        // No box may appear even from the second click on, when the file already exists: replacing
        // a table the editor itself saved raises no question.
        ASSERT_TRUE(boxes().empty());

        const std::string bytes = readBytes(table_);
        // On the first click previous is empty, so this also proves that something was written.
        // Later it proves that the table was drawn anew from the same input.
        EXPECT_NE(bytes, previous);
        previous = bytes;
        const auto read = cipher::ReadCipherTable(table_);
        // An assertion, since std::get on the next line would throw if the read had ended in
        // anything but a table.
        ASSERT_TRUE(std::holds_alternative<cipher::CipherTable>(read));
        const auto& table = std::get<cipher::CipherTable>(read);

        EXPECT_EQ(table.Characters, c.characters);
        ASSERT_EQ(table.Numbers.size(), c.characters.size());
        // A set drops duplicates, so equal sizes mean that no number was drawn twice.
        EXPECT_EQ(std::set<std::string>(table.Numbers.begin(), table.Numbers.end()).size(),
                  table.Numbers.size());
        for (const std::string& number : table.Numbers) {
            // Must stop the test before std::stoi, which throws on text that does not start with a
            // number.
            ASSERT_TRUE(isPlainDecimal(number)) << number;
            EXPECT_LE(std::stoi(number), 9998);
        }
        ASSERT_EQ(table.PackingSymbols.size(), 30u);
        EXPECT_EQ(std::set<char>(table.PackingSymbols.begin(), table.PackingSymbols.end()).size(), 30u);
        for (char letter : table.PackingSymbols) {
            EXPECT_TRUE(isPackingLetter(letter)) << letter;
            lettersSeen.insert(letter);
        }

        // The editor holds the table it saved, and the generator what it had.
        EXPECT_EQ(editor_.Memo1->memoText(), text::trim(c.memo));
        EXPECT_EQ(editor_.Memo3->memoText(), table.PackingSymbols);
        EXPECT_EQ(editor_.Memo2->memoText(), joinedNumbers(table.Numbers));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(editorBoxes[i]->isChecked(), c.ticked[static_cast<std::size_t>(i)]);
            EXPECT_EQ(generatorBoxes[i]->isChecked(), c.ticked[static_cast<std::size_t>(i)]);
        }
        // Only the editor's copy of the memo is trimmed. The generator's own text is compared
        // whole, so the outer space and line break of " a\r\nb\r\n" must survive the click.
        EXPECT_EQ(generator_.Memo1->memoText(), c.memo);
        EXPECT_FALSE(editor_.isVisible());
    }
    // Both cases are drawn, from "B" to "Z" and "b" to "z".
    EXPECT_EQ(lettersSeen.size(), 50u);
}

// The saved characters are the ticked sets in the order English, Russian, digits, followed by the
// memo without its spaces and line breaks. An empty {} for the ticks means three times false.
const GenerateCase kGenerateCases[] = {
    {"OnlyDigits", {false, false, true}, "", kDigits},
    {"AllThreeSets", {true, true, true}, "", kEnglish + kRussian + kDigits},
    {"TwoCharactersWithASpaceBetween", {}, "# %", "#%"},
    {"EnglishAndTheLettersItLacks", {true, false, false}, "Q x X q", kEnglish + "QxXq"},
    // Counted as the editor counts: the line break inside goes too.
    {"MemoWithALineBreakInside", {}, " a\r\nb\r\n", "ab"},
};

// GoogleTest allows only ASCII letters, digits and underscores in these names and requires them to
// be unique, which binds the name field of every new case.
INSTANTIATE_TEST_SUITE_P(TableGenerator, GenerateTest, ::testing::ValuesIn(kGenerateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableGenerator, NothingChosenEndsWithTheEditorsBackquoteBox)
{
    // With no characters there are no numbers to draw, so the editor's number field stays empty
    // and its backquote check refuses the save. The 30 packing letters are drawn all the same.
    writeBytes(table_, kOldTable);
    generator_.Button1->click();

    expectEditorBox(boxes(), generator_, "Неправильный ввод",
                    "Числа для шифровки должны разделяться апострофом (`)!");
    EXPECT_FALSE(editor_.isVisible());
    EXPECT_EQ(readBytes(table_), kOldTable);
    EXPECT_EQ(editor_.Memo2->memoText(), "");
    EXPECT_EQ(editor_.Memo3->memoText().size(), 30u);
}

TEST_F(TableGenerator, ARepeatedCharacterGivesTheRepeatBoxOfTheEditorWhereverItIs)
{
    struct Row {
        bool digits;
        std::string memo;
        std::size_t numbers;
        bool editorShown;
    };
    // Numbers are drawn per character, repeats included: ten digits plus "5" make 11, and "a a"
    // makes 2 because the space does not count. The row that shows the editor must come last,
    // since nothing hides it again.
    const Row rows[] = {{true, "5", 11, false}, {false, "aa", 2, false}, {false, "a a", 2, true}};
    writeBytes(table_, kOldTable);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.memo);
        // Forgets the previous row's box, so that each row is checked against its own.
        script_.boxes.shown.clear();
        if (row.editorShown) editor_.showAndActivate();
        generator_.CheckBox3->setChecked(row.digits);
        generator_.Memo1->setMemoText(row.memo);
        generator_.Button1->click();

        expectEditorBox(boxes(), generator_, "Обнаружен повтор!",
                        "Повторы в шифруемых символах недопустимы!");
        EXPECT_EQ(editor_.isVisible(), row.editorShown);
        EXPECT_EQ(readBytes(table_), kOldTable);
        // The generated table stays in the editor, to be put right there.
        EXPECT_EQ(editor_.Memo1->memoText(), row.memo);
        EXPECT_EQ(editor_.Memo3->memoText().size(), 30u);
        EXPECT_EQ(cipher::SplitNumbers(editor_.Memo2->memoText()).size(), row.numbers);
    }
}

TEST_F(TableGenerator, MoreCharactersThanNumbersDrawsAllOfThemAndIsRefused)
{
    // One character more than the 9999 available numbers, 0 to 9998. The text is also full of
    // repeats, yet the box expected is the one for unequal counts, so that check has to win over
    // the one for repeats.
    generator_.Memo1->setMemoText(std::string(10000, 'a'));
    generator_.Button1->click();

    expectEditorBox(boxes(), generator_, "Неравное количество символов",
                    "Несовпадает количество шифруемых символов и чисел для шифровки!");
    const auto numbers = cipher::SplitNumbers(editor_.Memo2->memoText());
    std::set<int> values;
    for (const auto& number : numbers) values.insert(std::stoi(number));
    EXPECT_EQ(numbers.size(), 9999u);
    // 9999 distinct values with a lowest of 0 and a highest of 9998 leave no gap: the whole range
    // has been used up.
    EXPECT_EQ(values.size(), 9999u);
    EXPECT_EQ(*values.begin(), 0);
    EXPECT_EQ(*values.rbegin(), 9998);
    EXPECT_FALSE(std::filesystem::exists(table_));
}

TEST_F(TableGenerator, ACharacterOutsideTheCodePageReachesTheEditorAsTypedAndIsNamed)
{
    writeBytes(table_, kOldTable);
    // The literal is split because a hex escape takes in every hex digit that follows, and "cd"
    // would otherwise become part of \x80. The emoji comes after two letters, hence position 3 in
    // the message, counted from one.
    const QString typed = QString::fromUtf8("ab\xF0\x9F\x98\x80" "cd");  // ab😀cd
    generator_.Memo1->setPlainText(typed);
    generator_.Button1->click();

    expectEditorBox(boxes(), generator_, "Недопустимый символ",
                    "Символы, которых нет в кодировке Windows-1251, в таблице недопустимы! "
                    "Первый из них — «😀» (U+1F600) в поле «Шифруемые символы», позиция 3.");
    EXPECT_EQ(readBytes(table_), kOldTable);
    // The editor shows the character itself, so that the user can mend it there.
    EXPECT_EQ(editor_.Memo1->document()->toRawText(), typed);
    // toRawText skips the replacements toPlainText makes, for example of no-break spaces, so the
    // characters are compared as the document holds them.
    EXPECT_EQ(generator_.Memo1->document()->toRawText(), typed);
}

// The generator runs the editor's Save, so it asks as the Save does; «Нет»
// writes nothing and leaves the drawn table in the editor.
TEST_F(TableGenerator, AsksBeforeReplacingATableAnotherProgramWrote)
{
    // The old table is loaded first and the file is then overwritten directly, so the save meets
    // contents that differ from what was loaded.
    load(kOldTable);
    const std::string theirs = tableFile("theirs", "1`2`3`4`5`6`");
    writeBytes(table_, theirs);
    generator_.CheckBox3->setChecked(true);
    generator_.Button1->click();

    // Must stop the test here when no box was shown, because the lines below index the first one.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].kind, ShownBox::Kind::Question);
    EXPECT_EQ(boxes()[0].owner, &generator_);
    EXPECT_EQ(boxes()[0].caption, "Таблица изменилась");
    EXPECT_EQ(readBytes(table_), theirs);
    // The drawn table is in the editor before the question is answered: the digits are ticked and
    // ten numbers wait there, although the file still holds the other table.
    EXPECT_TRUE(editor_.CheckBox3->isChecked());
    EXPECT_EQ(cipher::SplitNumbers(editor_.Memo2->memoText()).size(), 10u);
}

// Enter on the question answers «Нет», the answer that loses nothing.
TEST_F(TableGenerator, EnterOnTheRealQuestionAnswersNoAndWritesNothing)
{
    load(kOldTable);
    const std::string theirs = tableFile("theirs", "1`2`3`4`5`6`");
    writeBytes(table_, theirs);
    ui::setMessageBoxes(std::make_unique<ui::QtMessageBoxes>());
    // Has to be set up before the click: a real box runs its own event loop inside click(), which
    // does not return until the box is answered.
    ui::testing::WhenShown<QMessageBox> answer([&](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), "Таблица изменилась");
        // Return presses the default button of the box. That this is «Нет» shows in the file,
        // which still holds the other table's bytes afterwards.
        QTest::keyClick(&box, Qt::Key_Return);
    });
    generator_.showAndActivate();
    generator_.CheckBox3->setChecked(true);
    generator_.Button1->click();
    EXPECT_EQ(answer.count(), 1);
    EXPECT_EQ(readBytes(table_), theirs);
}

// With the real boxes: while the question is up, the generator and the
// editor take no input and the box stays above the generator, so a second
// «Создать» opens no second question, and «Да» writes the table the editor
// shows.
TEST_F(TableGenerator, TakesNoInputWhileItsQuestionIsUp)
{
    ui::setMessageBoxes(std::make_unique<ui::QtMessageBoxes>());
    load(kOldTable);
    // Written out in full to show the layout checked below: characters, blank line, numbers, blank
    // line, packing symbols, each ended by CR LF.
    writeBytes(table_, "theirs\r\n\r\n1`2`3`4`5`6`\r\n\r\n" + kSymbols + "\r\n");
    // The list type is spelled out because the three pointers have different types and the loop
    // could not deduce a common one.
    for (ui::TForm* form : std::initializer_list<ui::TForm*>{&main_, &editor_, &generator_})
        form->showAndActivate();
    generator_.CheckBox3->setChecked(true);

    bool held = false;
    bool above = false;
    bool clickedAgain = false;
    ui::testing::WhenShown<QMessageBox> answer([&](QMessageBox& box) {
        // windowHandle() is null until the native window exists, so it is tested first. The
        // transient parent is what keeps the box above the generator.
        if (box.windowHandle() && box.windowHandle()->transientParent() == generator_.windowHandle())
            above = true;
        if (!clickedAgain) {
            // Set before the clicks below: if one of them did open a second question, this
            // callback would run again, and it must then only answer instead of clicking once
            // more.
            clickedAgain = true;
            // Taken while the box is open. The main window is expected to stay enabled; only the
            // generator and the editor are held.
            held = !generator_.isEnabled() && !editor_.isEnabled() && main_.isEnabled();
            QTest::mouseClick(generator_.Button1, Qt::LeftButton);
            QTest::mouseClick(editor_.Button1, Qt::LeftButton);
        }
        // Finds the button by its caption and closes the box. Without an answer the outer
        // mouseClick would never return.
        for (QAbstractButton* button : box.buttons())
            if (button->text() == "Да") button->click();
    });
    QTest::mouseClick(generator_.Button1, Qt::LeftButton);

    EXPECT_EQ(answer.count(), 1);
    EXPECT_TRUE(held);
    EXPECT_TRUE(above);
    const auto lines = test_support::crLfLines(readBytes(table_));
    // Guards the dereferences below against a failed split or a wrong line count, and prints the
    // raw file if it stops.
    ASSERT_TRUE(lines && lines->size() == 5u) << readBytes(table_);
    EXPECT_EQ(QString::fromStdString((*lines)[2]), editor_.Memo2->toPlainText());
    EXPECT_EQ(QString::fromStdString((*lines)[4]), editor_.Memo3->toPlainText());
    EXPECT_TRUE(generator_.isEnabled());
    EXPECT_TRUE(editor_.isEnabled());
}

TEST_F(TableGenerator, CancelAndTheCloseButtonOnlyHideTheWindow)
{
    generator_.showAndActivate();
    generator_.Memo1->setMemoText("xyz");
    generator_.CheckBox2->setChecked(true);
    generator_.Button2->click();
    EXPECT_FALSE(generator_.isVisible());
    generator_.showAndActivate();
    // Takes the same path as the title bar's close button. The window must only hide, as the same
    // object is shown again with its memo and tick intact.
    generator_.close();
    EXPECT_FALSE(generator_.isVisible());
    generator_.showAndActivate();
    EXPECT_EQ(generator_.Memo1->memoText(), "xyz");
    EXPECT_TRUE(generator_.CheckBox2->isChecked());
    EXPECT_FALSE(std::filesystem::exists(table_));
}

TEST_F(TablesTest, AGeneratedTableEncryptsAndDecryptsAText)
{
    generator_.CheckBox1->setChecked(true);
    generator_.CheckBox2->setChecked(true);
    generator_.CheckBox3->setChecked(true);
    generator_.Button1->click();
    ASSERT_TRUE(boxes().empty());

    std::vector<cipher::Message> messages;
    // The sink holds messages by reference, so the vector has to outlive both calls that use it.
    const cipher::MessageSink sink = [&](const cipher::Message& m) { messages.push_back(m); };
    // Windows-1251 bytes that mix Russian letters, digits and English letters, so the text draws
    // on each of the three ticked sets.
    const std::string plain = "\xD2\xE0\xE9\xED\xE0 \xE2\xFF\xE7\xFC 42 abc";  // Тайна вязь 42 abc
    const auto encrypted = cipher::Encrypt(plain, table_, sink);
    ASSERT_TRUE(encrypted.has_value());
    const auto table = std::get<cipher::CipherTable>(cipher::ReadCipherTable(table_));
    // The encrypted text may contain only the table's packing letters, commas, semicolons and line
    // breaks.
    EXPECT_EQ(encrypted->find_first_not_of(table.PackingSymbols + ",;\r\n"), std::string::npos);
    const auto decrypted = cipher::Decrypt(*encrypted, table_, sink);
    ASSERT_TRUE(decrypted.has_value());
    // The round trip is not byte for byte: the input has no final line break, but the decrypted
    // text ends with one.
    EXPECT_EQ(*decrypted, plain + "\r\n");
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace tables_test
