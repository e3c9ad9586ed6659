#include "cipher/table_location.h"

#include "cipher/cipher_table.h"
#include "platform/text/files.h"
#include "platform/text/testing/child_process.h"
#include "platform/text/user_folders_posix.h"
#include "support.h"

#include <cerrno>
#include <fstream>
#include <functional>
#include <optional>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace cipher_test;
namespace fs = std::filesystem;

// Root may write into any folder, so the rule is only seen as a user sees it
// when the checks run as an ordinary user: a forked child that drops to nobody
// when the tests run as root. Returns what the body returned, or why it failed.
std::string asOrdinaryUser(const std::function<std::string()>& body)
{
    const auto becomeNobody = [] {
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (nobody == nullptr || ::setgroups(0, nullptr) != 0 ||
                ::setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) != 0 ||
                ::setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) != 0)
                return false;
        }
        ::umask(022);
        return true;
    };
    return test_support::resultFromChild(becomeNobody, body);
}

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// A program folder holding the shipped table, and a home, made by the user
// who runs the checks; `root` is cut from every path reported.
class FakeInstall {
public:
    FakeInstall()
    {
        fs::create_directory(program());
        fs::create_directory(home());
        folder_.write("program/LORVE.dat", tableFile("shipped", "1`"));
    }
    ~FakeInstall()
    {
        // Give back what a case took away, so the folder can be removed.
        for (const auto& folder : {program(), home(), home() / ".local", dataFolder().parent_path()}) {
            std::error_code ignored;
            if (fs::is_directory(folder, ignored)) ::chmod(folder.c_str(), 0755);
        }
    }

    fs::path program() const { return folder_ / "program"; }
    fs::path home() const { return folder_ / "home"; }
    fs::path dataFolder() const { return home() / ".local/share/taynovyaz"; }
    fs::path own() const { return dataFolder() / "LORVE.dat"; }

    void writeOwn(std::string_view characters) const
    {
        fs::create_directories(dataFolder());
        folder_.write("home/.local/share/taynovyaz/LORVE.dat", tableFile(characters, "2`"));
    }
    void protect(const fs::path& folder, mode_t mode) const { ::chmod(folder.c_str(), mode); }
    // As an install for all users leaves the program's folder.
    void markForAllUsers() const { folder_.write("program/for-all-users", "for all users\n"); }

    cipher::TableLocation location() const
    {
        return cipher::TableLocationFor(program(), text::dataFolderFor(std::nullopt, home().string()));
    }

    std::string shown(const fs::path& path) const
    {
        std::string text = path.string();
        const std::string root = folder_.path().string();
        for (std::size_t at; (at = text.find(root)) != std::string::npos;)
            text.replace(at, root.size(), "<root>");
        return text;
    }
    // The characters line of the table in the file, or what stops reading it.
    std::string tableIn(const fs::path& path) const
    {
        const auto read = cipher::ReadCipherTable(path);
        if (std::holds_alternative<cipher::TableLoadFailed>(read)) return "unreadable";
        return std::get<cipher::CipherTable>(read).Characters;
    }
    // The modes of ~/.local, ~/.local/share and its taynovyaz folder.
    std::string folderModes() const
    {
        std::string modes;
        for (const auto& folder : {home() / ".local", home() / ".local/share", dataFolder()}) {
            struct stat info {};
            char mode[8] = "none";
            if (::stat(folder.c_str(), &info) == 0)
                std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(info.st_mode & 07777));
            modes += (modes.empty() ? "" : " ") + std::string(mode);
        }
        return modes;
    }
    std::string ownState() const
    {
        std::error_code ignored;
        return fs::exists(own(), ignored) ? tableIn(own()) : "none";
    }

private:
    test_support::TempFolder folder_;
};

enum class Operation { Read, Write };

struct RuleCase {
    const char* name;
    bool folderWritable;
    bool ownPresent;
    Operation operation;
    // The file used, then what reading sees afterwards, both files, and the
    // modes of ~/.local, ~/.local/share and ~/.local/share/taynovyaz.
    std::string expected;
};
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class TableLocationRule : public testing::TestWithParam<RuleCase> {};

TEST_P(TableLocationRule, PicksTheFileAsAnOrdinaryUserWould)
{
    const RuleCase& c = GetParam();
    const std::string outcome = asOrdinaryUser([&c] {
        FakeInstall install;
        if (c.ownPresent) install.writeOwn("own");
        if (!c.folderWritable) install.protect(install.program(), 0555);
        const auto location = install.location();
        std::string used;
        if (c.operation == Operation::Read) {
            used = "read " + install.shown(location.readPath());
        } else {
            const auto path = location.writePath();
            cipher::WriteCipherTable(path, "new", "3`", kSymbols);
            used = "wrote " + install.shown(path);
        }
        return used + " | reads " + install.tableIn(location.readPath()) + " | program " +
               install.tableIn(install.program() / "LORVE.dat") + " | own " + install.ownState() +
               " | folders " + install.folderModes();
    });
    EXPECT_EQ(outcome, c.expected);
}

