// Saves, table writes, imports and exports whose write fails half-way: each
// shows its error report, leaves every file as it was, and leaves no
// temporary file behind. Tests run as root in CI, for whom file modes never
// refuse anything, so the faults are a file size limit (a full disk), a
// folder that is a file, a folder that vanishes and a target that is a folder.

#include "app/unit1.h"
#include "cipher/cipher_table.h"
#include "platform/text/testing/temp_folder.h"
#include "platform/ui/application.h"
#include "platform/ui/testing/scripted.h"

#include <QAction>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// What every failed command must leave alone: "старый", CR LF, a zero byte,
// "файл", LF.
const std::string kOldBytes = "\xF1\xF2\xE0\xF0\xFB\xE9\r\n\0\xF4\xE0\xE9\xEB\n"s;

// The room left on the full disk: less than any new file below, so each
// write fails after its first part went out.
constexpr rlim_t kDiskRoom = 4096;

// 64 KiB of memo text: "новая строка" lines ending in CR LF.
std::string newBytes()
{
    const std::string line = "\xED\xEE\xE2\xE0\xFF \xF1\xF2\xF0\xEE\xEA\xE0\r\n";
    std::string bytes;
    while (bytes.size() < (64u << 10)) bytes += line;
    return bytes;
}

void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every entry below a folder: a folder as "folder", a file by its bytes, or
// by its length and a hash when it is too long to show in a failure.
using Tree = std::map<std::string, std::string>;

std::string describe(const std::string& bytes)
{
    if (bytes.size() <= 64) return bytes;
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    return std::to_string(bytes.size()) + " bytes, hash " + std::to_string(hash);
}

Tree treeOf(const fs::path& root)
{
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        tree[name] = entry.is_directory() ? "folder" : describe(readBytes(entry.path()));
    }
    return tree;
}

// Answers every dialog with one file; then, if asked, removes a folder, as
// if someone did so while the dialog closed.
class AnsweringDialogs : public ui::FileDialogs {
public:
    AnsweringDialogs(QString answer, std::optional<fs::path> vanishing)
        : answer_(std::move(answer)), vanishing_(std::move(vanishing)) {}

    std::optional<QString> choose(const ui::FileDialogRequest&) override
    {
        if (vanishing_) fs::remove_all(*vanishing_);
        return answer_;
    }

private:
    QString answer_;
    std::optional<fs::path> vanishing_;
};

enum class Command { Save, TableWrite, Import, Export };
enum class Fault { FullDisk, FolderIsAFile, FolderVanishes, TargetIsAFolder };

const char* nameOf(Command c)
{
    switch (c) {
    case Command::Save: return "Save";
    case Command::TableWrite: return "TableWrite";
    case Command::Import: return "Import";
    case Command::Export: return "Export";
    }
    return "";
}

const char* nameOf(Fault f)
{
    switch (f) {
    case Fault::FullDisk: return "FullDisk";
    case Fault::FolderIsAFile: return "FolderIsAFile";
    case Fault::FolderVanishes: return "FolderVanishes";
    case Fault::TargetIsAFolder: return "TargetIsAFolder";
    }
    return "";
}

void PrintTo(Command c, std::ostream* os) { *os << nameOf(c); }
void PrintTo(Fault f, std::ostream* os) { *os << nameOf(f); }

class FaultTest : public ::testing::TestWithParam<std::tuple<Command, Fault>> {
protected:
    Command command() const { return std::get<0>(GetParam()); }
    Fault fault() const { return std::get<1>(GetParam()); }

    void SetUp() override
    {
        fs::create_directories(folder_.path() / "program");
        fs::create_directories(folder_.path() / "documents");
        table_ = folder_.path() / "program" / "LORVE.dat";

        // The table, or a text file, that the command replaces; the import
        // brings in a new table, the export takes out the current one.
        switch (command()) {
        case Command::Save: target_ = folder_.path() / "documents" / "text.txt"; break;
        case Command::TableWrite: target_ = table_; break;
        case Command::Import:
            target_ = table_;
            writeBytes(folder_.path() / "import.dat", newBytes());
            break;
        case Command::Export:
            target_ = folder_.path() / "documents" / "export.dat";
            writeBytes(table_, newBytes());
            break;
        }
        writeBytes(target_, kOldBytes);

        const fs::path folder = target_.parent_path();
        switch (fault()) {
        case Fault::FullDisk: break;
        case Fault::FolderIsAFile:
            fs::remove_all(folder);
            writeBytes(folder, kOldBytes);
            break;
        case Fault::FolderVanishes: vanishing_ = folder; break;
        case Fault::TargetIsAFolder:
            fs::remove(target_);
            fs::create_directory(target_);
            writeBytes(target_ / "inside.txt", kOldBytes);
            break;
        }

        form_ = std::make_unique<TForm1>(cipher::TableLocation(table_));
        form_->Memo1->setMemoText(newBytes());
        const fs::path answer = command() == Command::Import ? folder_.path() / "import.dat" : target_;
        ui::setFileDialogs(std::make_unique<AnsweringDialogs>(
            QString::fromStdString(answer.string()), vanishing_));
    }

