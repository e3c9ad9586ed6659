#include "platform/text/slice_workers.h"

#include <cerrno>
#include <system_error>

#if !defined(_WIN32)
#include <pthread.h>
#endif

namespace text {

#if defined(_WIN32)

// Windows reserves a thread's stack without committing it, and sets no limit
// on the address space.
struct SliceWorkers::Worker {
    explicit Worker(SliceWorkers& workers) : thread(&SliceWorkers::work, &workers) {}
    void join() { thread.join(); }
    std::thread thread;
};

#else

namespace {

// A sanitizer's own frames take more room than the jobs do.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kStackBytes = std::size_t{8} << 20;
#else
constexpr std::size_t kStackBytes = std::size_t{1} << 20;
#endif

}  // namespace

// The C library's threads reserve 8 MiB of stack each, which a limit on the
// address space counts whole.
struct SliceWorkers::Worker {
    explicit Worker(SliceWorkers& workers)
    {
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0) throw std::system_error(errno, std::generic_category());
        pthread_attr_setstacksize(&attributes, kStackBytes);
        const int failed = pthread_create(
            &thread, &attributes,
            [](void* workers) -> void* {
                static_cast<SliceWorkers*>(workers)->work();
                return nullptr;
            },
            &workers);
        pthread_attr_destroy(&attributes);
        if (failed != 0) throw std::system_error(failed, std::generic_category());
    }
    void join() { pthread_join(thread, nullptr); }
    pthread_t thread;
};

#endif

SliceWorkers::SliceWorkers(std::size_t threads) : threads_(threads) {}

SliceWorkers::~SliceWorkers()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    posted_.notify_all();
    for (const std::unique_ptr<Worker>& worker : workers_) worker->join();
}

// A thread the system refuses leaves the work to those there are.
void SliceWorkers::start()
{
    for (std::size_t k = 1; k < threads_; ++k) {
        try {
            workers_.push_back(std::make_unique<Worker>(*this));
        } catch (const std::system_error&) {
            break;
        }
    }
    threads_ = workers_.size() + 1;
}

// The caller waits for the slices, not for the workers: one that its
// processor has not run yet, as when more threads than processors are at
// work, would otherwise hold up every job until it got its turn.
void SliceWorkers::run(std::size_t count, const std::function<void(std::size_t)>& job)
{
    if (count == 0) return;
    if (threads_ > 1 && count > 1 && workers_.empty()) start();
    if (workers_.empty() || count == 1) {
        for (std::size_t k = 0; k < count; ++k) job(k);
        return;
    }
    const auto current = std::make_shared<Job>();
    current->function = &job;
    current->count = count;
    {
        std::lock_guard lock(mutex_);
        job_ = current;
        ++generation_;
    }
    posted_.notify_all();
    job(0);
    current->done.fetch_add(1, std::memory_order_acq_rel);
    takeSlices(*current);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return current->done.load(std::memory_order_acquire) == count; });
    job_.reset();
}

void SliceWorkers::takeSlices(Job& job)
{
    for (std::size_t k; (k = job.next.fetch_add(1, std::memory_order_relaxed)) < job.count;) {
        (*job.function)(k);
        if (job.done.fetch_add(1, std::memory_order_acq_rel) + 1 == job.count) {
            // Under the lock, so that the caller cannot miss it between its
            // test and its wait.
            std::lock_guard lock(mutex_);
            done_.notify_one();
        }
    }
}

void SliceWorkers::work()
{
    std::size_t seen = 0;
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            posted_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            job = job_;
        }
        if (job) takeSlices(*job);
    }
}

}  // namespace text
