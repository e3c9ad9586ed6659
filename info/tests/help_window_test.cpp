/*
 * Drives a real TForm4: topics are chosen in ListBox1 by mouse or keyboard, and the text that
 * reaches Memo1 is compared with tables kept here. The tables are UTF-8 while the memo gives
 * Windows-1251 with CR LF breaks, so memoLines splits and converts its text before the comparison.
 * HelpWindowTest shows the form and turns list rows into click positions; TopicTest runs one test
 * over all three topics. The other tests cover layout, selection, keys, copying and reopening.
 */
#include "info/unit4.h"

#include "platform/text/cp1251.h"
#include "platform/text/memo_text.h"
#include "platform/text/program.h"
#include "platform/ui/testing/stand_in_main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// nullopt: a line of the authors' own wording, checked only for being there.
using Lines = std::vector<std::optional<std::string>>;

// Two string_views can't be joined with +, so each becomes a string first. Passing the program's
// own constants keeps the expected lines in step with its settings.
std::string withSetting(std::string_view text, std::string_view setting)
{
    return std::string(text) + std::string(setting);
}

// One entry for each memo line, in order. An empty string demands an empty line, whereas nullopt
// accepts a line of any wording that is long enough.
const Lines kTopic0 = {
    "\"Тайновязь\" позволяет шифровать простенькие сообщения и небольшие однострочные тексты. Символ перевода строки будет заменён пробелом!",
    "Алгоритм основывается на таблице, содержащей соотношения букв и чисел. Подробнее об этом написано в других пунктах о работе с программой.",
    "",
    withSetting("Программа имеет бета-версию и содержит кучу ошибок, о которых надо писать автору по адресу: ", program::AuthorEmail),
    withSetting("Программа предоставляется на условиях Лицензионного соглашения, ознакомиться с которым можно здесь: ", program::LicencePageAddress),
    withSetting("Более подробную информацию можно найти на сайте автора: ", program::SiteAddress),
    "",
    "От автора более человеческим языком:",
    std::nullopt,
    std::nullopt,
    std::nullopt,
    "Лицом программы стал наш пёс - Бурчик! Поздравляем его с этим! Зайдите в меню \"О программе\", чтобы увидеть его фотографию.",
};

// These lines are compared exactly, spelling and punctuation included, so a change to the window's
// text has to be made here as well.
const Lines kTopic1 = {
    "Текст для шифровки/расшифровки можно написать или прямо в поле для ввода, или открыть уже существующий текстовый документ. Для этого надо зайти в меню \"Файл\", нажать на пункт \"Открыть...\" и выбрать в появившемся диалоге нужный файл.",
    "После шифровки текст можно сохранить в текстовый документ. Для этого в меню \"Файл\" выберите пункт \"Сохранить\" и в появившемся диалоге задайте путь и имя для файла.",
    "Чтобы зашифровать текст выберите в меню \"Файл\" пункт \"Зашифровать\" или нажмите в главном окне кнопку с той же надписью.",
    "Чтобы расшифровать текст выберите в меню \"Файл\" пункт \"Расшифровать\" или нажмите в главном окне кнопку с той же надписью.",
};

