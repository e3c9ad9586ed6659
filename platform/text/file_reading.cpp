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

// Reads as readInto does; ceilingFor(size) is the ceiling for a read that
// would hold size bytes.
template <typename CeilingFor>
int readIntoUnder(int fd, std::string& bytes, bool endAtZero, std::size_t enough, CeilingFor ceilingFor)
{
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        const std::size_t expected = std::min(static_cast<std::size_t>(info.st_size), enough);
        bytes.reserve(std::min(expected, ceilingFor(expected)));
    }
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
        const std::size_t ceiling = ceilingFor(bytes.size() + taken);
        if (taken > ceiling - bytes.size()) throw std::bad_alloc();
        if (taken > bytes.capacity() - bytes.size())
            bytes.reserve(std::min(ceiling, std::max(bytes.size() + taken, 2 * bytes.capacity())));
        bytes.append(buffer, taken);
        if (zero != nullptr) break;
    }
    return 0;
}

}  // namespace

int readInto(int fd, std::string& bytes, bool endAtZero, std::size_t enough, std::size_t ceiling)
{
    return readIntoUnder(fd, bytes, endAtZero, enough, [ceiling](std::size_t) { return ceiling; });
}

// A process whose ceiling is below one piece could not have started.
int readInto(int fd, std::string& bytes, bool endAtZero, std::size_t enough, std::size_t (*lookUpCeiling)())
{
    std::size_t ceiling = 0;
    return readIntoUnder(fd, bytes, endAtZero, enough, [&ceiling, lookUpCeiling](std::size_t size) {
        if (size <= kReadPiece) return std::size_t{kReadPiece};
        if (ceiling == 0) ceiling = lookUpCeiling();
        return ceiling;
    });
}

}  // namespace text
