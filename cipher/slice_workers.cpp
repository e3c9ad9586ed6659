#include "cipher/internal/slice_workers.h"

#include <system_error>

namespace cipher {

SliceWorkers::~SliceWorkers()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    posted_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

// A thread the system refuses leaves the work to those there are.
void SliceWorkers::start()
{
    for (std::size_t k = 1; k < threads_; ++k) {
        try {
            workers_.emplace_back(&SliceWorkers::work, this);
        } catch (const std::system_error&) {
            break;
        }
    }
    threads_ = workers_.size() + 1;
}

void SliceWorkers::run(std::size_t count, const std::function<void(std::size_t)>& job)
{
    if (count == 0) return;
    if (threads_ > 1 && count > 1 && workers_.empty()) start();
    if (workers_.empty() || count == 1) {
        for (std::size_t k = 0; k < count; ++k) job(k);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        count_ = count;
        next_.store(0, std::memory_order_relaxed);
        busy_ = workers_.size();
        ++generation_;
    }
    posted_.notify_all();
    takeSlices();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    job_ = nullptr;
}

// The job and its count were set before the job was posted, under the lock
// that each worker took to see it.
void SliceWorkers::takeSlices()
{
    for (std::size_t k; (k = next_.fetch_add(1, std::memory_order_relaxed)) < count_;) (*job_)(k);
}

void SliceWorkers::work()
{
    std::size_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            posted_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
        }
        takeSlices();
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        done_.notify_one();
    }
}

}  // namespace cipher
