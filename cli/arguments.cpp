/*
 * Turns the command line into options for one command, or into a request for help, for the
 * version, or a message about the first thing found wrong. parseArguments splits the arguments
 * into options and operands and looks options up in a table; Parser gathers them and may end the
 * work at once. What depends on the command is checked in finish(), because options may stand
 * before the command word.
 */
#include "cli/arguments.h"

// Made by the build from cli/help.txt.
#include "help_text.h"
#include "platform/text/program.h"

#include <array>
#include <vector>

namespace cli {
namespace {

// The arguments' bytes as a path: as they are on Linux, UTF-8 on Windows.
std::filesystem::path pathOf(std::string_view argument)
{
    // A u8string makes the path read the bytes as UTF-8; from a plain string Windows would take
    // them in the current code page.
    return std::filesystem::path(std::u8string(argument.begin(), argument.end()));
}

// One bit for each command, so that an option can name several. A new command also has to join
// kEvery, or --help and --version would be refused as not belonging to it if finish() checked
// them.
enum Commands : unsigned {
    kEncrypt = 1u << static_cast<unsigned>(Command::Encrypt),
    kDecrypt = 1u << static_cast<unsigned>(Command::Decrypt),
    kCheck = 1u << static_cast<unsigned>(Command::Check),
    kGenerate = 1u << static_cast<unsigned>(Command::Generate),
    kFindTable = 1u << static_cast<unsigned>(Command::FindTable),
    kImport = 1u << static_cast<unsigned>(Command::Import),
    kExport = 1u << static_cast<unsigned>(Command::Export),
    kEvery = kEncrypt | kDecrypt | kCheck | kGenerate | kFindTable | kImport | kExport,
};

enum class Id { Table, Encoding, Utf8, AllWarnings, Verbose, English, Russian, Digits, Chars, Output, Help, Version };

struct OptionInfo {
    Id id;
    std::string_view longName;
    char shortName;  // 0 for none
    bool takesValue;
    unsigned commands;  // that the option belongs to
};

// The count must follow the rows. Too small, it does not compile; too large, it leaves a zeroed
// row whose empty long name would match "--=x".
constexpr std::array<OptionInfo, 12> kOptions = {{
    {Id::Table, "table", 't', true, kEncrypt | kDecrypt | kCheck | kFindTable},
    {Id::Encoding, "encoding", 'e', true, kEncrypt | kDecrypt | kGenerate | kFindTable},
    {Id::Utf8, "utf8", 0, false, kEncrypt | kDecrypt | kGenerate | kFindTable},
    {Id::AllWarnings, "all-warnings", 0, false, kEncrypt | kDecrypt},
    {Id::Verbose, "verbose", 'v', false, kCheck},
    {Id::English, "english", 0, false, kGenerate},
    {Id::Russian, "russian", 0, false, kGenerate},
    {Id::Digits, "digits", 0, false, kGenerate},
    {Id::Chars, "chars", 0, true, kGenerate},
    {Id::Output, "output", 'o', true, kGenerate},
    {Id::Help, "help", 'h', false, kEvery},
    {Id::Version, "version", 0, false, kEvery},
}};

// The names are also written out in the message of finish() for a missing command, so the two
// lists change together.
constexpr std::array<std::pair<std::string_view, Command>, 7> kCommands = {{
    {"encrypt", Command::Encrypt},
    {"decrypt", Command::Decrypt},
    {"check", Command::Check},
    {"generate", Command::Generate},
    {"find-table", Command::FindTable},
    {"import", Command::Import},
    {"export", Command::Export},
}};

bool takesFile(Command command) { return command == Command::Import || command == Command::Export; }

std::string inQuotes(std::string_view s) { return "«" + std::string(s) + "»"; }

using Parsed = std::variant<Options, ShowHelp, ShowVersion, WrongArguments>;

// Gathers what has been typed so far. option() and operand() are called in the order of the
// command line, and finish() once at the end if neither gave a result.
class Parser {
public:
    // Nothing while the arguments may go on; the result once it is known.
    std::optional<Parsed> option(const OptionInfo& info, std::string_view typed,
                                 std::optional<std::string_view> value)
    {
        given_.push_back({&info, std::string(typed)});
        // For options with a value: refuses a second use first, then an empty value such as that
        // of "--table=".
        const auto once = [&](bool already) -> std::optional<Parsed> {
            if (already) return WrongArguments{"параметр " + inQuotes(typed) + " указан дважды"};
            if (value && value->empty())
                return WrongArguments{"у параметра " + inQuotes(typed) + " пустое значение"};
            return std::nullopt;
        };
        switch (info.id) {
        // Ends the parsing at once, so no command is needed and later arguments are not looked at.
        // In "--bogus --help" the error still comes first.
        case Id::Help: return ShowHelp{};
        case Id::Version: return ShowVersion{};
        case Id::Table:
            if (auto wrong = once(options_.table.has_value())) return wrong;
            // The value can be taken unchecked: parseArguments calls option() for a row with
            // takesValue only when it has one.
            options_.table = pathOf(*value);
            break;
        case Id::Output:
            if (auto wrong = once(options_.output.has_value())) return wrong;
            options_.output = pathOf(*value);
            break;
        case Id::Chars:
            // Only the repeat goes through once(): an empty value is accepted here, unlike for the
            // table and the output.
            if (options_.characters) return once(true);
            options_.characters = std::string(*value);
            break;
        case Id::Encoding:
        case Id::Utf8: {
            // Both options fill one slot, so "--utf8 -e utf-8" is refused although the two agree.
            if (options_.encoding)
                return WrongArguments{"кодировка указана дважды (" + inQuotes(typed) + ")"};
            // --utf8 comes without a value, so *value may be read only for --encoding. The message
            // below is reached only in that case too.
            const auto encoding = info.id == Id::Utf8 ? Encoding::Utf8 : encodingNamed(*value);
            if (!encoding)
                return WrongArguments{"неизвестная кодировка " + inQuotes(*value) +
                                      " (допустимы utf-8 и windows-1251)"};
            options_.encoding = encoding;
            break;
        }
        case Id::AllWarnings: options_.allWarnings = true; break;
        case Id::Verbose: options_.verbose = true; break;
        case Id::English: options_.sets.english = true; break;
        case Id::Russian: options_.sets.russian = true; break;
        case Id::Digits: options_.sets.digits = true; break;
        }
        return std::nullopt;
    }

