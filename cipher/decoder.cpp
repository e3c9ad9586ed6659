#include "cipher/internal/decoder.h"

#include "cipher/internal/cipher_text.h"
#include "platform/text/code_path.h"
#include "platform/text/strings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

// SSE2 finds a block's separators 16 bytes at a time, where the path taken
// is SSE2's.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cipher {
namespace {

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

using text::CodePath;
using text::load64;

constexpr std::size_t kBlock = 64;

// The separators among the 64 bytes of a block, bit i standing for byte i.
std::uint64_t separatorsIn(const char* block, CodePath path)
{
    std::uint64_t found = 0;
#if defined(__SSE2__)
    if (path == CodePath::kSse2) {
        const __m128i numberSeparator = _mm_set1_epi8(kNumberSeparator);
        const __m128i wordSeparator = _mm_set1_epi8(kWordSeparator);
        for (std::size_t k = 0; k < kBlock; k += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + k));
            const __m128i separators =
                _mm_or_si128(_mm_cmpeq_epi8(bytes, numberSeparator), _mm_cmpeq_epi8(bytes, wordSeparator));
            found |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(separators))} << k;
        }
        return found;
    }
#else
    static_cast<void>(path);
#endif
    for (std::size_t i = 0; i < kBlock; ++i) found |= std::uint64_t{isSeparator(block[i])} << i;
    return found;
}

// The same for the last bytes of a text, fewer than a block.
std::uint64_t separatorsInLast(const char* bytes, std::size_t count, CodePath path)
{
    std::array<char, kBlock> block{};
    std::memcpy(block.data(), bytes, count);
    return separatorsIn(block.data(), path);
}

// Each piece's character is worked out from its own bytes, digit by digit.
// A cipher text repeats the same few pieces, so the character of each short
// piece is also remembered, looked up by the piece's bytes.
class Decoder {
public:
    Decoder(const CipherTable& table, const MessageSink& show, CodePath path);

    std::string plainText(std::string_view cipherText, const ReadProgress& progress);

private:
    template <bool kBlankCharacters>
    class PlainWriter;
    template <bool kBlankCharacters>
    std::string plainTextOf(std::string_view cipherText, const ReadProgress& progress);

    // The character of a packed number the table does not hold.
    static constexpr int kNoCharacter = -1;

    // The character of a packed number, or kNoCharacter.
    int characterOfPiece(std::string_view piece) const;
    int characterOfValue(std::uint32_t value) const;

    // A short piece's bytes, then zeros, and in the last byte its length: so
    // equal keys are equal pieces.
    struct PieceKey {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        bool operator==(const PieceKey&) const = default;
    };
    static constexpr std::size_t kKeyBytes = sizeof(PieceKey);
    // Encryption packs no number in more symbols than this.
    static constexpr std::size_t kShortPiece = kKeyBytes - 1;
    // What no piece has: a length of 255.
    static constexpr PieceKey kEmptySlot{0, ~std::uint64_t{0}};

    // The character of a piece of up to kShortPiece bytes, with kKeyBytes
    // bytes readable from its start.
    int characterOfShortPiece(const char* piece, std::size_t length);
    int findOrRememberPiece(PieceKey key, std::string_view piece);
    void forgetPieces();
    static std::size_t slotOf(const PieceKey& key);

    const MessageSink& show_;
    const CodePath path_;
    DigitsOfBytes digits_;

    // Values below this, as the generator draws them, are looked up directly.
    static constexpr std::uint32_t kDenseLimit = 1u << 16;
    std::vector<std::int16_t> denseCharacters_;
    std::unordered_map<std::uint32_t, unsigned char> sparseCharacters_;
    // Whether a packed number can give a blank character, which the
    // trimming of its word may drop.
    bool blankCharacters_ = false;

    // For each length of a short piece, the bytes of its key that it keeps,
    // and the length in the last one.
    std::array<std::uint64_t, kShortPiece + 1> headBytes_;
    std::array<std::uint64_t, kShortPiece + 1> tailBytes_;
    std::array<std::uint64_t, kShortPiece + 1> lengthByte_;

    struct alignas(32) RememberedPiece {
        PieceKey key;
        int character;
    };
    static constexpr int kSlotBits = 11;
    static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
    std::vector<RememberedPiece> remembered_;
    std::size_t rememberedCount_ = 0;
};


}  // namespace

