/*
 * Drives the table editor's window through its controls and checks what it shows, which boxes it
 * opens and which bytes end up in the table file. A typical test puts a table in place, has the
 * editor read it, fills the memos and clicks Button1, which saves. Loading, saving, characters
 * outside the code page and changes made by another program run from arrays of cases, each row a
 * test with its own name. The last test sets up its own windows, to try a shipped table together
 * with the user's own copy.
 */
#include "tables_fixture.h"

#include "cipher/cipher_table.h"
#include "table_tools/table_checks.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QTest>

#include "platform/text/testing/file_size_limit.h"

#include <array>
#include <optional>

namespace tables_test {
namespace {

// Gives the plain tests the suite name that the parameterized suites below carry as their prefix,
// so that the filter TableEditor* runs them together.
class TableEditor : public TablesTest {};

// A group box keeps its caption as a title, while push buttons and check boxes share
// QAbstractButton's text. Other widgets, such as the memos, give an empty string, which matches
// their empty captions in the layout table.
QString captionOf(QWidget* widget)
{
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    return {};
}

// "0`1`...": count distinct numbers, each followed by a backquote.
std::string numbersLine(int count)
{
    // numbersLine(3) gives "0`1`2`". The counts used here stay far below 9999, so the result fails
    // neither the repeat check nor the break number check.
    std::string line;
    for (int n = 0; n < count; ++n) line += std::to_string(n) + "`";
    return line;
}

// The table on disk before a Save. It differs from what the tests save, so comparing bytes tells
// an untouched file from a replaced one.
const std::string kOldTable = tableFile("old", "1`2`3`");

// Two characters, two numbers and the packing symbols pass the checks as long as no set is ticked.
// The blanks around "ab" let a caller see that the Save got as far as trimming, because the memo
// then shows "ab" alone.
void fillValidTable(TForm2& editor)
{
    editor.Memo1->setMemoText(" ab \r\n");
    editor.Memo2->setMemoText("1`2`");
    editor.Memo3->setMemoText(kSymbols);
}

TEST_F(TableEditor, WindowLayoutCaptionsAndHints)
{
    EXPECT_EQ(editor_.windowTitle(), "Редактор таблиц");
    EXPECT_EQ(editor_.client()->size(), QSize(549, 270));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(editor_.minimumSize(), editor_.maximumSize());
    // Qt::Tool is made of several bits, one of them shared with every top-level window, so the
    // masked flags are compared with the whole value. A mere test for non-zero would pass for an
    // ordinary window too.
    EXPECT_TRUE((editor_.windowFlags() & Qt::Tool) == Qt::Tool);

    // A geometry is relative to its parent, so the parent is checked as well: the same rectangle
    // in another group box would lie elsewhere in the window.
    struct Placed {
        QWidget* widget;
        QWidget* parent;
        QRect geometry;
        QString caption;
    };
    QWidget* window = editor_.client();
    const Placed placed[] = {
        {editor_.GroupBox2, window, {8, 8, 297, 121}, "Шифруемые символы"},
        {editor_.Memo1, editor_.GroupBox2, {8, 24, 145, 81}, ""},
        {editor_.GroupBox1, editor_.GroupBox2, {160, 16, 129, 89}, "Добавить"},
        {editor_.CheckBox1, editor_.GroupBox1, {8, 16, 113, 17}, "Английские буквы"},
        {editor_.CheckBox2, editor_.GroupBox1, {8, 40, 97, 17}, "Русские буквы"},
        {editor_.CheckBox3, editor_.GroupBox1, {8, 64, 57, 17}, "Цифры"},
        {editor_.GroupBox3, window, {312, 8, 225, 121}, "Символы для упаковки"},
        {editor_.Memo3, editor_.GroupBox3, {16, 24, 185, 81}, ""},
        {editor_.GroupBox4, window, {8, 144, 409, 113}, "Числа для шифровки"},
        {editor_.Memo2, editor_.GroupBox4, {16, 24, 377, 73}, ""},
        {editor_.Button1, window, {440, 160, 75, 25}, "Сохранить"},
        {editor_.Button2, window, {440, 216, 75, 25}, "Отменить"},
    };
    for (const Placed& p : placed) {
        SCOPED_TRACE(std::string(p.widget->metaObject()->className()) + " " + p.caption.toStdString());
        EXPECT_EQ(p.widget->parentWidget(), p.parent);
        EXPECT_EQ(p.widget->geometry(), p.geometry);
        EXPECT_EQ(captionOf(p.widget), p.caption);
    }
    for (ui::TMemo* memo : {editor_.Memo1, editor_.Memo2, editor_.Memo3}) {
        EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_EQ(memo->memoText(), "");
    }
    for (QCheckBox* box : {editor_.CheckBox1, editor_.CheckBox2, editor_.CheckBox3})
        EXPECT_FALSE(box->isChecked());

    editor_.showAndActivate();
    const QString groupHint = "Поставьте галочки там, какие символы нужно добавить в таблицу";
    EXPECT_EQ(hintOver(editor_.Memo1), "Сюда надо ввести дополнительные символы, вносимые в таблицу");
    EXPECT_EQ(hintOver(editor_.GroupBox1), groupHint);
    EXPECT_EQ(hintOver(editor_.CheckBox1), groupHint);
    EXPECT_EQ(hintOver(editor_.CheckBox2), groupHint);
    EXPECT_EQ(hintOver(editor_.CheckBox3), groupHint);
    EXPECT_EQ(hintOver(editor_.Memo3), "Сюда надо ввести символы, в которые будут упаковываться числа");
    EXPECT_EQ(hintOver(editor_.Memo2),
              "Сюда надо ввести числа, разделённые апострофом (`), в которые будут кодироваться символы");
}

TEST_F(TableEditor, OnlyTheNumberAndSymbolMemosTakeEnterAndTabFollowsTheOrder)
{
    editor_.showAndActivate();
    // QApplication::focusWidget gives a widget only while its window is active.
    QApplication::setActiveWindow(&editor_);
    EXPECT_EQ(QApplication::focusWidget(), editor_.Button1);

    // The keys go straight to each memo without moving the focus, so the walk with Tab below still
    // starts from Button1.
    QTest::keyClick(editor_.Memo1, Qt::Key_Return);
    QTest::keyClick(editor_.Memo2, Qt::Key_Return);
    QTest::keyClick(editor_.Memo3, Qt::Key_Return);
    EXPECT_EQ(editor_.Memo1->memoText(), "");
    EXPECT_EQ(editor_.Memo2->memoText(), "\r\n");
    EXPECT_EQ(editor_.Memo3->memoText(), "\r\n");

    std::vector<QWidget*> order;
    // Eight presses go once round the eight controls that take the focus, so the last one must
    // land on Button1, where the walk began.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(QApplication::focusWidget());
    }
    const std::vector<QWidget*> expected = {editor_.Button2,   editor_.Memo1,     editor_.CheckBox1,
                                            editor_.CheckBox2, editor_.CheckBox3, editor_.Memo3,
                                            editor_.Memo2,     editor_.Button1};
    EXPECT_EQ(order, expected);
}

TEST_F(TableEditor, TheSetsAreTheExactWindows1251Texts)
{
    EXPECT_EQ(tables::EnglishLetters, kEnglish);
    EXPECT_EQ(tables::RussianLetters, kRussian);
    EXPECT_EQ(tables::DecimalDigits, kDigits);
    // 48 is the 52 Latin letters less Q and X in both cases; 66 is the 33 Russian letters in both
    // cases.
    EXPECT_EQ(tables::EnglishLetters.size(), 48u);
    EXPECT_EQ(tables::RussianLetters.size(), 66u);
    EXPECT_EQ(tables::RemoveSpaces(" a\tb  c\r\n "), "a\tbc\r\n");
}

// --- Loading at start-up --------------------------------------------------

enum class Source { File, None, Folder };

struct LoadCase {
    const char* name;
    Source source;
    std::string file;
    // In the order of CheckBox1 to CheckBox3: English, Russian, digits. An empty {} expects none
    // of them ticked.
    std::array<bool, 3> ticked;
    // These follow the order in which the editor reads the lines, 1, 5 and 3, and not the memos'
    // numbers. A row with the last two swapped would still compile.
    std::string memo1, memo3, memo2;
    const char* report;  // the error report, if any
};

// GoogleTest finds this function through the type's namespace and prints the case by its name
// instead of dumping the bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadingTest : public TablesTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadingTest, FillsTheControlsFromTheFile)
{
    const LoadCase& c = GetParam();
    if (c.source == Source::File) writeBytes(table_, c.file);
    if (c.source == Source::Folder) std::filesystem::create_directory(table_);
    // The file or folder has to be there first, because this call is where the editor reads the
    // table.
    formCreate();

    if (c.report) {
        // An assertion that stops the test, since boxes()[0] below would read past the end of an
        // empty list.
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].kind, ShownBox::Kind::ErrorReport);
        EXPECT_EQ(boxes()[0].caption, "Тайновязь");
        EXPECT_EQ(boxes()[0].text, QString(c.report));
    } else {
        EXPECT_TRUE(boxes().empty());
    }
    // The controls are checked after an error report too: what was read before the error stays in
    // the editor.
    EXPECT_EQ(editor_.CheckBox1->isChecked(), c.ticked[0]);
    EXPECT_EQ(editor_.CheckBox2->isChecked(), c.ticked[1]);
    EXPECT_EQ(editor_.CheckBox3->isChecked(), c.ticked[2]);
    EXPECT_EQ(editor_.Memo1->memoText(), c.memo1);
    EXPECT_EQ(editor_.Memo3->memoText(), c.memo3);
    EXPECT_EQ(editor_.Memo2->memoText(), c.memo2);
}

