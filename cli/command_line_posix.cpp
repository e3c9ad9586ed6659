/*
 * Copies argv from its second entry on; zero argc gives none.
 */
#include "cli/command_line.h"

namespace cli {

std::vector<std::string> commandLineArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace cli
