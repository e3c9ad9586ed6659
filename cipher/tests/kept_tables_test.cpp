#include "cipher/internal/kept_tables.h"

#include "cipher/table_location.h"
#include "platform/text/files.h"
#include "platform/text/testing/other_users.h"
#include "platform/text/testing/seeded_random.h"
#include "platform/text/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <fcntl.h>
#include <random>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test_support::errorOf;
using test_support::readBytes;

// 2026-12-25 04:30:12 UTC.
constexpr std::time_t kChristmasMorning = 1798173012;

// A table with a CR, a LF, a zero byte and Windows-1251 letters, which a copy
// must keep as they are.
const std::string kOldTable = "\xC0\xE1\xE2\r\n\0\r\n1`2`\n\r\n\xA8\xB8"s;

mode_t modeOf(const fs::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The kept files' names, sorted, and the bytes of each.
std::vector<std::pair<std::string, std::string>> keptIn(const fs::path& folder)
{
    std::vector<std::pair<std::string, std::string>> kept;
    std::error_code none;
    for (const auto& entry : fs::directory_iterator(folder, none))
        kept.emplace_back(entry.path().filename().string(), readBytes(entry.path()));
    std::sort(kept.begin(), kept.end());
    return kept;
}

class KeptTables : public testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override
    {
        if (savedTz_) ::setenv("TZ", savedTz_->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

    // Runs the writes as an ordinary user where the tests can be one, in the
    // folder made theirs, and gives what they returned.
    std::string asTheUser(const std::function<std::string()>& writes)
    {
        if (test_support::whyNoOtherUsers()) return writes();
        const test_support::Users users = test_support::unusedIds();
        for (const auto& entry : fs::recursive_directory_iterator(folder_.path()))
            ::lchown(entry.path().c_str(), users.saver, users.saverGroup);
        ::chown(folder_.path().c_str(), users.saver, users.saverGroup);
        return test_support::runAsSaver(users, writes);
    }

    test_support::TempFolder folder_;
    fs::path table_ = folder_ / "LORVE.dat";
    fs::path kept_ = folder_ / "LORVE.old";
    std::optional<std::string> savedTz_;
};

TEST_F(KeptTables, ReplacingKeepsTheOldTableByteForByteWithItsMode)
{
    for (const mode_t mode : {0600u, 0640u}) {
        SCOPED_TRACE(mode);
        fs::remove_all(kept_);
        folder_.write("LORVE.dat", kOldTable);
        ::chmod(table_.c_str(), mode);
        const cipher::TableLocation location(table_);
        const auto copy = location.replace("new\r\n");

        EXPECT_EQ(folder_.read("LORVE.dat"), "new\r\n");
        ASSERT_TRUE(copy.has_value());
        EXPECT_EQ(copy->parent_path(), kept_);
        EXPECT_TRUE(copy->filename().string().starts_with("LORVE-")) << *copy;
        EXPECT_EQ(keptIn(kept_), (std::vector<std::pair<std::string, std::string>>{
                                     {copy->filename().string(), kOldTable}}));
        EXPECT_EQ(modeOf(*copy), mode);
        // Nothing to keep where the table stays what it was.
        EXPECT_EQ(location.replace("new\r\n"), std::nullopt);
        EXPECT_EQ(keptIn(kept_).size(), 1u);
    }
    // Nor where there was none.
    fs::remove_all(kept_);
    fs::remove(table_);
    EXPECT_EQ(cipher::TableLocation(table_).replace("first\r\n"), std::nullopt);
    EXPECT_EQ(folder_.listing(), "LORVE.dat");
}

// The table replaced is always the newest kept: a table kept before moves to
// the new name, so going back to an old table and on again keeps it.
TEST_F(KeptTables, NamedByTheTimeWithANumberWithinOneSecondTheReplacedOneNewest)
{
    struct Step {
        std::string table;  // what is replaced
        std::vector<std::pair<std::string, std::string>> kept;
    };
    const std::string s = "LORVE-2026-12-25-04-30-12";
    const Step steps[] = {
        {"A", {{s + ".dat", "A"}}},
        {"B", {{s + "-2.dat", "B"}, {s + ".dat", "A"}}},
        {"A", {{s + "-2.dat", "B"}, {s + "-3.dat", "A"}}},
        {"C\r\n", {{s + "-2.dat", "B"}, {s + "-3.dat", "A"}, {s + "-4.dat", "C\r\n"}}},
        {"B", {{s + "-3.dat", "A"}, {s + "-4.dat", "C\r\n"}, {s + "-5.dat", "B"}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.table);
        folder_.write("LORVE.dat", step.table);
        const auto copy = cipher::ReplaceKeepingOld(table_, "new", kChristmasMorning, false);
        ASSERT_TRUE(copy.has_value());
        EXPECT_EQ(readBytes(*copy), step.table);
        EXPECT_EQ(keptIn(kept_), step.kept);
        EXPECT_EQ(folder_.read("LORVE.dat"), "new");
        EXPECT_EQ(cipher::ListKeptTables(table_).front().path, *copy);
    }
}

std::string tableNumber(int n) { return "table " + std::to_string(n) + "\r\n"; }

// 250 replacements in one second: the last 100 replaced stay, under names
// never given twice, and every name the writes gave is there.
TEST_F(KeptTables, TheLastHundredKeptStayWithinOneSecond)
{
    folder_.write("LORVE.dat", tableNumber(0));
    const std::string names = asTheUser([&] {
        std::string given;
        for (int n = 1; n <= 250; ++n) {
            const auto copy = cipher::ReplaceKeepingOld(table_, tableNumber(n), kChristmasMorning, false);
            given += (copy ? copy->filename().string() : "(none)") + "\n";
        }
        return given;
    });
    std::vector<std::string> copies;
    for (std::size_t at = 0, end; (end = names.find('\n', at)) != std::string::npos; at = end + 1)
        copies.push_back(names.substr(at, end - at));
    ASSERT_EQ(copies.size(), 250u) << names;
    EXPECT_EQ(std::set<std::string>(copies.begin(), copies.end()).size(), copies.size())
        << "a name was given twice";
    const auto kept = cipher::ListKeptTables(table_);
    ASSERT_EQ(kept.size(), cipher::KeptTablesLimit);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // Newest first: the table replaced by the last write, 249, first.
        EXPECT_EQ(kept[i].path.filename().string(), copies[copies.size() - 1 - i]);
        EXPECT_EQ(readBytes(kept[i].path), tableNumber(249 - static_cast<int>(i)));
    }
}

// With 99 kept, going back to the oldest (an import of it) and on twice more
// keeps it, and the oldest of the others goes.
TEST_F(KeptTables, GoingBackToTheOldestAndOnKeepsIt)
{
    folder_.write("LORVE.dat", tableNumber(0));
    const std::string outcome = asTheUser([&] {
        for (int n = 1; n <= 99; ++n)
            cipher::ReplaceKeepingOld(table_, tableNumber(n), kChristmasMorning + n, false);
        const fs::path oldest = cipher::ListKeptTables(table_).back().path;
        cipher::TableLocation(table_).replace(readBytes(oldest));
        const auto first = cipher::TableLocation(table_).replace(tableNumber(100));
        cipher::TableLocation(table_).replace(tableNumber(101));
        return (fs::exists(oldest) ? "kept twice; " : "") + readBytes(first.value());
    });
    EXPECT_EQ(outcome, tableNumber(0));

    std::vector<std::string> kept;
    for (const auto& table : cipher::ListKeptTables(table_)) kept.push_back(readBytes(table.path));
    ASSERT_EQ(kept.size(), cipher::KeptTablesLimit);
    EXPECT_EQ(kept[0], tableNumber(100));
    EXPECT_EQ(kept[1], tableNumber(0));
    EXPECT_EQ(kept[2], tableNumber(99));
    EXPECT_EQ(kept.back(), tableNumber(2)) << "table 1 was the oldest";
}

// The order is the order in which they were kept, whatever the names say (a
// clock put back); other files, and what an earlier writer left empty, are
// no copies.
TEST_F(KeptTables, TheOldestByTheTimeKeptGoAndOtherFilesAreLeftAlone)
{
    fs::create_directory(kept_);
    const auto now = fs::file_time_type::clock::now();
    // Names that sort the other way round from the time they were kept.
    for (int i = 0; i < 100; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "LORVE-2025-01-01-10-00-%02d.dat", 99 - i);
        const auto file = folder_.write("LORVE.old/" + std::string(name), tableNumber(i));
        fs::last_write_time(file, now - std::chrono::hours(200 - i));
    }
    folder_.write("LORVE.old/LORVE-2025-06-01-10-00-00.dat", "");
    folder_.write("LORVE.old/notes.txt", "mine");
    folder_.write("LORVE.old/LORVE-old.dat", "mine too");

    folder_.write("LORVE.dat", kOldTable);
    const auto copy = cipher::TableLocation(table_).replace("new\r\n");
    ASSERT_TRUE(copy.has_value());

    // The first kept, named last, went; the one named first stays.
    EXPECT_FALSE(fs::exists(kept_ / "LORVE-2025-01-01-10-00-99.dat"));
    EXPECT_TRUE(fs::exists(kept_ / "LORVE-2025-01-01-10-00-00.dat"));
    EXPECT_FALSE(fs::exists(kept_ / "LORVE-2025-06-01-10-00-00.dat")) << "an empty copy stayed";
    EXPECT_EQ(readBytes(*copy), kOldTable);
    EXPECT_EQ(folder_.read("LORVE.old/notes.txt"), "mine");
    EXPECT_EQ(folder_.read("LORVE.old/LORVE-old.dat"), "mine too");
    EXPECT_EQ(keptIn(kept_).size(), cipher::KeptTablesLimit + 2);
    EXPECT_EQ(cipher::ListKeptTables(table_).size(), cipher::KeptTablesLimit);
}

TEST_F(KeptTables, ListedNewestFirstWithTheTimeEachWasKept)
{
    EXPECT_TRUE(cipher::ListKeptTables(table_).empty()) << "no folder yet";
    for (const char* table : {"A", "B", "C"}) {
        folder_.write("LORVE.dat", table);
        cipher::ReplaceKeepingOld(table_, "new", kChristmasMorning, false);
    }
    folder_.write("LORVE.dat", "D");
    cipher::ReplaceKeepingOld(table_, "new", kChristmasMorning + 3600, false);
    folder_.write("LORVE.old/notes.txt", "mine");
    fs::create_directory(kept_ / "LORVE-2030-01-01-00-00-00.dat");

    std::vector<std::pair<std::string, std::string>> listed;
    for (const cipher::KeptTable& kept : cipher::ListKeptTables(table_))
        listed.emplace_back(readBytes(kept.path), kept.keptAt);
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::string>>{{"D", "2026-12-25 05:30:12"},
                                                                         {"C", "2026-12-25 04:30:12"},
                                                                         {"B", "2026-12-25 04:30:12"},
                                                                         {"A", "2026-12-25 04:30:12"}}));
    EXPECT_EQ(cipher::TableLocation(table_).keptTables().size(), 4u);
}