// spacedOut("ab") gives "a b ", with a space after the last character as well.
std::string spacedOut(const std::string& s)
{
    std::string out;
    for (char c : s) out += std::string(1, c) + " ";
    return out;
}

// This constant and the next must stay above kLoadCases, which copies them while it is
// initialized. Objects of one file are initialized in the order of their definitions, so one moved
// below would not be constructed yet.
const std::string kReversedEnglish(kEnglish.rbegin(), kEnglish.rend());
const std::string kRussianWithoutYo = [] {
    std::string s = kRussian;
    // Only the capital Ё goes. One missing letter is enough to break the run, so the whole text
    // must stay in the memo.
    s.erase(s.find('\xA8'), 1);
    return s;
}();

// An empty memo text and "\r\n" differ here: a line that was read is shown with a line break after
// it, even if it is empty, while a line never reached leaves its memo blank. Cutting sets out
// joins what is around them, so "x", the digits, "y", the Russian and English letters and "z"
// leave "xyz". In the case with the zero byte the s suffix keeps that byte in the string; the
// content ends there after three lines, so the line with index 4 is missing.
const LoadCase kLoadCases[] = {
    {"NoFileGivesAnEmptyEditor", Source::None, "", {}, "\r\n", "\r\n", "\r\n", nullptr},
    {"AFolderInPlaceOfTheFileGivesAnEmptyEditor", Source::Folder, "", {}, "\r\n", "\r\n", "\r\n",
     nullptr},
    {"AllThreeSetsThenTwoMore", Source::File,
     kEnglish + kRussian + kDigits + "#\xB9\r\n\r\n1`2`\r\n\r\n" + kSymbols + "\r\n",
     {true, true, true}, "#\xB9\r\n", kSymbols + "\r\n", "1`2`\r\n", nullptr},
    {"SetsAreFoundAnywhereAndWhatIsAroundThemJoins", Source::File,
     "x" + kDigits + "y" + kRussian + kEnglish + "z\r\n\r\n\r\n\r\n\r\n", {true, true, true},
     "xyz\r\n", "\r\n", "\r\n", nullptr},
    {"EnglishInTheMiddle", Source::File, "12" + kEnglish + "34\r\n\r\n\r\n\r\n\r\n",
     {true, false, false}, "1234\r\n", "\r\n", "\r\n", nullptr},
    {"AnotherOrderIsNotFound", Source::File, kReversedEnglish + "\r\n\r\n\r\n\r\n\r\n", {},
     kReversedEnglish + "\r\n", "\r\n", "\r\n", nullptr},
    {"ARunBrokenByACharacterIsNotFound", Source::File,
     kEnglish.substr(0, 20) + "#" + kEnglish.substr(20) + "\r\n\r\n\r\n\r\n\r\n", {},
     kEnglish.substr(0, 20) + "#" + kEnglish.substr(20) + "\r\n", "\r\n", "\r\n", nullptr},
    // Taken first, the English letters leave the Russian ones whole.
    {"EnglishLettersAreTakenBeforeRussianOnes", Source::File,
     kRussian.substr(0, 33) + kEnglish + kRussian.substr(33) + "\r\n\r\n\r\n\r\n\r\n",
     {true, true, false}, "\r\n", "\r\n", "\r\n", nullptr},
    {"RussianWithoutYoIsNotTheSet", Source::File, kRussianWithoutYo + "\r\n\r\n\r\n\r\n\r\n", {},
     kRussianWithoutYo + "\r\n", "\r\n", "\r\n", nullptr},
    // Spaces go from line 1 before the sets are looked for; lines 3 and 5
    // are shown as they stand.
    {"SpacesLeaveLineOneButStayInLinesThreeAndFive", Source::File,
     spacedOut(kDigits) + " a b\r\n\r\n1 ` 2`\r\n\r\n" + spacedOut(kSymbols) + "\r\n",
     {false, false, true}, "ab\r\n", spacedOut(kSymbols) + "\r\n", "1 ` 2`\r\n", nullptr},
    {"OnlyTheFirstOccurrenceIsTaken", Source::File, kDigits + kDigits + "\r\n\r\n\r\n\r\n\r\n",
     {false, false, true}, kDigits + "\r\n", "\r\n", "\r\n", nullptr},
    {"LoneLfAndLoneCrEndLinesAndExtraLinesAreIgnored", Source::File,
     "ab\nline two\r1`\nline four\n" + kSymbols + "\rsixth\r\n", {}, "ab\r\n", kSymbols + "\r\n",
     "1`\r\n", nullptr},
    {"OneLineFillsOnlyTheFirstMemo", Source::File, "ab" + kEnglish, {true, false, false}, "ab\r\n",
     "", "", "List index out of bounds (4)"},
    {"FourLinesFillOnlyTheFirstMemo", Source::File, "ab\r\n\r\n1`\r\n\r\n", {}, "ab\r\n", "", "",
     "List index out of bounds (4)"},
    {"AZeroByteEndsTheContent", Source::File, "ab\r\n\r\n1`\0`\r\n\r\n"s + kSymbols + "\r\n", {},
     "ab\r\n", "", "", "List index out of bounds (4)"},
    {"AnEmptyFileFillsNothing", Source::File, "", {}, "", "", "", "List index out of bounds (0)"},
};

