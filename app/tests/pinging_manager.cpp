#include "app/tests/pinging_manager.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

namespace test_support {

PingingManager::PingingManager(unsigned long window) : window_(window), display_(XOpenDisplay(nullptr))
{
    if (!display_) return;
    // Qt sends its answer to the root window, for those that watch its structure.
    XSelectInput(display_, DefaultRootWindow(display_), StructureNotifyMask);
    XFlush(display_);
    thread_ = std::thread([this] { run(); });
}

PingingManager::~PingingManager()
{
    done_ = true;
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(display_);
}

void PingingManager::run()
{
    Display* const display = display_;
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    long serial = 0;
    while (!done_) {
        if (!commandRunning_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        ++serial;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window_;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(ping);
        event.xclient.data.l[1] = serial;
        event.xclient.data.l[2] = static_cast<long>(window_);
        XSendEvent(display, window_, False, NoEventMask, &event);
        XFlush(display);
        // The answer, or the test's end; a frozen window gives none.
        bool answered = false;
        while (!answered && !done_) {
            while (!answered && XPending(display)) {
                XEvent reply;
                XNextEvent(display, &reply);
                answered = reply.type == ClientMessage && reply.xclient.message_type == protocols &&
                           static_cast<Atom>(reply.xclient.data.l[0]) == ping &&
                           reply.xclient.data.l[1] == serial;
            }
            if (answered) break;
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            ::poll(&connection, 1, 10);
        }
        // Counted only when the command has not returned yet, so the
        // answer came before its result could be painted.
        if (answered && commandRunning_) ++answered_;
    }
}

}  // namespace test_support
