#include "platform/text/input_text.h"

#include "platform/text/errors.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace text {
namespace {

constexpr std::size_t kShortestMapped = std::size_t{1} << 20;

std::size_t pageSize() { return static_cast<std::size_t>(::sysconf(_SC_PAGE_SIZE)); }

}  // namespace

bool InputText::mapRest()
{
    struct stat info {};
    const off_t offset = ::lseek(fd_, 0, SEEK_CUR);
    // Files that tell no size (as in /proc) and empty ones are read.
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || offset < 0 || info.st_size <= offset)
        return false;
    const auto length = static_cast<std::size_t>(info.st_size - offset);
    // A short file is read sooner than a mapping is set up.
    if (length < kShortestMapped) {
        restOfFile_ = length;
        return false;
    }
    // A mapping starts at a page; the text where the offset is. Under a
    // limit of address space that a long file passes, the file is read.
    const auto page = static_cast<off_t>(pageSize());
    const off_t start = offset / page * page;
    const auto skipped = static_cast<std::size_t>(offset - start);
    void* mapping = ::mmap(nullptr, skipped + length, PROT_READ, MAP_PRIVATE, fd_, start);
    if (mapping == MAP_FAILED) return false;
    mapping_ = mapping;
    mappingLength_ = skipped + length;
    mapped_ = static_cast<const char*>(mapping) + skipped;
    mappedLength_ = length;
    ::lseek(fd_, info.st_size, SEEK_SET);
    return true;
}

void InputText::releaseMappedBefore(std::size_t offset)
{
    const auto whole = static_cast<std::size_t>(mapped_ + offset - static_cast<const char*>(mapping_)) /
                       pageSize() * pageSize();
    // Only advice: the pages come back from the file if read again.
    if (whole > released_)
        (void)::madvise(static_cast<char*>(mapping_) + released_, whole - released_, MADV_DONTNEED);
    released_ = std::max(released_, whole);
}

void InputText::unmap()
{
    if (mapping_ != nullptr) ::munmap(mapping_, mappingLength_);
}

bool InputText::readMore(std::size_t most)
{
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data() + filled_, most);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error(systemReason(errno));
        filled_ += static_cast<std::size_t>(got);
        return got > 0;
    }
}

}  // namespace text