// The case names become parts of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(TableEditor, LoadingTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Save: the tests in their order, and the boxes ------------------------

struct SaveCase {
    const char* name;
    std::array<bool, 3> ticked;
    // The test puts blanks around these texts and expects them back without, so a text here must
    // not begin or end with a space, tab or line break.
    std::string memo1, memo2, memo3;  // as trimmed
    int box;                          // 1 to 7, or 0: saved
    // Not looked at when a box is expected, as the test returns before comparing it.
    std::string characters;           // of the saved table
};


void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SaveTest : public TablesTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveTest, TestsInOrderAndWritesOnlyAValidTable)
{
    const SaveCase& c = GetParam();
    // With a table already on disk, a refused Save can be told by the bytes that stay.
    load(kOldTable);
    editor_.CheckBox1->setChecked(c.ticked[0]);
    editor_.CheckBox2->setChecked(c.ticked[1]);
    editor_.CheckBox3->setChecked(c.ticked[2]);
    // Each memo gets another mix of spaces, tabs and line breaks, so the trimming has to take
    // every one of these kinds.
    editor_.Memo1->setMemoText(" \t\r\n" + c.memo1 + " \r\n");
    editor_.Memo2->setMemoText("\r\n " + c.memo2 + "\r\n\r\n");
    editor_.Memo3->setMemoText("  " + c.memo3 + "\t");
    editor_.Button1->click();

    // Trimmed and put back, whether the table passes or not.
    EXPECT_EQ(editor_.Memo1->memoText(), c.memo1);
    EXPECT_EQ(editor_.Memo2->memoText(), c.memo2);
    EXPECT_EQ(editor_.Memo3->memoText(), c.memo3);

    if (c.box) {
        // The boxes are numbered from 1, as 0 means saved, so box 3 is at index 2.
        expectEditorBox(boxes(), editor_, kRefusalBoxes[c.box - 1].first,
                        kRefusalBoxes[c.box - 1].second);
        EXPECT_EQ(readBytes(table_), kOldTable);
        return;
    }
    EXPECT_TRUE(boxes().empty());
    // Reading the file back with the program's own reader shows that what the Save accepts is also
    // a table the program can use.
    const auto read = cipher::ReadCipherTable(table_);
    ASSERT_TRUE(std::holds_alternative<cipher::CipherTable>(read));
    const auto& table = std::get<cipher::CipherTable>(read);
    EXPECT_EQ(table.Characters, c.characters);
    // Empty entries count as numbers: "1``2`" gives three for "abc".
    EXPECT_EQ(table.Numbers.size(), c.characters.size());
    EXPECT_EQ(table.PackingSymbols, kSymbols);
}

