#pragma once
// Encryption's two passes over a memo text, a part at a time. The first
// meets each character in text order: it shows the warnings, ends with the
// index error, and works out once per byte value what the byte adds to the
// cipher text. The second then costs every character the same few steps.

#include "cipher/cipher_table.h"
#include "cipher/commands.h"
#include "cipher/internal/cipher_text.h"
#include "cipher/messages.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace cipher {

class Encoder {
public:
    Encoder(CipherTable table, const MessageSink& show);

    // The first pass over the next part of the text, which starts at offset
    // of the memo text. Shows a warning for each character the table does
    // not hold; throws listIndexError for the first one without a number.
    void scan(std::string_view part, std::size_t offset);

    // Whether a number met so far cannot be written, which numbersFit will
    // report.
    bool numbersFail() const { return firstInvalid_ || firstUnpackable_; }
    // Throws the first number text of the text that is no integer; false
    // once the box for the first number the format cannot carry is shown.
    bool numbersFit() const;

    // The second pass over a part that was scanned, in text order: hands on
    // the cipher text so far, in pieces.
    void write(std::string_view part, const TextSink& write);
    // Hands on the rest of the memo text after the command: the end of the
    // cipher text and CR LF.
    void finish(const TextSink& write);

private:
    // What one character adds to the cipher text: all of text is copied to
    // the cipher text, starting overwrites characters before its end, and
    // the cipher text then grows by growth characters.
    struct CharacterCode {
        std::array<char, kMaxRun + 1> text{};  // a packed number and ",", or ";"
        std::uint8_t overwrites = 0;  // 1 for a break: its ";" takes the place of the last ","
        std::uint8_t growth = 0;
    };
    static constexpr std::size_t kCodeWidth = sizeof(CharacterCode::text);
    static CharacterCode breakCode();

    // What the first pass still has to do when it meets a byte.
    enum class FirstPassStep : std::uint8_t {
        CodeReady = 0,     // nothing: the byte's code is known
        PackNumber,        // read and pack the character's number
        ReportNoNumber,    // the character has no number: the index error
        WarnNotInTable,    // the table does not hold the character
    };
    static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

    // The byte b at offset of the memo text.
    void meet(unsigned char b, std::size_t offset);
    // Each byte of part, which starts at offset, whose code is not ready.
    void meetEach(std::string_view part, std::size_t offset);
    char* emit(std::string_view part, char* start, char* end) const;

    CipherTable table_;
    const MessageSink& show_;
    std::array<std::size_t, 256> position_;
    std::array<FirstPassStep, 256> step_{};
    std::array<CharacterCode, 256> codes_{};
    std::optional<std::size_t> firstInvalid_;
    std::optional<std::size_t> firstUnpackable_;
    // The cipher text is built a block at a time in a buffer that stays in
    // the cache; its last character is held back there, since a break may
    // still take its place.
    static constexpr std::size_t kBlock = 16384;
    static constexpr std::size_t kBufferSize = 1 + kBlock * kCodeWidth + kCodeWidth + 2;
    // Left unset: a short text touches only its first pages.
    std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
    std::size_t held_ = 0;
};

}  // namespace cipher
