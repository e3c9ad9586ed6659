/*
 * Splits the process's own UTF-16 command line, ignoring both parameters, and converts each
 * argument to UTF-8.
 */
#include "cli/command_line.h"

#include "platform/text/system_calls_windows.h"

#include <windows.h>
#include <shellapi.h>

namespace cli {

std::vector<std::string> commandLineArguments(int, char**)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    // Entry 0 is the program's name, so it is skipped.
    for (int i = 1; i < count; ++i) arguments.push_back(text::windows::fromWide(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

}  // namespace cli