constexpr auto kRead = Operation::Read;
constexpr auto kWrite = Operation::Write;

INSTANTIATE_TEST_SUITE_P(
    Cases, TableLocationRule,
    testing::Values(
        RuleCase{"WritableFolderRead", true, false, kRead,
                 "read <root>/program/LORVE.dat | reads shipped | program shipped | own none | "
                 "folders none none none"},
        RuleCase{"WritableFolderWrite", true, false, kWrite,
                 "wrote <root>/program/LORVE.dat | reads new | program new | own none | "
                 "folders none none none"},
        RuleCase{"WritableFolderIgnoresOwnOnRead", true, true, kRead,
                 "read <root>/program/LORVE.dat | reads shipped | program shipped | own own | "
                 "folders 755 755 755"},
        RuleCase{"WritableFolderIgnoresOwnOnWrite", true, true, kWrite,
                 "wrote <root>/program/LORVE.dat | reads new | program new | own own | "
                 "folders 755 755 755"},
        RuleCase{"ReadOnlyFolderReadsShippedUntilOwnExists", false, false, kRead,
                 "read <root>/program/LORVE.dat | reads shipped | program shipped | own none | "
                 "folders none none none"},
        RuleCase{"ReadOnlyFolderFirstWriteMakesOwnAndItsFolders", false, false, kWrite,
                 "wrote <root>/home/.local/share/taynovyaz/LORVE.dat | reads new | "
                 "program shipped | own new | folders 700 700 700"},
        RuleCase{"ReadOnlyFolderReadsOwn", false, true, kRead,
                 "read <root>/home/.local/share/taynovyaz/LORVE.dat | reads own | "
                 "program shipped | own own | folders 755 755 755"},
        RuleCase{"ReadOnlyFolderWriteReplacesOwn", false, true, kWrite,
                 "wrote <root>/home/.local/share/taynovyaz/LORVE.dat | reads new | "
                 "program shipped | own new | folders 755 755 755"}),
    [](const auto& info) { return std::string(info.param.name); });

// Installed for all users, the folder is the install's even where the user may
// write it (root above all): the shipped table is read until the user's own
// exists, and every write goes to the user's own.
TEST(TableLocationForAllUsers, EvenWhoMayWriteTheProgramsFolderWritesATableOfTheirOwn)
{
    const auto useTheTable = [] {
        FakeInstall install;
        install.markForAllUsers();
        // Writable by whoever runs this, as the test's own folder.
        const auto location = install.location();
        std::string used = "read " + install.shown(location.readPath());
        const auto path = location.writePath();
        cipher::WriteCipherTable(path, "new", "3`", kSymbols);
        return used + " | wrote " + install.shown(path) + " | reads " +
               install.tableIn(location.readPath()) + " | program " +
               install.tableIn(install.program() / "LORVE.dat");
    };
    const std::string expected =
        "read <root>/program/LORVE.dat | wrote <root>/home/.local/share/taynovyaz/LORVE.dat | "
        "reads new | program shipped";
    EXPECT_EQ(useTheTable(), expected) << "as " << ::geteuid();
    EXPECT_EQ(asOrdinaryUser(useTheTable), expected) << "as an ordinary user";
}

// Where the per-user table goes, for the values of XDG_DATA_HOME and HOME.
// `data` and `home` stand for folders of the fake install.
struct DataHomeCase {
    const char* name;
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    std::string expected;
};
void PrintTo(const DataHomeCase& c, std::ostream* os) { *os << c.name; }

class TableLocationDataHome : public testing::TestWithParam<DataHomeCase> {};

