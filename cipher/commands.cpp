#include "cipher/commands.h"

#include "cipher/cipher_table.h"
#include "cipher/internal/cipher_text.h"
#include "cipher/internal/decoder.h"
#include "cipher/internal/encoder.h"
#include "cipher/internal/packing.h"

#include <algorithm>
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
    if (table.PackingSymbols.size() < static_cast<std::size_t>(PackingSymbolCount)) {
        show(tooFewPackingSymbols());
        return std::nullopt;
    }
    return std::move(table);
}

// The Encrypt command up to the cipher text; nothing when it ends early.
std::optional<Encoder> startEncryption(std::string_view memoText,
                                       const std::filesystem::path& table, const MessageSink& show)
{
    if (trimMemo(memoText).empty()) return std::nullopt;
    auto read = tableForCommand(table, show);
    if (!read) return std::nullopt;
    std::optional<Encoder> encoder(std::in_place, memoText, std::move(*read), show);
    if (!encoder->numbersFit()) return std::nullopt;
    return encoder;
}

}  // namespace

std::optional<std::string> Encrypt(std::string_view memoText, const std::filesystem::path& table,
                                   const MessageSink& show)
{
    const auto encoder = startEncryption(memoText, table, show);
    if (!encoder) return std::nullopt;
    std::string memo;
    memo.reserve(encoder->memoTextBound());
    encoder->writeMemoText([&memo](std::string_view piece) { memo.append(piece); });
    return memo;
}

bool EncryptTo(std::string_view memoText, const std::filesystem::path& table,
               const MessageSink& show, const TextSink& write)
{
    const auto encoder = startEncryption(memoText, table, show);
    if (!encoder) return false;
    encoder->writeMemoText(write);
    return true;
}

std::optional<std::string> Decrypt(std::string_view memoText, const std::filesystem::path& table,
                                   const MessageSink& show, const ReadProgress& progress)
{
    return Decrypt(memoText, table, show, progress, text::kProgramPath);
}

std::optional<std::string> Decrypt(std::string_view memoText, const std::filesystem::path& table,
                                   const MessageSink& show, const ReadProgress& progress,
                                   text::CodePath path)
{
    if (trimMemo(memoText).empty()) return std::nullopt;
    const auto read = tableForCommand(table, show);
    if (!read) return std::nullopt;
    // The memo text is read as it is, not trimmed, line breaks included.
    std::string memo = DecodeCipherText(*read, show, memoText, progress, path);
    memo += "\r\n";
    return memo;
}

std::string IntToBinary(std::int32_t number)
{
    if (number < 0) throw std::invalid_argument("IntToBinary: negative number");
    std::string binary;
    auto rest = static_cast<std::uint32_t>(number);
    do {
        binary += static_cast<char>('0' + (rest & 1u));
        rest >>= 1;
    } while (rest != 0);
    std::reverse(binary.begin(), binary.end());
    return binary;
}

std::string PackBinary(std::string_view binary, std::string_view symbols)
{
    if (symbols.size() < static_cast<std::size_t>(PackingSymbolCount))
        throw std::invalid_argument("PackBinary: fewer than 30 packing symbols");
    auto packed = packRuns(binary, symbols);
    if (!packed) throw std::invalid_argument("PackBinary: not a binary form of runs up to 15");
    return std::move(*packed);
}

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
    for (const char c : binary) bits = (bits << 1) | (c == '1' ? 1u : 0u);
    return valueOfDigits(bits, binary.size());
}

}  // namespace cipher
