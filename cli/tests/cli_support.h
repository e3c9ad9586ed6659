#pragma once
// Runs the built taynovyaz-cli as a process, in a locale and an environment
// of the test's choosing, optionally as an ordinary user, and gives what it
// wrote and how it exited.

#include "cipher/testing/table_files.h"
#include "platform/text/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace cli_test {

using namespace std::string_literals;

struct Result {
    int status = -1;
    std::string out;
    std::string err;
    // The run's peak resident size, counted from the fork: that of the
    // process that runs it counts too.
    long peakKiB = 0;
};

// The user the cases that touch files run as when the tests run as root.
inline constexpr uid_t kOrdinaryUser = 65534;  // nobody
inline constexpr gid_t kOrdinaryGroup = 65534;

inline bool runningAsRoot() { return ::geteuid() == 0; }

// Gives a folder or a file to the ordinary user, so that a case run as that
// user may write in it.
inline void handToOrdinaryUser(const std::filesystem::path& path)
{
    if (runningAsRoot() && ::chown(path.c_str(), kOrdinaryUser, kOrdinaryGroup) != 0)
        throw std::runtime_error("chown failed");
}

struct Invocation {
    std::string program = TAYNOVYAZ_CLI;
    std::vector<std::string> args;
    std::string input;
    // The locale's variables are cleared and these set; LC_ALL=C.UTF-8
    // unless the case names its own. An empty value unsets a variable.
    std::map<std::string, std::string> environment;
    bool asOrdinaryUser = false;
    // Standard output goes here instead of being read back.
    std::filesystem::path stdoutPath;
    // Standard input comes from here instead of from input.
    std::filesystem::path stdinPath;
};

inline std::vector<std::string> environmentFor(const Invocation& run, const std::filesystem::path& home)
{
    static const std::vector<std::string> kCleared = {
        "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANG", "LANGUAGE", "LOCPATH",
        "HOME", "XDG_DATA_HOME", "POSIXLY_CORRECT"};
    std::map<std::string, std::string> values;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view pair = *entry;
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string name(pair.substr(0, equals));
        bool cleared = false;
        for (const auto& c : kCleared) cleared = cleared || c == name;
        if (!cleared) values[name] = std::string(pair.substr(equals + 1));
    }
    values["HOME"] = home.string();
    if (!run.environment.count("LC_ALL") && !run.environment.count("LANG") &&
        !run.environment.count("LC_CTYPE"))
        values["LC_ALL"] = "C.UTF-8";
    for (const auto& [name, value] : run.environment) {
        if (value.empty()) values.erase(name);
        else values[name] = value;
    }
    std::vector<std::string> pairs;
    for (const auto& [name, value] : values) pairs.push_back(name + "=" + value);
    return pairs;
}

// Runs the case in the folder, its working directory and home.
inline Result runIn(const test_support::TempFolder& folder, const Invocation& run)
{
    const auto in = run.stdinPath.empty() ? folder.write(".stdin", run.input) : run.stdinPath;
    const auto out = run.stdoutPath.empty() ? folder / ".stdout" : run.stdoutPath;
    const auto err = folder / ".stderr";

    std::vector<std::string> strings{run.program};
    strings.insert(strings.end(), run.args.begin(), run.args.end());
    std::vector<char*> argv;
    for (auto& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> pairs = environmentFor(run, folder.path());
    std::vector<char*> envp;
    for (auto& s : pairs) envp.push_back(s.data());
    envp.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        const auto redirect = [](const std::filesystem::path& path, int flags, int fd) {
            const int opened = ::open(path.c_str(), flags, 0600);
            if (opened < 0 || ::dup2(opened, fd) < 0) ::_exit(126);
            ::close(opened);
        };
        if (::chdir(folder.path().c_str()) != 0) ::_exit(126);
        redirect(in, O_RDONLY, STDIN_FILENO);
        redirect(out, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
        redirect(err, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
        if (run.asOrdinaryUser && runningAsRoot()) {
            if (::setgroups(0, nullptr) != 0 ||
                ::setresgid(kOrdinaryGroup, kOrdinaryGroup, kOrdinaryGroup) != 0 ||
                ::setresuid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0)
                ::_exit(125);
        }
        ::execve(run.program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    Result result;
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return result;
    result.peakKiB = usage.ru_maxrss;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (run.stdoutPath.empty()) result.out = folder.read(".stdout");
    result.err = folder.read(".stderr");
    return result;
}

using test_support::kSymbols;
using test_support::tableFile;

// A box as the tool writes it to standard error: "caption: text".
inline std::string boxLine(const test_support::BoxText& box) { return box.caption + ": " + box.text; }
// The warning's line, naming the place of what was left out.
inline std::string leftOut(const std::string& place)
{
    return boxLine(test_support::kSymbolNotFound) + " (" + place + ")\n";
}

// The second line of every usage error.
inline const std::string kTryHelp = "Попробуйте «taynovyaz-cli --help».\n";

class CliTest : public testing::Test {
protected:
    CliTest() { handToOrdinaryUser(folder_.path()); }

    Result launch(const Invocation& invocation) const { return runIn(folder_, invocation); }
    Result run(std::vector<std::string> args, std::string input = {}) const
    {
        return runIn(folder_, Invocation{.args = std::move(args), .input = std::move(input)});
    }
    // The fingerprint of a file as coreutils' sha256sum gives its digest:
    // the first eight hex digits, "1A2B-3C4D".
    std::string fingerprintOf(const std::string& path) const
    {
        const Result r = launch({.program = "/usr/bin/sha256sum", .args = {path}});
        std::string digits = r.out.substr(0, 8);
        for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return digits.substr(0, 4) + "-" + digits.substr(4);
    }
    // A table file in the test's folder; its path.
    std::string table(const std::string& bytes, const std::string& name = "table.dat") const
    {
        return folder_.write(name, bytes).string();
    }

    test_support::TempFolder folder_;
};

// The program installed for all users: its folder is not the user's, so the
// current table is the user's own copy once there is one, and the table
// shipped beside the program until then.
class CurrentTable : public CliTest {
protected:
    CurrentTable()
    {
        program_ = programFolder_ / "taynovyaz-cli";
        std::filesystem::copy_file(TAYNOVYAZ_CLI, program_);
        programFolder_.write("LORVE.dat", shipped_);
        std::filesystem::permissions(programFolder_.path(), std::filesystem::perms(0555));
    }
    ~CurrentTable() override
    {
        std::filesystem::permissions(programFolder_.path(), std::filesystem::perms(0700));
    }

    Result runInstalled(std::vector<std::string> args, std::string input = {})
    {
        return launch({.program = program_.string(), .args = std::move(args), .input = std::move(input),
                    .environment = {{"LC_ALL", "C.UTF-8"}, {"XDG_DATA_HOME", ""}},
                    .asOrdinaryUser = true});
    }

    const std::string shipped_ = tableFile("ab", "5`6`");
    test_support::TempFolder programFolder_;
    std::filesystem::path program_;
};

}  // namespace cli_test
