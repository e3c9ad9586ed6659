#include "cli/run_command.h"

#include "cipher/cipher_table.h"
#include "cipher/table_location.h"
#include "platform/text/cp1251.h"
#include "platform/text/errors.h"
#include "platform/text/files.h"
#include "platform/text/line_list.h"
#include "platform/text/random.h"
#include "platform/text/strings.h"
#include "table_tools/table_checks.h"
#include "table_tools/table_drawing.h"

#include <unistd.h>

namespace cli {
namespace {

// "1 шифруемый символ", "2 шифруемых символа", "5 шифруемых символов".
std::string characterCount(std::size_t count)
{
    const std::size_t last = count % 10;
    const std::size_t lastTwo = count % 100;
    const char* words = "шифруемых символов";
    if (last == 1 && lastTwo != 11) words = "шифруемый символ";
    else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) words = "шифруемых символа";
    return std::to_string(count) + " " + words;
}

bool refused(const tables::ComposedTable& table, const Messages& messages)
{
    const auto refusal = tables::checkTable(table);
    if (refusal) messages.box(refusal->caption, refusal->text);
    return refusal.has_value();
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
    const text::LineList lines =
        text::LineList::fromFileText(std::string_view(bytes).substr(0, bytes.find('\0')));
    std::string characters;
    tables::SetChoice sets;
    std::string_view packingSymbols;
    std::string_view numbersLine;
    cipher::TakeTableLines(
        lines,
        [&](const std::string& line) {
            characters = tables::RemoveSpaces(line);
            sets = tables::takeSets(characters);
        },
        [&](const std::string& line) { packingSymbols = line; },
        [&](const std::string& line) { numbersLine = line; });
    const tables::ComposedTable table = tables::composeTable(
        sets, text::trim(characters), text::trim(numbersLine), text::trim(packingSymbols));
    if (refused(table, terminal.messages)) return kFailed;

    if (options.verbose) {
        const std::string summary = "Таблица годна: " + characterCount(table.characters.size()) +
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
    const tables::DrawnTable drawn = tables::drawTableFor(options.sets, typed, random);
    const tables::ComposedTable table = tables::composeTable(
        options.sets, text::trim(typed), drawn.numbersLine, drawn.packingLetters);
    if (refused(table, terminal.messages)) return kFailed;

    if (options.output && *options.output == "-") {
        const std::string bytes =
            cipher::CipherTableFile(table.characters, table.numbersLine, table.packingSymbols);
        if (!text::writeAll(STDOUT_FILENO, bytes)) throw text::streamWriteError();
        return kDone;
    }
    if (options.output) {
        cipher::WriteCipherTable(*options.output, table.characters, table.numbersLine,
                                 table.packingSymbols);
        return kDone;
    }
    const auto kept = cipher::CurrentTableLocation().replace(
        cipher::CipherTableFile(table.characters, table.numbersLine, table.packingSymbols));
    if (kept) terminal.messages.error("Прежняя таблица сохранена в " + kept->string());
    return kDone;
}

}  // namespace cli