// Still 30 symbols, so the first check passes, but the closing B repeats one of the 29 before it.
const std::string kSymbolsRepeated = kSymbols.substr(0, 29) + "B";

// A row that breaks several rules expects the box of the earliest check: "aa" with "1`" and
// repeated symbols gets box 3 for the count. Spaces go before the checks, so "a a" repeats and "99
// 99" is the break number. "``" holds two equal empty entries and gets box 6, while the single one
// in "1``2`" passes. With a ticked set its characters need numbers too: the digits and a typed 5
// make 11, and the three sets with "#" make 48 + 66 + 10 + 1 = 125.
const SaveCase kSaveCases[] = {
    // Box 1 comes first, whatever else is wrong.
    {"TwentyNineSymbols", {}, "aa", "12", kSymbols.substr(0, 29), 1, ""},
    {"ThirtyOneSymbols", {}, "ab", "1`2`", kSymbols + "h", 1, ""},
    {"ThirtySymbolsWithSpacesBetween", {}, "ab", "1`2`", spacedOut(kSymbols.substr(0, 29)) + kSymbols.substr(29), 0,
     "ab"},
    {"NoBackquoteEvenWithNoCharacter", {}, "", "12", kSymbols, 2, ""},
    {"NoBackquoteBeforeTheCount", {}, "abc", "1", kSymbols, 2, ""},
    {"NoCharacterAtAllIsACountMismatch", {}, "", "`", kSymbols, 3, ""},
    {"CountMismatch", {}, "abc", "1`2`", kSymbols, 3, ""},
    {"CountBeforeRepeats", {}, "aa", "1`", kSymbolsRepeated, 3, ""},
    {"TextAfterTheLastBackquoteIsNotCountedNorTested", {}, "ab", "1`2`99 99", kSymbols, 0, "ab"},
    {"CharacterAlsoInATickedSet", {false, false, true}, "5", numbersLine(11), kSymbols, 4, ""},
    {"RepeatedCharacterBeforeRepeatedSymbol", {}, "a a", "1`2`", kSymbolsRepeated, 4, ""},
    {"RepeatedSymbolBeforeRepeatedNumber", {}, "ab", "1`1`", kSymbolsRepeated, 5, ""},
    {"RepeatedNumber", {}, "abc", "1`2`1`", kSymbols, 6, ""},
    {"SevenAndZeroSevenDiffer", {}, "ab", "7`07`", kSymbols, 0, "ab"},
    {"OneEmptyEntryPasses", {}, "abc", "1``2`", kSymbols, 0, "abc"},
    {"TwoEmptyEntriesRepeat", {}, "ab", "``", kSymbols, 6, ""},
    {"BreakNumberFirst", {}, "ab", "9999`1`", kSymbols, 7, ""},
    {"BreakNumberLast", {}, "ab", "1`9999`", kSymbols, 7, ""},
    {"BreakNumberWithSpacesInside", {}, "ab", "99 99`1`", kSymbols, 7, ""},
    {"BreakNumberWithALeadingZeroPasses", {}, "ab", "09999`1`", kSymbols, 0, "ab"},
    {"EachEntryIsTestedForRepeatsBeforeBreakNumber", {}, "abc", "5`5`9999`", kSymbols, 6, ""},
    {"AnEarlierBreakNumberComesFirst", {}, "abc", "9999`5`5`", kSymbols, 7, ""},
    {"AllThreeSetsAndMore", {true, true, true}, "#", numbersLine(125), kSymbols, 0,
     kEnglish + kRussian + kDigits + "#"},
};