// The plain text as it is written: the characters of each word, and once
// the word ends, the word trimmed and one space. The text is sized ahead for
// a block of pieces at a time, so that a character costs no test of its own.
template <bool kBlankCharacters>
class Decoder::PlainWriter {
public:
    PlainWriter(std::string& text, const MessageSink& show, const char* cipherStart)
        : text_(text), show_(show), cipherStart_(cipherStart), end_(text.data()),
          roomEnd_(end_ + text.size()), wordStart_(end_)
    {
    }

    // A piece adds two characters at most.
    void makeRoomForPieces(std::size_t pieces)
    {
        if (static_cast<std::size_t>(roomEnd_ - end_) < 2 * pieces) grow(2 * pieces);
    }

    // The character of the piece of length bytes at piece, or for
    // kNoCharacter the warning. Only a table that holds blank characters
    // makes words that may need trimming.
    void add(int character, const char* piece, std::size_t length)
    {
        if (character == kNoCharacter) [[unlikely]] {
            show_(symbolNotFound({static_cast<std::size_t>(piece - cipherStart_), length}));
            return;
        }
        const auto c = static_cast<char>(character);
        *end_++ = c;
        if constexpr (kBlankCharacters) blankInWord_ = blankInWord_ || text::isBlank(c);
    }

    // Ends the word when endsWord. Words end at random, so this costs the
    // same either way.
    void endWordIf(bool endsWord)
    {
        if constexpr (kBlankCharacters) {
            if (blankInWord_ && endsWord) {
                end_ = trimmedWordEnd(wordStart_, end_);
                blankInWord_ = false;
            }
        }
        *end_ = ' ';
        end_ += endsWord;
        if constexpr (kBlankCharacters) wordStart_ = endsWord ? end_ : wordStart_;
    }

    // The whole trimmed.
    void finish()
    {
        const char* const begin = text_.data();
        const std::string_view all = text::trim({begin, static_cast<std::size_t>(end_ - begin)});
        const auto first = static_cast<std::size_t>(all.data() - begin);
        text_.resize(first + all.size());
        text_.erase(0, first);
    }

private:
    void grow(std::size_t needed)
    {
        const auto length = static_cast<std::size_t>(end_ - text_.data());
        const auto wordLength = static_cast<std::size_t>(end_ - wordStart_);
        // Filled ahead in steps of at most 1 MiB within the capacity;
        // beyond it the string grows as strings do.
        text_.resize(length + std::max(needed, std::min<std::size_t>(1 << 20, text_.capacity() - length)));
        end_ = text_.data() + length;
        wordStart_ = end_ - wordLength;
        roomEnd_ = text_.data() + text_.size();
    }

    static char* trimmedWordEnd(char* wordStart, char* end)
    {
        const std::string_view word = text::trim({wordStart, static_cast<std::size_t>(end - wordStart)});
        std::memmove(wordStart, word.data(), word.size());
        return wordStart + word.size();
    }

    std::string& text_;
    const MessageSink& show_;
    const char* cipherStart_;
    char* end_;
    char* roomEnd_;
    char* wordStart_;
    bool blankInWord_ = false;
};

Decoder::Decoder(const CipherTable& table, const MessageSink& show, CodePath path)
    : show_(show),
      path_(path),
      digits_(digitsOfSymbols(table.PackingSymbols)),
      remembered_(kSlots, {kEmptySlot, kNoCharacter})
{
    // The character of each value: that of the first entry of Numbers equal
    // to the value's decimal text. Entries beyond Characters find nothing.
    const std::size_t entries = std::min(table.Numbers.size(), table.Characters.size());
    for (std::size_t i = 0; i < entries; ++i) {
        const auto value = plainDecimalValue(table.Numbers[i]);
        if (!value) continue;
        const char character = table.Characters[i];
        blankCharacters_ = blankCharacters_ || text::isBlank(character);
        if (*value < kDenseLimit) {
            if (denseCharacters_.size() <= *value) denseCharacters_.resize(*value + 1, kNoCharacter);
            if (denseCharacters_[*value] == kNoCharacter)
                denseCharacters_[*value] = static_cast<unsigned char>(character);
        } else {
            sparseCharacters_.try_emplace(*value, static_cast<unsigned char>(character));
        }
    }

    for (std::size_t length = 0; length <= kShortPiece; ++length) {
        std::array<char, kKeyBytes> kept{};
        std::fill_n(kept.begin(), length, static_cast<char>(0xFF));
        std::array<char, kKeyBytes> lengthByte{};
        lengthByte.back() = static_cast<char>(length);
        headBytes_[length] = load64(kept.data());
        tailBytes_[length] = load64(kept.data() + 8);
        lengthByte_[length] = load64(lengthByte.data() + 8);
    }
}

