#include "cipher/internal/decoder.h"

#include "cipher/internal/cipher_text.h"
#include "platform/text/code_path.h"
#include "platform/text/processors.h"
#include "platform/text/slice_workers.h"
#include "platform/text/strings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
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

// The plain text as it is written: the characters of each word, and once
// the word ends, the word trimmed and one space. The text is sized ahead for
// a block of pieces at a time, so that a character costs no test of its own.
// Only a table that holds blank characters makes words that may need
// trimming, and kBlankCharacters says whether it does.
class PlainWriter {
public:
    PlainWriter(const MessageSink& show, const TextSink& write) : show_(show), write_(write) {}

    // A writer of one slice read on a thread of its own: it writes nothing
    // and shows nothing, but keeps the places of its warnings, at most
    // kKeptWarnings of them (beyond that the slice is read again in order).
    static constexpr std::size_t kKeptWarnings = 4096;
    void keepWarnings(std::vector<TextPlace>& kept) { kept_ = &kept; }

    // Where the part being read starts and its offset in the cipher text,
    // for the places of the warnings.
    void placePart(const char* part, std::size_t offset)
    {
        part_ = part;
        partOffset_ = offset;
    }

    // Room for the plain text of a part about so long.
    void expect(std::size_t length) { move(length); }

    // A piece adds two characters at most; gives where the next one goes.
    char* makeRoomForPieces(std::size_t pieces)
    {
        if (static_cast<std::size_t>(roomEnd_ - end_) < 2 * pieces) grow(2 * pieces);
        return end_;
    }
    // The characters up to end were added in place, where no word needs
    // trimming.
    void addedUpTo(char* end) { end_ = end; }

    // The character of the piece of length bytes at piece, or for
    // kNoCharacter the warning.
    template <bool kBlankCharacters>
    void add(int character, const char* piece, std::size_t length)
    {
        if (character == kNoCharacter) [[unlikely]] {
            warnOf(piece, length);
            return;
        }
        const auto c = static_cast<char>(character);
        *end_++ = c;
        if constexpr (kBlankCharacters) blankInWord_ = blankInWord_ || text::isBlank(c);
    }

    // Ends the word when endsWord. Words end at random, so this costs the
    // same either way.
    template <bool kBlankCharacters>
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

    // Writes what no later part can change: all but the word being read
    // and the blanks before it, which the trimming of the whole would drop
    // if the text ended there.
    template <bool kBlankCharacters>
    void writeKnown()
    {
        char* const begin = buffer_.data();
        char* const known = blanksBefore(kBlankCharacters ? wordStart_ : end_);
        writeTrimmedStart(begin, known);
        const auto kept = static_cast<std::size_t>(end_ - known);
        const auto wordOffset = kBlankCharacters ? static_cast<std::size_t>(wordStart_ - known) : 0;
        std::memmove(begin, known, kept);
        end_ = begin + kept;
        wordStart_ = begin + wordOffset;
    }

    // The rest, the whole trimmed.
    void finish()
    {
        writeTrimmedStart(buffer_.data(), blanksBefore(end_));
        end_ = wordStart_ = buffer_.data();
    }

    // The warning for the piece of length bytes at piece.
    void warnOf(const char* piece, std::size_t length)
    {
        warn({partOffset_ + static_cast<std::size_t>(piece - part_), length});
    }

    // Shows the warning at place, or keeps it for a slice.
    void warn(TextPlace place)
    {
        if (kept_ == nullptr) {
            show_(symbolNotFound(place));
            return;
        }
        if (kept_->size() == kKeptWarnings) throw TooManyWarnings();
        kept_->push_back(place);
    }

    // Empties a slice's writer and makes room for the text of so many bytes,
    // two characters a byte at most: made before its thread starts, so
    // that the thread takes no memory of its own (an allocator's arena for
    // each thread would outgrow a limit on the address space).
    void startSlice(std::size_t bytes)
    {
        const std::size_t room = 2 * bytes + 2 * kBlock;
        if (buffer_.capacity() < room) {
            buffer_.clear();
            buffer_.reserve(room);
        }
        end_ = wordStart_ = buffer_.data();
        roomEnd_ = buffer_.data() + buffer_.size();
        blankInWord_ = false;
        kept_->clear();
        kept_->reserve(kKeptWarnings);
    }

