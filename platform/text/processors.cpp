#include "platform/text/processors.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif
#if !defined(_WIN32)
#include <pthread.h>
#endif

namespace text {

std::size_t usableProcessors()
{
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<std::size_t>(std::max(CPU_COUNT(&set), 1));
#endif
    return std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
}

#if defined(_WIN32)

// Windows reserves a thread's stack without committing it, and sets no
// limit on the address space.
void runOnThreads(std::size_t count, const std::function<void(std::size_t)>& work)
{
    std::vector<std::jthread> threads;
    for (std::size_t k = 1; k < count; ++k) {
        try {
            threads.emplace_back(work, k);
        } catch (const std::system_error&) {
            work(k);
        }
    }
    if (count > 0) work(0);
}

#else

namespace {

// A sanitizer's own frames need more room than the work does.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kStackBytes = std::size_t{8} << 20;
#else
constexpr std::size_t kStackBytes = std::size_t{1} << 20;
#endif

struct Slice {
    const std::function<void(std::size_t)>* work;
    std::size_t index;
};

void* runSlice(void* slice)
{
    const auto* s = static_cast<const Slice*>(slice);
    (*s->work)(s->index);
    return nullptr;
}

}  // namespace

// A thread of the C library's default reserves 8 MiB for its stack, which
// under `ulimit -v` counts whole.
void runOnThreads(std::size_t count, const std::function<void(std::size_t)>& work)
{
    std::vector<Slice> slices(count);
    std::vector<pthread_t> threads;
    threads.reserve(count);
    pthread_attr_t attributes;
    const bool sized = pthread_attr_init(&attributes) == 0;
    if (sized) pthread_attr_setstacksize(&attributes, kStackBytes);
    for (std::size_t k = 1; k < count; ++k) {
        slices[k] = {&work, k};
        pthread_t thread;
        if (pthread_create(&thread, sized ? &attributes : nullptr, runSlice, &slices[k]) == 0)
            threads.push_back(thread);
        else
            work(k);
    }
    if (sized) pthread_attr_destroy(&attributes);
    if (count > 0) work(0);
    for (const pthread_t thread : threads) pthread_join(thread, nullptr);
}

#endif

}  // namespace text
