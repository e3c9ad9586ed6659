// The table editor's Save on arbitrary memo texts and check boxes: trim each
// memo text, remove its spaces, CR and LF, run the seven tests in their
// order, and write the table when all pass. The editor's own composing and
// tests (tables::composeTable, tables::checkTable) must give the table and
// the box that a plain pair-by-pair reading of the tests gives. A table that
// passed must come back from its file with the same characters, numbers and
// packing symbols, in five lines, and must hold every invariant of a valid
// table.
//
// Input: the texts of the characters memo and of the numbers memo (each up
// to a backslash that another character follows, see FuzzedDataProvider),
// the check boxes in the last byte, the packing symbols memo in the rest.

#include "cipher/cipher_table.h"
#include "fuzz/scratch.h"
#include "platform/text/errors.h"
#include "platform/text/files.h"
#include "platform/text/strings.h"
#include "table_tools/table_checks.h"
#include "table_tools/testing/written_sets.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tables_test::kDigits;
using tables_test::kEnglish;
using tables_test::kRefusalBoxes;
using tables_test::kRussian;

// Which test refused the table, 1 to 7 as the error boxes are numbered;
// 0 when the table was written.
enum Refusal { kWritten = 0, kSymbolCount, kNoBackquote, kCountMismatch, kRepeatedCharacter,
               kRepeatedSymbol, kRepeatedNumber, kBreakNumber, kUnmappable };

std::string tableLine(std::string_view memoText)
{
    std::string line;
    for (const char c : memoText)
        if (c != ' ' && c != '\r' && c != '\n') line += c;
    return line;
}

// Each character against every one before it, as the editor compares them.
template <typename List>
bool hasRepeat(const List& items)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (items[j] == items[i]) return true;
    return false;
}

struct Composed {
    std::string characters, numbersLine, symbols;
    std::vector<std::string> numbers;
};

Refusal save(std::string_view memo1, std::string_view memo2, std::string_view memo3,
             std::uint8_t boxes, Composed& t)
{
    // The memo's stand-in for a character outside Windows-1251 would end
    // the file's content on reading; the editor refuses it.
    for (const std::string_view memo : {memo1, memo2, memo3})
        if (memo.find('\0') != std::string_view::npos) return kUnmappable;

    if (boxes & 1) t.characters += kEnglish;
    if (boxes & 2) t.characters += kRussian;
    if (boxes & 4) t.characters += kDigits;
    t.characters += tableLine(text::trim(memo1));

    t.symbols = tableLine(text::trim(memo3));
    if (t.symbols.size() != 30) return kSymbolCount;
    t.numbersLine = tableLine(text::trim(memo2));
    if (t.numbersLine.find('`') == std::string::npos) return kNoBackquote;
    t.numbers = cipher::SplitNumbers(t.numbersLine);
    if (t.numbers.size() != t.characters.size()) return kCountMismatch;
    if (hasRepeat(t.characters)) return kRepeatedCharacter;
    if (hasRepeat(t.symbols)) return kRepeatedSymbol;
    for (std::size_t i = 0; i < t.numbers.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j)
            if (t.numbers[j] == t.numbers[i]) return kRepeatedNumber;
        if (t.numbers[i] == "9999") return kBreakNumber;
    }
    return kWritten;
}

void check(bool ok, const char* what, const Composed& t)
{
    if (!ok)
        fuzz::ScratchFile::fail(what, "characters \"" + fuzz::visible(t.characters) +
                                          "\" numbers \"" + fuzz::visible(t.numbersLine) +
                                          "\" symbols \"" + fuzz::visible(t.symbols) + "\"");
}

std::string fileBytes(const std::filesystem::path& path)
{
    try {
        return text::readFile(path);
    } catch (const text::Error& error) {
        fuzz::ScratchFile::fail("the written table cannot be read", error.what());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFile file("LORVE.dat");
    FuzzedDataProvider input(data, size);
    const std::string memo1 = input.ConsumeRandomLengthString();
    const std::string memo2 = input.ConsumeRandomLengthString();
    const auto boxes = input.ConsumeIntegral<std::uint8_t>();
    const std::string memo3 = input.ConsumeRemainingBytesAsString();

    Composed t;
    const Refusal refusal = save(memo1, memo2, memo3, boxes, t);
    if (refusal == kUnmappable) return 0;

    const tables::ComposedTable editor = tables::composeTable(
        {(boxes & 1) != 0, (boxes & 2) != 0, (boxes & 4) != 0}, text::trim(memo1),
        text::trim(memo2), text::trim(memo3));
    check(editor.characters == t.characters, "the editor composes other characters", t);
    if (refusal != kSymbolCount) check(editor.packingSymbols == t.symbols, "the editor composes other symbols", t);
    if (refusal > kNoBackquote || refusal == kWritten)
        check(editor.numbersLine == t.numbersLine, "the editor composes another numbers line", t);
    const auto editorRefusal = tables::checkTable(editor);
    if (refusal == kWritten) {
        check(!editorRefusal, "the editor refuses a table the tests let pass", t);
    } else {
        check(editorRefusal && std::string_view(editorRefusal->caption) == kRefusalBoxes[refusal - 1].first &&
                  std::string_view(editorRefusal->text) == kRefusalBoxes[refusal - 1].second,
              "the editor shows another box", t);
    }
    if (refusal != kWritten) return 0;

    std::error_code ignored;
    std::filesystem::remove(file.path(), ignored);
    cipher::WriteCipherTable(file.path(), t.characters, t.numbersLine, t.symbols);

    const std::string bytes = fileBytes(file.path());
    check(bytes == t.characters + "\r\n\r\n" + t.numbersLine + "\r\n\r\n" + t.symbols + "\r\n",
          "the file is not the five lines", t);
    check(bytes.size() == t.characters.size() + t.numbersLine.size() + 30 + 10,
          "the file has another length", t);

    auto read = cipher::ReadCipherTable(file.path());
    const auto* back = std::get_if<cipher::CipherTable>(&read);
    check(back != nullptr, "the written table does not load", t);
    check(back->Characters == t.characters, "the characters changed on the way", t);
    check(back->Numbers == t.numbers, "the numbers changed on the way", t);
    check(back->PackingSymbols == t.symbols, "the packing symbols changed on the way", t);

    // The invariants, tested here with sets rather than pair by pair.
    const std::set<char> characters(t.characters.begin(), t.characters.end());
    const std::set<char> symbols(t.symbols.begin(), t.symbols.end());
    const std::set<std::string> numbers(t.numbers.begin(), t.numbers.end());
    check(symbols.size() == 30 && t.symbols.size() == 30, "packing symbols are not 30 distinct", t);
    check(characters.size() == t.characters.size(), "a character repeats", t);
    check(numbers.size() == t.numbers.size() && !numbers.contains("9999"), "a number repeats or is 9999", t);
    check(t.numbers.size() == t.characters.size(), "numbers and characters differ in count", t);
    check(characters.count(' ') == 0, "a space is among the characters", t);
    return 0;
}