    // Adds the text of a slice that starts a word, read by a writer of its
    // own, where a word has just ended.
    void take(const PlainWriter& slice)
    {
        const auto length = static_cast<std::size_t>(slice.end_ - slice.buffer_.data());
        if (static_cast<std::size_t>(roomEnd_ - end_) < length) grow(length);
        std::memcpy(end_, slice.buffer_.data(), length);
        wordStart_ = end_ + (slice.wordStart_ - slice.buffer_.data());
        blankInWord_ = slice.blankInWord_;
        end_ += length;
    }

    struct TooManyWarnings {};

    // The character of a packed number the table does not hold.
    static constexpr int kNoCharacter = -1;

private:

    char* blanksBefore(char* end) const
    {
        while (end > buffer_.data() && text::isBlank(end[-1])) --end;
        return end;
    }

    // Writes the text from begin to end, less the blanks that start the
    // whole.
    void writeTrimmedStart(const char* begin, const char* end)
    {
        if (!started_)
            while (begin < end && text::isBlank(*begin)) ++begin;
        if (begin == end) return;
        write_({begin, static_cast<std::size_t>(end - begin)});
        started_ = true;
    }

    void grow(std::size_t needed)
    {
        const auto length = static_cast<std::size_t>(end_ - buffer_.data());
        // Filled ahead in steps of at most 1 MiB within the capacity;
        // beyond it the buffer grows as strings do.
        move(length + std::max(needed, std::min<std::size_t>(1 << 20, buffer_.capacity() - length)));
    }

    // Sizes the buffer to size bytes at least, keeping what it holds.
    void move(std::size_t size)
    {
        const auto length = static_cast<std::size_t>(end_ - buffer_.data());
        const auto wordLength = static_cast<std::size_t>(end_ - wordStart_);
        if (buffer_.size() < size) buffer_.resize(size);
        end_ = buffer_.data() + length;
        wordStart_ = end_ - wordLength;
        roomEnd_ = buffer_.data() + buffer_.size();
    }

    static char* trimmedWordEnd(char* wordStart, char* end)
    {
        const std::string_view word = text::trim({wordStart, static_cast<std::size_t>(end - wordStart)});
        std::memmove(wordStart, word.data(), word.size());
        return wordStart + word.size();
    }

    const MessageSink& show_;
    const TextSink& write_;
    const char* part_ = nullptr;
    std::size_t partOffset_ = 0;
    std::string buffer_;
    char* end_ = buffer_.data();
    char* roomEnd_ = buffer_.data();
    char* wordStart_ = buffer_.data();
    bool blankInWord_ = false;
    // Whether a character of the whole has been written, after which its
    // blanks are no longer at its start.
    bool started_ = false;
    std::vector<TextPlace>* kept_ = nullptr;
};

// The short pieces met so far and their characters, looked up by the
// pieces' bytes; each thread that reads pieces has its own.
class PieceCache {
public:
    // A short piece's bytes, then zeros, and in the last byte its length: so
    // equal keys are equal pieces.
    struct Key {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        bool operator==(const Key&) const = default;
    };

    struct alignas(32) Remembered {
        Key key;
        int character;
    };

    PieceCache() : remembered_(kSlots, {kEmptySlot, PlainWriter::kNoCharacter}) {}

    // Where the piece of key is remembered, if it is: at slotOf(key).
    const Remembered* slots() const { return remembered_.data(); }

    // The character remembered for key further on, or what characterOf
    // gives for it, then remembered.
    template <typename CharacterOf>
    int findOrRemember(Key key, const CharacterOf& characterOf)
    {
        std::size_t slot = slotOf(key);
        for (; !(remembered_[slot].key == kEmptySlot); slot = (slot + 1) % kSlots)
            if (remembered_[slot].key == key) return remembered_[slot].character;
        const int character = characterOf();
        // Half full, the slots are cleared, so that a piece is soon found.
        if (count_ == kSlots / 2) {
            std::fill(remembered_.begin(), remembered_.end(), Remembered{kEmptySlot, PlainWriter::kNoCharacter});
            count_ = 0;
            slot = slotOf(key);
        }
        remembered_[slot] = {key, character};
        ++count_;
        return character;
    }

