#pragma once

#include <atomic>
#include <thread>

struct _XDisplay;

namespace test_support {

// A second client of the display, in the window manager's place: from the
// moment the command starts, it pings the window, one ping at a time, and
// counts the answers that come while the command still runs.
class PingingManager {
public:
    // Connects to the display of DISPLAY; connected() tells whether it could.
    explicit PingingManager(unsigned long window);
    ~PingingManager();
    PingingManager(const PingingManager&) = delete;
    PingingManager& operator=(const PingingManager&) = delete;

    void commandStarts() { commandRunning_ = true; }
    void commandEnded() { commandRunning_ = false; }
    int answeredWhileTheCommandRan() const { return answered_; }
    bool connected() const { return display_ != nullptr; }

private:
    void run();

    const unsigned long window_;
    _XDisplay* const display_;
    std::atomic<bool> done_{false}, commandRunning_{false};
    std::atomic<int> answered_{0};
    std::thread thread_;
};

}  // namespace test_support
