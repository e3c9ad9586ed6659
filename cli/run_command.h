#pragma once
// The four commands of taynovyaz-cli. Each gives its exit status; an error
// that ends it with the error report is thrown, as in the windows.

#include "cli/arguments.h"
#include "cli/terminal/terminal.h"

#include "cipher/table_location.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace cli {

struct Terminal {
    // Of standard input and output (and of --chars).
    Encoding text;
    // The line for UTF-8 input read as Windows-1251 (LocaleEncodings); empty
    // when an option chose the encoding.
    std::string_view utf8Hint;
    // An option (-e) named it.
    bool textChosen;
    Messages messages;
};

// A path in a message (UTF-8 on Windows, the bytes as they are on Linux).
inline std::string pathText(const std::filesystem::path& path)
{
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

// The table a command reads: the file --table names, or the current table.
inline std::filesystem::path tableToRead(const Options& options)
{
    return options.table ? *options.table : cipher::CurrentTableLocation().readPath();
}

// Encrypt and Decrypt of the main window: standard input is the text of the
// box, standard output its text after the command.
int runEncrypt(const Options& options, const Terminal& terminal);
int runDecrypt(const Options& options, const Terminal& terminal);
// The editor's checks on a table file, as the editor loads and saves it.
int runCheck(const Options& options, const Terminal& terminal);
// The generator's Create followed by the editor's Save.
int runGenerate(const Options& options, const Terminal& terminal);
// Decrypt of standard input under the current table and every kept one (or
// the one --table names and those kept beside it): the tables under which it
// leaves nothing out, on standard output.
int runFindTable(const Options& options, const Terminal& terminal);
// The main window's import and export on the current table.
int runImport(const Options& options, const Terminal& terminal);
int runExport(const Options& options);

}  // namespace cli
