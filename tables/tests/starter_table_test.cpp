// The table that ships beside the program: the editor takes it as it is, and
// a Russian sentence encrypts with it to the cipher text written out below,
// which was worked out by hand from the table's three lines: each letter's
// number, its binary digits, one packing symbol for each run of equal digits.

#include "tables_fixture.h"

#include "cipher/commands.h"

#include <string>
#include <vector>

namespace tables_test {
namespace {

const std::filesystem::path kStarterTable = TAYNOVYAZ_STARTER_TABLE;

// "Съешь же ещё этих мягких французских булок, да выпей чаю!"
const std::string kSentence =
    "\xD1\xFA\xE5\xF8\xFC "
    "\xE6\xE5 "
    "\xE5\xF9\xB8 "
    "\xFD\xF2\xE8\xF5 "
    "\xEC\xFF\xE3\xEA\xE8\xF5 "
    "\xF4\xF0\xE0\xED\xF6\xF3\xE7\xF1\xEA\xE8\xF5 "
    "\xE1\xF3\xEB\xEE\xEA, "
    "\xE4\xE0 "
    "\xE2\xFB\xEF\xE5\xE9 "
    "\xF7\xE0\xFE!";

// One line per word of the sentence.
const std::string kSentenceCipher =
    "LOLmVO,LmFkFOF,FnFOLOL,LOiOLOi,LJikF;"
    "LmLm,FnFOLOL;"
    "FnFOLOL,rkr,FOLkVm;"
    "LkLOVOLO,LOFOVOF,LmFmFO,LmFmFOL;"
    "LOVkr,VJLkFO,LOVnL,FOLkLJL,LmFmFO,LmFmFOL;"
    "LOLOFOFJ,FkLmVOL,FJLkV,LmLkFOLO,imVOLO,XkFO,LOLmFOi,LOLOLOFOi,FOLkLJL,LmFmFO,LmFmFOL;"
    "VkFO,XkFO,LYLkLOF,VOikF,FOLkLJL,VOiOL;"
    "LOrOLOLO,FJLkV;"
    "FOFkLOLm,LniOV,FOLkLOFk,FnFOLOL,LmFmVO;"
    "VOLOLOFm,FJLkV,FOFOX,LkLmFOi";

class StarterTable : public TablesTest {};

TEST_F(StarterTable, TheEditorLoadsItAndSavesItUnchangedPassingEveryCheck)
{
    const std::string shipped = readBytes(kStarterTable);
    load(shipped);
    ASSERT_TRUE(boxes().empty());
    EXPECT_TRUE(editor_.CheckBox1->isChecked());
    EXPECT_TRUE(editor_.CheckBox2->isChecked());
    EXPECT_TRUE(editor_.CheckBox3->isChecked());
    EXPECT_EQ(editor_.Memo1->memoText(), ".,!?-:;()\"'\r\n");

    editor_.Button1->click();
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(readBytes(table_), shipped);
}

TEST(StarterTableCipher, ARussianSentenceEncryptsToItsKnownCipherTextAndBack)
{
    std::vector<std::string> shown;
    const cipher::MessageSink show = [&](const cipher::Message& m) { shown.push_back(m.text); };

    EXPECT_EQ(cipher::Encrypt(kSentence, kStarterTable, show), kSentenceCipher + "\r\n");
    EXPECT_EQ(cipher::Decrypt(kSentenceCipher, kStarterTable, show), kSentence + "\r\n");
    EXPECT_EQ(shown, std::vector<std::string>{});
}

}  // namespace
}  // namespace tables_test
