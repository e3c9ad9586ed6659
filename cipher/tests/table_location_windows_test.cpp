/*
 * Checks on real files in a temporary folder where the table is read, written and kept. The
 * fixture lays out a program folder with a shipped table and points %APPDATA% at an empty folder
 * beside it, which text::userDataFolder() is expected to follow. A test then leaves the program
 * folder portable, or puts a mark file in it that sends writes to the user's folder. The variable
 * belongs to the whole process, so tests that use the fixture must not run at once in one process.
 */
#include "cipher/table_location.h"

#include "cipher/cipher_table.h"
#include "platform/text/user_folders.h"
#include "support.h"

#include <atomic>
#include <fstream>
#include <set>
#include <thread>
#include <vector>
#include <optional>
#include <string>

#include <stdlib.h>

namespace {

using namespace cipher_test;
namespace fs = std::filesystem;

// %APPDATA% set to a folder of the test's own while it lives.
class AppDataAt {
public:
    explicit AppDataAt(const fs::path& folder)
    {
        // The old value is copied before the change, since the pointer from _wgetenv may not
        // outlive it.
        if (const wchar_t* value = ::_wgetenv(L"APPDATA")) saved_ = value;
        ::_wputenv_s(L"APPDATA", folder.c_str());
    }
    // An empty value removes the variable on Windows, so one that was not set before is unset
    // again.
    ~AppDataAt() { ::_wputenv_s(L"APPDATA", saved_ ? saved_->c_str() : L""); }
    AppDataAt(const AppDataAt&) = delete;
    AppDataAt& operator=(const AppDataAt&) = delete;

private:
    std::optional<std::wstring> saved_;
};

class WindowsTableLocation : public testing::Test {
protected:
    WindowsTableLocation() : appData_(folder_.path() / L"Roaming")
    {
        // The user's own folder under Roaming is left out on purpose: the portable test checks
        // that asking for paths does not create it.
        fs::create_directories(program());
        fs::create_directories(folder_.path() / L"Roaming");
        test_support::writeBytes(program() / "LORVE.dat", tableFile("shipped", "1`"));
    }
    fs::path program() const { return folder_.path() / L"Program Files" / L"Тайновязь"; }
    fs::path own() const { return folder_.path() / L"Roaming" / L"Тайновязь" / "LORVE.dat"; }
    // A table that fails to load gives the word "unreadable", so that a comparison fails with a
    // plain text instead of an exception from std::get.
    std::string tableIn(const fs::path& path) const
    {
        const auto read = cipher::ReadCipherTable(path);
        if (std::holds_alternative<cipher::TableLoadFailed>(read)) return "unreadable";
        return std::get<cipher::CipherTable>(read).Characters;
    }

    // Must stand before appData_: members are made in this order, and appData_ takes its path from
    // folder_. On the way out %APPDATA% is restored before the folder goes.
    test_support::TempFolder folder_;
    AppDataAt appData_;
};

TEST_F(WindowsTableLocation, TheUsersDataFolderIsTheProgramsFolderInAppData)
{
    EXPECT_EQ(text::userDataFolder(), own().parent_path());
}

TEST_F(WindowsTableLocation, APortableFolderKeepsTheTableBesideTheProgram)
{
    const auto location = cipher::TableLocationFor(program(), text::userDataFolder());
    EXPECT_EQ(location.readPath(), program() / "LORVE.dat");
    EXPECT_EQ(location.writePath(), program() / "LORVE.dat");
    EXPECT_FALSE(fs::exists(own().parent_path()));
}

TEST_F(WindowsTableLocation, AnInstallForAllUsersReadsTheShippedTableUntilTheFirstSaveInAppData)
{
    // The mark is an empty file: its name alone makes this an install for all users.
    std::ofstream(program() / std::string(cipher::ForAllUsersMarkName)).close();
    const auto location = cipher::TableLocationFor(program(), text::userDataFolder());
    EXPECT_EQ(location.readPath(), program() / "LORVE.dat");
    EXPECT_EQ(tableIn(location.readPath()), "shipped");

    const fs::path written = location.writePath();
    EXPECT_EQ(written, own());
    cipher::WriteCipherTable(written, "mine", "2`", kSymbols);
    // The same location object is asked again: readPath() has to notice the file saved since its
    // first answer.
    EXPECT_EQ(location.readPath(), own());
    EXPECT_EQ(tableIn(location.readPath()), "mine");
    EXPECT_EQ(tableIn(program() / "LORVE.dat"), "shipped");
}

TEST_F(WindowsTableLocation, ReplacingTheUsersTableKeepsTheOldOneInItsFolder)
{
    std::ofstream(program() / std::string(cipher::ForAllUsersMarkName)).close();
    const auto location = cipher::TableLocationFor(program(), text::userDataFolder());
    // Nothing is handed back the first time, as the user had no table yet; the shipped one does
    // not count as replaced.
    EXPECT_EQ(location.replace(tableFile("first", "1`")), std::nullopt);
    const auto kept = location.replace(tableFile("second", "2`"));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->parent_path(), own().parent_path() / "LORVE.old");
    EXPECT_EQ(tableIn(*kept), "first");
    EXPECT_EQ(tableIn(own()), "second");
    EXPECT_EQ(tableIn(program() / "LORVE.dat"), "shipped");
}

