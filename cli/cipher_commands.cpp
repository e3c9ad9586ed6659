#include "cli/background_writer.h"
#include "cli/counts.h"
#include "cli/terminal/input_places.h"
#include "cli/run_command.h"

#include "cipher/commands.h"
#include "cipher/table_location.h"
#include "cipher/table_trial.h"
#include "platform/text/cp1251.h"
#include "platform/text/errors.h"
#include "platform/text/files.h"
#include "platform/text/input_text.h"
#include "platform/text/line_list.h"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace cli {
namespace {

// The text the box would hold once set to the input, which ends at a zero
// byte; it is read on a file's terms, memory ceiling included. Both commands
// read a lone CR or LF as they read CR LF, so the breaks are left as they
// come. Windows-1251 input, and UTF-8 input that is all ASCII (any cipher
// text of the usual tables), is used where it lies, uncopied.
class MemoInput {
public:
    explicit MemoInput(const Terminal& terminal)
        : input_(STDIN_FILENO),
          encoding_(inputEncoding(terminal.text, terminal.textChosen, input_.text().substr(0, 3)))
    {
        const std::string_view bytes = input_.text().substr(encoding_.textStart);
        // Cron and "env -i" run in the C locale, where UTF-8 input would
        // become other letters without a word.
        if (terminal.textAssumed && encoding_.encoding == Encoding::Windows1251 && text::isMultibyteUtf8(bytes))
            terminal.messages.error("taynovyaz-cli: ввод похож на UTF-8, но локаль не называет кодировку, "
                                    "и он прочитан как Windows-1251; для UTF-8 укажите -e utf-8.");
        if (encoding_.encoding == Encoding::Windows1251 || text::asciiPrefix(bytes) == bytes.size()) {
            memo_ = bytes;
        } else {
            converted_ = toCp1251(bytes, encoding_.encoding, {}, encoding_.textStart);
            memo_ = converted_;
        }
    }
    MemoInput(const MemoInput&) = delete;
    MemoInput& operator=(const MemoInput&) = delete;

    std::string_view text() const { return memo_; }
    // What the input is in, and where its text starts.
    const InputEncoding& encoding() const { return encoding_; }

    // What has been read of the text need not stay in memory; a converted
    // text is held whole.
    void release(std::size_t read) const
    {
        if (converted_.empty()) input_.release(encoding_.textStart + read);
    }

private:
    text::InputText input_;
    InputEncoding encoding_;
    std::string converted_;
    std::string_view memo_;
};

// Each box goes to standard error, a warning with its place in the input; a
// command that ends early ends either silently (a blank text) or after an
// error box.
class Boxes {
public:
    // What a warning of the command is about.
    enum class Warnings { Characters, PackedNumbers };

    Boxes(const Terminal& terminal, const MemoInput& input, Warnings warnings)
        : places_(input.text(), input.encoding().encoding, input.encoding().textStart),
          sink_([this, &terminal, warnings](const cipher::Message& message) {
              if (message.icon == cipher::Icon::Error) errorShown_ = true;
              if (!message.place) {
                  terminal.messages.box(message.caption, message.text);
                  return;
              }
              leftOut_ = true;
              const auto [offset, length] = *message.place;
              const std::string place = warnings == Warnings::Characters
                                            ? places_.character(offset)
                                            : places_.packedNumber(offset, length);
              terminal.messages.box(message.caption, message.text + " (" + place + ")");
          })
    {
    }
    Boxes(const Boxes&) = delete;
    Boxes& operator=(const Boxes&) = delete;

    const cipher::MessageSink& sink() const { return sink_; }
    int status(bool done) const
    {
        if (!done) return errorShown_ ? kFailed : kDone;
        return leftOut_ ? kLeftOut : kDone;
    }

private:
    InputPlaces places_;
    bool errorShown_ = false;
    bool leftOut_ = false;
    cipher::MessageSink sink_;
};

}  // namespace

int runEncrypt(const Options& options, const Terminal& terminal)
{
    const MemoInput input(terminal);
    const std::string_view memoText = input.text();
    const std::filesystem::path table = tableToRead(options);
    Boxes boxes(terminal, input, Boxes::Warnings::Characters);
    // The cipher text is several times longer than the text: it goes out in
    // pieces instead of being held whole, and is written while the next
    // piece is made.
    BackgroundWriter out(STDOUT_FILENO);
    OutputText output(terminal.text);
    const cipher::TextSink write = [&](std::string_view piece) { out.write(output.convert(piece)); };
    const bool done = cipher::EncryptTo(memoText, table, boxes.sink(), write);
    out.write(output.finish());
    out.finish();
    return boxes.status(done);
}

int runDecrypt(const Options& options, const Terminal& terminal)
{
    const MemoInput input(terminal);
    const std::string_view memoText = input.text();
    const std::filesystem::path table = tableToRead(options);
    Boxes boxes(terminal, input, Boxes::Warnings::PackedNumbers);
    // So that a long cipher text and its plain text are not held whole at
    // once.
    const auto plain =
        cipher::Decrypt(memoText, table, boxes.sink(), [&input](std::size_t read) { input.release(read); });
    if (plain) {
        // In slices, so that the UTF-8 of a long text is never held whole.
        constexpr std::size_t kSlice = 1u << 20;
        OutputText output(terminal.text);
        const std::string_view all = *plain;
        for (std::size_t from = 0; from < all.size(); from += kSlice)
            if (!text::writeAll(STDOUT_FILENO, output.convert(all.substr(from, kSlice))))
                throw text::streamWriteError();
        if (!text::writeAll(STDOUT_FILENO, output.finish())) throw text::streamWriteError();
    }
    return boxes.status(plain.has_value());
}