TEST_P(TableLocationDataHome, FollowsTheDesktopsDataFolderRule)
{
    const DataHomeCase& c = GetParam();
    const std::string outcome = asOrdinaryUser([&c] {
        FakeInstall install;
        install.protect(install.program(), 0555);
        const auto root = install.home().parent_path().string();
        const auto expand = [&](const std::optional<std::string>& value) {
            if (!value || value->rfind("<root>", 0) != 0) return value;
            return std::optional<std::string>(root + value->substr(6));
        };
        const auto location = cipher::TableLocationFor(
            install.program(), text::dataFolderFor(expand(c.xdgDataHome), expand(c.home)));
        return install.shown(location.writePath());
    });
    EXPECT_EQ(outcome, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableLocationDataHome,
    testing::Values(
        DataHomeCase{"XdgDataHomeAbsolute", "<root>/data", "<root>/home",
                     "<root>/data/taynovyaz/LORVE.dat"},
        DataHomeCase{"XdgDataHomeEmpty", "", "<root>/home",
                     "<root>/home/.local/share/taynovyaz/LORVE.dat"},
        DataHomeCase{"XdgDataHomeRelative", "data", "<root>/home",
                     "<root>/home/.local/share/taynovyaz/LORVE.dat"},
        DataHomeCase{"XdgDataHomeUnset", std::nullopt, "<root>/home",
                     "<root>/home/.local/share/taynovyaz/LORVE.dat"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableLocationDataHome, WithoutHomeTakesThePasswdEntrysHome)
{
    // Only nobody's home is safe to try: it does not exist and cannot be made.
    if (!runningAsRoot()) GTEST_SKIP() << "would write into the real home of the user";
    const std::string outcome = asOrdinaryUser([] {
        FakeInstall install;
        install.protect(install.program(), 0555);
        return test_support::errorOf([&] {
            cipher::TableLocationFor(install.program(), text::dataFolderFor(std::nullopt, std::nullopt))
                .writePath();
        });
    });
    EXPECT_EQ(outcome, "Cannot create file \"" + std::string(::getpwnam("nobody")->pw_dir) +
                           "/.local/share/taynovyaz/LORVE.dat\". Permission denied");
}

struct TroubleCase {
    const char* name;
    std::function<void(const FakeInstall&)> arrange;
    std::string expected;
};
void PrintTo(const TroubleCase& c, std::ostream* os) { *os << c.name; }

class TableLocationTrouble : public testing::TestWithParam<TroubleCase> {};

// What the user sees when the per-user table is in the way: the write's error,
// or the file read (never the starter table in place of one that may exist).
TEST_P(TableLocationTrouble, ReportsItInsteadOfUsingAnotherTable)
{
    const TroubleCase& c = GetParam();
    const std::string outcome = asOrdinaryUser([&c] {
        FakeInstall install;
        install.protect(install.program(), 0555);
        c.arrange(install);
        const auto location = install.location();
        const std::string write = test_support::errorOf([&] { location.writePath(); });
        return "read " + install.shown(location.readPath()) + " | write " + install.shown(write);
    });
    EXPECT_EQ(outcome, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableLocationTrouble,
    testing::Values(
        TroubleCase{"HomeReadOnly",
                    [](const FakeInstall& install) { install.protect(install.home(), 0555); },
                    "read <root>/program/LORVE.dat | write Cannot create file "
                    "\"<root>/home/.local/share/taynovyaz/LORVE.dat\". Permission denied"},
        TroubleCase{"LocalIsAFile",
                    [](const FakeInstall& install) {
                        std::ofstream(install.home() / ".local") << "x";
                    },
                    "read <root>/program/LORVE.dat | write Cannot create file "
                    "\"<root>/home/.local/share/taynovyaz/LORVE.dat\". Not a directory"},
        TroubleCase{"OwnBehindAFolderTheUserCannotOpen",
                    [](const FakeInstall& install) {
                        install.writeOwn("own");
                        install.protect(install.home() / ".local", 0);
                    },
                    "read <root>/home/.local/share/taynovyaz/LORVE.dat | write Cannot create "
                    "file \"<root>/home/.local/share/taynovyaz/LORVE.dat\". Permission denied"},
        // Reading it says what is wrong; the shipped table would pass for
        // the user's own.
        TroubleCase{"OwnIsAFolder",
                    [](const FakeInstall& install) { fs::create_directories(install.own()); },
                    "read <root>/home/.local/share/taynovyaz/LORVE.dat | write (no error)"},
        TroubleCase{"OwnADanglingLink",
                    [](const FakeInstall& install) {
                        fs::create_directories(install.dataFolder());
                        fs::create_symlink(install.home() / "gone.dat", install.own());
                    },
                    "read <root>/home/.local/share/taynovyaz/LORVE.dat | write (no error)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableLocation, OneFileServesBothAndMakesNoFolder)
{
    // A program folder that has gone stays gone: the write then fails as it always did.
    test_support::TempFolder folder;
    const cipher::TableLocation location(folder / "program/LORVE.dat");
    EXPECT_EQ(location.readPath(), folder / "program/LORVE.dat");
    EXPECT_EQ(location.writePath(), folder / "program/LORVE.dat");
    EXPECT_FALSE(fs::exists(folder / "program"));
}

TEST(TableLocation, CurrentIsTheFileBesideAWritableProgram)
{
    // The test executable's folder is the build tree, which its user may write.
    if (::access(CIPHER_TESTS_DIR, W_OK) != 0) GTEST_SKIP() << "build folder not writable";
    const auto location = cipher::CurrentTableLocation();
    EXPECT_EQ(location.readPath(), cipher::TableFilePath());
    EXPECT_EQ(location.writePath(), cipher::TableFilePath());
}

}  // namespace
