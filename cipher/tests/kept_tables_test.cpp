#include "cipher/internal/kept_tables.h"

#include "cipher/table_location.h"
#include "platform/text/testing/other_users.h"
#include "platform/text/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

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

    test_support::TempFolder folder_;
    fs::path table_ = folder_ / "LORVE.dat";
    fs::path kept_ = folder_ / "LORVE.old";
    std::optional<std::string> savedTz_;
};

TEST_F(KeptTables, ReplacingKeepsTheOldTableByteForByteForItsOwnerAlone)
{
    folder_.write("LORVE.dat", kOldTable);
    const cipher::TableLocation location(table_);
    const auto copy = location.replace("new\r\n");

    EXPECT_EQ(folder_.read("LORVE.dat"), "new\r\n");
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->parent_path(), kept_);
    EXPECT_TRUE(copy->filename().string().starts_with("LORVE-")) << *copy;
    EXPECT_EQ(keptIn(kept_), (std::vector<std::pair<std::string, std::string>>{
                                 {copy->filename().string(), kOldTable}}));
    EXPECT_EQ(modeOf(*copy), 0600u);

    // Nothing to keep where the table stays what it was, or there was none.
    EXPECT_EQ(location.replace("new\r\n"), std::nullopt);
    EXPECT_EQ(keptIn(kept_).size(), 1u);
    fs::remove_all(kept_);
    fs::remove(table_);
    EXPECT_EQ(location.replace("first\r\n"), std::nullopt);
    EXPECT_EQ(folder_.listing(), "LORVE.dat");
}

TEST_F(KeptTables, NamedByTheTimeWithANumberWithinOneSecondAndNoTableKeptTwice)
{
    struct Step {
        std::string table;                    // what is replaced
        std::optional<std::string> keptName;  // nothing: kept already
    };
    const Step steps[] = {
        {"A", "LORVE-2026-12-25-04-30-12.dat"},
        {"B", "LORVE-2026-12-25-04-30-12-2.dat"},
        {"A", std::nullopt},
        {"C\r\n", "LORVE-2026-12-25-04-30-12-3.dat"},
        {"B", std::nullopt},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.table);
        folder_.write("LORVE.dat", step.table);
        const auto copy = cipher::KeepTable(table_, "new", kChristmasMorning, false);
        EXPECT_EQ(copy ? std::optional(copy->filename().string()) : std::nullopt, step.keptName);
    }
    EXPECT_EQ(keptIn(kept_), (std::vector<std::pair<std::string, std::string>>{
                                 {"LORVE-2026-12-25-04-30-12-2.dat", "B"},
                                 {"LORVE-2026-12-25-04-30-12-3.dat", "C\r\n"},
                                 {"LORVE-2026-12-25-04-30-12.dat", "A"}}));
    EXPECT_EQ(folder_.read("LORVE.dat"), "B") << "keeping leaves the table as it is";
}

TEST_F(KeptTables, TheNewestHundredStayAndOtherFilesAreLeftAlone)
{
    fs::create_directory(kept_);
    // 100 kept already, the tenth and second of one second among them, so
    // that their order is the order of their numbers, not of their names.
    std::vector<std::string> names;
    for (int day = 1; day <= 98; ++day) {
        char name[64];
        std::snprintf(name, sizeof name, "LORVE-2025-%02d-%02d-10-00-00.dat", day / 28 + 1, day % 28 + 1);
        names.push_back(name);
    }
    names.push_back("LORVE-2020-01-01-00-00-00-10.dat");
    names.push_back("LORVE-2020-01-01-00-00-00-2.dat");
    for (std::size_t i = 0; i < names.size(); ++i)
        folder_.write("LORVE.old/" + names[i], "kept " + std::to_string(i));
    folder_.write("LORVE.old/notes.txt", "mine");
    folder_.write("LORVE.old/LORVE-old.dat", "mine too");

    folder_.write("LORVE.dat", kOldTable);
    const auto copy = cipher::TableLocation(table_).replace("new\r\n");
    ASSERT_TRUE(copy.has_value());

    // The oldest is the one of number 2 in 2020; the one of number 10 came after it.
    EXPECT_FALSE(fs::exists(kept_ / "LORVE-2020-01-01-00-00-00-2.dat"));
    EXPECT_TRUE(fs::exists(kept_ / "LORVE-2020-01-01-00-00-00-10.dat"));
    EXPECT_EQ(readBytes(*copy), kOldTable);
    EXPECT_EQ(folder_.read("LORVE.old/notes.txt"), "mine");
    EXPECT_EQ(folder_.read("LORVE.old/LORVE-old.dat"), "mine too");
    EXPECT_EQ(keptIn(kept_).size(), cipher::KeptTablesLimit + 2);
}

TEST_F(KeptTables, ListedNewestFirstWithTheTimeEachWasKept)
{
    EXPECT_TRUE(cipher::ListKeptTables(table_).empty()) << "no folder yet";
    for (const char* table : {"A", "B", "C"}) {
        folder_.write("LORVE.dat", table);
        cipher::KeepTable(table_, "new", kChristmasMorning, false);
    }
    folder_.write("LORVE.dat", "D");
    cipher::KeepTable(table_, "new", kChristmasMorning + 3600, false);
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

}  // namespace