INSTANTIATE_TEST_SUITE_P(TableEditor, SaveTest, ::testing::ValuesIn(kSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The written file ----------------------------------------------------

TEST_F(TableEditor, SavedFileHoldsFiveLinesEachEndingWithCrLfAndLoadsBack)
{
    editor_.CheckBox3->setChecked(true);
    editor_.Memo1->setMemoText(" \xC0 \xA8\xFF \r\n"s);  // А Ё я
    // Ten digits and three typed letters need thirteen numbers, 0 to 12. The text after the last
    // backquote is written to the file without its space, but it is not counted as a number.
    editor_.Memo2->setMemoText("0` 1`2`3`4`5`6`7`8`9`10`11`12` tail");
    editor_.Memo3->setMemoText(spacedOut(kSymbols));
    editor_.Button1->click();
    ASSERT_TRUE(boxes().empty());

    // The ticked set stands before the typed letters, whose spaces are gone.
    const std::string line1 = "0123456789\xC0\xA8\xFF";
    const std::string line3 = "0`1`2`3`4`5`6`7`8`9`10`11`12`tail";
    // Byte for byte: these five lines, each ended by CR LF, and nothing else.
    const std::string written = readBytes(table_);
    EXPECT_EQ(test_support::crLfLines(written), (std::vector<std::string>{line1, "", line3, "", kSymbols}))
        << testing::PrintToString(written);

    const auto read = cipher::ReadCipherTable(table_);
    ASSERT_TRUE(std::holds_alternative<cipher::CipherTable>(read));
    const auto& table = std::get<cipher::CipherTable>(read);
    EXPECT_EQ(table.Characters, line1);
    EXPECT_EQ(table.Numbers, std::vector<std::string>({"0", "1", "2", "3", "4", "5", "6", "7", "8",
                                                       "9", "10", "11", "12"}));
    EXPECT_EQ(table.PackingSymbols, kSymbols);

    // The next start shows the same table.
    TForm2 next(&main_, cipher::TableLocation(table_));
    ui::runCommand([&] { next.FormCreate(); });
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(next.CheckBox1->isChecked());
    EXPECT_FALSE(next.CheckBox2->isChecked());
    EXPECT_TRUE(next.CheckBox3->isChecked());
    EXPECT_EQ(next.Memo1->memoText(), "\xC0\xA8\xFF\r\n");
    // The spaces removed by the Save do not come back, but the text after the last backquote does.
    EXPECT_EQ(next.Memo2->memoText(), line3 + "\r\n");
    EXPECT_EQ(next.Memo3->memoText(), kSymbols + "\r\n");
}

TEST_F(TableEditor, LineBreaksInsideTheMemosNeverReachTheFile)
{
    // The texts mix CR LF, a lone LF and a lone CR. The memos turn each into CR LF, while the file
    // gets the pieces joined, here "abc".
    editor_.Memo1->setMemoText("a\r\nb\nc");
    editor_.Memo2->setMemoText("1`\n2`\r3`");
    editor_.Memo3->setMemoText(kSymbols.substr(0, 15) + "\r\n" + kSymbols.substr(15));
    editor_.Button1->click();
    ASSERT_TRUE(boxes().empty());

    EXPECT_EQ(readBytes(table_), tableFile("abc", "1`2`3`"));
    // The memos keep their lines.
    EXPECT_EQ(editor_.Memo1->memoText(), "a\r\nb\r\nc");
    EXPECT_EQ(editor_.Memo2->memoText(), "1`\r\n2`\r\n3`");
    EXPECT_EQ(editor_.Memo3->memoText(), kSymbols.substr(0, 15) + "\r\n" + kSymbols.substr(15));
}

struct OutsideCase {
    const char* name;
    const char* memo1;  // UTF-8, as typed
    const char* memo2;
    const char* memo3;
    const char* note;   // the sentence that names the character
};

class TableEditorOutside : public TablesTest, public ::testing::WithParamInterface<OutsideCase> {};

TEST_P(TableEditorOutside, ACharacterOutsideTheCodePageIsNamedAndRefusedBeforeAnythingChanges)
{
    // Written without being loaded into the editor; it serves to show that the refused Save leaves
    // the file alone.
    writeBytes(table_, kOldTable);
    const OutsideCase& c = GetParam();
    // setPlainText takes Unicode. The other tests' setMemoText is given Windows-1251 bytes, which
    // cannot express these characters.
    editor_.Memo1->setPlainText(QString::fromUtf8(c.memo1));
    editor_.Memo2->setPlainText(QString::fromUtf8(c.memo2));
    editor_.Memo3->setPlainText(QString::fromUtf8(c.memo3));
    editor_.Button1->click();

    // The opening sentence is the same in each case; the note depends on the character, its memo
    // and its place there.
    const std::string text =
        std::string("Символы, которых нет в кодировке Windows-1251, в таблице недопустимы! ") + c.note;
    expectEditorBox(boxes(), editor_, "Недопустимый символ", text.c_str());
    // Nothing was trimmed or written.
    EXPECT_EQ(editor_.Memo1->toPlainText(), QString::fromUtf8(c.memo1));
    EXPECT_EQ(editor_.Memo2->toPlainText(), QString::fromUtf8(c.memo2));
    EXPECT_EQ(editor_.Memo3->toPlainText(), QString::fromUtf8(c.memo3));
    EXPECT_EQ(readBytes(table_), kOldTable);
}

// Positions count from 1 and include leading blanks: in " é " the letter is at 2, so the check
// must look at the text before it is trimmed. The emoji has one code point in the message,
// although Qt stores it as two UTF-16 units, and its position counts within its own line. U+200B
// is invisible, so it is named by its code alone. In the last case each of the three memos holds
// such a character, and the one in Memo1 is named.
INSTANTIATE_TEST_SUITE_P(
    TableEditor, TableEditorOutside,
    ::testing::Values(
        OutsideCase{"Characters", " \xC3\xA9 ", " 1` ", "BCDEFGHIJKLMNOPQRSTUVWYZbcdefg",
                    "Первый из них — «é» (U+00E9) в поле «Шифруемые символы», позиция 2."},
        OutsideCase{"NumbersSecondLine", "ab", "1`\n2`\xF0\x9F\x98\x80", "BCDEFGHIJKLMNOPQRSTUVWYZbcdefg",
                    "Первый из них — «😀» (U+1F600) в поле «Числа для шифровки», строка 2, позиция 3."},
        OutsideCase{"PackingSymbols", "ab", "1`2`", "BCDE\xE2\x80\x8B",
                    "Первый из них — U+200B в поле «Символы для упаковки», позиция 5."},
        // The memos are looked at in the order of the Save's trimming.
        OutsideCase{"FirstMemoFirst", "a\xE2\x98\x83", "1`\xC3\xA9", "\xC3\xA8",
                    "Первый из них — «☃» (U+2603) в поле «Шифруемые символы», позиция 2."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableEditor, AWriteThatCannotCreateTheFileIsReportedAndLeavesWhatWasThere)
{
    // The table's name is taken by a folder.
    std::filesystem::create_directory(table_);
    // The file inside must outlast the failed Save, which shows that the folder was neither
    // replaced nor emptied.
    writeBytes(table_ / "inside", "kept\r\n");
    fillValidTable(editor_);
    editor_.Button1->click();

    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].kind, ShownBox::Kind::ErrorReport);
    EXPECT_EQ(boxes()[0].caption, "Тайновязь");
    // Only the opening of the message is compared; what follows the file name is left open.
    EXPECT_TRUE(boxes()[0].text.startsWith(
        QString::fromStdString("Cannot create file \"" + table_.string() + "\". ")))
        << boxes()[0].text.toStdString();
    // Nothing else may remain beside the folder, such as a file written on the way to the table.
    EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{"LORVE.dat"});
    EXPECT_EQ(namesIn(table_), std::vector<std::string>{"inside"});
    EXPECT_EQ(readBytes(table_ / "inside"), "kept\r\n");
    // The trimmed text was put back although the write failed.
    EXPECT_EQ(editor_.Memo1->memoText(), "ab");

    // The folder of the table is missing.
    const auto missing = folder_.path() / "missing" / "LORVE.dat";
    TForm2 elsewhere(&main_, cipher::TableLocation(missing));
    fillValidTable(elsewhere);
    elsewhere.Button1->click();
    // The first window's report is still in the list, so the second window's is at index 1.
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].kind, ShownBox::Kind::ErrorReport);
    EXPECT_TRUE(boxes()[1].text.startsWith(
        QString::fromStdString("Cannot create file \"" + missing.string() + "\". ")))
        << boxes()[1].text.toStdString();
    // A location with a single path does not get its folder made, unlike the user's own copy in
    // the last test.
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
}

