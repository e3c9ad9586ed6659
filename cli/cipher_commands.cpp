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
#include "platform/text/large_buffer.h"
#include "platform/text/line_list.h"
#include "platform/text/processors.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace cli {
namespace {

// The start of bytes that ends with a whole UTF-8 sequence, where more bytes
// are to come: a sequence that the next piece ends is left to it.
std::string_view wholeSequences(std::string_view bytes, bool ended)
{
    if (ended) return bytes;
    std::size_t end = bytes.size();
    std::size_t continuations = 0;
    while (end > 0 && continuations < 3 && (static_cast<unsigned char>(bytes[end - 1]) & 0xC0) == 0x80) {
        --end;
        ++continuations;
    }
    if (end == 0) return bytes;
    const auto lead = static_cast<unsigned char>(bytes[end - 1]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length > continuations + 1 ? bytes.substr(0, end - 1) : bytes;
}

// The text the box would hold once set to standard input, which ends at a
// zero byte, read a piece at a time. Both commands read a lone CR or LF as
// they read CR LF, so the breaks are left as they come. Windows-1251 input,
// and UTF-8 input that is all ASCII (any cipher text of the usual tables),
// is used where it lies, uncopied; other UTF-8 is converted a piece at a
// time, and a fault in it named by its offset in the whole input.
// The UTF-8 of a long text is converted on threads, in slices of at least
// this many bytes.
constexpr std::size_t kSmallestSlice = 1u << 20;

// A piece of UTF-8 input converted to Windows-1251, in a buffer kept from
// piece to piece and never cleared ahead.
struct ConvertedText {
    text::LargeBuffer bytes;
    std::size_t size = 0;
    std::string_view text() const { return {bytes.data(), size}; }
    // Room for more bytes after the text. A piece is converted in one step
    // or two, the second asking for room for as many bytes as its UTF-8:
    // the first room has half as much again, so that the second does not
    // copy the first into fresh memory.
    char* room(std::size_t more)
    {
        if (more > bytes.capacity() - size)
            bytes.reserve(std::max(size + more + (size == 0 ? more / 2 : 0), bytes.capacity() + bytes.capacity() / 2),
                          size);
        return bytes.data() + size;
    }
    void dropFront(std::size_t count)
    {
        if (count == 0) return;
        std::memmove(bytes.data(), bytes.data() + count, size - count);
        size -= count;
    }
};

class MemoInput final : public cipher::MemoSource {
public:
    // piece: how much the command takes at a time, and so how much UTF-8
    // input is converted ahead.
    MemoInput(const Terminal& terminal, InputPlaces& places, std::size_t piece)
        : input_(STDIN_FILENO), terminal_(terminal), places_(places), piece_(piece)
    {
    }
    MemoInput(const MemoInput&) = delete;
    MemoInput& operator=(const MemoInput&) = delete;
    ~MemoInput()
    {
        if (ahead_.joinable()) ahead_.join();
    }

    // What the commands hold at once is a piece, but for a packed number or
    // a run of blanks that goes on past it: that is held whole, and so under
    // the memory ceiling as a whole read is. The ceiling is looked up only
    // then, since a short run has no time to spare.
    std::string_view fill(std::size_t wanted) override
    {
        if (wanted > 2 * piece_ && wanted > text::memoryCeiling()) throw std::bad_alloc();
        const std::string_view part = filled(wanted);
        places_.placePart(part, memoOffset_, inputOffset_);
        return part;
    }

    bool ended() const override { return ended_; }

    void consume(std::size_t count) override
    {
        places_.pass(count);
        memoOffset_ += count;
        if (!converting_) {
            input_.consume(count);
            inputOffset_ += count;
            return;
        }
        // Only the places of packed numbers are offsets in the input.
        if (!places_.countsLines())
            for (const char c : converted_.text().substr(taken_, count))
                inputOffset_ += utf8Length(text::cp1251ToUnicode(static_cast<unsigned char>(c)));
        taken_ += count;
    }

private:
    static std::size_t utf8Length(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3; }

    std::string_view filled(std::size_t wanted)
    {
        if (!encoding_) startText();
        if (*encoding_ == Encoding::Windows1251) {
            const std::string_view bytes = input_.fill(wanted);
            ended_ = input_.ended();
            if (!hintJudged_) hint(wholeSequences(bytes, ended_));
            return bytes;
        }
        if (ahead_.joinable()) {
            takeAhead();
        } else {
            if (taken_ == converted_.size) {
                converted_.size = 0;
                taken_ = 0;
                const std::string_view bytes = input_.fill(wanted);
                const std::string_view whole = wholeSequences(bytes, input_.ended());
                converting_ = !converter_.isAscii(whole);
                if (!converting_) {
                    ended_ = input_.ended() && whole.size() == bytes.size();
                    return whole;
                }
            }
            converted_.dropFront(taken_);
            taken_ = 0;
        }
        if (!ended_) ended_ = convertOnto(converted_, wanted);
        if (!ended_) startAhead();
        return converted_.text();
    }

    // Converts input onto the end of into until it holds wanted bytes;
    // true where the input ended.
    bool convertOnto(ConvertedText& into, std::size_t wanted)
    {
        bool ended = false;
        while (into.size < wanted && !ended) {
            // At most a piece at a time, which is also what input read from a pipe holds.
            const std::size_t step = std::min(utf8For(wanted - into.size), piece_);
            const std::string_view bytes = input_.fill(std::max<std::size_t>(step, 4));
            const std::string_view whole = wholeSequences(bytes, input_.ended());
            const std::size_t before = into.size;
            char* const end = converter_.convert(whole, convertedInput_, into.room(whole.size() + text::kUtf8ToCp1251Slack));
            into.size = static_cast<std::size_t>(end - into.bytes.data());
            cp1251Made_ += into.size - before;
            utf8Taken_ += whole.size();
            input_.consume(whole.size());
            convertedInput_ += whole.size();
            ended = input_.ended() && whole.size() == bytes.size();
        }
        return ended;
    }

    // The next piece is converted on a thread of its own while this one is
    // encrypted; its fault, if it has one, is thrown when it is asked for.
    // Meanwhile that thread alone reads the input.
    void startAhead()
    {
        next_.size = 0;
        try {
            ahead_ = std::thread([this] {
                try {
                    aheadEnded_ = convertOnto(next_, piece_);
                } catch (...) {
                    aheadFault_ = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // Converted when it is asked for.
        }
    }

    // What is left of this piece, then the next.
    void takeAhead()
    {
        ahead_.join();
        if (aheadFault_) std::rethrow_exception(std::exchange(aheadFault_, nullptr));
        if (taken_ == converted_.size) {
            std::swap(converted_, next_);
        } else {
            converted_.dropFront(taken_);
            if (next_.size != 0) std::memcpy(converted_.room(next_.size), next_.bytes.data(), next_.size);
            converted_.size += next_.size;
        }
        taken_ = 0;
        ended_ = aheadEnded_;
    }

    // As many bytes of UTF-8 as the text so far took for as many characters,
    // so that a piece is converted in one go or two, each on all the threads,
    // not in ever shorter steps.
    std::size_t utf8For(std::size_t characters) const
    {
        if (cp1251Made_ == 0) return characters;
        return static_cast<std::size_t>(static_cast<double>(characters) * static_cast<double>(utf8Taken_) /
                                        static_cast<double>(cp1251Made_));
    }

    // The input's encoding, which a byte-order mark at its start may choose;
    // the mark is no part of the text, but counts in the input's offsets.
    void startText()
    {
        const InputEncoding chosen =
            inputEncoding(terminal_.text, terminal_.textChosen, input_.fill(3).substr(0, 3));
        encoding_ = chosen.encoding;
        input_.consume(chosen.textStart);
        inputOffset_ = convertedInput_ = chosen.textStart;
    }

    // Cron and "env -i" run in the C locale, and Windows' Notepad saves UTF-8
    // under any code page: such input would become other letters without a
    // word; the first piece tells.
    void hint(std::string_view bytes)
    {
        hintJudged_ = true;
        if (!terminal_.utf8Hint.empty() && text::isMultibyteUtf8(bytes))
            terminal_.messages.error(terminal_.utf8Hint);
    }

    text::InputText input_;
    const Terminal& terminal_;
    InputPlaces& places_;
    const std::size_t piece_;
    std::optional<Encoding> encoding_;
    bool ended_ = false;
    bool hintJudged_ = false;
    // UTF-8 that is not all ASCII, converted: taken_ bytes of it consumed.
    bool converting_ = false;
    Utf8Converter converter_{text::sliceThreads(), kSmallestSlice};
    ConvertedText converted_;
    // The next piece, converted ahead.
    ConvertedText next_;
    std::thread ahead_;
    bool aheadEnded_ = false;
    std::exception_ptr aheadFault_;
    std::size_t taken_ = 0;
    // How much of the input was converted.
    std::size_t convertedInput_ = 0;
    std::size_t utf8Taken_ = 0;
    std::size_t cp1251Made_ = 0;
    // Where the part that fill gives starts, in the memo text and the input.
    std::size_t memoOffset_ = 0;
    std::size_t inputOffset_ = 0;
};

// The first warnings of a run, so that a text the table cannot encode
// cannot fill a disk with them; --all-warnings writes every one.
constexpr std::size_t kWarningsShown = 100;

std::string leftOutCharacters(std::size_t count)
{
    return countOf(count, "пропущенный символ", "пропущенных символа", "пропущенных символов");
}

// Each box goes to standard error, a warning with its place in the input; a
// command that ends early ends either silently (a blank text) or after an
// error box.
class Boxes {
public:
    // What a warning of the command is about.
    enum class Warnings { Characters, PackedNumbers };

    Boxes(const Terminal& terminal, Warnings warnings, bool allWarnings)
        : places_(terminal.text, warnings == Warnings::Characters),
          sink_([this, &terminal, warnings, allWarnings](const cipher::Message& message) {
              if (message.icon == cipher::Icon::Error) errorShown_ = true;
              if (!message.place) {
                  terminal.messages.box(message.caption, message.text);
                  return;
              }
              if (warningsSeen_++ == kWarningsShown && !allWarnings) leftOutCaption_ = message.caption;
              if (!leftOutCaption_.empty()) return;
              const auto [offset, length] = *message.place;
              const std::string place = warnings == Warnings::Characters
                                            ? places_.character(offset)
                                            : places_.packedNumber(offset, length);
              terminal.messages.box(message.caption, message.text + " (" + place + ")");
          }),
          terminal_(terminal)
    {
    }
    Boxes(const Boxes&) = delete;
    Boxes& operator=(const Boxes&) = delete;

    InputPlaces& places() { return places_; }
    const cipher::MessageSink& sink() const { return sink_; }

    // Runs the command and gives its exit status; the warnings that were
    // not shown are counted on one line once they are over, also when the
    // command ends with an error.
    template <typename Command>
    int status(const Command& command)
    {
        bool done = false;
        try {
            done = command();
        } catch (...) {
            countLeftOut();
            throw;
        }
        countLeftOut();
        if (!done) return errorShown_ ? kFailed : kDone;
        return warningsSeen_ != 0 ? kLeftOut : kDone;
    }

private:
    void countLeftOut() const
    {
        if (leftOutCaption_.empty()) return;
        terminal_.messages.box(leftOutCaption_,
                               "… и ещё " + leftOutCharacters(warningsSeen_ - kWarningsShown));
    }

    InputPlaces places_;
    bool errorShown_ = false;
    std::size_t warningsSeen_ = 0;
    std::string leftOutCaption_;
    cipher::MessageSink sink_;
    const Terminal& terminal_;
};

// The cipher text written in place into the writer's buffer; in UTF-8 what
// is not ASCII without a CR (a table's packing symbol past ASCII, the CR LF
// at the end) goes through the output's conversion. No CR comes before the
// end, so the conversion holds none back meanwhile.
class CipherOutput final : public cipher::CipherRoom {
public:
    CipherOutput(BackgroundWriter& out, OutputText& output, Encoding encoding)
        : out_(out), output_(output), asIs_(encoding == Encoding::Windows1251)
    {
    }
    char* room(std::size_t size) override { return room_ = out_.room(size); }
    void commit(std::size_t size, bool ascii) override
    {
        if (ascii || asIs_)
            out_.commit(size);
        else
            out_.write(output_.convert({room_, size}));
    }

private:
    BackgroundWriter& out_;
    OutputText& output_;
    bool asIs_;
    char* room_ = nullptr;
};

}  // namespace

int runEncrypt(const Options& options, const Terminal& terminal)
{
    const std::filesystem::path table = tableToRead(options);
    Boxes boxes(terminal, Boxes::Warnings::Characters, options.allWarnings);
    MemoInput input(terminal, boxes.places(), cipher::kEncryptPiece);
    // The cipher text is several times longer than the text: it is written
    // while the next piece is made.
    BackgroundWriter out(STDOUT_FILENO);
    OutputText output(terminal.text);
    CipherOutput cipherText(out, output, terminal.text);
    return boxes.status([&] {
        if (!cipher::EncryptStreamInto(input, table, boxes.sink(), cipherText, text::sliceThreads())) return false;
        out.write(output.finish());
        out.finish();
        return true;
    });
}

int runDecrypt(const Options& options, const Terminal& terminal)
{
    const std::filesystem::path table = tableToRead(options);
    Boxes boxes(terminal, Boxes::Warnings::PackedNumbers, options.allWarnings);
    MemoInput input(terminal, boxes.places(), cipher::kMemoPiece);
    OutputText output(terminal.text);
    // In parts, so that the UTF-8 of a long text is never held whole, each
    // converted on threads.
    const std::function<void(std::string_view)> writeOut = [](std::string_view bytes) {
        if (!text::writeAll(STDOUT_FILENO, bytes)) throw text::streamWriteError();
    };
    const cipher::TextSink write = [&output, &writeOut](std::string_view piece) {
        constexpr std::size_t kPart = 4u << 20;
        constexpr std::size_t kSmallestSlice = 512u << 10;
        for (std::size_t from = 0; from < piece.size(); from += kPart)
            output.convertInSlices(piece.substr(from, kPart), text::sliceThreads(), kSmallestSlice, writeOut);
    };
    return boxes.status([&] {
        if (!cipher::DecryptStream(input, table, boxes.sink(), write)) return false;
        if (!text::writeAll(STDOUT_FILENO, output.finish())) throw text::streamWriteError();
        return true;
    });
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
    InputPlaces noPlaces(terminal.text, false);
    MemoInput input(terminal, noPlaces, cipher::kMemoPiece);
    // Blanks are read on until the text holds more, so that a blank input
    // is known before any table is read.
    // Only what each fill adds is looked at: what came before was blank.
    std::string_view piece = input.fill(cipher::kMemoPiece);
    for (std::size_t blank = 0; cipher::NothingToDecrypt(piece.substr(blank));) {
        if (input.ended()) {
            terminal.messages.error("taynovyaz-cli: на вводе нет шифра.");
            return kFailed;
        }
        blank = piece.size();
        piece = input.fill(piece.size() + cipher::kMemoPiece);
    }
    std::vector<TriedTable> tables = tablesToTry(options);
    std::vector<const TriedTable*> tried;
    for (TriedTable& table : tables) {
        readForTrial(table, terminal.messages);
        if (table.trial) tried.push_back(&table);
    }

    // Each piece goes to every table in turn, so that the input is read once
    // and let go as decrypt lets it go.
    for (;;) {
        for (TriedTable& table : tables)
            if (table.trial) table.trial->add(piece);
        input.consume(piece.size());
        if (input.ended()) break;
        piece = input.fill(cipher::kMemoPiece);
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
