/*
 * Collects output in filling_ and, once that reaches 4 MiB, swaps it with writing_ for a second
 * thread to write. The mutex guards the flags, and busy_ says which side owns writing_, so at most
 * one part waits on the descriptor. A failure stays set and is thrown to the caller by a later
 * handOver or finish.
 */
#include "cli/background_writer.h"

#include "platform/text/errors.h"
#include "platform/text/files.h"

namespace cli {
namespace {

// Large enough that each write call moves a lot, small enough to overlap.
constexpr std::size_t kPart = 4u << 20;

}  // namespace

BackgroundWriter::BackgroundWriter(int fd) : fd_(fd) {}

BackgroundWriter::~BackgroundWriter()
{
    if (!started()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void BackgroundWriter::write(std::string_view piece)
{
    filling_.append(piece);
    if (filling_.size() >= kPart) handOver();
}

void BackgroundWriter::finish()
{
    if (!started()) {
        if (!text::writeAll(fd_, filling_)) throw text::streamWriteError();
        filling_.clear();
        return;
    }
    if (!filling_.empty()) handOver();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    if (failed_) throw text::streamWriteError();
}

void BackgroundWriter::handOver()
{
    if (!started()) {
        // Done before the thread exists, so no lock is needed.
        writing_.reserve(filling_.capacity());
        thread_ = std::thread(&BackgroundWriter::writeLoop, this);
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    if (failed_) throw text::streamWriteError();
    filling_.swap(writing_);
    filling_.clear();
    busy_ = true;
    lock.unlock();
    changed_.notify_all();
}

void BackgroundWriter::writeLoop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return busy_ || stopping_; });
        // busy_ is tested before stopping, so a part already handed over is still written.
        if (!busy_) return;
        // Unlocked during the slow write; busy_ stays true, which keeps the caller from swapping
        // the buffer.
        lock.unlock();
        const bool written = text::writeAll(fd_, writing_);
        lock.lock();
        if (!written) failed_ = true;
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace cli