    static std::size_t slotOf(const Key& key)
    {
        return static_cast<std::size_t>(((key.head ^ key.tail) * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
    }

private:
    // What no piece has: a length of 255.
    static constexpr Key kEmptySlot{0, ~std::uint64_t{0}};
    static constexpr int kSlotBits = 11;
    static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
    std::vector<Remembered> remembered_;
    std::size_t count_ = 0;
};

}  // namespace

DecoderThreads programDecoderThreads()
{
    return {text::sliceThreads(), std::size_t{1} << 20};
}

// Each piece's character is worked out from its own bytes, digit by digit.
// A cipher text repeats the same few pieces, so the character of each short
// piece is also remembered, looked up by the piece's bytes. A long part is
// read in slices at once, each cut after a word separator, so that a slice
// starts a word of its own and only its text and its warnings are joined.
class CipherTextDecoder::Decoder {
public:
    Decoder(const CipherTable& table, const MessageSink& show, const TextSink& write, CodePath path,
            DecoderThreads threads);

    std::size_t decode(std::string_view part, std::size_t offset, bool last)
    {
        return blankCharacters_ ? decodeOf<true>(part, offset, last) : decodeOf<false>(part, offset, last);
    }
    void finish() { plain_.finish(); }

private:
    // A slice read on a thread of its own, and what it leaves for the join.
    struct Slice {
        Slice(const MessageSink& show, const TextSink& write) : plain(show, write) { plain.keepWarnings(warnings); }
        PlainWriter plain;
        PieceCache cache;
        std::vector<TextPlace> warnings;
        // Where its last piece ends.
        const char* readTo = nullptr;
        // An error or too many warnings: the slice is read again in order.
        bool failed = false;
    };

    template <bool kBlankCharacters>
    std::size_t decodeOf(std::string_view part, std::size_t offset, bool last);
    // Reads the pieces of the part that end before readEnd; gives where the
    // last of them ends.
    template <bool kBlankCharacters>
    const char* readSlices(std::string_view part, std::size_t offset, const char* readEnd);
    // The same for the pieces that end in [begin, end), the part readable
    // up to textEnd.
    template <bool kBlankCharacters>
    const char* readPieces(PlainWriter& plain, PieceCache& cache, const char* begin, const char* end,
                           const char* textEnd) const;
    // Where the slices of [begin, end) start, and end.
    std::vector<const char*> sliceCuts(const char* begin, const char* end) const;

    // The character of a packed number the table does not hold.
    static constexpr int kNoCharacter = PlainWriter::kNoCharacter;
    // The character of a packed number, or kNoCharacter.
    int characterOfPiece(std::string_view piece) const;
    int characterOfValue(std::uint32_t value) const;

    static constexpr std::size_t kKeyBytes = sizeof(PieceCache::Key);
    // Encryption packs no number in more symbols than this.
    static constexpr std::size_t kShortPiece = kKeyBytes - 1;

    // The character of a piece of up to kShortPiece bytes, with kKeyBytes
    // bytes readable from its start; slots are the cache's. Inline, the
    // lookup keeps its pointers in registers, which the stores of
    // characters between pieces could otherwise change.
    int characterOfShortPiece(PieceCache& cache, const PieceCache::Remembered* slots, const char* piece,
                              std::size_t length) const
    {
        const PieceCache::Key key{load64(piece) & headBytes_[length],
                                  (load64(piece + 8) & tailBytes_[length]) | lengthByte_[length]};
        const PieceCache::Remembered& remembered = slots[PieceCache::slotOf(key)];
        if (remembered.key == key) [[likely]]
            return remembered.character;
        return rememberShortPiece(cache, key, piece, length);
    }
    [[gnu::noinline]] int rememberShortPiece(PieceCache& cache, PieceCache::Key key, const char* piece,
                                             std::size_t length) const
    {
        return cache.findOrRemember(key, [&] { return characterOfPiece({piece, length}); });
    }

