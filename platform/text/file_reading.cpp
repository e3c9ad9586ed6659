#include "platform/text/internal/file_reading.h"


#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace text {
namespace {

constexpr unsigned kReadPiece = 1 << 16;

}  // namespace

int readInto(int fd, std::string& bytes, bool endAtZero, std::size_t enough, std::size_t ceiling)
{
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        bytes.reserve(std::min({static_cast<std::size_t>(info.st_size), enough, ceiling}));
    char buffer[kReadPiece];
    while (bytes.size() < enough) {
        const auto wanted = static_cast<unsigned>(std::min<std::size_t>(kReadPiece, enough - bytes.size()));
        const auto got = ::read(fd, buffer, wanted);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) break;
        std::size_t taken = static_cast<std::size_t>(got);
        const void* zero = endAtZero ? std::memchr(buffer, 0, taken) : nullptr;
        if (zero != nullptr) taken = static_cast<std::size_t>(static_cast<const char*>(zero) - buffer);
        if (taken > ceiling - bytes.size()) throw std::bad_alloc();
        if (taken > bytes.capacity() - bytes.size())
            bytes.reserve(std::min(ceiling, std::max(bytes.size() + taken, 2 * bytes.capacity())));
        bytes.append(buffer, taken);
        if (zero != nullptr) break;
    }
    return 0;
}

}  // namespace text
