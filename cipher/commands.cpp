#include "cipher/commands.h"

#include "cipher/cipher_table.h"
#include "platform/text/cp1251.h"
#include "platform/text/errors.h"
#include "platform/text/integer_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace cipher {
namespace {

// The longest run a symbol stands for, and the most symbols of a packed number.
constexpr std::size_t kMaxRun = 15;
constexpr std::size_t kMaxBinaryDigits = 31;
constexpr std::string_view kTooLongBinaryValue = "2147483648";

Message tableNotFound()
{
    return {"Ошибка загрузки файла", "Файл таблицы не найден! Создайте или загрузите его!",
            Icon::Error};
}

Message tooFewPackingSymbols()
{
    return {"Ошибка в таблице",
            "В таблице меньше 30 символов для упаковки! Отредактируйте или загрузите таблицу.",
            Icon::Error};
}

Message symbolNotFound()
{
    return {"Ошибка определения символа", "Символ не обнаружен в таблице!", Icon::Warning};
}

Message unpackableNumber(std::string_view numberText)
{
    return {"Недопустимое число",
            "Число \"" + text::cp1251ToUtf8(numberText) +
                "\" из таблицы нельзя упаковать! Используйте числа от 0 до 32767.",
            Icon::Error};
}

// A zero byte in a memo text stands for a character that Windows-1251 cannot
// hold (text::kUnmappable): the user typed it, so unlike the codes 1 to 32 it
// is not trimmed away but warned about like any character missing from the table.
bool isBlankInMemo(char c)
{
    const auto code = static_cast<unsigned char>(c);
    return code != static_cast<unsigned char>(text::kUnmappable) && code <= 32;
}

std::string_view trimMemo(std::string_view s)
{
    while (!s.empty() && isBlankInMemo(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlankInMemo(s.back())) s.remove_suffix(1);
    return s;
}

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

bool isSeparator(char c) { return c == ',' || c == ';'; }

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

// The walk of PackBinary; nothing when a run needs a symbol beyond the 30th
// or the text holds something other than binary digits.
std::optional<std::string> packRuns(std::string_view binary, std::string_view symbols)
{
    std::string packed;
    bool ones = true;
    std::size_t i = 0;
    while (i < binary.size()) {
        const char digit = ones ? '1' : '0';
        std::size_t count = 0;
        while (i + count < binary.size() && binary[i + count] == digit) ++count;
        // Only the leading run of ones may be empty: that is how 0 is written.
        if (count > kMaxRun || (count == 0 && !(ones && i == 0))) return std::nullopt;
        packed += symbols[(ones ? kMaxRun : 0) + count - 1];
        i += count;
        ones = !ones;
    }
    return packed;
}

// The digits that a symbol stands for, as bits: count of them, all ones or
// all zeros. A byte that is no symbol stands for no digit.
struct SymbolDigits {
    std::uint32_t bits = 0;
    std::uint8_t count = 0;
};

std::array<SymbolDigits, 256> symbolDigits(std::string_view symbols)
{
    std::array<SymbolDigits, 256> digits{};
    const std::size_t used = std::min(symbols.size(), static_cast<std::size_t>(PackingSymbolCount));
    for (std::size_t p = 1; p <= used; ++p) {
        SymbolDigits& d = digits[static_cast<unsigned char>(symbols[p - 1])];
        if (d.count != 0) continue;  // the first position of a symbol counts
        if (p <= kMaxRun) {
            d.count = static_cast<std::uint8_t>(p);
        } else {
            d.count = static_cast<std::uint8_t>(p - kMaxRun);
            d.bits = (1u << d.count) - 1;
        }
    }
    return digits;
}

// The value of an entry that a search text can equal: plain decimal digits,
// no sign, no leading zero, within 31 bits.
std::optional<std::uint32_t> plainDecimalValue(std::string_view s)
{
    if (s.empty() || s.size() > 10 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > 2147483647u) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// The character that each decoded value finds: that of the first entry of
// Numbers equal to the value's decimal text. Entries beyond Characters find
// nothing.
class CharacterOfValue {
public:
    explicit CharacterOfValue(const CipherTable& table)
    {
        const std::size_t entries = std::min(table.Numbers.size(), table.Characters.size());
        for (std::size_t i = 0; i < entries; ++i) {
            const auto value = plainDecimalValue(table.Numbers[i]);
            if (!value) continue;
            const auto character = static_cast<unsigned char>(table.Characters[i]);
            if (*value < kDenseLimit) {
                if (dense_.size() <= *value) dense_.resize(*value + 1, kNone);
                if (dense_[*value] == kNone) dense_[*value] = character;
            } else {
                sparse_.try_emplace(*value, character);
            }
        }
    }

    // The character, or kNone.
    int find(std::uint32_t value) const
    {
        if (value < dense_.size()) return dense_[value];
        if (value < kDenseLimit) return kNone;
        const auto found = sparse_.find(value);
        return found == sparse_.end() ? kNone : found->second;
    }

    static constexpr int kNone = -1;

private:
    // Values below this, as the generator draws them, are looked up directly.
    static constexpr std::uint32_t kDenseLimit = 1u << 16;
    std::vector<std::int16_t> dense_;
    std::unordered_map<std::uint32_t, unsigned char> sparse_;
};

// The Encrypt command's two passes over the text. The first meets each
// character in text order: it shows the warnings, ends with the index error,
// and works out once per byte value what the byte adds to the cipher text.
// The second then costs every character the same few steps.
class Encoder {
public:
    Encoder(std::string_view memoText, CipherTable table, const MessageSink& show)
        : table_(std::move(table)), show_(show)
    {
        // The text's own lines, whatever a box wraps. Only the first is
        // trimmed; the rest begins with the first line's break.
        const std::size_t firstEnd = std::min(memoText.find_first_of("\r\n"), memoText.size());
        firstLine_ = trimMemo(memoText.substr(0, firstEnd));
        rest_ = memoText.substr(firstEnd);

        position_.fill(kAbsent);
        for (std::size_t i = table_.Characters.size(); i-- > 0;)
            position_[static_cast<unsigned char>(table_.Characters[i])] = i;
        for (std::size_t b = 0; b < 256; ++b) {
            if (position_[b] == kAbsent)
                pending_[b] = Pending::Missing;
            else if (position_[b] >= table_.Numbers.size())
                pending_[b] = Pending::NoNumber;
            else
                pending_[b] = Pending::Number;
        }
        // A space the table does not hold is a break, and so is a line end.
        const auto makeBreak = [this](unsigned char b) {
            pending_[b] = Pending::None;
            codes_[b] = breakCode();
        };
        if (position_[' '] == kAbsent) makeBreak(' ');
        makeBreak('\r');
        makeBreak('\n');

        scan(firstLine_);
        scan(rest_);
    }

    // Throws the first number text of the text that is no integer; false
    // once the box for the first number the format cannot carry is shown.
    bool numbersFit() const
    {
        if (firstInvalid_) throw text::invalidInteger(table_.Numbers[*firstInvalid_]);
        if (!firstUnpackable_) return true;
        show_(unpackableNumber(table_.Numbers[*firstUnpackable_]));
        return false;
    }

    // The length that the memo text after the command cannot exceed.
    std::size_t memoTextBound() const { return bound_ + 2; }

    // Hands on the memo text after the command, the cipher text and CR LF,
    // in pieces. Each block of the text is built in a buffer that stays in
    // the cache; its last character is held back, since a break may still
    // take its place.
    void writeMemoText(const TextSink& write) const
    {
        constexpr std::size_t kBlock = 16384;
        std::vector<char> buffer(1 + kBlock * kCodeWidth + kCodeWidth + 2);
        char* const start = buffer.data();
        char* end = start;
        for (const std::string_view part : {firstLine_, rest_}) {
            for (std::size_t from = 0; from < part.size(); from += kBlock) {
                end = emit(part.substr(from, kBlock), start, end);
                if (end - start > 1) {
                    write(std::string_view(start, static_cast<std::size_t>(end - 1 - start)));
                    start[0] = end[-1];
                    end = start + 1;
                }
            }
        }
        // The break that ends the last line puts ";" in place of the last
        // character, and that ";" is removed again.
        if (end != start) --end;
        std::memcpy(end, "\r\n", 2);
        write(std::string_view(start, static_cast<std::size_t>(end + 2 - start)));
    }

private:
    // What a byte adds: all of bytes is copied to the end of the cipher text
    // less back, and the text then grows by grows.
    struct ByteCode {
        std::array<char, kMaxRun + 1> bytes{};  // a packed number and ",", or ";"
        std::uint8_t back = 0;  // 1 for a break: its ";" takes the last character's place
        std::uint8_t grows = 0;
    };
    static constexpr std::size_t kCodeWidth = sizeof(ByteCode::bytes);

    static constexpr ByteCode breakCode()
    {
        ByteCode code;
        code.bytes[0] = ';';
        code.back = 1;
        return code;
    }

    // What a byte still needs when the scan meets it.
    enum class Pending : std::uint8_t { None, Number, NoNumber, Missing };
    static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

    void scan(std::string_view part)
    {
        std::size_t grows = 0;
        for (const char c : part) {
            const auto b = static_cast<unsigned char>(c);
            if (pending_[b] != Pending::None) resolve(b);
            grows += codes_[b].grows;
        }
        bound_ += grows;
    }

    // Each number used is read and packed once, when the scan first meets its
    // character; its errors wait until every warning has been shown.
    void resolve(unsigned char b)
    {
        switch (pending_[b]) {
        case Pending::None:
            return;
        case Pending::Missing:
            show_(symbolNotFound());
            return;
        case Pending::NoNumber:
            throw text::listIndexError(static_cast<long long>(position_[b]));
        case Pending::Number:
            break;
        }
        pending_[b] = Pending::None;
        const std::size_t entry = position_[b];
        const auto value = text::parseInteger(table_.Numbers[entry]);
        if (!value) {
            if (!firstInvalid_) firstInvalid_ = entry;
            return;
        }
        if (*value == BreakNumber) {
            codes_[b] = breakCode();
            return;
        }
        const auto packed =
            *value < 0 ? std::nullopt : packRuns(IntToBinary(*value), table_.PackingSymbols);
        if (!packed || packed->size() > kMaxRun) {
            if (!firstUnpackable_) firstUnpackable_ = entry;
            return;
        }
        ByteCode& code = codes_[b];
        std::memcpy(code.bytes.data(), packed->data(), packed->size());
        code.bytes[packed->size()] = ',';
        code.grows = static_cast<std::uint8_t>(packed->size() + 1);
    }

    char* emit(std::string_view part, char* const start, char* end) const
    {
        std::size_t i = 0;
        // While the cipher text is empty a break has no character to replace.
        for (; end == start && i < part.size(); ++i) {
            const ByteCode& code = codes_[static_cast<unsigned char>(part[i])];
            std::memcpy(end, code.bytes.data(), kCodeWidth);
            end += code.back + code.grows;
        }
        // The codes of a group of characters are all looked up before any is
        // copied: a lookup right after a copy to an address that the lookup
        // before it gave waits for that copy, which makes the loop twice as slow.
        constexpr std::size_t kGroup = 16;
        for (; i + kGroup <= part.size(); i += kGroup) {
            std::array<const ByteCode*, kGroup> code;
            std::array<char*, kGroup> at;
#pragma GCC unroll 16
            for (std::size_t k = 0; k < kGroup; ++k) {
                code[k] = &codes_[static_cast<unsigned char>(part[i + k])];
                at[k] = end - code[k]->back;
                end += code[k]->grows;
            }
#pragma GCC unroll 16
            for (std::size_t k = 0; k < kGroup; ++k)
                std::memcpy(at[k], code[k]->bytes.data(), kCodeWidth);
        }
        for (; i < part.size(); ++i) {
            const ByteCode& code = codes_[static_cast<unsigned char>(part[i])];
            std::memcpy(end - code.back, code.bytes.data(), kCodeWidth);
            end += code.grows;
        }
        return end;
    }

    CipherTable table_;
    const MessageSink& show_;
    std::string_view firstLine_;
    std::string_view rest_;
    std::array<std::size_t, 256> position_;
    std::array<Pending, 256> pending_{};
    std::array<ByteCode, 256> codes_{};
    std::optional<std::size_t> firstInvalid_;
    std::optional<std::size_t> firstUnpackable_;
    // A break replaces a character and adds nothing, but for the ";" that
    // may begin the cipher text.
    std::size_t bound_ = 1;
};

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
                                   const MessageSink& show)
{
    if (trimMemo(memoText).empty()) return std::nullopt;

    const auto read = tableForCommand(table, show);
    if (!read) return std::nullopt;
    const auto digits = symbolDigits(read->PackingSymbols);
    const CharacterOfValue characterOf(*read);

    std::string plain;
    plain.reserve(memoText.size() / 2 + 16);
    std::size_t wordStart = 0;
    // The word text is trimmed and followed by one space.
    const auto endWord = [&plain, &wordStart] {
        std::size_t last = plain.size();
        while (last > wordStart && isBlank(plain[last - 1])) --last;
        std::size_t first = wordStart;
        while (first < last && isBlank(plain[first])) ++first;
        plain.resize(last);
        plain.erase(wordStart, first - wordStart);
        plain += ' ';
        wordStart = plain.size();
    };

    // The text is split at the separators before any symbol is read.
    const std::size_t size = memoText.size();
    for (std::size_t i = 0;; ++i) {
        std::uint64_t value = 0;
        std::uint64_t digitCount = 0;
        for (; i < size && !isSeparator(memoText[i]); ++i) {
            const SymbolDigits& d = digits[static_cast<unsigned char>(memoText[i])];
            value = (value << d.count) | d.bits;
            digitCount += d.count;
        }
        if (digitCount > kMaxBinaryDigits) throw text::invalidInteger(kTooLongBinaryValue);
        const int character = characterOf.find(static_cast<std::uint32_t>(value));
        if (character == CharacterOfValue::kNone)
            show(symbolNotFound());
        else
            plain += static_cast<char>(character);
        if (i == size || memoText[i] == ';') endWord();
        if (i == size) break;
    }

    std::size_t first = 0;
    while (first < plain.size() && isBlank(plain[first])) ++first;
    std::size_t last = plain.size();
    while (last > first && isBlank(plain[last - 1])) --last;
    plain.resize(last);
    plain.erase(0, first);
    plain += "\r\n";
    return plain;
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
    const auto digits = symbolDigits(symbols);
    std::string binary;
    for (const char c : text) {
        const SymbolDigits& d = digits[static_cast<unsigned char>(c)];
        binary.append(d.count, d.bits != 0 ? '1' : '0');
    }
    return binary;
}

std::int32_t BinaryToInt(std::string_view binary)
{
    if (binary.size() > kMaxBinaryDigits) throw text::invalidInteger(kTooLongBinaryValue);
    std::uint32_t value = 0;
    for (const char c : binary) value = (value << 1) | (c == '1' ? 1u : 0u);
    return static_cast<std::int32_t>(value);
}

}  // namespace cipher
