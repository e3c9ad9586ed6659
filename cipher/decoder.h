#pragma once
// Decryption's reading of a cipher text: the pieces between the separators,
// the digits and the value of each, and the character the table gives for it.
//
// Each piece's character is worked out from its own bytes, digit by digit.
// A cipher text repeats the same few pieces, so the character of each short
// piece is also remembered, looked up by the piece's bytes.

#include "cipher/cipher_table.h"
#include "cipher/cipher_text.h"
#include "cipher/messages.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cipher {

class Decoder {
public:
    Decoder(const CipherTable& table, const MessageSink& show);

    // The plain text of a cipher text: each word text trimmed and followed
    // by one space, and the whole trimmed. Shows the warning for each packed
    // number whose value the table does not hold, in text order; a packed
    // number of more than 31 digits throws invalidInteger("2147483648").
    std::string plainText(std::string_view cipherText);

private:
    template <bool kBlankCharacters>
    class PlainWriter;
    template <bool kBlankCharacters>
    std::string plainTextOf(std::string_view cipherText);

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

}  // namespace cipher