TEST_F(TableEditor, AWriteThatFailsHalfwayLeavesTheOldFileByteForByte)
{
    load(kOldTable);
    fillValidTable(editor_);
    // The Russian set adds 66 characters to "ab", which makes 68, so 68 numbers are needed to get
    // past the checks. The table is then longer than the old one and runs into the limit.
    editor_.CheckBox2->setChecked(true);
    editor_.Memo2->setMemoText(numbersLine(68));

    {
        // Files may grow to the old table's size only while the table is
        // written: its copy is made whole, the new table is cut short.
        const auto limit = test_support::FileSizeLimit::of(kOldTable.size());
        // GTEST_SKIP returns from the test, so nothing is asserted where no limit can be set. The
        // limit object goes at the end of the block, before the results are looked at.
        if (!limit) GTEST_SKIP() << "this system cannot limit the size of a file";
        editor_.Button1->click();
    }

    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].kind, ShownBox::Kind::ErrorReport);
    // Not the "Cannot create file" report of the test above: here the writing began and then
    // failed.
    EXPECT_EQ(boxes()[0].text, "Stream write error.");
    EXPECT_EQ(readBytes(table_), kOldTable);
    // The copy of the old table must be gone as well.
    EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{"LORVE.dat"});
}

// --- Save over a table that changed since the editor read it -------------

