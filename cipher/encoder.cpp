#include "cipher/internal/encoder.h"

#include "cipher/internal/packing.h"
#include "platform/text/errors.h"
#include "platform/text/integer_text.h"

#include <algorithm>
#include <cstring>

namespace cipher {

Encoder::Encoder(CipherTable table, const MessageSink& show, text::SliceWorkers& workers)
    : table_(std::move(table)), show_(show), workers_(workers)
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
    for (std::size_t b = 0; b < 256; ++b) weight_[b] = step_[b] == FirstPassStep::CodeReady ? 0 : kToMeet;
    for (const char c : table_.PackingSymbols)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\r') asciiCipher_ = false;
}

bool Encoder::numbersFit() const
{
    if (firstInvalid_) throw text::invalidInteger(table_.Numbers[*firstInvalid_]);
    if (!firstUnpackable_) return true;
    show_(unpackableNumber(table_.Numbers[*firstUnpackable_]));
    return false;
}

std::string_view Encoder::slice(std::string_view part, std::size_t k) const
{
    return part.substr(k * kSlice, kSlice);
}

void Encoder::scan(std::string_view part, std::size_t offset)
{
    const std::size_t slices = (part.size() + kSlice - 1) / kSlice;
    sliceGrowth_.assign(slices, 0);
    sliceToMeet_.assign(slices, 0);
    weighSlices(part, 0, slices);
    // A slice without a byte to meet keeps its weight: the bytes whose code
    // is ready keep their code. At the start of a text every slice has bytes
    // to meet; the first slice met in order makes ready most of what the
    // slices after it wait for, so they are weighed again at once, one time
    // a part, rather than each met in order.
    bool weighedAgain = false;
    for (std::size_t k = 0; k < slices; ++k) {
        if (!sliceToMeet_[k]) continue;
        const bool madeReady = scanInOrder(slice(part, k), offset + k * kSlice);
        sliceGrowth_[k] = weigh(slice(part, k)).growth;
        if (madeReady && !weighedAgain && k + 1 < slices) {
            weighSlices(part, k + 1, slices);
            weighedAgain = true;
        }
    }
}

void Encoder::weighSlices(std::string_view part, std::size_t first, std::size_t last)
{
    workers_.run(last - first, [&](std::size_t j) {
        const std::size_t k = first + j;
        const Weight weight = weigh(slice(part, k));
        sliceGrowth_[k] = weight.growth;
        sliceToMeet_[k] = weight.toMeet;
    });
}

Encoder::Weight Encoder::weigh(std::string_view part) const
{
    std::uint64_t sum = 0;
    for (const char c : part) sum += weight_[static_cast<unsigned char>(c)];
    return {static_cast<std::size_t>(sum % kToMeet), sum >= kToMeet};
}

void Encoder::write(std::string_view part, CipherRoom& out)
{
    // While the cipher text is empty a break has no character to replace:
    // the first becomes the held character. What comes before it adds
    // nothing.
    std::size_t skip = 0;
    for (; !hasHeld_ && skip < part.size(); ++skip) {
        const CharacterCode& code = codes_[static_cast<unsigned char>(part[skip])];
        if (code.growth != 0) break;
        if (code.overwrites != 0) {
            held_ = kWordSeparator;
            hasHeld_ = true;
        }
    }
    const std::size_t slices = sliceGrowth_.size();
    for (std::size_t first = skip / kSlice; first < slices;) {
        std::size_t last = first;
        std::size_t growth = 0;
        do growth += sliceGrowth_[last++];
        while (last < slices && growth + sliceGrowth_[last] <= kChunk);
        writeSlices(part, first, last, skip, out);
        first = last;
    }
}

void Encoder::writeSlices(std::string_view part, std::size_t first, std::size_t last, std::size_t skip,
                          CipherRoom& out)
{
    const std::size_t count = last - first;
    chunkStarts_.resize(count + 1);
    chunkBreaks_.assign(count, 0);
    chunkStarts_[0] = hasHeld_ ? 1 : 0;
    for (std::size_t k = 0; k < count; ++k) chunkStarts_[k + 1] = chunkStarts_[k] + sliceGrowth_[first + k];
    const std::size_t total = chunkStarts_[count];
    if (total == 0) return;
    char* const room = out.room(total);
    if (hasHeld_) room[0] = held_;
    workers_.run(count, [&](std::size_t k) {
        const std::size_t from = std::max((first + k) * kSlice, skip);
        const std::string_view text = part.substr(from, (first + k + 1) * kSlice - from);
        chunkBreaks_[k] = emitSlice(text, room + chunkStarts_[k], chunkStarts_[k + 1] - chunkStarts_[k]);
    });
    // The one seam between slices: a break at a slice's start takes the
    // place of the last character before it, which is another slice's.
    for (std::size_t k = 0; k < count; ++k)
        if (chunkBreaks_[k] && chunkStarts_[k] != 0) room[chunkStarts_[k] - 1] = kWordSeparator;
    held_ = room[total - 1];
    hasHeld_ = true;
    out.commit(total - 1, asciiCipher_);
}

