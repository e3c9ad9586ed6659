#include "platform/text/input_text.h"

#include "platform/text/processors.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace text {
namespace {

constexpr std::size_t kFirstRoom = std::size_t{64} << 10;

// A long run of a mapped file is looked through in slices of at least this
// many bytes.
constexpr std::size_t kSmallestSlice = std::size_t{1} << 20;

}  // namespace

// A short file's room is what it holds, and one byte to see its end by.
std::size_t InputText::firstRoom() const
{
    return restOfFile_ != 0 ? std::min(kFirstRoom, restOfFile_ + 1) : kFirstRoom;
}

InputText::InputText(int fd) : fd_(fd), zeroSearch_(sliceThreads())
{
    (void)mapRest();
}

InputText::~InputText() { unmap(); }

std::string_view InputText::fill(std::size_t wanted)
{
    return mapping_ != nullptr ? filledFromMapping(wanted) : filledFromReading(wanted);
}

// The zero byte is looked for only as far as the text has been asked for,
// so that a long file is read once, piece by piece.
std::string_view InputText::filledFromMapping(std::size_t wanted)
{
    const std::size_t end = std::min(mappedLength_, place_ + std::min(wanted, mappedLength_ - place_));
    if (searched_ < end) {
        if (const char* zero = firstZeroMapped(mapped_ + searched_, end - searched_)) {
            mappedLength_ = static_cast<std::size_t>(zero - mapped_);
            searched_ = mappedLength_;
        } else {
            searched_ = end;
        }
    }
    const std::size_t until = std::min(end, mappedLength_);
    ended_ = until == mappedLength_;
    return {mapped_ + place_, until - place_};
}

const char* InputText::firstZeroMapped(const char* from, std::size_t length)
{
    if (length < 2 * kSmallestSlice) return static_cast<const char*>(std::memchr(from, 0, length));
    const std::vector<std::size_t> cuts =
        sliceCuts(length, zeroSearch_.threads(), kSmallestSlice, [](std::size_t at) { return at; });
    std::vector<const char*> zeros(cuts.size() - 1);
    zeroSearch_.run(zeros.size(), [&](std::size_t k) {
        zeros[k] = static_cast<const char*>(std::memchr(from + cuts[k], 0, cuts[k + 1] - cuts[k]));
    });
    for (const char* zero : zeros)
        if (zero != nullptr) return zero;
    return nullptr;
}

std::string_view InputText::filledFromReading(std::size_t wanted)
{
    if (taken_ != 0) {
        std::memmove(buffer_.data(), buffer_.data() + taken_, filled_ - taken_);
        filled_ -= taken_;
        taken_ = 0;
    }
    while (!ended_ && filled_ < wanted) {
        // The room grows with what comes, so that a short input costs no
        // more memory than it needs.
        if (buffer_.size() == filled_)
            buffer_.resize(std::min(wanted, std::max<std::size_t>(firstRoom(), 2 * buffer_.size())));
        const std::size_t before = filled_;
        if (!readMore(std::min(wanted, buffer_.size()) - before)) {
            ended_ = true;
            break;
        }
        if (const void* zero = std::memchr(buffer_.data() + before, 0, filled_ - before)) {
            filled_ = static_cast<std::size_t>(static_cast<const char*>(zero) - buffer_.data());
            ended_ = true;
        }
    }
    return {buffer_.data(), filled_};
}

void InputText::consume(std::size_t count)
{
    if (mapping_ != nullptr) {
        place_ += count;
        releaseMappedBefore(place_);
    } else {
        taken_ += count;
    }
}

}  // namespace text