// A sentence may run over two entries, because entries follow the memo's own line breaks. Joining
// two of them would change the line count and fail the test.
const Lines kTopic2 = {
    "Для работы программы обязательно нужна таблица, представляющая собой текстовый документ, состоящий из трёх строчек (разделённых пустыми строками), в которых описаны принимаемые символы,",
    "числа, в которые их кодировать, и символы, в которые сжимаются полученные длинные цифры.",
    "Можно загрузить уже готовую таблицу. Для этого в меню \"Таблицы\" выберите пункт \"Загрузить таблицу...\" и в открывшемся диалоге выберите нужный файл, который будет скопирован в папку с программой.",
    "Если захотите загрузить другую таблицу или отредактировать эту, можете создать копию этой (так как при загрузке новой или редактировании этой таблицы, старый вариант теряется!),",
    "для чего в меню \"Таблицы\" выберите пункт \"Сохранить таблицу...\" и укажите программе путь и имя для файла.",
    "Чтобы отредактировать таблицу в меню \"Таблицы\" выберите пункт \"Редактировать таблицу...\". В появившемся окне введите в соответствующие поля шифруемые символы, числа для шифровки и символы для упаковки, после чего нажмите \"Сохранить\".",
    "Чтобы не писать в шифруемые символы русский и английский алфавит, а также цифры, можете поставить галочки в соответствующие квадратики. Добавляемые буквы будут обоих регистров! Числа для шифроки должны быть разделены апострофами (`),",
    "причём после последнего числа он также должен быть!",
    "Чтобы не ломать голову над числами для шифроки и символами для упаковки, можете воспользоваться автоматическим генератором таблиц. Для этого в меню \"Таблицы\" выберите пункт \"Создать таблицу...\".",
    "В появившемся окне нужно ввести только шифруемые символы (также можно ставить галочки в квадратики) и нажать кнопку создать.",
    "Создавать таблицы вручную не рекомендуется! Но если редактор/генератор таблиц не будет работать или будут другие причины, то её можно создать в обычном \"Блокноте\".",
    "В первой строчке должны быть шифруемые символы, вторая строка должна быть пуста, в третьей будут числа для шифровки, разделённые апострофами (после последнего числа должен идти апостроф!), четвёртая - пустая, а в пятой будут символы для упаковки.",
};

std::vector<std::string> memoLines(const ui::TMemo& memo)
{
    // Kept in a variable because the loop reads the lines as views; a temporary inside the loop's
    // range could be destroyed before the first line was read.
    const std::string memoText = memo.memoText();
    std::vector<std::string> lines;
    for (std::string_view line : text::splitLines(memoText)) lines.push_back(text::cp1251ToUtf8(line));
    return lines;
}

// Both conditions are needed. Block numbers count whole paragraphs, so a wrapped first paragraph
// scrolled down by one row is still block 0; only the scroll bar's value shows that.
bool firstLineInView(const ui::TMemo& memo)
{
    return memo.verticalScrollBar()->value() == 0 && memo.cursorForPosition(QPoint(2, 2)).blockNumber() == 0;
}

class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form_.showAndActivate();
        QApplication::setActiveWindow(&form_);
    }

    // The result is in the viewport's coordinates, which is why the click helpers send their
    // events to the viewport and not to the list box.
    QPoint itemCentre(int row) const
    {
        return form_.ListBox1->visualItemRect(form_.ListBox1->item(row)).center();
    }
    // Below the last item, inside the list.
    QPoint emptyPlace() const
    {
        // With three items of 13 pixels starting at 0, the last one ends at 38 and this point is
        // at 41, within the list's height of 49.
        return QPoint(10, form_.ListBox1->visualItemRect(form_.ListBox1->item(2)).bottom() + 3);
    }
    void doubleClick(QPoint place) { QTest::mouseDClick(form_.ListBox1->viewport(), Qt::LeftButton, {}, place); }
    void click(QPoint place) { QTest::mouseClick(form_.ListBox1->viewport(), Qt::LeftButton, {}, place); }
    void scrollToEnd() { form_.Memo1->verticalScrollBar()->setValue(form_.Memo1->verticalScrollBar()->maximum()); }

    // Must stay before form_, which takes its address as owner and has to be destroyed first.
    ui::testing::StandInMainWindow main_;
    TForm4 form_{&main_};
};

