#include "cipher/commands.h"

#include "cipher/cipher_table.h"
#include "cipher/internal/cipher_text.h"
#include "cipher/internal/decoder.h"
#include "cipher/internal/encoder.h"
#include "cipher/internal/packing.h"

#include "platform/text/cp1251.h"
#include "platform/text/strings.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace cipher {
namespace {

// The table for a command, or nothing when the command ends with an error box.
std::optional<CipherTable> tableForCommand(const std::filesystem::path& path,
                                           const MessageSink& show)
{
    auto read = ReadCipherTable(path);
    if (std::holds_alternative<TableLoadFailed>(read)) {
        show(tableNotFound());
        return std::nullopt;
    }
    auto& table = std::get<CipherTable>(read);
    // The packing symbols are indexed up to place 30 without a further test, so a shorter line has
    // to stop the command here.
    if (table.PackingSymbols.size() < static_cast<std::size_t>(PackingSymbolCount)) {
        show(tooFewPackingSymbols());
        return std::nullopt;
    }
    // table refers into read, so the move is needed to avoid a copy.
    return std::move(table);
}

// A memo text held whole, as the window holds it.
class WholeMemo final : public MemoSource {
public:
    explicit WholeMemo(std::string_view text) : text_(text) {}
    std::string_view fill(std::size_t) override { return text_; }
    bool ended() const override { return true; }
    void consume(std::size_t count) override { text_.remove_prefix(count); }

private:
    std::string_view text_;
};

// Reads on until the text holds a byte that is not blank, so that a text
// that is blank through and through ends the command before its table is
// read, as an empty box does; gives the text from the place reached, or
// nothing for a blank one. The blanks stay to be read.
std::optional<std::string_view> firstNonBlankIn(MemoSource& memo, std::size_t piece,
                                                std::size_t& nonBlank)
{
    std::string_view window = memo.fill(piece);
    for (std::size_t searched = 0;;) {
        for (; searched < window.size(); ++searched)
            if (!isBlankInMemo(window[searched])) {
                nonBlank = searched;
                return window;
            }
        if (memo.ended()) return std::nullopt;
        window = memo.fill(window.size() + piece);
    }
}

// Encryption's passes over one part of the text; once a number of the table
// cannot be written, nothing more is, and the scan goes on for the warnings.
void encryptPart(Encoder& encoder, std::string_view part, std::size_t offset, CipherRoom& out)
{
    encoder.scan(part, offset);
    if (!encoder.numbersFail()) encoder.write(part, out);
}

// A cipher text handed on to a sink, piece by piece.
class RoomOfSink final : public CipherRoom {
public:
    explicit RoomOfSink(const TextSink& write) : write_(write) {}
    char* room(std::size_t size) override
    {
        if (size > size_) {
            buffer_ = std::make_unique_for_overwrite<char[]>(size);
            size_ = size;
        }
        return buffer_.get();
    }
    void commit(std::size_t size, bool) override
    {
        if (size != 0) write_(std::string_view(buffer_.get(), size));
    }

private:
    const TextSink& write_;
    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;
};

std::size_t lastNonBlankEnd(std::string_view part)
{
    std::size_t end = part.size();
    while (end > 0 && isBlankInMemo(part[end - 1])) --end;
    return end;
}

}  // namespace

// Only the text's first line is trimmed, and the rest begins with its
// break: the blanks at the end of the first line are held until the line
// goes on or ends.
bool EncryptStream(MemoSource& memo, const std::filesystem::path& table, const MessageSink& show,
                   const TextSink& write, std::size_t piece)
{
    RoomOfSink out(write);
    return EncryptStreamInto(memo, table, show, out, 1, piece);
}

bool EncryptStreamInto(MemoSource& memo, const std::filesystem::path& table, const MessageSink& show,
                       CipherRoom& out, std::size_t threads, std::size_t piece)
{
    std::size_t nonBlank = 0;
    const auto first = firstNonBlankIn(memo, piece, nonBlank);
    if (!first) return false;
    auto read = tableForCommand(table, show);
    if (!read) return false;
    text::SliceWorkers workers(threads);
    Encoder encoder(std::move(*read), show, workers);

    std::string_view window = *first;
    std::size_t offset = 0;
    const std::size_t firstBreak = window.substr(0, nonBlank).find_first_of("\r\n");
    bool inFirstLine = firstBreak == std::string_view::npos;
    // The blanks before the first line's text are left out; a first line
    // that is blank leaves out all of it.
    const std::size_t skipped = inFirstLine ? nonBlank : firstBreak;
    memo.consume(skipped);
    offset += skipped;
    window.remove_prefix(skipped);
    for (;;) {
        std::size_t used = window.size();
        if (inFirstLine) {
            const std::size_t lineEnd = std::min(window.find_first_of("\r\n"), window.size());
            if (lineEnd < window.size() || memo.ended()) {
                encryptPart(encoder, window.substr(0, lastNonBlankEnd(window.substr(0, lineEnd))), offset, out);
                inFirstLine = false;
                const std::string_view rest = window.substr(lineEnd);
                encryptPart(encoder, rest, offset + lineEnd, out);
            } else {
                used = lastNonBlankEnd(window);
                encryptPart(encoder, window.substr(0, used), offset, out);
            }
        } else {
            encryptPart(encoder, window, offset, out);
        }
        memo.consume(used);
        offset += used;
        if (memo.ended() && used == window.size()) break;
        window = memo.fill(window.size() - used + piece);
    }
    if (!encoder.numbersFit()) return false;
    encoder.finish(out);
    return true;
}

