#pragma once
// Writes to a file descriptor on a thread of its own, so that the next part
// of a long output is made while the last one is still being written. An
// output shorter than one part is written at the end without a thread, so
// that short runs cost no more than they must.

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace cli {

class BackgroundWriter {
public:
    explicit BackgroundWriter(int fd);
    // Waits for the part being written; what finish() did not hand over is
    // dropped.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Queues a copy of the piece; throws text::streamWriteError once a
    // write has failed.
    void write(std::string_view piece);
    // Writes what is queued and waits; throws as write does.
    void finish();

private:
    void handOver();
    void writeLoop();
    bool started() const { return thread_.joinable(); }

    int fd_;
    std::string filling_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string writing_;  // the writer thread's while busy_
    bool busy_ = false;
    bool stopping_ = false;
    bool failed_ = false;
    std::thread thread_;
};

}  // namespace cli