TEST_F(HelpWindowTest, LaysOutTheTopicListAndTheReadOnlyMemo)
{
    EXPECT_EQ(form_.windowTitle(), "Справка");
    EXPECT_EQ(form_.client()->size(), QSize(361, 299));
    EXPECT_TRUE((form_.windowFlags() & Qt::Tool) == Qt::Tool);

    EXPECT_EQ(form_.ListBox1->geometry(), QRect(8, 8, 345, 49));
    // item() returns null past the end, so the checks below can't run with fewer rows.
    ASSERT_EQ(form_.ListBox1->count(), 3);
    EXPECT_EQ(form_.ListBox1->item(0)->text(), "Описание программы");
    EXPECT_EQ(form_.ListBox1->item(1)->text(), "Шифровка/расшифровка");
    EXPECT_EQ(form_.ListBox1->item(2)->text(), "Работа с таблицами");
    for (int row = 0; row < 3; ++row) {
        const QRect item = form_.ListBox1->visualItemRect(form_.ListBox1->item(row));
        EXPECT_EQ(item.height(), 13) << row;
        // Every topic is visible without scrolling: three rows of 13 pixels need 39.
        EXPECT_TRUE(form_.ListBox1->viewport()->rect().contains(item)) << row;
    }
    EXPECT_EQ(form_.ListBox1->selectionMode(), QAbstractItemView::SingleSelection);
    // An index of -1 means that nothing is selected; the window opens with no topic chosen and an
    // empty memo.
    EXPECT_EQ(form_.ListBox1->itemIndex(), -1);

    EXPECT_EQ(form_.Memo1->geometry(), QRect(8, 64, 345, 225));
    EXPECT_TRUE(form_.Memo1->isReadOnly());
    EXPECT_EQ(form_.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form_.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(form_.Memo1->memoText(), "");

    EXPECT_EQ(QApplication::focusWidget(), form_.Memo1);
    // Tab must leave the memo for the list rather than be taken as input.
    QTest::keyClick(form_.Memo1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form_.ListBox1);
}

struct TopicCase {
    const char* name;
    int row;
    const Lines* lines;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TopicCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const TopicCase& c, std::ostream* os) { *os << c.name; }

class TopicTest : public HelpWindowTest, public ::testing::WithParamInterface<TopicCase> {};

TEST_P(TopicTest, DoubleClickWritesTheTopicOnceFromItsFirstLine)
{
    const Lines& expected = *GetParam().lines;
    // Another topic first, scrolled to its end, so that both the text and the
    // view have to change.
    doubleClick(itemCentre((GetParam().row + 1) % 3));
    scrollToEnd();

    // The second pass double-clicks the topic already shown, after the first has scrolled it to
    // the end. The text must be replaced, not added again, and the view must return to the top.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        doubleClick(itemCentre(GetParam().row));
        EXPECT_EQ(form_.ListBox1->itemIndex(), GetParam().row);

        // Starts as true so that the check below fails unless memoText clears it.
        bool lossy = true;
        const std::string memoText = form_.Memo1->memoText(&lossy);
        EXPECT_FALSE(lossy);
        // Each line was added by the memo rule, so the text ends with a break.
        EXPECT_TRUE(memoText.ends_with("\r\n"));

        const std::vector<std::string> actual = memoLines(*form_.Memo1);
        // Stops the test on a different count, since the loop indexes both lists by the size of
        // the expected one.
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // The size counts UTF-8 bytes and a Cyrillic letter takes two, so more than 40 bytes
            // is a little over 20 letters.
            if (expected[i]) EXPECT_EQ(actual[i], *expected[i]) << "line " << i + 1;
            else EXPECT_GT(actual[i].size(), 40u) << "line " << i + 1;
        }
        EXPECT_TRUE(firstLineInView(*form_.Memo1));
        scrollToEnd();
    }
}