// As an ordinary user: where the old table cannot be kept, the table is not
// replaced, and the report names the copy that could not be made.
TEST_F(KeptTables, ATableThatCannotBeKeptIsNotReplaced)
{
    if (const auto why = test_support::whyNoOtherUsers()) GTEST_SKIP() << *why;
    const test_support::Users users = test_support::unusedIds();
    ::chown(folder_.path().c_str(), users.saver, users.saverGroup);
    folder_.write("LORVE.dat", kOldTable);
    ::chown(table_.c_str(), users.saver, users.saverGroup);
    fs::create_directory(kept_);
    ::chown(kept_.c_str(), users.saver, users.saverGroup);
    ::chmod(kept_.c_str(), 0555);

    const std::string shown = test_support::runAsSaver(users, [&] {
        return errorOf([&] { cipher::TableLocation(table_).replace("new\r\n"); });
    });
    EXPECT_TRUE(shown.starts_with("Cannot create file \"" + (kept_ / "LORVE-").string()) &&
                shown.ends_with(".dat\". Permission denied"))
        << shown;
    EXPECT_EQ(folder_.read("LORVE.dat"), kOldTable);
    EXPECT_EQ(folder_.listing(), "LORVE.dat LORVE.old");
}

// As an ordinary user: a LORVE.old that is no folder the user may write
// into is refused, and the table stays as it was.
TEST_F(KeptTables, AnOddKeptFolderIsRefusedAndTheTableStays)
{
    struct Odd {
        const char* name;
        void (*make)(const fs::path& kept);
        const char* reason;
    };
    const Odd odds[] = {
        {"a file", [](const fs::path& kept) { test_support::writeBytes(kept, "mine"); }, "Not a directory"},
        {"a dangling link", [](const fs::path& kept) { fs::create_symlink("nowhere", kept); },
         "Not a directory"},
        {"a folder of mode 000",
         [](const fs::path& kept) {
             fs::create_directory(kept);
             ::chmod(kept.c_str(), 0);
         },
         "Permission denied"},
    };
    for (const Odd& odd : odds) {
        SCOPED_TRACE(odd.name);
        std::error_code none;
        fs::permissions(kept_, fs::perms::owner_all, none);
        fs::remove_all(kept_, none);
        folder_.write("LORVE.dat", kOldTable);
        odd.make(kept_);
        const std::string shown =
            asTheUser([&] { return errorOf([&] { cipher::TableLocation(table_).replace("new\r\n"); }); });
        EXPECT_TRUE(shown.starts_with("Cannot create file \"" + kept_.string()) &&
                    shown.ends_with(std::string(odd.reason)))
            << shown;
        EXPECT_EQ(folder_.read("LORVE.dat"), kOldTable);
    }
}

