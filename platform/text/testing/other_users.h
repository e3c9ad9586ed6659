#pragma once
// Running part of a test as an ordinary user, as the program's users run it:
// a forked child takes ids that no account of the machine has, so the tests
// need no accounts made for them. Only root can do this.

#include "platform/text/testing/child_process.h"

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace test_support {

// A user who saves, another owner, and a group the two share.
struct Users {
    uid_t saver;
    gid_t saverGroup;
    uid_t other;
    gid_t otherGroup;
    gid_t shared;
};

// Why the tests cannot act as other users here, if they cannot.
inline std::optional<std::string> whyNoOtherUsers()
{
    if (::geteuid() != 0)
        return std::string("only root can make files of other owners and act as another user; "
                           "run the tests as root to run these cases");
    return std::nullopt;
}

// Ids above the usual ranges that no account or group has.
inline Users unusedIds()
{
    const auto freeId = [](unsigned from) {
        unsigned id = from;
        while (::getpwuid(id) != nullptr || ::getgrgid(id) != nullptr) ++id;
        return id;
    };
    Users users{};
    users.saver = freeId(61000);
    users.saverGroup = users.saver;
    users.other = freeId(users.saver + 1);
    users.otherGroup = users.other;
    users.shared = freeId(users.other + 1);
    return users;
}

// Runs the action in a forked child as the saver, a member of the shared
// group, with umask 022, and gives what it returned. A child that could not
// become the saver or died gives a text that says so.
inline std::string runAsSaver(const Users& users, const std::function<std::string()>& action)
{
    const auto becomeSaver = [&users] {
        const gid_t groups[] = {users.shared};
        if (::setgroups(1, groups) != 0 ||
            ::setresgid(users.saverGroup, users.saverGroup, users.saverGroup) != 0 ||
            ::setresuid(users.saver, users.saver, users.saver) != 0)
            return false;
        // A user's own processes may look at themselves through /proc.
        ::prctl(PR_SET_DUMPABLE, 1);
        ::umask(022);
        return true;
    };
    return resultFromChild(becomeSaver, action);
}

}  // namespace test_support