    void TearDown() override
    {
        form_.reset();
    }

    void runCommand()
    {
        switch (command()) {
        case Command::Save: form_->N3->trigger(); break;
        case Command::Import: form_->N6->trigger(); break;
        case Command::Export: form_->N7->trigger(); break;
        case Command::TableWrite:
            // No dialog comes before a table write: the folder goes first.
            if (vanishing_) fs::remove_all(*vanishing_);
            ui::runCommand([&] {
                cipher::WriteCipherTable(target_, newBytes().substr(0, 8192), "1`",
                                         "BCDEFGHIJKLMNOPQRSTUVWYZbcdefg");
            });
            break;
        }
    }

    // The boxes the command showed, one line each.
    std::vector<std::string> shownBoxes() const
    {
        std::vector<std::string> lines;
        for (const auto& box : script_.boxes.shown)
            lines.push_back((box.kind == ui::testing::ShownBox::Kind::ErrorReport ? "report: "
                                                                                  : "box: ") +
                            box.text.toStdString());
        return lines;
    }

    // Runs the command in a child process whose files may not grow beyond
    // kDiskRoom, where a write past it fails with EFBIG, and gives the boxes
    // it showed.
    std::vector<std::string> runOnFullDisk()
    {
        int channel[2];
        if (::pipe(channel) != 0) ADD_FAILURE() << "no pipe";
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            const rlimit room{kDiskRoom, kDiskRoom};
            if (::setrlimit(RLIMIT_FSIZE, &room) != 0) ::_exit(3);
            std::signal(SIGXFSZ, SIG_IGN);
            runCommand();
            std::string lines;
            for (const auto& line : shownBoxes()) lines += line + '\n';
            const bool sent = ::write(channel[1], lines.data(), lines.size()) ==
                              static_cast<ssize_t>(lines.size());
            ::_exit(sent ? 0 : 4);
        }
        ::close(channel[1]);
        std::string received;
        char buffer[4096];
        for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<std::size_t>(got));
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;

        std::vector<std::string> lines;
        for (std::size_t start = 0, end; (end = received.find('\n', start)) != std::string::npos;
             start = end + 1)
            lines.push_back(received.substr(start, end - start));
        return lines;
    }

    std::string expectedReport() const
    {
        const std::string cannotCreate = "report: Cannot create file \"" + target_.string() + "\". ";
        switch (fault()) {
        case Fault::FullDisk: return "report: Stream write error.";
        case Fault::FolderIsAFile: return cannotCreate + "Not a directory.";
        case Fault::FolderVanishes: return cannotCreate + "No such file or directory.";
        case Fault::TargetIsAFolder: return cannotCreate + "Is a directory.";
        }
        return "";
    }

    ui::testing::ScriptedInteraction script_;
    test_support::TempFolder folder_;
    fs::path table_;
    fs::path target_;
    std::optional<fs::path> vanishing_;
    std::unique_ptr<TForm1> form_;
};

TEST_P(FaultTest, ReportsTheFailureAndLeavesEveryFileAsItWas)
{
    Tree expected = treeOf(folder_.path());
    if (vanishing_) {
        const std::string gone = fs::relative(*vanishing_, folder_.path()).string();
        std::erase_if(expected, [&](const auto& entry) {
            return entry.first == gone || entry.first.starts_with(gone + "/");
        });
    }

    const std::vector<std::string> shown =
        fault() == Fault::FullDisk ? runOnFullDisk() : (runCommand(), shownBoxes());

    EXPECT_EQ(shown, std::vector<std::string>{expectedReport()});
    // The old file byte for byte, every other file, and no temporary one.
    EXPECT_EQ(treeOf(folder_.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    HalfWay, FaultTest,
    ::testing::Combine(::testing::Values(Command::Save, Command::TableWrite, Command::Import,
                                         Command::Export),
                       ::testing::Values(Fault::FullDisk, Fault::FolderIsAFile,
                                         Fault::FolderVanishes, Fault::TargetIsAFolder)),
    [](const auto& info) {
        return std::string(nameOf(std::get<0>(info.param))) + "_" + nameOf(std::get<1>(info.param));
    });

}  // namespace
