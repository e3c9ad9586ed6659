#include "cli/terminal/terminal.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

namespace cli {
namespace {

std::optional<Encoding> encodingOfCodePage(UINT codePage)
{
    if (codePage == CP_UTF8) return Encoding::Utf8;
    if (codePage == 1251) return Encoding::Windows1251;
    return std::nullopt;
}

bool isConsole(DWORD stream)
{
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(stream), &mode) != 0;
}

}  // namespace

LocaleEncodings takeLocale()
{
    // The commands write the bytes of their texts as they are: the C
    // library's text mode would add a CR before every LF.
    for (FILE* stream : {stdin, stdout, stderr}) ::_setmode(::_fileno(stream), _O_BINARY);
    // Redirected streams follow a console's code page, else the system's
    // ANSI one. A console itself is read and written in Unicode, which the
    // platform's readers and writers hand over as UTF-8.
    const bool console = isConsole(STD_OUTPUT_HANDLE) || isConsole(STD_ERROR_HANDLE) ||
                         isConsole(STD_INPUT_HANDLE);
    const UINT codePage = console ? ::GetConsoleOutputCP() : ::GetACP();
    const std::optional<Encoding> named = encodingOfCodePage(codePage);
    const bool consoleInput = isConsole(STD_INPUT_HANDLE);
    const Encoding text = consoleInput ? Encoding::Utf8 : named.value_or(Encoding::Windows1251);
    return {text,
            text == Encoding::Utf8
                ? std::string()
                : "taynovyaz-cli: ввод похож на UTF-8, но прочитан как Windows-1251: кодовая страница — " +
                      std::to_string(codePage) + ", а не 65001 (UTF-8); для UTF-8 укажите -e utf-8.",
            isConsole(STD_ERROR_HANDLE) ? Encoding::Utf8 : named.value_or(Encoding::Utf8)};
}

}  // namespace cli