// As an ordinary user installed for all users: the user's own table is kept
// in a folder of the user's alone.
TEST_F(KeptTables, APerUserTableIsKeptInAFolderOfTheUsersAlone)
{
    if (const auto why = test_support::whyNoOtherUsers()) GTEST_SKIP() << *why;
    const test_support::Users users = test_support::unusedIds();
    const fs::path own = folder_ / "home" / "taynovyaz" / "LORVE.dat";
    fs::create_directories(own.parent_path());
    // A folder that others may look into, as the user may have made it.
    for (const fs::path& path : {folder_.path(), folder_ / "home", own.parent_path()}) {
        ::chown(path.c_str(), users.saver, users.saverGroup);
        ::chmod(path.c_str(), 0755);
    }
    folder_.write("home/taynovyaz/LORVE.dat", kOldTable);
    ::chown(own.c_str(), users.saver, users.saverGroup);

    const std::string kept = test_support::runAsSaver(users, [&] {
        const auto copy = cipher::TableLocation(folder_ / "shipped.dat", own).replace("new\r\n");
        return copy ? copy->string() : "(nothing kept)";
    });
    EXPECT_TRUE(kept.starts_with((own.parent_path() / "LORVE.old/LORVE-").string())) << kept;
    EXPECT_EQ(modeOf(own.parent_path() / "LORVE.old"), 0700u);
    EXPECT_EQ(readBytes(own), "new\r\n");
    EXPECT_EQ(readBytes(kept), kOldTable);
}

