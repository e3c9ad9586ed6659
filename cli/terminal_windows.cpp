#include "cli/terminal.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>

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
    // A console's code page, else the system's ANSI one.
    const UINT codePage = isConsole(STD_OUTPUT_HANDLE) || isConsole(STD_INPUT_HANDLE)
                              ? ::GetConsoleOutputCP()
                              : ::GetACP();
    const std::optional<Encoding> named = encodingOfCodePage(codePage);
    return {named.value_or(Encoding::Windows1251), named.has_value(), named.value_or(Encoding::Utf8)};
}

}  // namespace cli
