#pragma once
// Running part of a test in a forked child, so that what the child changes
// about itself (its user, its limits) ends with it.

#include "platform/text/files.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <functional>
#include <string>

namespace test_support {

// Runs prepare and then the action in a forked child and gives what the
// action returned, or "exception: WHAT" for what it threw: nothing may go
// on with the rest of the tests in the child. A child whose prepare failed,
// or that died, gives a text in parentheses that says so.
inline std::string resultFromChild(const std::function<bool()>& prepare,
                                   const std::function<std::string()>& action)
{
    int channel[2];
    if (::pipe(channel) != 0) return "(no pipe)";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (!prepare()) ::_exit(3);
        std::string result;
        try {
            result = action();
        } catch (const std::exception& error) {
            result = std::string("exception: ") + error.what();
        }
        ::_exit(text::writeAll(channel[1], result) ? 0 : 4);
    }
    ::close(channel[1]);
    std::string received;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        received.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return "(no child)";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "(the child ended with status " + std::to_string(status) + ")";
    return received;
}

}  // namespace test_support
