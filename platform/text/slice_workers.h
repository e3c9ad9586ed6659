#pragma once
// A job split into slices, run on a few threads and the caller's, which
// waits until every slice is done. The threads start with the first job of
// more than one slice, so that a short text starts none, and last as long as
// the object. Their stacks are small, as the jobs are loops, so that they
// take little of a limited address space (`ulimit -v`).

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace text {

class SliceWorkers {
public:
    // threads counts the caller's: 1 runs every job on the caller's thread.
    explicit SliceWorkers(std::size_t threads);
    ~SliceWorkers();
    SliceWorkers(const SliceWorkers&) = delete;
    SliceWorkers& operator=(const SliceWorkers&) = delete;

    std::size_t threads() const { return threads_; }

    // Calls job(k) once for each k < count, job(0) on the caller's thread
    // and the others in any order on any of the threads, and returns once
    // all have returned. The job must not throw.
    void run(std::size_t count, const std::function<void(std::size_t)>& job);

private:
    // One call of run. A worker that wakes late may still hold the job
    // before; it finds no slice left in it and never calls its function.
    struct Job {
        const std::function<void(std::size_t)>* function;
        std::size_t count;
        std::atomic<std::size_t> next{1};
        std::atomic<std::size_t> done{0};
    };

    void start();
    void work();
    // Takes slices of the job until none is left.
    void takeSlices(Job& job);

    std::size_t threads_;
    // POSIX threads, whose stack size can be set, or std::thread's.
    struct Worker;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::mutex mutex_;
    std::condition_variable posted_;
    std::condition_variable done_;
    std::shared_ptr<Job> job_;
    std::size_t generation_ = 0;
    bool stopping_ = false;
};

// Where a text of size bytes is cut into slices for at most threads, each of
// about the same length and of smallest bytes at least: 0, the cuts in
// rising order, then size. nextCut(at) gives the first place at or after at
// where the text may be cut, or size where there is none.
template <typename NextCut>
std::vector<std::size_t> sliceCuts(std::size_t size, std::size_t threads, std::size_t smallest, NextCut nextCut)
{
    const std::size_t count =
        std::clamp<std::size_t>(size / std::max<std::size_t>(smallest, 1), 1, std::max<std::size_t>(threads, 1));
    std::vector<std::size_t> cuts{0};
    for (std::size_t k = 1; k < count; ++k) {
        const std::size_t at = nextCut(std::max(cuts.back(), size / count * k));
        if (at >= size) break;
        if (at > cuts.back()) cuts.push_back(at);
    }
    cuts.push_back(size);
    return cuts;
}

}  // namespace text