// The last argument names each case by its name field, so those names must be unique and hold only
// characters allowed in a test name. The cases keep pointers to the tables, not copies.
INSTANTIATE_TEST_SUITE_P(Topics, TopicTest,
                         ::testing::Values(TopicCase{"Description", 0, &kTopic0},
                                           TopicCase{"EncryptDecrypt", 1, &kTopic1},
                                           TopicCase{"Tables", 2, &kTopic2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpWindowTest, LongTopicsNeedTheScrollBar)
{
    // Otherwise "first line in view" would prove nothing.
    for (int row : {0, 2}) {
        doubleClick(itemCentre(row));
        EXPECT_GT(form_.Memo1->verticalScrollBar()->maximum(), 0) << row;
    }
}

TEST_F(HelpWindowTest, DoubleClickWithNothingSelectedChangesNothing)
{
    // The focus frame on the first item is no selection.
    QTest::keyClick(form_.Memo1, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form_.ListBox1);
    // The first row has the focus but isn't selected, and a double click below the items must not
    // take it as the choice.
    doubleClick(emptyPlace());
    EXPECT_EQ(form_.ListBox1->itemIndex(), -1);
    EXPECT_EQ(form_.Memo1->memoText(), "");

    doubleClick(itemCentre(2));
    scrollToEnd();
    const int scrolled = form_.Memo1->verticalScrollBar()->value();
    const std::string shown = form_.Memo1->memoText();
    form_.ListBox1->clearSelection();
    // Calls the handler directly, with a topic on show and the selection cleared, so the list's
    // own mouse handling plays no part. The view was left at the end, so rewriting even the same
    // text from the top would show in the scroll position.
    form_.ListBox1DblClick();
    EXPECT_EQ(form_.Memo1->memoText(), shown);
    EXPECT_EQ(form_.Memo1->verticalScrollBar()->value(), scrolled);
}

TEST_F(HelpWindowTest, SelectingByClickOrArrowsLeavesTheMemoAndEnterShowsTheTopic)
{
    // Enter with nothing selected, as at start, shows nothing.
    QTest::keyClick(form_.ListBox1, Qt::Key_Return);
    EXPECT_EQ(form_.Memo1->memoText(), "");

    // A single click and the arrow keys only move the selection; the memo must still be empty
    // after all three steps.
    click(itemCentre(1));
    EXPECT_EQ(form_.ListBox1->itemIndex(), 1);
    QTest::keyClick(form_.ListBox1, Qt::Key_Down);
    EXPECT_EQ(form_.ListBox1->itemIndex(), 2);
    QTest::keyClick(form_.ListBox1, Qt::Key_Up);
    EXPECT_EQ(form_.ListBox1->itemIndex(), 1);
    EXPECT_EQ(form_.Memo1->memoText(), "");

    QTest::keyClick(form_.ListBox1, Qt::Key_Return);
    const std::string topic1 = form_.Memo1->memoText();
    // memoText gives Windows-1251 bytes, so the expected beginning is converted to match.
    EXPECT_TRUE(topic1.starts_with(text::utf8ToCp1251("Текст для шифровки/расшифровки")));
    EXPECT_EQ(form_.Memo1->verticalScrollBar()->value(), 0);
    QTest::keyClick(form_.ListBox1, Qt::Key_Down);
    // Down has moved from row 1 to row 2, so the keypad's Enter must bring up the third topic.
    QTest::keyClick(form_.ListBox1, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(form_.Memo1->memoText().starts_with(text::utf8ToCp1251("Для работы программы")));
}

TEST_F(HelpWindowTest, TheShownTopicCannotBeEditedButCanBeCopied)
{
    doubleClick(itemCentre(1));
    const std::string shown = form_.Memo1->memoText();
    form_.Memo1->setFocus();
    // Typing, deleting and breaking a line are tried separately, as each is a different kind of
    // edit.
    QTest::keyClicks(form_.Memo1, "abc");
    QTest::keyClick(form_.Memo1, Qt::Key_Backspace);
    QTest::keyClick(form_.Memo1, Qt::Key_Return);
    EXPECT_EQ(form_.Memo1->memoText(), shown);

    form_.Memo1->selectAll();
    form_.Memo1->copy();
    // The clipboard holds Unicode text, so no conversion from Windows-1251 is needed here.
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Текст для шифровки/расшифровки"));
}

TEST_F(HelpWindowTest, HidingKeepsTheTopicTheSelectionAndTheView)
{
    doubleClick(itemCentre(2));
    const std::string shown = form_.Memo1->memoText();
    // Closing only hides the form; it is a member of the fixture and lives on, so its widgets
    // should keep their state until it is shown again.
    form_.close();
    ASSERT_FALSE(form_.isVisible());
    form_.showAndActivate();
    EXPECT_EQ(form_.Memo1->memoText(), shown);
    EXPECT_EQ(form_.ListBox1->itemIndex(), 2);
    EXPECT_TRUE(firstLineInView(*form_.Memo1));
}

}  // namespace