// --- Writers at once, users who share a table, kills, a full disk ------

// A table of n that no other is a prefix of, long enough that a write of it
// takes a moment.
std::string tableOf(int writer, int round)
{
    const std::string head = "writer " + std::to_string(writer) + " round " + std::to_string(round) + "\r\n";
    return head + std::string(2048, static_cast<char>('a' + writer % 26)) + "\r\n";
}

// The bytes of the current table and of every kept copy, or what is wrong
// among them: a copy left empty, a table twice, another file.
std::string tablesInPlace(const fs::path& table, std::multiset<std::string>& found)
{
    found.insert(readBytes(table));
    std::error_code none;
    for (const auto& entry : fs::directory_iterator(cipher::KeptTablesFolder(table), none)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("LORVE-")) return "a stray file " + name + "; ";
        const std::string bytes = readBytes(entry.path());
        if (bytes.empty()) return "an empty copy " + name + "; ";
        found.insert(bytes);
    }
    for (const std::string& bytes : found)
        if (found.count(bytes) > 1) return "twice: " + bytes.substr(0, bytes.find('\r')) + "; ";
    return "";
}

struct AtOnce {
    int writers;
    int rounds;
};

class WritersAtOnce : public testing::TestWithParam<AtOnce> {};

// Real processes replacing one table at once, as an ordinary user: every
// table that was current at some moment is current or kept, exactly once.
TEST_P(WritersAtOnce, LoseNoTable)
{
    if (const auto why = test_support::whyNoOtherUsers()) GTEST_SKIP() << *why;
    const auto [writers, rounds] = GetParam();
    test_support::TempFolder folder;
    const test_support::Users users = test_support::unusedIds();
    ::chown(folder.path().c_str(), users.saver, users.saverGroup);
    const fs::path table = folder.write("LORVE.dat", tableOf(99, 0));
    ::chown(table.c_str(), users.saver, users.saverGroup);

    const std::string outcome = test_support::runAsSaver(users, [&, writers = writers, rounds = rounds] {
        int start[2];
        if (::pipe(start) != 0) return std::string("(no pipe)");
        std::vector<pid_t> children;
        for (int w = 0; w < writers; ++w) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(start[1]);
                char go;
                while (::read(start[0], &go, 1) < 0 && errno == EINTR) {}
                try {
                    for (int r = 0; r < rounds; ++r) cipher::TableLocation(table).replace(tableOf(w, r));
                } catch (...) {
                    ::_exit(1);
                }
                ::_exit(0);
            }
            children.push_back(child);
        }
        ::close(start[0]);
        ::close(start[1]);
        std::string wrong;
        for (const pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) wrong += "a writer failed; ";
        }
        std::multiset<std::string> found;
        wrong += tablesInPlace(table, found);
        std::multiset<std::string> written{tableOf(99, 0)};
        for (int w = 0; w < writers; ++w)
            for (int r = 0; r < rounds; ++r) written.insert(tableOf(w, r));
        if (found != written)
            wrong += std::to_string(found.size()) + " of " + std::to_string(written.size()) + " tables";
        return wrong.empty() ? std::string("every table once") : wrong;
    });
    EXPECT_EQ(outcome, "every table once");
}