// What another program did to the table file after the editor read it.
enum class Outside { Nothing, Replaced, Removed, CreatedWhereNoneWas };

struct ChangedCase {
    const char* name;
    Outside outside;
    std::optional<bool> answer;  // nothing: no question
    // If false, the file must hold the other program's table, so false suits only the cases in
    // which that program left one.
    bool written;
};

void PrintTo(const ChangedCase& c, std::ostream* os) { *os << c.name; }

class ChangedTest : public TablesTest, public ::testing::WithParamInterface<ChangedCase> {};

// This table, the editor's and the old one all differ, so the bytes at the end tell who wrote
// last.
const std::string kOthersTable = tableFile("theirs", "1`2`3`4`5`6`");
// What the texts of fillValidTable become once they are trimmed and saved.
const std::string kEditorsTable = tableFile("ab", "1`2`");

TEST_P(ChangedTest, SaveAsksBeforeReplacingWhatAnotherProgramWrote)
{
    const ChangedCase& c = GetParam();
    // Here the editor has to look while there is no file, so that the one created afterwards
    // counts as a change.
    if (c.outside == Outside::CreatedWhereNoneWas) formCreate();
    else load(kOldTable);
    switch (c.outside) {
    case Outside::Nothing: break;
    case Outside::Replaced:
    case Outside::CreatedWhereNoneWas: writeBytes(table_, kOthersTable); break;
    case Outside::Removed: std::filesystem::remove(table_); break;
    }
    // The answer must be ready before the click, because the question is asked and answered within
    // it.
    if (c.answer) script_.boxes.answers = {*c.answer};
    fillValidTable(editor_);
    editor_.Button1->click();

    if (c.answer) {
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].kind, ShownBox::Kind::Question);
        EXPECT_EQ(boxes()[0].owner, &editor_);
        EXPECT_EQ(boxes()[0].caption, "Таблица изменилась");
        EXPECT_EQ(boxes()[0].text, "Файл таблицы изменён другой программой после того, как "
                                   "редактор его прочитал. Заменить его таблицей из редактора?");
    } else {
        EXPECT_TRUE(boxes().empty());
    }
    EXPECT_EQ(readBytes(table_), c.written ? kEditorsTable : kOthersTable);
    // The Save trims the memos even if the user then answers no.
    EXPECT_EQ(editor_.Memo1->memoText(), "ab");

    // What the editor wrote is what it knows: the next Save asks nothing.
    if (c.written) {
        editor_.Button1->click();
        // The list of boxes is not cleared, so the count stays at what the first Save left. If the
        // editor still compared with the table it first read, it would ask again here and the
        // count would grow.
        EXPECT_EQ(boxes().size(), c.answer ? 1u : 0u);
    }
}

