// The editor's loading and saving and the generated table, on file lines
// and field texts written out byte for byte.

#include "table_tools/editor_table.h"
#include "table_tools/table_drawing.h"
#include "cipher/testing/table_files.h"
#include "platform/text/testing/seeded_random.h"
#include "table_tools/testing/written_sets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;
using tables_test::kDigits;
using tables_test::kEnglish;
using tables_test::kRefusalBoxes;
using tables_test::kRussian;

using test_support::kSymbols;
using test_support::tableFile;

text::LineList linesOf(std::string_view fileText) { return text::LineList::fromFileText(fileText); }

TEST(LoadEditorTable, TakesTheSetsOutOfTheCharactersWithoutSpacesAndKeepsTheOtherLines)
{
    // Russian letters with spaces among them, then the digits; the English
    // run is broken, so it stays as typed.
    const std::string characters = "a b" + kRussian.substr(0, 10) + " " + kRussian.substr(10) + kDigits;
    const tables::LoadedTable loaded =
        tables::loadEditorTable(linesOf(characters + "\r\n\r\n 1`2 `\r\n\r\n" + kSymbols + " \r\n"));
    EXPECT_FALSE(loaded.shortFile);
    EXPECT_EQ(loaded.characters, "ab");
    EXPECT_FALSE(loaded.sets.english);
    EXPECT_TRUE(loaded.sets.russian);
    EXPECT_TRUE(loaded.sets.digits);
    EXPECT_EQ(loaded.numbers, " 1`2 `");
    EXPECT_EQ(loaded.packingSymbols, kSymbols + " ");
}

// The editor reads line 1, then line 5, then line 3: a short file gives the
// lines before its first missing one, and the error it ends with.
TEST(LoadEditorTable, AShortFileGivesTheLinesBeforeItsFirstMissingOne)
{
    const struct {
        std::string file;
        bool characters;
        const char* error;
    } cases[] = {
        {"", false, "List index out of bounds (0)"},
        {"ab\r\n", true, "List index out of bounds (4)"},
        {"ab\r\n\r\n1`2`\r\n\r\n", true, "List index out of bounds (4)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.file));
        const tables::LoadedTable loaded = tables::loadEditorTable(linesOf(c.file));
        ASSERT_TRUE(loaded.shortFile);
        EXPECT_STREQ(loaded.shortFile->what(), c.error);
        EXPECT_EQ(loaded.characters.has_value(), c.characters);
        EXPECT_FALSE(loaded.packingSymbols);
        EXPECT_FALSE(loaded.numbers);
        EXPECT_THROW(tables::editorTableOf(linesOf(c.file)), text::Error);
    }
}

TEST(SaveEditorFields, TrimsEachFieldComposesTheTableAndWritesItsFile)
{
    const tables::SavedTable saved = tables::saveEditorFields(
        {" x\r\ny \r\n", {.english = true}, "\t1`", kSymbols + "\r\n"});
    EXPECT_EQ(saved.trimmed.characters, "x\r\ny");
    EXPECT_EQ(saved.trimmed.numbers, "1`");
    EXPECT_EQ(saved.trimmed.packingSymbols, kSymbols);
    EXPECT_EQ(saved.table.characters, kEnglish + "xy");
    // 50 characters, one number: the count check refuses it.
    ASSERT_TRUE(saved.refusal);
    EXPECT_EQ(saved.refusal->caption, kRefusalBoxes[2].first);
    EXPECT_EQ(saved.refusal->text, kRefusalBoxes[2].second);
    EXPECT_EQ(saved.refusal->icon, cipher::Icon::Error);

    const tables::SavedTable good = tables::editorTableOf(linesOf(tableFile("ab", "7`3`")));
    EXPECT_FALSE(good.refusal);
    EXPECT_EQ(tables::tableFile(good.table), tableFile("ab", "7`3`"));
}

TEST(GeneratedFields, HoldTheMemoTextAndATableTheEditorsSaveWrites)
{
    test_support::SeededRandom random(26);
    const tables::EditorFields fields = tables::generatedFields({.digits = true}, " ab\r\n", random);
    EXPECT_EQ(fields.characters, " ab\r\n");
    EXPECT_TRUE(fields.sets.digits);
    test_support::SeededRandom again(26);
    const tables::DrawnTable drawn = tables::drawTable(12, again);
    EXPECT_EQ(fields.packingSymbols, drawn.packingLetters);
    EXPECT_EQ(fields.numbers, drawn.numbersLine);

    const tables::SavedTable saved = tables::saveEditorFields(fields);
    EXPECT_FALSE(saved.refusal);
    EXPECT_EQ(saved.table.characters, kDigits + "ab");
}

}  // namespace
