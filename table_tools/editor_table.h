#pragma once
// The table as the editor loads and saves it, and the generated table,
// without a window: the editor and the generator run these steps on their
// controls, and the command line on a file, so that both do the same.

#include "cipher/messages.h"
#include "platform/text/errors.h"
#include "platform/text/line_list.h"
#include "platform/text/random.h"
#include "table_tools/table_checks.h"

#include <optional>
#include <string>
#include <string_view>

namespace tables {

// The texts of the editor's controls (Windows-1251): Memo1's characters,
// the three check boxes' sets, Memo2's numbers, Memo3's packing symbols.
struct EditorFields {
    std::string characters;
    SetChoice sets;
    std::string numbers;
    std::string packingSymbols;
};

// What the editor shows of a table file's lines: the characters' line
// without its spaces and without the first run of each set, whose box is
// ticked, and the packing symbols' and the numbers' lines as they stand. A
// file too short for a table leaves out the lines from its first missing
// one on (as the editor reads them: characters, packing symbols, numbers)
// and gives the error that the reading of that line ends with.
struct LoadedTable {
    SetChoice sets;
    std::optional<std::string> characters;
    std::optional<std::string> packingSymbols;
    std::optional<std::string> numbers;
    std::optional<text::Error> shortFile;

    // The fields, a line left out as an empty text.
    EditorFields fields() const;
};
LoadedTable loadEditorTable(const text::LineList& lines);

// What the editor's Save makes of its fields: each text trimmed (as its memo
// shows it afterwards), the table composed from them, and the box that
// refuses it, if a check fails.
struct SavedTable {
    EditorFields trimmed;
    ComposedTable table;
    std::optional<cipher::Message> refusal;
};
SavedTable saveEditorFields(const EditorFields& fields);

// A table file as the editor loads it and then saves it unchanged; throws
// the error of a file too short for a table.
SavedTable editorTableOf(const text::LineList& lines);

// The fields the generator hands the editor for its memo's text and its
// boxes: the text, the sets, and numbers and packing letters drawn for as
// many characters as the editor's Save will count.
EditorFields generatedFields(SetChoice sets, std::string_view memoText, text::RandomSource& random);

// The bytes of the table file that holds the table.
std::string tableFile(const ComposedTable& table);

}  // namespace tables