std::string Decoder::plainText(std::string_view cipherText, const ReadProgress& progress)
{
    return blankCharacters_ ? plainTextOf<true>(cipherText, progress) : plainTextOf<false>(cipherText, progress);
}

// The text is split at the separators before any symbol is read.
template <bool kBlankCharacters>
std::string Decoder::plainTextOf(std::string_view cipherText, const ReadProgress& progress)
{
    constexpr std::size_t kProgressStep = 4u << 20;
    std::size_t reportAt = progress ? kProgressStep : static_cast<std::size_t>(-1);
    std::string text;
    text.reserve(cipherText.size() / 2 + 16);
    PlainWriter<kBlankCharacters> plain(text, show_, cipherText.data());
    const char* const textEnd = cipherText.data() + cipherText.size();
    const char* start = cipherText.data();
    for (const char* block = start; block < textEnd; block += kBlock) {
        // What lies before the piece being read is not read again.
        if (const auto read = static_cast<std::size_t>(start - cipherText.data()); read >= reportAt) {
            progress(read);
            reportAt = read + kProgressStep;
        }
        const auto left = static_cast<std::size_t>(textEnd - block);
        const std::uint64_t separators = left >= kBlock ? separatorsIn(block, path_) : separatorsInLast(block, left, path_);
        // The pieces that end in this block and have their key read.
        const std::size_t shortBelow = left >= kBlock + kKeyBytes ? kShortPiece + 1 : 0;
        plain.makeRoomForPieces(kBlock);
        for (std::uint64_t all = separators; all != 0; all &= all - 1) {
            const char* const end = block + static_cast<unsigned>(std::countr_zero(all));
            const auto length = static_cast<std::size_t>(end - start);
            plain.add(length < shortBelow ? characterOfShortPiece(start, length) : characterOfPiece({start, length}),
                      start, length);
            plain.endWordIf(*end == kWordSeparator);
            start = end + 1;
        }
    }
    plain.makeRoomForPieces(1);
    const auto lastLength = static_cast<std::size_t>(textEnd - start);
    plain.add(characterOfPiece({start, lastLength}), start, lastLength);
    plain.endWordIf(true);
    plain.finish();
    return text;
}

int Decoder::characterOfPiece(std::string_view piece) const
{
    std::uint64_t bits = 0;
    std::size_t count = 0;
    for (const char c : piece) {
        const SymbolDigits& d = digits_[static_cast<unsigned char>(c)];
        bits = (bits << d.count) | d.bits;
        count += d.count;
    }
    return characterOfValue(static_cast<std::uint32_t>(valueOfDigits(bits, count)));
}

int Decoder::characterOfValue(std::uint32_t value) const
{
    if (value < denseCharacters_.size()) return denseCharacters_[value];
    if (value < kDenseLimit) return kNoCharacter;
    const auto found = sparseCharacters_.find(value);
    return found == sparseCharacters_.end() ? kNoCharacter : found->second;
}

int Decoder::characterOfShortPiece(const char* piece, std::size_t length)
{
    const PieceKey key{load64(piece) & headBytes_[length],
                       (load64(piece + 8) & tailBytes_[length]) | lengthByte_[length]};
    const RememberedPiece& remembered = remembered_[slotOf(key)];
    if (remembered.key == key) [[likely]]
        return remembered.character;
    return findOrRememberPiece(key, {piece, length});
}

int Decoder::findOrRememberPiece(PieceKey key, std::string_view piece)
{
    std::size_t slot = slotOf(key);
    for (; !(remembered_[slot].key == kEmptySlot); slot = (slot + 1) % kSlots)
        if (remembered_[slot].key == key) return remembered_[slot].character;
    const int character = characterOfPiece(piece);
    // Half full, the slots are cleared, so that a piece is soon found.
    if (rememberedCount_ == kSlots / 2) {
        forgetPieces();
        slot = slotOf(key);
    }
    remembered_[slot] = {key, character};
    ++rememberedCount_;
    return character;
}

void Decoder::forgetPieces()
{
    std::fill(remembered_.begin(), remembered_.end(), RememberedPiece{kEmptySlot, kNoCharacter});
    rememberedCount_ = 0;
}

std::size_t Decoder::slotOf(const PieceKey& key)
{
    return static_cast<std::size_t>(((key.head ^ key.tail) * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
}

std::string DecodeCipherText(const CipherTable& table, const MessageSink& show,
                             std::string_view cipherText, const ReadProgress& progress,
                             text::CodePath path)
{
    return Decoder(table, show, path).plainText(cipherText, progress);
}

}  // namespace cipher
