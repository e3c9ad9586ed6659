// The four writers of the program (Save of the text, the editor's table
// write, import and export) over files that are hard to replace well.
// - Writes that fail half-way: each shows its error report, leaves every
//   file as it was and leaves no temporary file behind. The faults are ones
//   that hold for root too: a file size limit (a full disk), a folder that
//   is a file, a folder that vanishes and a target that is a folder.
// - Targets that a careless replace harms, written by an ordinary user:
//   files that user may not write, files of another owner, links and long
//   names. Each keeps its owner, group, mode, links and the folder around it.
// - A table and a text that never end (/dev/zero).

#include "app/unit1.h"
#include "cipher/cipher_table.h"
#include "platform/text/testing/other_users.h"
#include "platform/text/testing/temp_folder.h"
#include "platform/ui/application.h"
#include "platform/ui/testing/scripted.h"
#include "tables/unit2.h"

#include <QAction>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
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

using test_support::readBytes;
using test_support::writeBytes;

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

// The boxes shown, one line each: "report: TEXT" for an error report, "box:
// TEXT" for any other box.
std::vector<std::string> boxLines(const ui::testing::ScriptedBoxes& boxes)
{
    std::vector<std::string> lines;
    for (const auto& box : boxes.shown)
        lines.push_back((box.kind == ui::testing::ShownBox::Kind::ErrorReport ? "report: " : "box: ") +
                        box.text.toStdString());
    return lines;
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
    std::vector<std::string> shownBoxes() const { return boxLines(script_.boxes); }

    // Runs the command in a child process whose files may not grow beyond
    // kDiskRoom, where a write past it fails with EFBIG, and gives the boxes
    // it showed.
    std::vector<std::string> runOnFullDisk()
    {
        const auto limitFiles = [] {
            const rlimit room{kDiskRoom, kDiskRoom};
            std::signal(SIGXFSZ, SIG_IGN);
            return ::setrlimit(RLIMIT_FSIZE, &room) == 0;
        };
        const std::string received = test_support::resultFromChild(limitFiles, [this] {
            runCommand();
            std::string lines;
            for (const auto& line : shownBoxes()) lines += line + '\n';
            return lines;
        });
        EXPECT_FALSE(received.starts_with("(")) << received;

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

// --- Targets that a careless replace harms --------------------------------

enum class Target {
    ReadOnly,
    OtherOwnersReadOnly,
    OtherOwnersGroupWritable,
    OwnFileOfTheSharedGroup,
    LinkToAnotherFolder,
    SecondHardLink,
    LongestName,
    DanglingLink,
};

const char* nameOf(Target t)
{
    switch (t) {
    case Target::ReadOnly: return "ReadOnly";
    case Target::OtherOwnersReadOnly: return "OtherOwnersReadOnly";
    case Target::OtherOwnersGroupWritable: return "OtherOwnersGroupWritable";
    case Target::OwnFileOfTheSharedGroup: return "OwnFileOfTheSharedGroup";
    case Target::LinkToAnotherFolder: return "LinkToAnotherFolder";
    case Target::SecondHardLink: return "SecondHardLink";
    case Target::LongestName: return "LongestName";
    case Target::DanglingLink: return "DanglingLink";
    }
    return "";
}

void PrintTo(Target t, std::ostream* os) { *os << nameOf(t); }

// 125 Russian letters of two bytes each and "x.txt": 255 bytes, the longest
// name a folder takes.
std::string longestName()
{
    std::string name;
    for (int i = 0; i < 125; ++i) name += "\xD1\x8F";
    return name + "x.txt";
}

// What a replace must keep of an entry: where a link points, or the content,
// owner, group, mode and count of links of a file or folder.
struct Entry {
    std::string content;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    nlink_t links = 0;
    std::string linkTo;
    bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* os)
{
    if (!e.linkTo.empty()) {
        *os << "link to " << e.linkTo;
        return;
    }
    *os << '{' << e.content << "; " << e.owner << ':' << e.group << ", mode 0" << std::oct
        << e.mode << std::dec << ", " << e.links << " link(s)}";
}

using Entries = std::map<std::string, Entry>;

Entries entriesOf(const fs::path& root)
{
    Entries entries;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        struct stat info {};
        ::lstat(item.path().c_str(), &info);
        Entry entry;
        if (S_ISLNK(info.st_mode)) {
            entry.linkTo = fs::read_symlink(item.path()).string();
        } else {
            entry.content = S_ISDIR(info.st_mode) ? "folder" : describe(readBytes(item.path()));
            entry.owner = info.st_uid;
            entry.group = info.st_gid;
            entry.mode = info.st_mode & 07777;
            entry.links = S_ISDIR(info.st_mode) ? 0 : info.st_nlink;
        }
        // Not fs::relative, which would follow the links.
        entries[item.path().lexically_relative(root).string()] = entry;
    }
    return entries;
}

const std::string kTableSymbols = "BCDEFGHIJKLMNOPQRSTUVWYZbcdefg";

class TargetTest : public ::testing::TestWithParam<std::tuple<Command, Target>> {
protected:
    Command command() const { return std::get<0>(GetParam()); }
    Target target() const { return std::get<1>(GetParam()); }

    void SetUp() override
    {
        if (const auto why = test_support::whyNoOtherUsers()) GTEST_SKIP() << *why;
        users_ = test_support::unusedIds();
        const fs::path root = folder_.path();
        ::chmod(root.c_str(), 0755);
        // Folders of the other owner, shared with the group.
        for (const char* name : {"program", "documents", "elsewhere"}) {
            fs::create_directory(root / name);
            own(root / name, users_.other, users_.shared, 0775);
        }
        elsewhere_ = root / "elsewhere";

        const bool writesTheTable = command() == Command::TableWrite || command() == Command::Import;
        const std::string name = target() == Target::LongestName ? longestName()
                                 : writesTheTable                ? "LORVE.dat"
                                                                 : "text.txt";
        table_ = root / "program" / (writesTheTable ? name : "LORVE.dat");
        target_ = writesTheTable ? table_ : root / "documents" / name;
        if (command() == Command::Export)
            file(table_, newBytes(), users_.saver, users_.saverGroup, 0644);
        if (command() == Command::Import) file(root / "import.dat", newBytes(), 0, 0, 0644);

        switch (target()) {
        case Target::ReadOnly: file(target_, kOldBytes, users_.saver, users_.saverGroup, 0444); break;
        case Target::OtherOwnersReadOnly:
            file(target_, kOldBytes, users_.other, users_.shared, 0640);
            break;
        case Target::OtherOwnersGroupWritable:
            file(target_, kOldBytes, users_.other, users_.shared, 0660);
            break;
        case Target::OwnFileOfTheSharedGroup:
            file(target_, kOldBytes, users_.saver, users_.shared, 0640);
            break;
        case Target::LinkToAnotherFolder:
            file(elsewhere_ / "real.dat", kOldBytes, users_.saver, users_.saverGroup, 0600);
            fs::create_symlink("../elsewhere/real.dat", target_);
            break;
        case Target::SecondHardLink:
            file(target_, kOldBytes, users_.saver, users_.saverGroup, 0644);
            fs::create_hard_link(target_, elsewhere_ / "second.dat");
            break;
        case Target::LongestName:
            file(target_, kOldBytes, users_.saver, users_.saverGroup, 0644);
            break;
        case Target::DanglingLink: fs::create_symlink("../elsewhere/new.dat", target_); break;
        }

        form_ = std::make_unique<TForm1>(cipher::TableLocation(table_));
        editor_ = std::make_unique<TForm2>(form_.get(), cipher::TableLocation(table_));
        // The editor reads the table at start-up, so its Save has no question to ask.
        ui::runCommand([&] { editor_->FormCreate(); });
        script_.boxes.shown.clear();
        form_->Memo1->setMemoText(newBytes());
        editor_->Memo1->setMemoText("ab");
        editor_->Memo2->setMemoText("1`2`");
        editor_->Memo3->setMemoText(kTableSymbols);
        const fs::path answer = command() == Command::Import ? root / "import.dat" : target_;
        script_.dialogs.answers = {QString::fromStdString(answer.string())};
    }

    void own(const fs::path& path, uid_t owner, gid_t group, mode_t mode)
    {
        ASSERT_EQ(::chown(path.c_str(), owner, group), 0) << path;
        ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
    }

    void file(const fs::path& path, const std::string& bytes, uid_t owner, gid_t group, mode_t mode)
    {
        writeBytes(path, bytes);
        own(path, owner, group, mode);
    }

    // What the writer writes when it may.
    std::string newContent() const
    {
        if (command() == Command::TableWrite) return "ab\r\n\r\n1`2`\r\n\r\n" + kTableSymbols + "\r\n";
        return newBytes();
    }

    // Runs the writer and gives the boxes it showed, one line each.
    std::string write()
    {
        switch (command()) {
        case Command::Save: form_->N3->trigger(); break;
        case Command::TableWrite: editor_->Button1->click(); break;
        case Command::Import: form_->N6->trigger(); break;
        case Command::Export: form_->N7->trigger(); break;
        }
        std::string lines;
        for (const auto& line : boxLines(script_.boxes)) lines += line + '\n';
        return lines;
    }

    std::string relative(const fs::path& path) const
    {
        return path.lexically_relative(folder_.path()).string();
    }

    ui::testing::ScriptedInteraction script_;
    test_support::TempFolder folder_;
    test_support::Users users_{};
    fs::path table_;
    fs::path target_;
    fs::path elsewhere_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<TForm2> editor_;
};

TEST_P(TargetTest, AnOrdinaryUserWritesOnlyWhatTheyMayAndTheFileStaysWhatItWas)
{
    Entries expected = entriesOf(folder_.path());
    const auto writtenAt = [&](const fs::path& path) {
        expected.at(relative(path)).content = describe(newContent());
    };
    std::string report;
    switch (target()) {
    case Target::ReadOnly:
    case Target::OtherOwnersReadOnly:
        report = "report: Cannot create file \"" + target_.string() + "\". Permission denied.\n";
        break;
    case Target::OtherOwnersGroupWritable:
    case Target::OwnFileOfTheSharedGroup:
    case Target::LongestName: writtenAt(target_); break;
    case Target::LinkToAnotherFolder: writtenAt(elsewhere_ / "real.dat"); break;
    case Target::SecondHardLink:
        writtenAt(target_);
        writtenAt(elsewhere_ / "second.dat");
        break;
    case Target::DanglingLink:
        // The link now names a new file of the saver's, made as any new one.
        expected[relative(elsewhere_ / "new.dat")] =
            Entry{describe(newContent()), users_.saver, users_.saverGroup, 0644, 1, ""};
        break;
    }

    struct stat replaced {};
    ::stat(table_.c_str(), &replaced);
    EXPECT_EQ(test_support::runAsSaver(users_, [&] { return write(); }), report);
    Entries actual = entriesOf(folder_.path());
    // A replaced table is kept first, the saver's with the table's group and
    // mode, in a folder that the table's folder shares with its group.
    const bool replacesATable = (command() == Command::TableWrite || command() == Command::Import) &&
                                report.empty() && target() != Target::DanglingLink;
    const std::string keptFolder = "program/LORVE.old";
    if (replacesATable) {
        EXPECT_EQ(actual[keptFolder], (Entry{"folder", users_.saver, users_.shared, 0775, 0, ""}));
        actual.erase(keptFolder);
        std::vector<Entry> kept;
        std::erase_if(actual, [&](const auto& entry) {
            if (!entry.first.starts_with(keptFolder + "/LORVE-")) return false;
            kept.push_back(entry.second);
            return true;
        });
        EXPECT_EQ(kept, (std::vector<Entry>{
                            {describe(kOldBytes), users_.saver, replaced.st_gid,
                             replaced.st_mode & 0666, 1, ""}}));
    }
    // Bytes, owner, group, mode, links and link targets, and no file beside them.
    EXPECT_EQ(actual, expected);
}

INSTANTIATE_TEST_SUITE_P(
    AsAnOrdinaryUser, TargetTest,
    ::testing::Combine(::testing::Values(Command::Save, Command::TableWrite, Command::Import,
                                         Command::Export),
                       ::testing::Values(Target::ReadOnly, Target::OtherOwnersReadOnly,
                                         Target::OtherOwnersGroupWritable,
                                         Target::OwnFileOfTheSharedGroup,
                                         Target::LinkToAnotherFolder, Target::SecondHardLink,
                                         Target::LongestName, Target::DanglingLink)),
    [](const auto& info) {
        return std::string(nameOf(std::get<0>(info.param))) + "_" + nameOf(std::get<1>(info.param));
    });

// --- Files that never end -------------------------------------------------

struct Seen {
    std::vector<std::string> boxes;
    std::string memoText;
};

// Start-up over the table, Encrypt, then opening the text into the memo.
Seen startEncryptAndOpen(const fs::path& table, const fs::path& text)
{
    ui::testing::ScriptedInteraction script;
    TForm1 main{cipher::TableLocation(table)};
    TForm2 editor{&main, cipher::TableLocation(table)};
    ui::runCommand([&] { editor.FormCreate(); });
    main.Memo1->setMemoText("ab");
    main.N4->trigger();
    script.dialogs.answers = {QString::fromStdString(text.string())};
    main.N2->trigger();

    Seen seen;
    seen.boxes = boxLines(script.boxes);
    seen.memoText = main.Memo1->memoText();
    return seen;
}

TEST(EndlessFiles, DevZeroEndsAtOnceAsAnEmptyFileDoes)
{
    test_support::TempFolder folder;
    const fs::path empty = folder / "empty.dat";
    writeBytes(empty, "");
    const Seen fromEmpty = startEncryptAndOpen(empty, empty);
    EXPECT_EQ(fromEmpty.boxes, (std::vector<std::string>{"report: List index out of bounds (0)",
                                                         "report: List index out of bounds (0)"}));
    EXPECT_EQ(fromEmpty.memoText, "");

    const fs::path linked = folder / "LORVE.dat";
    fs::create_symlink("/dev/zero", linked);
    const Seen fromZero = startEncryptAndOpen(linked, "/dev/zero");
    EXPECT_EQ(fromZero.boxes, fromEmpty.boxes);
    EXPECT_EQ(fromZero.memoText, "");
}

}  // namespace