INSTANTIATE_TEST_SUITE_P(Processes, WritersAtOnce, testing::Values(AtOnce{2, 24}, AtOnce{6, 12}),
                         [](const auto& info) { return std::to_string(info.param.writers) + "Writers"; });

struct Seen {
    uid_t owner;
    gid_t group;
    mode_t mode;
};

bool operator==(const Seen& a, const Seen& b)
{
    return a.owner == b.owner && a.group == b.group && a.mode == b.mode;
}

void PrintTo(const Seen& s, std::ostream* os)
{
    *os << s.owner << ":" << s.group << " " << std::oct << s.mode << std::dec;
}

Seen seen(const fs::path& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return {info.st_uid, info.st_gid, info.st_mode & 07777};
}

// Three users of one group share a table in a set-group-ID folder: each may
// replace it after the others, and read every copy; the copies keep the
// table's group and mode, the folder the table folder's group bits.
TEST(SharedTable, EveryUserOfTheGroupReplacesItAndReadsTheCopies)
{
    if (const auto why = test_support::whyNoOtherUsers()) GTEST_SKIP() << *why;
    test_support::TempFolder folder;
    const test_support::Users users = test_support::unusedIds();
    const fs::path shared = folder / "shared";
    fs::create_directory(shared);
    ::chmod(folder.path().c_str(), 0755);
    ::chown(shared.c_str(), users.other, users.shared);
    ::chmod(shared.c_str(), 02775);
    const fs::path table = shared / "LORVE.dat";
    test_support::writeBytes(table, tableOf(0, 0));
    ::chown(table.c_str(), users.other, users.shared);
    ::chmod(table.c_str(), 0664);

    struct Turn {
        uid_t user;
        gid_t group;
    };
    const Turn turns[] = {{users.saver, users.saverGroup},
                          {users.third, users.thirdGroup},
                          {users.other, users.otherGroup},
                          {users.saver, users.saverGroup}};
    int round = 1;
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.user);
        const std::string outcome = test_support::runAsUser(turn.user, turn.group, {users.shared}, [&] {
            std::string read;
            for (const auto& kept : cipher::ListKeptTables(table))
                read += errorOf([&] { text::readFile(kept.path); }) == "(no error)" ? "" : "unreadable ";
            return read + errorOf([&] { cipher::TableLocation(table).replace(tableOf(0, round)); });
        });
        EXPECT_EQ(outcome, "(no error)");
        ++round;
    }
    EXPECT_EQ(readBytes(table), tableOf(0, 4));
    EXPECT_EQ(seen(shared / "LORVE.old"), (Seen{users.saver, users.shared, 02775}));
    const auto kept = cipher::ListKeptTables(table);
    ASSERT_EQ(kept.size(), 4u);
    const uid_t keptBy[] = {users.saver, users.other, users.third, users.saver};
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(readBytes(kept[i].path), tableOf(0, 3 - static_cast<int>(i)));
        EXPECT_EQ(seen(kept[i].path), (Seen{keptBy[i], users.shared, 0664}));
    }
}

