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
#include <vector>

namespace test_support {

// A user who saves, another owner, a group the two share, and a third user
// for what three share.
struct Users {
    uid_t saver;
    gid_t saverGroup;
    uid_t other;
    gid_t otherGroup;
    gid_t shared;
    uid_t third;
    gid_t thirdGroup;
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
    users.third = freeId(users.shared + 1);
    users.thirdGroup = users.third;
    return users;
}

// Runs the action in a forked child as the user of the ids, a member of
// `groups` besides, with umask 022, and gives what it returned. A child that
// could not become that user or died gives a text that says so.
inline std::string runAsUser(uid_t user, gid_t group, std::vector<gid_t> groups,
                             const std::function<std::string()>& action)
{
    const auto become = [&] {
        if (::setgroups(groups.size(), groups.data()) != 0 ||
            ::setresgid(group, group, group) != 0 || ::setresuid(user, user, user) != 0)
            return false;
        // A user's own processes may look at themselves through /proc.
        ::prctl(PR_SET_DUMPABLE, 1);
        ::umask(022);
        return true;
    };
    return resultFromChild(become, action);
}

// The same as the saver, a member of the shared group.
inline std::string runAsSaver(const Users& users, const std::function<std::string()>& action)
{
    return runAsUser(users.saver, users.saverGroup, {users.shared}, action);
}

}  // namespace test_support
