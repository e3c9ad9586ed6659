#include "cli/background_writer.h"

#include "platform/text/errors.h"
#include "platform/text/files.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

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

char* BackgroundWriter::room(std::size_t size)
{
    if (size > filling_.room()) {
        // A long output is written a part at a time; a short one waits whole.
        if (filling_.size != 0 && filling_.size + size > kPart) handOver();
        if (size > filling_.room()) grow(filling_.size + size);
    }
    return filling_.bytes.data() + filling_.size;
}

// A long output gets an eighth to spare, so that its two buffers are made
// once: its parts differ in length by a little.
void BackgroundWriter::grow(std::size_t needed)
{
    filling_.bytes.reserve(std::max(2 * filling_.bytes.capacity(), needed < kPart ? needed : needed + needed / 8),
                           filling_.size);
}

void BackgroundWriter::commit(std::size_t size)
{
    filling_.size += size;
    if (filling_.size >= kPart) handOver();
}

void BackgroundWriter::write(std::string_view piece)
{
    if (piece.empty()) return;
    std::memcpy(room(piece.size()), piece.data(), piece.size());
    commit(piece.size());
}

void BackgroundWriter::finish()
{
    if (!started()) {
        if (!text::writeAll(fd_, {filling_.bytes.data(), filling_.size})) throw text::streamWriteError();
        filling_.size = 0;
        return;
    }
    if (filling_.size != 0) handOver();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    if (failed_) throw text::streamWriteError();
}

void BackgroundWriter::handOver()
{
    if (!started() && !alone_) {
        try {
            thread_ = std::thread(&BackgroundWriter::writeLoop, this);
        } catch (const std::system_error&) {
            // Under a tight limit of address space: written here instead.
            alone_ = true;
        }
    }
    if (alone_) {
        if (!text::writeAll(fd_, {filling_.bytes.data(), filling_.size})) throw text::streamWriteError();
        filling_.size = 0;
        return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    if (failed_) throw text::streamWriteError();
    std::swap(filling_, writing_);
    filling_.size = 0;
    busy_ = true;
    lock.unlock();
    changed_.notify_all();
}

void BackgroundWriter::writeLoop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return busy_ || stopping_; });
        if (!busy_) return;
        lock.unlock();
        const bool written = text::writeAll(fd_, {writing_.bytes.data(), writing_.size});
        lock.lock();
        if (!written) failed_ = true;
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace cli
