/*
 * Converts between a table file's lines, the editor's field texts and the table to be written.
 * Loading fills a LoadedTable from callbacks, one for each line; saving trims the fields, composes
 * the table and records the first failed check instead of throwing. editorTableOf chains the two,
 * and generatedFields makes fields that saveEditorFields takes just like typed ones.
 */
#include "table_tools/editor_table.h"

#include "cipher/cipher_table.h"
#include "platform/text/strings.h"
#include "table_tools/table_drawing.h"

namespace tables {

EditorFields LoadedTable::fields() const
{
    return {characters.value_or(""), sets, numbers.value_or(""), packingSymbols.value_or("")};
}

LoadedTable loadEditorTable(const text::LineList& lines)
{
    LoadedTable loaded;
    try {
        cipher::TakeTableLines(
            lines,
            [&](const std::string& line) {
                std::string characters = RemoveSpaces(line);
                // takeSets erases the runs it finds, so the text is moved into place only
                // afterwards. The spaces go first, as one inside a run would hide the set.
                loaded.sets = takeSets(characters);
                loaded.characters = std::move(characters);
            },
            [&](const std::string& line) { loaded.packingSymbols = line; },
            [&](const std::string& line) { loaded.numbers = line; });
    } catch (const text::Error& error) {
        // Whatever the callbacks stored before the error is kept.
        loaded.shortFile = error;
    }
    return loaded;
}

SavedTable saveEditorFields(const EditorFields& fields)
{
    SavedTable saved;
    saved.trimmed = {std::string(text::trim(fields.characters)), fields.sets,
                     std::string(text::trim(fields.numbers)), std::string(text::trim(fields.packingSymbols))};
    saved.table = composeTable(saved.trimmed.sets, saved.trimmed.characters, saved.trimmed.numbers,
                               saved.trimmed.packingSymbols);
    saved.refusal = checkTable(saved.table);
    return saved;
}

SavedTable editorTableOf(const text::LineList& lines)
{
    const LoadedTable loaded = loadEditorTable(lines);
    if (loaded.shortFile) throw *loaded.shortFile;
    return saveEditorFields(loaded.fields());
}

EditorFields generatedFields(SetChoice sets, std::string_view memoText, text::RandomSource& random)
{
    DrawnTable drawn = drawTableFor(sets, memoText, random);
    return {std::string(memoText), sets, std::move(drawn.numbersLine), std::move(drawn.packingLetters)};
}

std::string tableFile(const ComposedTable& table)
{
    return cipher::CipherTableFile(table.characters, table.numbersLine, table.packingSymbols);
}

}  // namespace tables
