#pragma once
// The program's arguments as the commands read them.

#include <string>
#include <vector>

namespace cli {

// The arguments after the program's name: on Linux the bytes the shell gave,
// on Windows the command line's UTF-16 in UTF-8, so that any file name
// reaches the commands whatever the ANSI code page.
std::vector<std::string> commandLineArguments(int argc, char** argv);

}  // namespace cli