// A kept folder that an earlier version made for its user alone in the
// group's folder gets the group's bits with that user's next write, so the
// others may replace the table again.
TEST(SharedTable, AFolderMadeForOneUserIsOpenedToTheGroupByThatUser)
{
    if (const auto why = test_support::whyNoOtherUsers()) GTEST_SKIP() << *why;
    test_support::TempFolder folder;
    const test_support::Users users = test_support::unusedIds();
    const fs::path shared = folder / "shared";
    fs::create_directories(shared / "LORVE.old");
    ::chmod(folder.path().c_str(), 0755);
    ::chown(shared.c_str(), users.other, users.shared);
    ::chmod(shared.c_str(), 02775);
    ::chown((shared / "LORVE.old").c_str(), users.saver, users.shared);
    ::chmod((shared / "LORVE.old").c_str(), 02755);
    const fs::path table = shared / "LORVE.dat";
    test_support::writeBytes(table, tableOf(0, 0));
    ::chown(table.c_str(), users.other, users.shared);
    ::chmod(table.c_str(), 0664);

    const auto replaceAs = [&](uid_t user, gid_t group, int round) {
        return test_support::runAsUser(user, group, {users.shared}, [&] {
            return errorOf([&] { cipher::TableLocation(table).replace(tableOf(0, round)); });
        });
    };
    EXPECT_EQ(replaceAs(users.saver, users.saverGroup, 1), "(no error)");
    EXPECT_EQ(seen(shared / "LORVE.old"), (Seen{users.saver, users.shared, 02775}));
    EXPECT_EQ(replaceAs(users.third, users.thirdGroup, 2), "(no error)");
    EXPECT_EQ(readBytes(table), tableOf(0, 2));
}

