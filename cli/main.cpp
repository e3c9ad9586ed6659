// taynovyaz-cli: the Encrypt and Decrypt commands of the main window for
// scripts. Standard input is the text of the box, standard output its text
// after the command, and each message box a line on standard error.

#include "cipher/cipher_table.h"
#include "cli/background_writer.h"
#include "cipher/commands.h"
#include "platform/text/cp1251.h"
#include "platform/text/errors.h"
#include "platform/text/files.h"
#include "platform/text/memo_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kApplicationTitle = "Тайновязь";

constexpr std::string_view kUsage =
    "Использование:\n"
    "  taynovyaz-cli encrypt [--table ФАЙЛ] [--utf8]\n"
    "  taynovyaz-cli decrypt [--table ФАЙЛ] [--utf8]\n"
    "  taynovyaz-cli --help\n"
    "\n"
    "Шифрует (encrypt) или расшифровывает (decrypt) текст со стандартного ввода\n"
    "и пишет результат на стандартный вывод; сообщения идут на стандартный\n"
    "поток ошибок строками \"заголовок: текст\".\n"
    "\n"
    "  --table ФАЙЛ  файл таблицы (без него LORVE.dat в папке программы)\n"
    "  --utf8        ввод и вывод в UTF-8, а не в Windows-1251\n"
    "\n"
    "Код выхода: 0 - команда выполнена (и с предупреждениями), 1 - команда\n"
    "прервана ошибкой, 2 - неверные аргументы.\n";

enum ExitCode { kDone = 0, kFailed = 1, kWrongArguments = 2 };

enum class Command { Encrypt, Decrypt };

struct Options {
    Command command;
    std::optional<std::filesystem::path> table;
    bool utf8 = false;
};


void printError(std::string_view line)
{
    std::string out(line);
    out += '\n';
    text::writeAll(STDERR_FILENO, out);
}

[[noreturn]] void wrongArguments(std::string_view reason)
{
    printError("taynovyaz-cli: " + std::string(reason));
    text::writeAll(STDERR_FILENO, kUsage);
    std::exit(kWrongArguments);
}

Options parseArguments(int argc, char** argv)
{
    std::optional<Command> command;
    Options options{};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            text::writeAll(STDOUT_FILENO, kUsage);
            std::exit(kDone);
        } else if (arg == "--utf8") {
            if (options.utf8) wrongArguments("--utf8 указан дважды");
            options.utf8 = true;
        } else if (arg == "--table") {
            if (options.table) wrongArguments("--table указан дважды");
            if (i + 1 >= argc) wrongArguments("после --table нужен файл таблицы");
            options.table = argv[++i];
        } else if (arg == "encrypt" || arg == "decrypt") {
            if (command) wrongArguments("команда указана дважды");
            command = arg == "encrypt" ? Command::Encrypt : Command::Decrypt;
        } else {
            wrongArguments("неизвестный аргумент \"" + std::string(arg) + "\"");
        }
    }
    if (!command) wrongArguments("не указана команда encrypt или decrypt");
    options.command = *command;
    return options;
}

// All of standard input at once: large texts are read in few calls.
std::string readAll(int fd)
{
    std::string bytes;
    struct stat info {};
    // A regular file is read in one go; the extra byte shows the end.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) bytes.resize(std::max<std::size_t>(1 << 20, 2 * used));
        const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(text::systemReason(errno));
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    return bytes;
}

// The text the box would hold once set to the input. Both commands read a
// lone CR or LF as they read CR LF, so the breaks are left as they come.
std::string memoTextOf(std::string input, bool utf8)
{
    input.resize(text::textBeforeZero(input).size());
    if (utf8) return text::utf8ToCp1251(input);
    return input;
}

int run(const Options& options)
{
    const std::string memoText = memoTextOf(readAll(STDIN_FILENO), options.utf8);
    const std::filesystem::path table = options.table ? *options.table : cipher::TableFilePath();

    // A command that ends early ends either silently (a blank text) or
    // with an error box.
    bool errorBoxShown = false;
    const cipher::MessageSink show = [&](const cipher::Message& message) {
        if (message.icon == cipher::Icon::Error) errorBoxShown = true;
        printError(message.caption + ": " + message.text);
    };
    bool done = false;
    if (options.command == Command::Encrypt) {
        // The cipher text is several times longer than the text: it goes
        // out in pieces instead of being held whole, and is written while
        // the next piece is made.
        BackgroundWriter out(STDOUT_FILENO);
        const cipher::TextSink write = [&](std::string_view piece) {
            if (options.utf8) out.write(text::cp1251ToUtf8(piece));
            else out.write(piece);
        };
        done = cipher::EncryptTo(memoText, table, show, write);
        out.finish();
    } else if (const auto plain = cipher::Decrypt(memoText, table, show)) {
        const bool written = options.utf8 ? text::writeAll(STDOUT_FILENO, text::cp1251ToUtf8(*plain))
                                          : text::writeAll(STDOUT_FILENO, *plain);
        if (!written) throw text::streamWriteError();
        done = true;
    }
    return done || !errorBoxShown ? kDone : kFailed;
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = parseArguments(argc, argv);
    try {
        return run(options);
    } catch (const std::exception& error) {
        printError(std::string(kApplicationTitle) + ": " + text::errorReportText(text::messageOf(error)));
        return kFailed;
    }
}