// The break that ends the last line puts ";" in place of the last
// character, and that ";" is removed again.
void Encoder::finish(CipherRoom& out)
{
    char* const room = out.room(2);
    std::memcpy(room, "\r\n", 2);
    out.commit(2, false);
    hasHeld_ = false;
}

Encoder::CharacterCode Encoder::breakCode()
{
    CharacterCode code;
    code.text[0] = kWordSeparator;
    code.overwrites = 1;
    return code;
}

bool Encoder::scanInOrder(std::string_view part, std::size_t offset)
{
    // Nearly every byte's code is ready (CodeReady is 0): the steps of a
    // group are looked up with no branch between them, and only a group
    // that holds another step is met byte by byte.
    constexpr std::size_t kGroup = 16;
    bool madeReady = false;
    std::size_t i = 0;
    for (; i + kGroup <= part.size(); i += kGroup) {
        unsigned steps = 0;
#pragma GCC unroll 16
        for (std::size_t k = 0; k < kGroup; ++k)
            steps |= static_cast<unsigned>(step_[static_cast<unsigned char>(part[i + k])]);
        if (steps != 0) madeReady |= meetEach(part.substr(i, kGroup), offset + i);
    }
    return meetEach(part.substr(i), offset + i) || madeReady;
}

bool Encoder::meetEach(std::string_view part, std::size_t offset)
{
    bool madeReady = false;
    for (std::size_t i = 0; i < part.size(); ++i) {
        const auto b = static_cast<unsigned char>(part[i]);
        if (step_[b] == FirstPassStep::CodeReady) continue;
        meet(b, offset + i);
        if (step_[b] == FirstPassStep::CodeReady) {
            weight_[b] = codes_[b].growth;
            madeReady = true;
        }
    }
    return madeReady;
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

bool Encoder::emitSlice(std::string_view part, char* const start, std::size_t size) const
{
    char* end = start;
    char* const last = start + size;
    bool breakBefore = false;
    std::size_t i = 0;
    for (; end == start && i < part.size(); ++i) {
        const CharacterCode& code = codes_[static_cast<unsigned char>(part[i])];
        if (code.overwrites != 0) breakBefore = true;
        std::memcpy(end, code.text.data(), code.growth);
        end += code.growth;
    }
    // The codes of a group of characters are all looked up before any is
    // copied: a lookup right after a copy to an address that the lookup
    // before it gave waits for that copy, which makes the loop twice as slow.
    // Four at a time: the pointers of more no longer fit in the registers
    // and go through the stack (16 took a tenth longer). Each copy is of a
    // whole code, past the character's end, as long as that stays within
    // the slice.
    constexpr std::size_t kGroup = 4;
    constexpr std::ptrdiff_t kGroupMost = (kGroup + 1) * kCodeWidth;
    for (; i + kGroup <= part.size() && last - end >= kGroupMost; i += kGroup) {
        std::array<const CharacterCode*, kGroup> code;
        std::array<char*, kGroup> at;
#pragma GCC unroll 4
        for (std::size_t k = 0; k < kGroup; ++k) {
            code[k] = &codes_[static_cast<unsigned char>(part[i + k])];
            at[k] = end - code[k]->overwrites;
            end += code[k]->growth;
        }
#pragma GCC unroll 4
        for (std::size_t k = 0; k < kGroup; ++k)
            std::memcpy(at[k], code[k]->text.data(), kCodeWidth);
    }
    for (; i < part.size(); ++i) {
        const CharacterCode& code = codes_[static_cast<unsigned char>(part[i])];
        std::memcpy(end - code.overwrites, code.text.data(), code.overwrites + code.growth);
        end += code.growth;
    }
    return breakBefore;
}

}  // namespace cipher
