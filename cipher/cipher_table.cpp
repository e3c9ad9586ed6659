/*
 * Reads, lays out and fingerprints the cipher table's file. Reading goes from path to lines to
 * CipherTable, and writing puts the three texts back at the line positions TakeTableLines reads.
 * Whether the parts are long enough or match each other is not tested here.
 */
#include "cipher/cipher_table.h"

#include "platform/text/errors.h"
#include "platform/text/files.h"
#include "platform/text/line_list.h"
#include "platform/text/sha256.h"
#include "platform/text/user_folders.h"

namespace cipher {

std::filesystem::path TableFilePath()
{
    return text::runningProgram().parent_path() / TableFileName;
}

std::variant<CipherTable, TableLoadFailed> ReadCipherTable(const std::filesystem::path& path)
{
    text::LineList lines;
    try {
        lines = text::LineList::loadFromFile(path);
    } catch (const text::Error&) {
        return TableLoadFailed{};
    }
    // This stays outside the try, so that the error for a file with too few lines reaches the
    // caller instead of turning into TableLoadFailed.
    return CipherTableOfLines(lines);
}

CipherTable CipherTableOfLines(const text::LineList& lines)
{
    CipherTable table;
    TakeTableLines(
        lines, [&](const std::string& line) { table.Characters = line; },
        [&](const std::string& line) { table.PackingSymbols = line; },
        [&](const std::string& line) { table.Numbers = SplitNumbers(line); });
    return table;
}

std::vector<std::string> SplitNumbers(std::string_view numbersLine)
{
    std::vector<std::string> numbers;
    // Each backquote ends an entry, so "12`7`" gives 12 and 7, "12`7" gives only 12, and two
    // backquotes in a row give an empty entry, which keeps later entries at their index.
    for (std::size_t end; (end = numbersLine.find('`')) != std::string_view::npos;) {
        numbers.emplace_back(numbersLine.substr(0, end));
        numbersLine.remove_prefix(end + 1);
    }
    return numbers;
}

std::string CipherTableFile(std::string_view characters, std::string_view numbersLine,
                            std::string_view packingSymbols)
{
    std::string bytes;
    // The 10 is the line ends: 4 bytes after each of the first two texts and 2 after the last.
    bytes.reserve(characters.size() + numbersLine.size() + packingSymbols.size() + 10);
    bytes.append(characters).append("\r\n\r\n");
    bytes.append(numbersLine).append("\r\n\r\n");
    bytes.append(packingSymbols).append("\r\n");
    return bytes;
}

std::string TableFingerprint(std::string_view fileBytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const text::Sha256Digest digest = text::sha256(fileBytes);
    std::string fingerprint;
    for (std::size_t i = 0; i < 4; ++i) {
        if (i == 2) fingerprint += '-';
        fingerprint += kDigits[digest[i] >> 4];
        fingerprint += kDigits[digest[i] & 15];
    }
    return fingerprint;
}

void WriteCipherTable(const std::filesystem::path& path, std::string_view characters,
                      std::string_view numbersLine, std::string_view packingSymbols)
{
    text::writeFileReplacing(path, CipherTableFile(characters, numbersLine, packingSymbols));
}

}  // namespace cipher
