// taynovyaz-cli: the Encrypt and Decrypt commands of the main window, and the
// table editor's checks and the table generator, for scripts. Standard input
// is the text of the box, standard output its text after the command, and
// each message box a line on standard error.

#include "cli/arguments.h"
#include "cli/command_line.h"
#include "cli/run_command.h"
#include "cli/terminal/terminal.h"
#include "platform/text/errors.h"
#include "platform/text/processors.h"
#include "platform/text/program.h"
#include "platform/text/user_folders.h"

#include <exception>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

using namespace cli;

// Throwing on a failed write lets the catch in main turn it into kFailed, so help or a version
// that never reached standard output does not end with kDone.
void say(const Messages& messages, std::string_view text)
{
    if (!messages.say(text)) throw text::streamWriteError();
}

int run(const Options& options, const LocaleEncodings& locale, const Messages& messages)
{
    // The hint is a view into locale.utf8Hint, so locale must outlive the command; it does, since
    // main holds it. An encoding given as an option replaces the locale's and leaves the hint
    // empty.
    const Terminal terminal{options.encoding.value_or(locale.text),
                            options.encoding ? std::string_view() : std::string_view(locale.utf8Hint),
                            options.encoding.has_value(), messages};
    switch (options.command) {
    case Command::Encrypt: return runEncrypt(options, terminal);
    case Command::Decrypt: return runDecrypt(options, terminal);
    case Command::Check: return runCheck(options, terminal);
    case Command::Generate: return runGenerate(options, terminal);
    case Command::FindTable: return runFindTable(options, terminal);
    case Command::Import: return runImport(options, terminal);
    case Command::Export: return runExport(options);
    }
    // Reached only if command holds a value that none of the cases names.
    return kFailed;
}

int run(int argc, char** argv, const LocaleEncodings& locale, const Messages& messages)
{
    // Owns the strings that pointers refers to, so it must stay alive and unchanged until
    // parseArguments has returned.
    std::vector<std::string> arguments = commandLineArguments(argc, argv);
    // The program name takes the first place, as in argv. With argc 0 a null pointer stands there,
    // so the count passed on is at least 1.
    std::vector<char*> pointers{argc > 0 ? argv[0] : nullptr};
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    const auto parsed = parseArguments(static_cast<int>(pointers.size()), pointers.data());
    // A wrong command line gives two lines on standard error, the reason and a pointer to --help,
    // and no command is run.
    if (const auto* wrong = std::get_if<WrongArguments>(&parsed)) {
        messages.error("taynovyaz-cli: " + wrong->reason);
        messages.error("Попробуйте «taynovyaz-cli --help».");
        return kWrongArguments;
    }
    if (std::holds_alternative<ShowHelp>(parsed)) {
        say(messages, helpText());
        return kDone;
    }
    if (std::holds_alternative<ShowVersion>(parsed)) {
        say(messages, versionText());
        return kDone;
    }
    return run(std::get<Options>(parsed), locale, messages);
}

}  // namespace

int main(int argc, char** argv)
{
    text::shareOneAllocatorArena();
    text::markProgramRunning();
    // Made before the try block because the catch needs messages to report an error, and messages
    // needs the locale's encoding first.
    const LocaleEncodings locale = takeLocale();
    const Messages messages(locale.messages);
    const auto printError = [&](std::string_view line) { messages.error(line); };
    try {
        return run(argc, argv, locale, messages);
    } catch (const std::exception& error) {
        printError(std::string(program::Title) + ": " + text::errorReportText(text::messageOf(error)));
        return kFailed;
    }
}
