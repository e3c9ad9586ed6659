#include "cipher/internal/encoder.h"

#include "cipher/internal/packing.h"
#include "platform/text/errors.h"
#include "platform/text/integer_text.h"

#include <algorithm>
#include <cstring>

namespace cipher {

Encoder::Encoder(CipherTable table, const MessageSink& show)
    : table_(std::move(table)), show_(show)
{
    position_.fill(kAbsent);
    for (std::size_t i = table_.Characters.size(); i-- > 0;)
        position_[static_cast<unsigned char>(table_.Characters[i])] = i;
    for (std::size_t b = 0; b < 256; ++b) {
        if (position_[b] == kAbsent)
            step_[b] = FirstPassStep::WarnNotInTable;
        else if (position_[b] >= table_.Numbers.size())
            step_[b] = FirstPassStep::ReportNoNumber;
        else
            step_[b] = FirstPassStep::PackNumber;
    }
    // A space the table does not hold is a break, and so is a line end.
    const auto makeBreak = [this](unsigned char b) {
        step_[b] = FirstPassStep::CodeReady;
        codes_[b] = breakCode();
    };
    if (position_[' '] == kAbsent) makeBreak(' ');
    makeBreak('\r');
    makeBreak('\n');
}

bool Encoder::numbersFit() const
{
    if (firstInvalid_) throw text::invalidInteger(table_.Numbers[*firstInvalid_]);
    if (!firstUnpackable_) return true;
    show_(unpackableNumber(table_.Numbers[*firstUnpackable_]));
    return false;
}

void Encoder::write(std::string_view part, const TextSink& write)
{
    char* const start = buffer_.get();
    for (std::size_t from = 0; from < part.size(); from += kBlock) {
        char* const end = emit(part.substr(from, kBlock), start, start + held_);
        held_ = static_cast<std::size_t>(end - start);
        if (held_ > 1) {
            write(std::string_view(start, held_ - 1));
            start[0] = end[-1];
            held_ = 1;
        }
    }
}

// The break that ends the last line puts ";" in place of the last
// character, and that ";" is removed again.
void Encoder::finish(const TextSink& write)
{
    char* end = buffer_.get() + held_;
    if (held_ != 0) --end;
    std::memcpy(end, "\r\n", 2);
    write(std::string_view(buffer_.get(), static_cast<std::size_t>(end + 2 - buffer_.get())));
    held_ = 0;
}

Encoder::CharacterCode Encoder::breakCode()
{
    CharacterCode code;
    code.text[0] = kWordSeparator;
    code.overwrites = 1;
    return code;
}

void Encoder::scan(std::string_view part, std::size_t offset)
{
    // Nearly every byte's code is ready (CodeReady is 0): the steps of a
    // group are looked up with no branch between them, and only a group
    // that holds another step is met byte by byte.
    constexpr std::size_t kGroup = 16;
    std::size_t i = 0;
    for (; i + kGroup <= part.size(); i += kGroup) {
        unsigned steps = 0;
#pragma GCC unroll 16
        for (std::size_t k = 0; k < kGroup; ++k)
            steps |= static_cast<unsigned>(step_[static_cast<unsigned char>(part[i + k])]);
        if (steps != 0) meetEach(part.substr(i, kGroup), offset + i);
    }
    meetEach(part.substr(i), offset + i);
}

void Encoder::meetEach(std::string_view part, std::size_t offset)
{
    for (std::size_t i = 0; i < part.size(); ++i) {
        const auto b = static_cast<unsigned char>(part[i]);
        if (step_[b] != FirstPassStep::CodeReady) meet(b, offset + i);
    }
}

// Each number used is read and packed once, when the scan first meets its
// character; its errors wait until every warning has been shown.
void Encoder::meet(unsigned char b, std::size_t offset)
{
    switch (step_[b]) {
    case FirstPassStep::CodeReady:
        return;
    case FirstPassStep::WarnNotInTable:
        show_(symbolNotFound({offset, 1}));
        return;
    case FirstPassStep::ReportNoNumber:
        throw text::listIndexError(static_cast<long long>(position_[b]));
    case FirstPassStep::PackNumber:
        break;
    }
    step_[b] = FirstPassStep::CodeReady;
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
    CharacterCode& code = codes_[b];
    std::memcpy(code.text.data(), packed->data(), packed->size());
    code.text[packed->size()] = kNumberSeparator;
    code.growth = static_cast<std::uint8_t>(packed->size() + 1);
}

char* Encoder::emit(std::string_view part, char* const start, char* end) const
{
    std::size_t i = 0;
    // While the cipher text is empty a break has no character to replace.
    for (; end == start && i < part.size(); ++i) {
        const CharacterCode& code = codes_[static_cast<unsigned char>(part[i])];
        std::memcpy(end, code.text.data(), kCodeWidth);
        end += code.overwrites + code.growth;
    }
    // The codes of a group of characters are all looked up before any is
    // copied: a lookup right after a copy to an address that the lookup
    // before it gave waits for that copy, which makes the loop twice as slow.
    constexpr std::size_t kGroup = 16;
    for (; i + kGroup <= part.size(); i += kGroup) {
        std::array<const CharacterCode*, kGroup> code;
        std::array<char*, kGroup> at;
#pragma GCC unroll 16
        for (std::size_t k = 0; k < kGroup; ++k) {
            code[k] = &codes_[static_cast<unsigned char>(part[i + k])];
            at[k] = end - code[k]->overwrites;
            end += code[k]->growth;
        }
#pragma GCC unroll 16
        for (std::size_t k = 0; k < kGroup; ++k)
            std::memcpy(at[k], code[k]->text.data(), kCodeWidth);
    }
    for (; i < part.size(); ++i) {
        const CharacterCode& code = codes_[static_cast<unsigned char>(part[i])];
        std::memcpy(end - code.overwrites, code.text.data(), kCodeWidth);
        end += code.growth;
    }
    return end;
}

}  // namespace cipher
