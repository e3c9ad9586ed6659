#pragma once
// Encryption's two passes over a memo text, a part at a time. The first
// meets each character in text order: it shows the warnings, ends with the
// index error, and works out once per byte value what the byte adds to the
// cipher text. The second then costs every character the same few steps.
// Both go over slices of a part on the workers' threads: the first pass
// weighs each slice (how long its cipher text is, whether it holds a byte
// still to meet) and meets in text order only in the slices that need it;
// the second writes each slice's cipher text straight where it goes.

#include "cipher/cipher_table.h"
#include "cipher/commands.h"
#include "cipher/internal/cipher_text.h"
#include "cipher/messages.h"
#include "platform/text/slice_workers.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace cipher {

class Encoder {
public:
    Encoder(CipherTable table, const MessageSink& show, text::SliceWorkers& workers);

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

    // The second pass over the part scanned last: hands on the cipher text
    // so far, in pieces of a few MiB.
    void write(std::string_view part, CipherRoom& out);
    // Hands on the rest of the memo text after the command: the end of the
    // cipher text and CR LF.
    void finish(CipherRoom& out);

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
    // The first pass over part, which starts at offset, on one thread;
    // true where a byte's code became ready.
    bool scanInOrder(std::string_view part, std::size_t offset);
    // Each byte of part, which starts at offset, whose code is not ready;
    // true where one became ready.
    bool meetEach(std::string_view part, std::size_t offset);
    // The length of part's cipher text, and whether a byte of it is still
    // to be met.
    struct Weight {
        std::size_t growth;
        bool toMeet;
    };
    Weight weigh(std::string_view part) const;
    // Weighs slices [first, last) of part on the workers' threads.
    void weighSlices(std::string_view part, std::size_t first, std::size_t last);
    std::string_view slice(std::string_view part, std::size_t k) const;
    // Writes part's cipher text, exactly size bytes, from start on, where
    // what stands before start is another slice's: true when a break comes
    // before the slice's first number, and so takes the place of the
    // character before start.
    bool emitSlice(std::string_view part, char* start, std::size_t size) const;
    // The cipher text of slices [first, last) of part, the held character
    // before it: the first `skip` bytes of the part are left out.
    void writeSlices(std::string_view part, std::size_t first, std::size_t last, std::size_t skip,
                     CipherRoom& out);

    CipherTable table_;
    const MessageSink& show_;
    text::SliceWorkers& workers_;
    std::array<std::size_t, 256> position_;
    std::array<FirstPassStep, 256> step_{};
    std::array<CharacterCode, 256> codes_{};
    // A byte's growth, plus kToMeet while its step is not CodeReady: a sum
    // over a slice tells both at once.
    static constexpr std::uint64_t kToMeet = std::uint64_t{1} << 32;
    std::array<std::uint64_t, 256> weight_{};
    std::optional<std::size_t> firstInvalid_;
    std::optional<std::size_t> firstUnpackable_;
    // Whether every byte the cipher text can hold is ASCII but CR.
    bool asciiCipher_ = true;
    // The slices that the passes split a part into, and how long the cipher
    // text of each slice of the part scanned last is.
    static constexpr std::size_t kSlice = std::size_t{64} << 10;
    std::vector<std::size_t> sliceGrowth_;
    std::vector<char> sliceToMeet_;
    // The cipher text is handed on a few MiB at a time; its last character
    // is held back, since a break may still take its place.
    static constexpr std::size_t kChunk = std::size_t{8} << 20;
    std::vector<std::size_t> chunkStarts_;
    std::vector<char> chunkBreaks_;
    char held_ = 0;
    bool hasHeld_ = false;
};

}  // namespace cipher