    std::optional<Parsed> operand(std::string_view word)
    {
        // The first operand after import or export is the file, even if it spells a command:
        // "import check" reads a file named check. A second one is left over and refused.
        if (command_ && takesFile(*command_) && !file_) {
            if (word.empty()) return WrongArguments{"пустое имя файла"};
            file_ = pathOf(word);
            return std::nullopt;
        }
        if (command_) return WrongArguments{"лишний аргумент " + inQuotes(word)};
        for (const auto& [name, command] : kCommands)
            if (word == name) command_ = command;
        if (!command_) return WrongArguments{"неизвестная команда " + inQuotes(word)};
        commandWord_ = word;
        return std::nullopt;
    }

    Parsed finish()
    {
        if (!command_)
            return WrongArguments{
                "не указана команда: encrypt, decrypt, check, generate, find-table, import или export"};
        if (takesFile(*command_) && !file_)
            return WrongArguments{"команде " + commandWord_ + " нужно имя файла таблицы"};
        // For "check -o x" the bit is that of Check, while the row of output holds only kGenerate;
        // the two share no bit and -o is refused. Of several such options the one typed first is
        // named.
        const unsigned bit = 1u << static_cast<unsigned>(*command_);
        for (const auto& [info, typed] : given_)
            if ((info->commands & bit) == 0)
                return WrongArguments{"параметр " + inQuotes(typed) + " не относится к команде " +
                                      commandWord_};
        options_.command = *command_;
        if (file_) options_.file = *file_;
        return options_;
    }

private:
    Options options_;
    std::optional<Command> command_;
    std::string commandWord_;
    std::optional<std::filesystem::path> file_;
    // The pointers lead to rows of kOptions, which last as long as the program. The typed text is
    // copied, since for a short option it is a local string of the caller.
    std::vector<std::pair<const OptionInfo*, std::string>> given_;
};

const OptionInfo* longOption(std::string_view name)
{
    // The whole name must match: "--tab" is not taken for "--table".
    for (const OptionInfo& info : kOptions)
        if (info.longName == name) return &info;
    return nullptr;
}

const OptionInfo* shortOption(char name)
{
    for (const OptionInfo& info : kOptions)
        if (info.shortName != 0 && info.shortName == name) return &info;
    return nullptr;
}

WrongArguments needsValue(std::string_view typed)
{
    return {"параметр " + inQuotes(typed) + " требует значения"};
}

}  // namespace

std::variant<Options, ShowHelp, ShowVersion, WrongArguments> parseArguments(int argc, char** argv)
{
    Parser parser;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::optional<Parsed> result;
        // The length is tested before arg[0] is read, so an empty argument is an operand, and so
        // is a lone "-". After "--" a file name may begin with a dash.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            result = parser.operand(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg.starts_with("--")) {
            // Only the first equals sign divides: "--chars==a" gives the value "=a".
            const std::size_t equals = arg.find('=');
            const std::string_view typed = arg.substr(0, equals);
            const OptionInfo* info = longOption(typed.substr(2));
            if (info == nullptr) return WrongArguments{"неизвестный параметр " + inQuotes(typed)};
            std::optional<std::string_view> value;
            if (equals != std::string_view::npos) value = arg.substr(equals + 1);
            if (info->takesValue && !value) {
                if (i + 1 == argc) return needsValue(typed);
                // The next argument is taken whatever it looks like: in "--table --utf8" the path
                // is "--utf8". Moving i keeps the loop from reading it again.
                value = argv[++i];
            } else if (!info->takesValue && value) {
                return WrongArguments{"параметр " + inQuotes(typed) + " не принимает значения"};
            }
            result = parser.option(*info, typed, value);
        } else {
            // Short options, run together as in "-vt FILE" or "-tFILE".
            for (std::size_t k = 1; k < arg.size() && !result; ++k) {
                const std::string typed = std::string("-") + arg[k];
                const OptionInfo* info = shortOption(arg[k]);
                if (info == nullptr) return WrongArguments{"неизвестный параметр " + inQuotes(typed)};
                if (!info->takesValue) {
                    result = parser.option(*info, typed, std::nullopt);
                    continue;
                }
                // In "-vt FILE" v is a flag, and t finds nothing behind it and takes the next
                // argument. In "-tFILE" the rest is the value, and "-t=FILE" would give "=FILE".
                std::string_view value = arg.substr(k + 1);
                if (value.empty()) {
                    if (i + 1 == argc) return needsValue(typed);
                    value = argv[++i];
                }
                result = parser.option(*info, typed, value);
                // The rest of the argument was the value, so its letters must not be read as
                // options.
                break;
            }
        }
        if (result) return *result;
    }
    return parser.finish();
}

std::string_view helpText() { return kHelpText; }

std::string versionText()
{
    // Neighbouring literals are joined before + applies, so each + has a std::string on one side.
    return "taynovyaz-cli " + std::string(program::Version) + "\n"
           "Авторы: " + std::string(program::AuthorName) + ".\n"
           "Лицензия GPLv3+: GNU GPL версии 3 или новее <" + std::string(program::LicencePageAddress) + ">.\n"
           "Это свободная программа: её можно изменять и распространять.\n"
           "Гарантий нет в той мере, в какой это допускает закон.\n";
}

}  // namespace cli
