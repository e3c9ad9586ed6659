/*
 * Checks, generates, imports and exports cipher tables for the command line. Checking and
 * generating both end in a SavedTable: a refusal in it is printed as a message box line and gives
 * kFailed, otherwise its composed table is used. A generated table goes to standard output, to a
 * named file or in place of the current table, while import and export leave the whole job to
 * CurrentTableLocation. Failed writes to standard output are thrown, not returned as a status.
 */
#include "cli/counts.h"
#include "cli/run_command.h"

#include "cipher/cipher_table.h"
#include "cipher/table_location.h"
#include "platform/text/cp1251.h"
#include "platform/text/errors.h"
#include "platform/text/files.h"
#include "platform/text/line_list.h"
#include "platform/text/random.h"
#include "platform/text/strings.h"
#include "table_tools/editor_table.h"

#include <unistd.h>

namespace cli {
namespace {

// Call this before touching saved.table: true means the refusal has been printed and the command
// should stop.
bool refused(const tables::SavedTable& saved, const Messages& messages)
{
    if (saved.refusal) messages.box(saved.refusal->caption, saved.refusal->text);
    return saved.refusal.has_value();
}

}  // namespace

int runCheck(const Options& options, const Terminal& terminal)
{
    const std::filesystem::path path = tableToRead(options);
    // As the editor fills its controls on opening, and as its Save trims
    // them and composes the table. A file that cannot be read is reported:
    // the editor's empty controls would only say that no packing symbols
    // were typed.
    const std::string bytes = text::readFile(path);
    // Only the text before the first zero byte is checked: "ab\0cd" is read as "ab". Without a
    // zero byte find gives npos, and substr then takes the whole file.
    const tables::SavedTable saved = tables::editorTableOf(
        text::LineList::fromFileText(std::string_view(bytes).substr(0, bytes.find('\0'))));
    if (refused(saved, terminal.messages)) return kFailed;
    const tables::ComposedTable& table = saved.table;

    // Without verbose a good table prints nothing, and the exit status alone tells the result. The
    // fingerprint is taken of all the file's bytes, including those after a zero byte.
    if (options.verbose) {
        const std::string summary = "Таблица годна: " +
                                    countOf(table.characters.size(), "шифруемый символ",
                                            "шифруемых символа", "шифруемых символов") +
                                    ", символы для упаковки: " +
                                    text::cp1251ToUtf8(table.packingSymbols) +
                                    ", отпечаток " + cipher::TableFingerprint(bytes) + "\n";
        if (!terminal.messages.say(summary)) throw text::streamWriteError();
    }
    return kDone;
}

int runGenerate(const Options& options, const Terminal& terminal)
{
    // The generator's memo, which the editor's Memo1 receives and its Save
    // trims.
    const std::string typed =
        toCp1251(options.characters.value_or(""), terminal.text, " параметра --chars");
    text::SystemRandom random;
    const tables::SavedTable saved =
        tables::saveEditorFields(tables::generatedFields(options.sets, typed, random));
    // Tested before anything is written, so a refused table leaves the output file and the current
    // table as they were.
    if (refused(saved, terminal.messages)) return kFailed;
    const std::string bytes = tables::tableFile(saved.table);

    // "-" must be tested before the branch for files, which would otherwise take it as a file
    // name. The bytes go out raw, as Messages::say would treat them as UTF-8 and might convert
    // them.
    if (options.output && *options.output == "-") {
        if (!text::writeAll(STDOUT_FILENO, bytes)) throw text::streamWriteError();
        return kDone;
    }
    if (options.output) {
        text::writeFileReplacing(*options.output, bytes);
        return kDone;
    }
    // Without an output option the current table itself is replaced. The note on the kept table
    // goes to standard error, leaving standard output empty.
    const auto kept = cipher::CurrentTableLocation().replace(bytes);
    if (kept) terminal.messages.error("Прежняя таблица сохранена в " + pathText(*kept));
    return kDone;
}

int runImport(const Options& options, const Terminal& terminal)
{
    const auto kept = cipher::CurrentTableLocation().importFrom(options.file);
    if (kept) terminal.messages.error("Прежняя таблица сохранена в " + pathText(*kept));
    return kDone;
}

int runExport(const Options& options)
{
    cipher::CurrentTableLocation().exportTo(options.file);
    return kDone;
}

}  // namespace cli