// Writers killed at random points: no copy is ever left empty or part
// written, and the next write leaves nothing else beside the table.
TEST(KilledWriters, LeaveNoUnfinishedCopy)
{
    if (const auto why = test_support::whyNoOtherUsers()) GTEST_SKIP() << *why;
    test_support::TempFolder folder;
    const test_support::Users users = test_support::unusedIds();
    ::chown(folder.path().c_str(), users.saver, users.saverGroup);
    const fs::path table = folder.write("LORVE.dat", tableOf(0, 0));
    ::chown(table.c_str(), users.saver, users.saverGroup);
    const auto seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));

    const std::string outcome = test_support::runAsSaver(users, [&] {
        test_support::SeededRandom random(seed);
        for (int kill = 1; kill <= 150; ++kill) {
            const pid_t child = ::fork();
            if (child == 0) {
                for (int round = 1;; ++round) cipher::TableLocation(table).replace(tableOf(kill, round));
            }
            std::this_thread::sleep_for(std::chrono::microseconds(random.below(4000)));
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            std::error_code none;
            for (const auto& entry : fs::directory_iterator(folder.path() / "LORVE.old", none)) {
                const std::string name = entry.path().filename().string();
                if (!name.starts_with("LORVE-")) continue;
                const std::string bytes = readBytes(entry.path());
                int writer = -1;
                int round = -1;
                std::sscanf(bytes.c_str(), "writer %d round %d", &writer, &round);
                if (bytes != tableOf(writer, round))
                    return "after " + std::to_string(kill) + " kills: " + name + " holds " +
                           std::to_string(bytes.size()) + " bytes";
            }
        }
        cipher::TableLocation(table).replace(tableOf(0, 1));
        std::multiset<std::string> found;
        const std::string wrong = tablesInPlace(table, found);
        return wrong.empty() ? std::string("whole copies only") : wrong;
    });
    EXPECT_EQ(outcome, "whole copies only");
    EXPECT_EQ(folder.listing(), "LORVE.dat LORVE.old");
}

// On a full disk the table stays as it was, and the report names the copy
// that could not be made.
TEST(FullDisk, TheReportNamesTheCopy)
{
    if (const auto why = test_support::whyNoOtherUsers()) GTEST_SKIP() << *why;
    test_support::TempFolder folder;
    const test_support::Users users = test_support::unusedIds();
    const fs::path disk = folder / "disk";
    fs::create_directory(disk);
    ::chmod(folder.path().c_str(), 0755);
    const fs::path table = disk / "LORVE.dat";
    const std::string outcome = test_support::resultFromChild(
        [&] {
            // A small disk of this child's own, gone with it.
            return ::unshare(CLONE_NEWNS) == 0 &&
                   ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k,mode=0755") == 0;
        },
        [&] {
            test_support::writeBytes(table, kOldTable);
            ::chown(disk.c_str(), users.saver, users.saverGroup);
            ::chown(table.c_str(), users.saver, users.saverGroup);
            const int filler = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
            const std::string block(4096, 'f');
            while (::write(filler, block.data(), block.size()) > 0) {}
            ::close(filler);
            const std::string shown = test_support::runAsSaver(users, [&] {
                return errorOf([&] { cipher::TableLocation(table).replace("new\r\n"); });
            });
            std::set<std::string> sorted;
            for (const auto& entry : fs::directory_iterator(disk))
                sorted.insert(entry.path().filename().string());
            std::string names;
            for (const std::string& name : sorted) names += name + " ";
            return shown + "\n" + names + "\n" + readBytes(table);
        });
    if (outcome.starts_with("(the child ended with status 768)"))
        GTEST_SKIP() << "no mount namespace for a small disk here";
    const std::string copy = (disk / "LORVE.old" / "LORVE-").string();
    const auto lines = outcome.find('\n');
    EXPECT_TRUE(outcome.starts_with("Cannot create file \"" + copy) &&
                outcome.substr(0, lines).ends_with(".dat\". No space left on device"))
        << outcome;
    EXPECT_EQ(outcome.substr(lines + 1), "LORVE.dat filler \n" + kOldTable) << outcome;
}

}  // namespace