// Writers at once, each in a thread of its own: every table that was
// current at some moment is current or kept, exactly once.
// The table that writer w writes in round r, its characters built by
// appending: GCC 12 takes "w" + std::to_string(w) at -O3 for an overlapping
// copy (-Wrestrict).
std::string writersTable(int w, int r)
{
    // Writer 2 in round 7 gets "w2r7", so the 40 tables all differ and a lost one can be told by
    // its characters.
    std::string characters = "w";
    characters.append(std::to_string(w)).append("r").append(std::to_string(r));
    return tableFile(characters, "1`");
}

TEST_F(WindowsTableLocation, WritersAtOnceLoseNoTable)
{
    const fs::path table = program() / "LORVE.dat";
    // A multiset, so that a table kept twice fails the comparison just as a lost one does. It
    // starts with the shipped table, which the first writer replaces.
    std::multiset<std::string> written{test_support::readBytes(table)};
    std::vector<std::thread> writers;
    std::atomic<int> failed{0};
    for (int w = 0; w < 4; ++w) {
        for (int r = 0; r < 10; ++r) written.insert(writersTable(w, r));
        // w is captured by value because the loop changes it while the thread runs. The thread
        // touches nothing else shared but the atomic counter and the path, which is only read.
        writers.emplace_back([&, w] {
            for (int r = 0; r < 10; ++r) {
                try {
                    cipher::TableLocation(table).replace(writersTable(w, r));
                } catch (...) {
                    // An exception that left the thread's function would end the whole test
                    // program, so it is counted here and checked after the joins.
                    ++failed;
                }
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(failed, 0);
    std::multiset<std::string> found{test_support::readBytes(table)};
    for (const auto& kept : cipher::TableLocation(table).keptTables()) found.insert(test_support::readBytes(kept.path));
    EXPECT_EQ(found, written);
}

TEST_F(WindowsTableLocation, AFileInTheWayOfTheDataFolderIsReported)
{
    std::ofstream(program() / std::string(cipher::ForAllUsersMarkName)).close();
    // A plain file now has the name the data folder needs, so the folder can't be made.
    test_support::writeBytes(own().parent_path(), "x");
    const auto location = cipher::TableLocationFor(program(), text::userDataFolder());
    const std::string error = test_support::errorOf([&] { location.writePath(); });
    EXPECT_EQ(error.rfind("Cannot create file \"", 0), 0u) << error;
    EXPECT_EQ(location.readPath(), program() / "LORVE.dat");
}

TEST(WindowsTableLocationCurrent, IsTheFileBesideTheRunningProgram)
{
    EXPECT_EQ(cipher::TableFilePath().parent_path(), text::runningProgram().parent_path());
    EXPECT_EQ(cipher::TableFilePath().filename(), "LORVE.dat");
}

}  // namespace
