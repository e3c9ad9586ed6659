#pragma once
// An open file's text, read once from its current offset to its end: a
// regular file is mapped into memory instead of copied, anything else (a
// pipe, a terminal, a device) is read as readTextFrom reads it. Either way
// the text ends before the first zero byte, a text past the memory ceiling
// throws std::bad_alloc, and the file's offset is left at its end.

#include "platform/text/files.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

class InputText {
public:
    // Throws std::runtime_error with the system's reason when reading fails.
    explicit InputText(int fd, std::size_t ceiling = memoryCeiling());
    ~InputText();
    InputText(const InputText&) = delete;
    InputText& operator=(const InputText&) = delete;

    // Valid while this object lives.
    std::string_view text() const { return text_; }

    // Lets the memory of the text's first `read` bytes go where it can: the
    // pages of a mapped file, which come back from the file when read again.
    void release(std::size_t read) const;

private:
    void* mapping_ = nullptr;
    std::size_t mappedLength_ = 0;
    std::string read_;
    std::string_view text_;
};

}  // namespace text
