#pragma once
// Encryption's two passes over a memo text. The first meets each character
// in text order: it shows the warnings, ends with the index error, and works
// out once per byte value what the byte adds to the cipher text. The second
// then costs every character the same few steps.

#include "cipher/cipher_table.h"
#include "cipher/commands.h"
#include "cipher/internal/cipher_text.h"
#include "cipher/messages.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace cipher {

class Encoder {
public:
    // The first pass. Shows a warning for each character the table does not
    // hold; throws listIndexError for the first one without a number.
    Encoder(std::string_view memoText, CipherTable table, const MessageSink& show);

    // Throws the first number text of the text that is no integer; false
    // once the box for the first number the format cannot carry is shown.
    bool numbersFit() const;

    // The length that the memo text after the command cannot exceed.
    std::size_t memoTextBound() const { return bound_ + 2; }

    // The second pass: hands on the memo text after the command, the cipher
    // text and CR LF, in pieces.
    void writeMemoText(const TextSink& write) const;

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
        CodeReady,         // nothing: the byte's code is known
        PackNumber,        // read and pack the character's number
        ReportNoNumber,    // the character has no number: the index error
        WarnNotInTable,    // the table does not hold the character
    };
    static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

    void scan(std::string_view part);
    // The byte b at offset of the memo text.
    void meet(unsigned char b, std::size_t offset);
    char* emit(std::string_view part, char* start, char* end) const;

    CipherTable table_;
    const MessageSink& show_;
    const char* memoStart_;
    std::string_view firstLine_;
    std::string_view rest_;
    std::array<std::size_t, 256> position_;
    std::array<FirstPassStep, 256> step_{};
    std::array<CharacterCode, 256> codes_{};
    std::optional<std::size_t> firstInvalid_;
    std::optional<std::size_t> firstUnpackable_;
    // A break replaces a character and adds nothing, but for the ";" that
    // may begin the cipher text.
    std::size_t bound_ = 1;
};

}  // namespace cipher