bool DecryptStream(MemoSource& memo, const std::filesystem::path& table, const MessageSink& show,
                   const TextSink& write, std::size_t piece)
{
    return DecryptStream(memo, table, show, write, piece, text::kProgramPath);
}

bool DecryptStream(MemoSource& memo, const std::filesystem::path& table, const MessageSink& show,
                   const TextSink& write, std::size_t piece, text::CodePath path, DecoderThreads threads)
{
    std::size_t nonBlank = 0;
    const auto first = firstNonBlankIn(memo, piece, nonBlank);
    if (!first) return false;
    const auto read = tableForCommand(table, show);
    if (!read) return false;
    // The memo text is read as it is, not trimmed, line breaks included.
    CipherTextDecoder decoder(*read, show, write, path, threads);
    std::string_view window = *first;
    for (std::size_t offset = 0;;) {
        const std::size_t used = decoder.decode(window, offset, memo.ended());
        memo.consume(used);
        offset += used;
        if (memo.ended() && used == window.size()) break;
        window = memo.fill(window.size() - used + piece);
    }
    decoder.finish();
    write("\r\n");
    return true;
}

std::optional<std::string> Encrypt(std::string_view memoText, const std::filesystem::path& table,
                                   const MessageSink& show)
{
    WholeMemo memo(memoText);
    std::string cipher;
    if (!EncryptStream(memo, table, show, [&cipher](std::string_view piece) { cipher.append(piece); }))
        return std::nullopt;
    return cipher;
}

std::optional<std::string> Decrypt(std::string_view memoText, const std::filesystem::path& table,
                                   const MessageSink& show)
{
    return Decrypt(memoText, table, show, text::kProgramPath);
}

std::optional<std::string> Decrypt(std::string_view memoText, const std::filesystem::path& table,
                                   const MessageSink& show, text::CodePath path)
{
    WholeMemo memo(memoText);
    std::string plain;
    if (!DecryptStream(memo, table, show, [&plain](std::string_view piece) { plain.append(piece); }, kMemoPiece,
                       path))
        return std::nullopt;
    return plain;
}

std::string IntToBinary(std::int32_t number)
{
    if (number < 0) throw std::invalid_argument("IntToBinary: negative number");
    std::string binary;
    auto rest = static_cast<std::uint32_t>(number);
    // Digits come out lowest first and are reversed below: 6 gives "011", then "110". The test at
    // the end of the loop lets 0 give "0" rather than nothing.
    do {
        binary += static_cast<char>('0' + (rest & 1u));
        rest >>= 1;
    } while (rest != 0);
    std::reverse(binary.begin(), binary.end());
    return binary;
}

std::string PackBinary(std::string_view binary, std::string_view symbols)
{
    // Tested first because packRuns indexes symbols without looking at its length.
    if (symbols.size() < static_cast<std::size_t>(PackingSymbolCount))
        throw std::invalid_argument("PackBinary: fewer than 30 packing symbols");
    auto packed = packRuns(binary, symbols);
    if (!packed) throw std::invalid_argument("PackBinary: not a binary form of runs up to 15");
    return std::move(*packed);
}

// Reverses PackBinary except for "0", which comes back as sixteen zeros; BinaryToInt still reads 0
// from them.
std::string UnpackSymbols(std::string_view text, std::string_view symbols)
{
    const DigitsOfBytes digits = digitsOfSymbols(symbols);
    std::string binary;
    for (const char c : text) {
        const SymbolDigits& d = digits[static_cast<unsigned char>(c)];
        binary.append(d.count, d.bits != 0 ? '1' : '0');
    }
    return binary;
}

std::int32_t BinaryToInt(std::string_view binary)
{
    std::uint64_t bits = 0;
    // Any character but "1" counts as a zero. Digits beyond 64 fall off the top, but valueOfDigits
    // throws for any length above 31, so no such value is returned.
    for (const char c : binary) bits = (bits << 1) | (c == '1' ? 1u : 0u);
    return valueOfDigits(bits, binary.size());
}

}  // namespace cipher