const ChangedCase kChangedCases[] = {
    {"NothingChanged", Outside::Nothing, std::nullopt, true},
    {"ReplacedAndNo", Outside::Replaced, false, false},
    {"ReplacedAndYes", Outside::Replaced, true, true},
    // Writing where the file went loses nothing.
    {"Removed", Outside::Removed, std::nullopt, true},
    {"CreatedWhereNoneWasAndNo", Outside::CreatedWhereNoneWas, false, false},
};

INSTANTIATE_TEST_SUITE_P(TableEditor, ChangedTest, ::testing::ValuesIn(kChangedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableEditor, CancelAndTheCloseButtonOnlyHideTheWindowWithItsEdits)
{
    load(tableFile("ab", "1`2`"));
    editor_.showAndActivate();
    QApplication::setActiveWindow(&editor_);
    editor_.Memo2->setFocus();
    QTest::keyClicks(editor_.Memo2, "7`");
    editor_.CheckBox2->click();
    // Taken from the memo and not written out, as the place of the typed text depends on where the
    // cursor stood.
    const std::string edited = editor_.Memo2->memoText();
    // Makes sure that the keys arrived; otherwise the comparisons below would pass with nothing
    // edited.
    EXPECT_NE(edited, "1`2`\r\n");

    // Both passes use the same window without loading again, so the second also shows that the
    // edits outlast being hidden twice.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "Cancel" : "close button");
        if (pass == 0) editor_.Button2->click();
        else editor_.close();
        EXPECT_FALSE(editor_.isVisible());
        editor_.showAndActivate();
        EXPECT_TRUE(editor_.isVisible());
        EXPECT_EQ(editor_.Memo1->memoText(), "ab\r\n");
        EXPECT_EQ(editor_.Memo2->memoText(), edited);
        EXPECT_EQ(editor_.Memo3->memoText(), kSymbols + "\r\n");
        EXPECT_TRUE(editor_.CheckBox2->isChecked());
    }
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(readBytes(table_), tableFile("ab", "1`2`"));
}

// Installed for all users: the editor starts from the table shipped beside the
// program; its Save, and so the generator, write the user's own copy, making
// its folders, and the shipped table is never touched.
TEST(PerUserTable, EditorStartsFromTheShippedTableAndSavesTheUsersOwn)
{
    // Declared first, so it is in place before the windows exist and, as locals go in reverse
    // order, is destroyed after them.
    ui::testing::ScriptedInteraction script;
    test_support::TempFolder folder;
    const auto shipped = folder / "program" / "LORVE.dat";
    const auto own = folder / "home" / ".local/share/taynovyaz/LORVE.dat";
    // Only the program's folder is made. The home folder has to be missing, so that its creation
    // can be laid to the Save.
    std::filesystem::create_directory(folder / "program");
    writeBytes(shipped, kOldTable);
    ui::testing::StandInMainWindow main;
    // With two paths the editor starts from the first, as the second does not exist yet, and saves
    // to the second.
    TForm2 editor{&main, cipher::TableLocation(shipped, own)};
    TForm5 generator{&main, &editor};

    ui::runCommand([&] { editor.FormCreate(); });
    EXPECT_EQ(editor.Memo1->memoText(), "old\r\n");
    // Loading alone must not make the user's copy or its folders.
    EXPECT_FALSE(std::filesystem::exists(folder / "home"));

    fillValidTable(editor);
    editor.Button1->click();
    EXPECT_EQ(readBytes(own), tableFile("ab", "1`2`"));

    // With this box alone ticked and nothing typed in the generator, the new table's characters
    // are just the ten digits, and nothing of "ab" is left.
    generator.CheckBox3->setChecked(true);
    generator.Button1->click();
    const auto generated = cipher::ReadCipherTable(own);
    ASSERT_TRUE(std::holds_alternative<cipher::CipherTable>(generated));
    EXPECT_EQ(std::get<cipher::CipherTable>(generated).Characters, kDigits);

    // This also covers the generator's Save: the editor itself wrote the file last, so no question
    // about a changed table may come up.
    EXPECT_TRUE(script.boxes.shown.empty());
    EXPECT_EQ(readBytes(shipped), kOldTable);
    EXPECT_EQ(namesIn(folder / "program"), std::vector<std::string>{"LORVE.dat"});
}

}  // namespace
}  // namespace tables_test
