// The files named on the command line reach the file functions as the
// arguments' bytes, even where they are no valid text in any encoding.

#include "platform/ui/local_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::filesystem::path> filesOf(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return ui::commandLineFiles(static_cast<int>(arguments.size()), argv.data());
}

TEST(CommandLineFiles, KeepTheArgumentsBytesAsFullPathsAfterAFirstDoubleDash)
{
    const std::filesystem::path here = std::filesystem::current_path();
    using Paths = std::vector<std::filesystem::path>;
    EXPECT_EQ(filesOf({"taynovyaz"}), Paths{});
    // \xFF is in no UTF-8 name; \xEF\xF0 is "яр" in Windows-1251.
    EXPECT_EQ(filesOf({"taynovyaz", "x\xFFy.txt", "/tmp/\xEF\xF0.txt"}),
              (Paths{here / "x\xFFy.txt", "/tmp/\xEF\xF0.txt"}));
    EXPECT_EQ(filesOf({"taynovyaz", "--", "-x.txt", "--"}), (Paths{here / "-x.txt", here / "--"}));
}

}  // namespace
