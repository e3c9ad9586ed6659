#pragma once
// The command line of taynovyaz-cli, read as GNU tools read theirs: options
// before or after the command word, "--option=value" or "--option value",
// "-t FILE" or "-tFILE", short options run together, "--" ending options.

#include "cli/terminal/terminal.h"
#include "table_tools/table_checks.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace cli {

enum class Command { Encrypt, Decrypt, Check, Generate, FindTable, Import, Export };

struct Options {
    Command command = Command::Encrypt;
    std::optional<std::filesystem::path> table;
    std::optional<Encoding> encoding;
    bool verbose = false;
    // Every warning of encrypt and decrypt, not the first 100 and a count.
    bool allWarnings = false;
    tables::SetChoice sets;
    // As typed, in the encoding of the text.
    std::optional<std::string> characters;
    // "-" for standard output.
    std::optional<std::filesystem::path> output;
    // The file that import reads or export writes.
    std::filesystem::path file;
};

struct ShowHelp {};
struct ShowVersion {};
// What is wrong with the arguments, naming the one at fault (UTF-8).
struct WrongArguments {
    std::string reason;
};

std::variant<Options, ShowHelp, ShowVersion, WrongArguments> parseArguments(int argc,
                                                                            char** argv);

// The text of --help and of --version (UTF-8).
std::string_view helpText();
std::string versionText();

}  // namespace cli
