#pragma once
// Memory for a long text written in place, made without being cleared and
// kept while it is large enough, so that the pieces of a long run are
// written into memory already mapped.

#include <cstddef>
#include <memory>

namespace text {

class LargeBuffer {
public:
    char* data() const { return bytes_.get(); }
    std::size_t capacity() const { return capacity_; }
    // Room for capacity bytes at least; the first `kept` bytes stay.
    void reserve(std::size_t capacity, std::size_t kept = 0);

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_ = 0;
};

}  // namespace text
