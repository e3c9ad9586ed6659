#include "platform/text/slice_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Many short jobs one after another, as the pieces of a long text give
// them: a worker that wakes late then often finds a job already over. Every
// slice must run once, all of them before run returns, slice 0 on the
// caller's thread, and no job's function may be called once its run is
// over (and what a slice wrote is seen by the caller, which the thread
// sanitizer's build checks). The functions are kept alive to the end, so that a late call is
// counted instead of touching memory that is gone.
TEST(SliceWorkers, RunsEverySliceOnceAndNothingAfterItsJob)
{
    for (const std::size_t threads : {1, 2, 3, 8}) {
        text::SliceWorkers workers(threads);
        std::atomic<std::size_t> lateCalls = 0;
        std::atomic<std::size_t> otherThreadsCalls = 0;
        std::deque<std::function<void(std::size_t)>> jobs;
        std::deque<std::atomic<bool>> over;
        const std::thread::id caller = std::this_thread::get_id();
        for (std::size_t run = 0; run < 4000; ++run) {
            const std::size_t count = 1 + run % 9;
            std::vector<int> hits(count, 0);
            std::atomic<bool>& jobOver = over.emplace_back(false);
            jobs.emplace_back([&, count](std::size_t k) {
                if (jobOver.load() || k >= count) {
                    ++lateCalls;
                    return;
                }
                if (k == 0 && std::this_thread::get_id() != caller) ++otherThreadsCalls;
                ++hits[k];
            });
            workers.run(count, jobs.back());
            jobOver = true;
            for (std::size_t k = 0; k < count; ++k)
                ASSERT_EQ(hits[k], 1) << "threads " << threads << ", run " << run << ", slice " << k;
        }
        EXPECT_EQ(lateCalls.load(), 0u) << threads;
        EXPECT_EQ(otherThreadsCalls.load(), 0u) << threads;
        EXPECT_LE(workers.threads(), threads);
    }
}

}  // namespace
