#pragma once
// Writes to a file descriptor on a thread of its own, so that the next part
// of a long output is made while the last one is still being written. An
// output shorter than one part is written at the end without a thread, so
// that short runs cost no more than they must. Its two buffers take turns
// and are made once, so that a long output is made in memory already mapped.

#include "platform/text/large_buffer.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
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

    // Room for size bytes after what is queued, to be written into in place,
    // valid until the next call.
    char* room(std::size_t size);
    // Queues the first size bytes of the room last given; throws
    // text::streamWriteError once a write has failed.
    void commit(std::size_t size);
    // Queues a copy of the piece; throws as commit does.
    void write(std::string_view piece);
    // Writes what is queued and waits; throws as commit does.
    void finish();

private:
    struct Buffer {
        text::LargeBuffer bytes;
        std::size_t size = 0;
        std::size_t room() const { return bytes.capacity() - size; }
    };

    void grow(std::size_t needed);
    void handOver();
    void writeLoop();
    bool started() const { return thread_.joinable(); }

    int fd_;
    Buffer filling_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Buffer writing_;  // the writer thread's while busy_
    bool busy_ = false;
    bool stopping_ = false;
    bool failed_ = false;
    // No thread could be started: each part is written when it is handed over.
    bool alone_ = false;
    std::thread thread_;
};

}  // namespace cli
