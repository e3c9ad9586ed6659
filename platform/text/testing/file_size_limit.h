#pragma once
// A limit on how large this process may make a file, for tests of a write
// that fails half-way. Only POSIX has one.

#include <memory>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace test_support {

class FileSizeLimit {
public:
    // Files may grow to `bytes` while the object lives; nothing when the
    // platform cannot limit them.
    static std::unique_ptr<FileSizeLimit> of(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    FileSizeLimit() = default;
#ifndef _WIN32
    rlimit saved_{};
    void (*oldHandler_)(int) = SIG_DFL;
#endif
};

#ifndef _WIN32
inline std::unique_ptr<FileSizeLimit> FileSizeLimit::of(unsigned long bytes)
{
    std::unique_ptr<FileSizeLimit> limit(new FileSizeLimit);
    if (::getrlimit(RLIMIT_FSIZE, &limit->saved_) != 0) return nullptr;
    // A write past the limit then fails instead of ending the process.
    limit->oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{bytes, limit->saved_.rlim_max};
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) {
        std::signal(SIGXFSZ, limit->oldHandler_);
        return nullptr;
    }
    return limit;
}

inline FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
}
#else
inline std::unique_ptr<FileSizeLimit> FileSizeLimit::of(unsigned long) { return nullptr; }
inline FileSizeLimit::~FileSizeLimit() = default;
#endif

}  // namespace test_support
