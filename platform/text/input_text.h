#pragma once
// An open file's text, read a piece at a time from its current offset on: a
// regular file is mapped into memory instead of copied, and what has been
// read of it let go again; anything else (a pipe, a terminal, a device) is
// read into a buffer that holds only the piece asked for. Either way the
// text ends before the first zero byte, and what it holds at once is what
// its reader asks for, whatever the file's length.

#include "platform/text/slice_workers.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

class InputText {
public:
    explicit InputText(int fd);
    ~InputText();
    InputText(const InputText&) = delete;
    InputText& operator=(const InputText&) = delete;

    // The text from the place reached on: at least `wanted` bytes of it, or
    // all that is left where the text ends sooner; a piece of a console may
    // hold a little more. Valid until the next call. Throws
    // std::runtime_error with the system's reason when reading fails.
    std::string_view fill(std::size_t wanted);
    // Whether what fill gave last is the whole rest of the text.
    bool ended() const { return ended_; }
    // Moves the place on by count bytes of what fill gave; their memory may
    // go.
    void consume(std::size_t count);

private:
    // The platform's parts: mapping the rest of the file where it can (the
    // file's offset then moves to its end), letting the mapped pages before
    // an offset of the text go, and reading up to `most` bytes of what comes
    // next into buffer_ after filled_, which has room for them (false at the
    // end of the file).
    bool mapRest();
    void releaseMappedBefore(std::size_t offset);
    void unmap();
    bool readMore(std::size_t most);

    std::string_view filledFromMapping(std::size_t wanted);
    std::size_t firstRoom() const;
    std::string_view filledFromReading(std::size_t wanted);
    // The first zero byte of a long run of the mapping, looked for on
    // threads, so that its pages come in at once; or nothing.
    const char* firstZeroMapped(const char* from, std::size_t length);

    int fd_;
    // A mapped file: the mapping, where the text starts in it, its length
    // up to the first zero byte found so far (searched_ bytes are searched),
    // and the place reached.
    void* mapping_ = nullptr;
    std::size_t mappingLength_ = 0;
    const char* mapped_ = nullptr;
    std::size_t mappedLength_ = 0;
    std::size_t searched_ = 0;
    std::size_t place_ = 0;
    // Their threads start with the first run long enough to be sliced.
    SliceWorkers zeroSearch_;
    // The bytes of the mapping from its start that were let go.
    std::size_t released_ = 0;
    // Anything else: the first filled_ bytes of buffer_ were read, those
    // from taken_ on not yet consumed.
    std::string buffer_;
    std::size_t filled_ = 0;
    // A regular file too short to map: how much of it there was to read.
    std::size_t restOfFile_ = 0;
    std::size_t taken_ = 0;
    bool ended_ = false;
};

}  // namespace text
