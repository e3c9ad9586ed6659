#include "platform/text/input_text.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace text {

InputText::InputText(int fd, std::size_t ceiling)
{
    struct stat info {};
    const off_t offset = ::lseek(fd, 0, SEEK_CUR);
    // Files that tell no size (as in /proc) and empty ones are read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || offset < 0 || info.st_size <= offset) {
        read_ = readTextFrom(fd, ceiling);
        text_ = read_;
        return;
    }
    const auto length = static_cast<std::size_t>(info.st_size - offset);
    // A mapping starts at a page; the text where the offset is.
    const auto page = static_cast<off_t>(::sysconf(_SC_PAGE_SIZE));
    const off_t start = offset / page * page;
    const auto skipped = static_cast<std::size_t>(offset - start);
    void* mapping = ::mmap(nullptr, skipped + length, PROT_READ, MAP_PRIVATE, fd, start);
    if (mapping == MAP_FAILED) {
        read_ = readTextFrom(fd, ceiling);
        text_ = read_;
        return;
    }
    const char* const begin = static_cast<const char*>(mapping) + skipped;
    const void* zero = std::memchr(begin, 0, length);
    const std::size_t textLength =
        zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - begin) : length;
    // The same ceiling as for a text that is read.
    if (textLength > ceiling) {
        ::munmap(mapping, skipped + length);
        throw std::bad_alloc();
    }
    mapping_ = mapping;
    mappedLength_ = skipped + length;
    text_ = {begin, textLength};
    ::lseek(fd, info.st_size, SEEK_SET);
}

void InputText::release(std::size_t read) const
{
    if (mapping_ == nullptr) return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGE_SIZE));
    const auto* const start = static_cast<const char*>(mapping_);
    const auto whole = static_cast<std::size_t>(text_.data() + std::min(read, text_.size()) - start) / page * page;
    // Only advice: the text stays readable whatever comes of it.
    if (whole != 0) (void)::madvise(mapping_, whole, MADV_DONTNEED);
}

InputText::~InputText()
{
    if (mapping_ != nullptr) ::munmap(mapping_, mappedLength_);
}

}  // namespace text