namespace {

// One of the tables find-table tries.
struct TriedTable {
    std::filesystem::path path;
    // When it was kept; for the current table, or the one --table names, a word that says so.
    std::string keptAt;
    std::string fingerprint;
    // Nothing for a table that cannot be tried.
    std::optional<cipher::TableTrial> trial;

    bool readsItWhole() const { return !trial->failure() && trial->leftOut() == 0; }
    // The start of a line about it: path, time and fingerprint, separated by tabs.
    std::string line() const { return pathText(path) + "\t" + keptAt + "\t" + fingerprint + "\t"; }
};

// The current table, or the one --table names, then the tables kept beside it, newest first.
std::vector<TriedTable> tablesToTry(const Options& options)
{
    std::vector<TriedTable> tables;
    std::vector<cipher::KeptTable> kept;
    if (options.table) {
        tables.push_back({*options.table, "указанная", {}, {}});
        kept = cipher::TableLocation(*options.table).keptTables();
    } else {
        const cipher::TableLocation location = cipher::CurrentTableLocation();
        tables.push_back({location.readPath(), "текущая", {}, {}});
        kept = location.keptTables();
    }
    for (cipher::KeptTable& table : kept) tables.push_back({std::move(table.path), std::move(table.keptAt), {}, {}});
    return tables;
}

// Reads the table as Decrypt reads it, from the bytes its fingerprint is
// taken of; a table that Decrypt would refuse is named on standard error.
void readForTrial(TriedTable& table, const Messages& messages)
{
    try {
        const std::string bytes = text::readFile(table.path);
        cipher::CipherTable read = cipher::CipherTableOfLines(
            text::LineList::fromFileText(std::string_view(bytes).substr(0, bytes.find('\0'))));
        if (read.PackingSymbols.size() < static_cast<std::size_t>(cipher::PackingSymbolCount))
            throw text::Error(cipher::tooFewPackingSymbols().text);
        table.fingerprint = cipher::TableFingerprint(bytes);
        table.trial.emplace(std::move(read));
    } catch (const std::exception& error) {
        messages.error("taynovyaz-cli: таблица " + pathText(table.path) +
                       " не проверена: " + text::errorReportText(text::messageOf(error)));
    }
}

// After a line that says so, the tables that came closest: those that left
// out the fewest packed numbers, then those that ended in an error.
void reportNoneReadsIt(std::vector<const TriedTable*> tried, const Messages& messages)
{
    constexpr std::size_t kShown = 5;
    messages.error("taynovyaz-cli: ни одна таблица не расшифровывает ввод без пропусков.");
    std::stable_sort(tried.begin(), tried.end(), [](const TriedTable* a, const TriedTable* b) {
        if (a->trial->failure().has_value() != b->trial->failure().has_value()) return !a->trial->failure();
        return a->trial->leftOut() < b->trial->leftOut();
    });
    if (!tried.empty()) messages.error("Ближе всего:");
    for (std::size_t i = 0; i < tried.size() && i < kShown; ++i) {
        const cipher::TableTrial& trial = *tried[i]->trial;
        messages.error(tried[i]->line() +
                       (trial.failure() ? "ошибка: " + *trial.failure()
                                        : "пропущено " + countOf(trial.leftOut(), "упакованное число",
                                                                 "упакованных числа", "упакованных чисел")));
    }
}

}  // namespace

int runFindTable(const Options& options, const Terminal& terminal)
{
    const MemoInput input(terminal);
    const std::string_view cipherText = input.text();
    if (cipher::NothingToDecrypt(cipherText)) {
        terminal.messages.error("taynovyaz-cli: на вводе нет шифра.");
        return kFailed;
    }
    std::vector<TriedTable> tables = tablesToTry(options);
    std::vector<const TriedTable*> tried;
    for (TriedTable& table : tables) {
        readForTrial(table, terminal.messages);
        if (table.trial) tried.push_back(&table);
    }

    // Each piece goes to every table in turn, so that the input is read once
    // and let go as decrypt lets it go.
    constexpr std::size_t kPiece = 1u << 20;
    for (std::size_t from = 0; from < cipherText.size(); from += kPiece) {
        const std::string_view piece = cipherText.substr(from, kPiece);
        for (TriedTable& table : tables)
            if (table.trial) table.trial->add(piece);
        input.release(from + piece.size());
    }
    bool found = false;
    for (TriedTable& table : tables) {
        if (!table.trial) continue;
        table.trial->finish();
        if (!table.readsItWhole()) continue;
        found = true;
        if (!terminal.messages.say(table.line() + shownCharacters(table.trial->beginning(), table.trial->goesOn()) + "\n"))
            throw text::streamWriteError();
    }
    if (!found) reportNoneReadsIt(std::move(tried), terminal.messages);
    return found ? kDone : kFailed;
}

}  // namespace cli