    const CodePath path_;
    const DecoderThreads threads_;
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

    const MessageSink& show_;
    const TextSink& write_;
    PieceCache cache_;
    PlainWriter plain_;
    // Kept from part to part, so that their room is made once.
    std::vector<std::unique_ptr<Slice>> slices_;
    text::SliceWorkers workers_;
};

CipherTextDecoder::Decoder::Decoder(const CipherTable& table, const MessageSink& show, const TextSink& write,
                                    CodePath path, DecoderThreads threads)
    : path_(path),
      threads_(threads),
      digits_(digitsOfSymbols(table.PackingSymbols)),
      show_(show),
      write_(write),
      plain_(show, write),
      workers_(threads.threads)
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

// The text is split at the separators before any symbol is read. A part
// that is not the last is read in whole blocks, each with the bytes after it
// that the keys of its pieces take.
template <bool kBlankCharacters>
std::size_t CipherTextDecoder::Decoder::decodeOf(std::string_view part, std::size_t offset, bool last)
{
    plain_.placePart(part.data(), offset);
    plain_.expect(part.size() / 2 + 16);
    const std::size_t wholeBlocks = part.size() >= kBlock + kKeyBytes ? (part.size() - kBlock - kKeyBytes) / kBlock + 1 : 0;
    const char* const readEnd = part.data() + (last ? part.size() : wholeBlocks * kBlock);
    const char* const start = readSlices<kBlankCharacters>(part, offset, readEnd);
    if (!last) {
        plain_.writeKnown<kBlankCharacters>();
        return static_cast<std::size_t>(start - part.data());
    }
    const char* const textEnd = part.data() + part.size();
    plain_.makeRoomForPieces(1);
    const auto lastLength = static_cast<std::size_t>(textEnd - start);
    plain_.add<kBlankCharacters>(characterOfPiece({start, lastLength}), start, lastLength);
    plain_.endWordIf<kBlankCharacters>(true);
    return part.size();
}

// The first slice continues the word being read and shows its warnings as
// they come; the others are read at once on threads, then joined in order,
// each one's warnings shown before its text is taken. A slice that ended in
// an error, or with more warnings than it keeps, is read again here, and
// the rest of the part with it, as one pass reads it.
template <bool kBlankCharacters>
const char* CipherTextDecoder::Decoder::readSlices(std::string_view part, std::size_t offset, const char* readEnd)
{
    const char* const textEnd = part.data() + part.size();
    const std::vector<const char*> cuts = sliceCuts(part.data(), readEnd);
    const std::size_t count = cuts.size() - 1;
    if (count == 1) return readPieces<kBlankCharacters>(plain_, cache_, part.data(), readEnd, textEnd);

    // Slice k is read into slices_[k - 1].
    while (slices_.size() < count - 1) slices_.push_back(std::make_unique<Slice>(show_, write_));
    for (std::size_t k = 1; k < count; ++k) {
        Slice& slice = *slices_[k - 1];
        slice.plain.startSlice(static_cast<std::size_t>(cuts[k + 1] - cuts[k]));
        slice.plain.placePart(part.data(), offset);
        slice.failed = false;
    }
    const char* start = nullptr;
    std::exception_ptr firstFault;
    workers_.run(count, [&](std::size_t k) {
        if (k == 0) {
            try {
                start = readPieces<kBlankCharacters>(plain_, cache_, cuts[0], cuts[1], textEnd);
            } catch (...) {
                firstFault = std::current_exception();
            }
            return;
        }
        Slice& slice = *slices_[k - 1];
        try {
            slice.readTo = readPieces<kBlankCharacters>(slice.plain, slice.cache, cuts[k], cuts[k + 1], textEnd);
        } catch (...) {
            slice.failed = true;
        }
    });
    if (firstFault) std::rethrow_exception(firstFault);
    for (std::size_t k = 1; k < count; ++k) {
        Slice& slice = *slices_[k - 1];
        if (slice.failed) return readPieces<kBlankCharacters>(plain_, cache_, cuts[k], readEnd, textEnd);
        for (const TextPlace place : slice.warnings) plain_.warn(place);
        plain_.take(slice.plain);
        start = slice.readTo;
    }
    return start;
}

template <bool kBlankCharacters>
const char* CipherTextDecoder::Decoder::readPieces(PlainWriter& plain, PieceCache& cache, const char* begin,
                                                   const char* end, const char* textEnd) const
{
    const char* start = begin;
    const PieceCache::Remembered* const slots = cache.slots();
    for (const char* block = begin; block < end; block += kBlock) {
        const auto readable = static_cast<std::size_t>(textEnd - block);
        std::uint64_t separators =
            readable >= kBlock ? separatorsIn(block, path_) : separatorsInLast(block, readable, path_);
        const auto left = static_cast<std::size_t>(end - block);
        if (left < kBlock) separators &= (std::uint64_t{1} << left) - 1;
        // The pieces that end in this block and have their key read.
        const std::size_t shortBelow = readable >= kBlock + kKeyBytes ? kShortPiece + 1 : 0;
        [[maybe_unused]] char* out = plain.makeRoomForPieces(kBlock);
        for (std::uint64_t all = separators; all != 0; all &= all - 1) {
            const char* const pieceEnd = block + static_cast<unsigned>(std::countr_zero(all));
            const auto length = static_cast<std::size_t>(pieceEnd - start);
            const int character = length < shortBelow ? characterOfShortPiece(cache, slots, start, length)
                                                      : characterOfPiece({start, length});
            if constexpr (kBlankCharacters) {
                plain.add<true>(character, start, length);
                plain.endWordIf<true>(*pieceEnd == kWordSeparator);
            } else {
                // Written through a local pointer, which the stores cannot
                // change, so that nothing is read again after each.
                if (character == kNoCharacter) [[unlikely]] {
                    plain.addedUpTo(out);
                    plain.warnOf(start, length);
                } else {
                    *out++ = static_cast<char>(character);
                }
                *out = ' ';
                out += *pieceEnd == kWordSeparator;
            }
            start = pieceEnd + 1;
        }
        if constexpr (!kBlankCharacters) plain.addedUpTo(out);
    }
    return start;
}

std::vector<const char*> CipherTextDecoder::Decoder::sliceCuts(const char* begin, const char* end) const
{
    const auto size = static_cast<std::size_t>(end - begin);
    const std::vector<std::size_t> cuts =
        text::sliceCuts(size, threads_.threads, threads_.smallest, [&](std::size_t at) {
            const void* const separator = std::memchr(begin + at, kWordSeparator, size - at);
            return separator ? static_cast<std::size_t>(static_cast<const char*>(separator) - begin) + 1 : size;
        });
    std::vector<const char*> places;
    places.reserve(cuts.size());
    for (const std::size_t cut : cuts) places.push_back(begin + cut);
    return places;
}

int CipherTextDecoder::Decoder::characterOfPiece(std::string_view piece) const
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

int CipherTextDecoder::Decoder::characterOfValue(std::uint32_t value) const
{
    if (value < denseCharacters_.size()) return denseCharacters_[value];
    if (value < kDenseLimit) return kNoCharacter;
    const auto found = sparseCharacters_.find(value);
    return found == sparseCharacters_.end() ? kNoCharacter : found->second;
}

CipherTextDecoder::CipherTextDecoder(const CipherTable& table, const MessageSink& show, const TextSink& write,
                                     CodePath path, DecoderThreads threads)
    : decoder_(std::make_unique<Decoder>(table, show, write, path, threads))
{
}

CipherTextDecoder::~CipherTextDecoder() = default;

std::size_t CipherTextDecoder::decode(std::string_view part, std::size_t offset, bool last)
{
    return decoder_->decode(part, offset, last);
}

void CipherTextDecoder::finish() { decoder_->finish(); }

std::string DecodeCipherText(const CipherTable& table, const MessageSink& show, std::string_view cipherText,
                             CodePath path, DecoderThreads threads)
{
    std::string plain;
    const TextSink write = [&plain](std::string_view piece) { plain.append(piece); };
    CipherTextDecoder decoder(table, show, write, path, threads);
    decoder.decode(cipherText, 0, true);
    decoder.finish();
    return plain;
}

}  // namespace cipher
