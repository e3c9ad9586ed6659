// The main window's Encrypt and Decrypt on a real X display, as a person
// meets them, against a bare Qt window with one QPlainTextEdit given the
// same texts: the keys go in through XTest, the window's pixels are polled
// until its result is painted, and _NET_WM_PING is sent every few
// milliseconds meanwhile, so that the longest a ping waited for its answer
// tells how long the window stood still; the main window's Open of the
// prose, through its dialog, is timed the same way. Each round starts both programs
// afresh and times the two one after the other; the figures printed are the
// medians over the rounds. With "open", each round times only Open, of the
// prose and of a file of a line of letters and then nothing but line breaks (CR LF),
// each of MIB, in a program started afresh for each.
//   taynovyaz_display_compare [ROUNDS [MIB [open]]]
// Runs on $DISPLAY with no window manager (xvfb-run), the programs taken
// from its own folder; its scratch files go to a new folder in $TMPDIR.

#include "bench/prose.h"
#include "cipher/commands.h"
#include "platform/text/cp1251.h"
#include "platform/text/testing/temp_folder.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class XDisplay {
public:
    XDisplay() : display_(XOpenDisplay(nullptr))
    {
        if (!display_) throw std::runtime_error("no X display (run under xvfb-run)");
        root_ = DefaultRootWindow(display_);
        // Qt answers a ping to the root window, for those that watch its
        // structure.
        XSelectInput(display_, root_, StructureNotifyMask);
        protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
        ping_ = XInternAtom(display_, "_NET_WM_PING", False);
        name_ = XInternAtom(display_, "_NET_WM_NAME", False);
        utf8_ = XInternAtom(display_, "UTF8_STRING", False);
    }
    ~XDisplay() { XCloseDisplay(display_); }

    // The mapped top-level window with this title, once there is one.
    Window waitForWindow(const std::string& title, double seconds = 30)
    {
        const auto start = Clock::now();
        while (millisecondsSince(start) < seconds * 1000) {
            Window rootReturn, parent;
            Window* children = nullptr;
            unsigned count = 0;
            XQueryTree(display_, root_, &rootReturn, &parent, &children, &count);
            Window found = 0;
            for (unsigned i = 0; i < count && !found; ++i) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display_, children[i], &attributes) &&
                    attributes.map_state == IsViewable && titleOf(children[i]) == title)
                    found = children[i];
            }
            if (children) XFree(children);
            if (found) return found;
            sleepMs(20);
        }
        throw std::runtime_error("no window \"" + title + "\"");
    }

    std::vector<char> pixels(Window window)
    {
        XWindowAttributes attributes;
        XGetWindowAttributes(display_, window, &attributes);
        XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (!image) return {};
        std::vector<char> bytes(image->data, image->data + image->bytes_per_line * image->height);
        XDestroyImage(image);
        return bytes;
    }

    void sendPing(Window window, long serial)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols_;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(ping_);
        event.xclient.data.l[1] = serial;
        event.xclient.data.l[2] = static_cast<long>(window);
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

    // The serials of the pings answered since the last call.
    std::vector<long> answeredPings()
    {
        std::vector<long> serials;
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == ClientMessage && event.xclient.message_type == protocols_ &&
                static_cast<Atom>(event.xclient.data.l[0]) == ping_)
                serials.push_back(event.xclient.data.l[1]);
        }
        return serials;
    }

    void press(KeySym modifier, KeySym key)
    {
        const auto code = [this](KeySym sym) { return XKeysymToKeycode(display_, sym); };
        if (modifier) XTestFakeKeyEvent(display_, code(modifier), True, 0);
        XTestFakeKeyEvent(display_, code(key), True, 0);
        XTestFakeKeyEvent(display_, code(key), False, 0);
        if (modifier) XTestFakeKeyEvent(display_, code(modifier), False, 0);
        XFlush(display_);
    }

    // Types ASCII letters, digits and "/.-" as they are.
    void type(const std::string& text)
    {
        for (const char c : text) {
            const char name[2] = {c, 0};
            KeySym sym = c == '/' ? XK_slash : c == '.' ? XK_period : c == '-' ? XK_minus : XStringToKeysym(name);
            press(0, sym);
        }
    }

    void focus(Window window)
    {
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        XFlush(display_);
    }

private:
    std::string titleOf(Window window)
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(display_, window, name_, 0, 1024, False, utf8_, &type, &format, &count, &after,
                               &data) == Success &&
            data) {
            title.assign(reinterpret_cast<char*>(data), count);
            XFree(data);
        }
        return title;
    }

    ::Display* display_;
    Window root_;
    Atom protocols_, ping_, name_, utf8_;
};

struct Measure {
    double paintedMs = 0;      // from the key until the last change of the pixels
    double longestPingMs = 0;  // the longest a ping sent meanwhile waited
};

// Whether the window shows another picture than before: more pixels differ
// than the caret's blink changes (ZPixmap at depth 24 holds 4 bytes a pixel).
bool showsAnotherPicture(const std::vector<char>& now, const std::vector<char>& before)
{
    if (now.size() != before.size()) return true;
    std::size_t differing = 0;
    for (std::size_t i = 0; i + 4 <= now.size(); i += 4)
        if (std::memcmp(&now[i], &before[i], 4) != 0) ++differing;
    return differing > 100;
}

// Pings every 5 ms and polls the pixels until the window has answered every
// ping and its pixels have not changed for half a second, and, if given,
// show another picture than before: a window that goes on showing its old
// picture while it works has not painted its result.
Measure watch(XDisplay& display, Window window, Clock::time_point start,
              const std::vector<char>* before = nullptr)
{
    std::map<long, Clock::time_point> pending;
    long serial = 0;
    Measure measure;
    std::vector<char> last = display.pixels(window);
    auto lastChange = start;
    auto lastPing = Clock::now() - std::chrono::hours(1);
    for (;;) {
        const auto now = Clock::now();
        if (now - lastPing >= std::chrono::milliseconds(5)) {
            pending[++serial] = now;
            display.sendPing(window, serial);
            lastPing = now;
        }
        for (const long answered : display.answeredPings()) {
            const auto sent = pending.find(answered);
            if (sent == pending.end()) continue;
            measure.longestPingMs = std::max(
                measure.longestPingMs, std::chrono::duration<double, std::milli>(Clock::now() - sent->second).count());
            pending.erase(sent);
        }
        // A ping still waiting counts for as long as it has waited.
        for (const auto& [number, sent] : pending)
            measure.longestPingMs =
                std::max(measure.longestPingMs, std::chrono::duration<double, std::milli>(now - sent).count());
        std::vector<char> pixels = display.pixels(window);
        if (pixels != last) {
            last = std::move(pixels);
            lastChange = Clock::now();
        }
        if (Clock::now() - start > std::chrono::minutes(2)) throw std::runtime_error("the window never settled");
        const bool answering = pending.empty() || Clock::now() - pending.begin()->second < std::chrono::milliseconds(50);
        if (answering && (!before || showsAnotherPicture(last, *before)) && Clock::now() - lastChange > std::chrono::milliseconds(500) &&
            Clock::now() - start > std::chrono::milliseconds(500))
            break;
        sleepMs(1);
    }
    measure.paintedMs = std::chrono::duration<double, std::milli>(lastChange - start).count();
    return measure;
}

// Presses the key in the window that has the focus and watches the window.
Measure timeKey(XDisplay& display, Window window, KeySym modifier, KeySym key,
                const std::vector<char>* before = nullptr)
{
    watch(display, window, Clock::now());  // settled before
    const auto start = Clock::now();
    display.press(modifier, key);
    return watch(display, window, start, before);
}

pid_t spawn(const std::vector<std::string>& command, const std::filesystem::path& folder)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::filesystem::current_path(folder);
        std::vector<char*> argv;
        for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

std::string utf8Of(const std::string& cp1251)
{
    std::string out;
    for (std::size_t i = 0; i < cp1251.size(); ++i) {
        const char c = cp1251[i];
        if (c == '\r' && i + 1 < cp1251.size() && cp1251[i + 1] == '\n') continue;
        const char32_t u = text::cp1251ToUnicode(static_cast<unsigned char>(c));
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

const char* const kMainWindow = "Тайновязь 0,5л (beta)";

// Opens the file through «Открыть...» in the main window, which has the
// focus, and times it from Return in the dialog.
Measure openThroughTheDialog(XDisplay& display, Window main, const std::filesystem::path& file)
{
    display.focus(main);
    sleepMs(300);
    const std::vector<char> before = display.pixels(main);
    display.press(XK_Control_L, XK_o);
    const Window dialog = display.waitForWindow("Открыть...");
    display.focus(dialog);
    sleepMs(300);
    display.type(file.string());
    return timeKey(display, main, 0, XK_Return, &before);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
    std::vector<double> painted, ping;
    void add(const Measure& m)
    {
        painted.push_back(m.paintedMs);
        ping.push_back(m.longestPingMs);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int mebibytes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    const bool openOnly = argc > 3 && std::strcmp(argv[3], "open") == 0;
    try {
        const std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
        test_support::TempFolder folder{"taynovyaz-display"};
        // The program, beside the prose's table.
        std::filesystem::copy_file(bin / "taynovyaz", folder.path() / "taynovyaz");
        const auto table = folder.write("LORVE.dat", bench::russianTableFile());
        const std::string prose = bench::russianProse(static_cast<std::size_t>(mebibytes) << 20);
        const auto proseFile = folder.write("prose.txt", prose);
        XDisplay display;
        if (openOnly) {
            // A line of letters first, so that the memo shows that the text
            // came, and breaks up to MIB in all.
            std::string breaks(40, 'x');
            for (std::size_t i = 20; i < (static_cast<std::size_t>(mebibytes) << 19); ++i) breaks += "\r\n";
            const auto breaksFile = folder.write("breaks.txt", breaks);
            Series openProse, openBreaks;
            const auto openInANewProgram = [&](const std::filesystem::path& file) {
                const pid_t program = spawn({(folder.path() / "taynovyaz").string()}, folder.path());
                const Measure open = openThroughTheDialog(display, display.waitForWindow(kMainWindow), file);
                stop(program);
                return open;
            };
            for (int round = 0; round < rounds; ++round) {
                const Measure prose = openInANewProgram(proseFile);
                const Measure breaks = openInANewProgram(breaksFile);
                openProse.add(prose);
                openBreaks.add(breaks);
                std::printf("round %d: Open of prose %.0f ms (ping %.0f); of line breaks %.0f ms (ping %.0f)\n",
                            round + 1, prose.paintedMs, prose.longestPingMs, breaks.paintedMs, breaks.longestPingMs);
                std::fflush(stdout);
            }
            for (const auto& [what, series] : {std::pair{"prose", &openProse}, std::pair{"line breaks", &openBreaks}})
                std::printf("%d MiB Open of %-11s painted %7.0f ms, longest ping %6.0f ms (medians of %d rounds)\n",
                            mebibytes, what, median(series->painted), median(series->ping), rounds);
            return 0;
        }
        const cipher::MessageSink quiet = [](const cipher::Message&) {};
        const std::string cipherText = *cipher::Encrypt(prose, table, quiet);
        const std::string plainText = *cipher::Decrypt(cipherText, table, quiet);
        const auto proseUtf8 = folder.write("prose-utf8.txt", utf8Of(prose));
        const auto cipherUtf8 = folder.write("cipher-utf8.txt", utf8Of(cipherText));
        const auto plainUtf8 = folder.write("plain-utf8.txt", utf8Of(plainText));

        Series windowOpen, windowEncrypt, windowDecrypt, bareEncrypt, bareDecrypt;
        std::vector<double> encryptRatios, decryptRatios;
        for (int round = 0; round < rounds; ++round) {
            const pid_t program = spawn({(folder.path() / "taynovyaz").string()}, folder.path());
            const Window main = display.waitForWindow(kMainWindow);
            const Measure open = openThroughTheDialog(display, main, proseFile);
            display.focus(main);
            // The focus on a button: no caret blinks in the memo.
            display.press(0, XK_Tab);
            const Measure encrypt = timeKey(display, main, XK_Control_L, XK_F1);
            const Measure decrypt = timeKey(display, main, XK_Control_L, XK_F2);
            stop(program);

            const pid_t bare = spawn({(bin / "taynovyaz_bare_window").string(), proseUtf8.string(),
                                      cipherUtf8.string(), plainUtf8.string()},
                                     folder.path());
            const Window bareWindow = display.waitForWindow("bare QPlainTextEdit");
            display.focus(bareWindow);
            const Measure bareE = timeKey(display, bareWindow, XK_Control_L, XK_F1);
            const Measure bareD = timeKey(display, bareWindow, XK_Control_L, XK_F2);
            stop(bare);

            windowOpen.add(open);
            windowEncrypt.add(encrypt);
            windowDecrypt.add(decrypt);
            bareEncrypt.add(bareE);
            bareDecrypt.add(bareD);
            encryptRatios.push_back(encrypt.paintedMs / bareE.paintedMs);
            decryptRatios.push_back(decrypt.paintedMs / bareD.paintedMs);
            std::printf("round %d: Open %.0f ms (ping %.0f); Encrypt %.0f ms (ping %.0f) bare %.0f ms (ping %.0f); "
                        "Decrypt %.0f ms (ping %.0f) bare %.0f ms (ping %.0f)\n",
                        round + 1, open.paintedMs, open.longestPingMs, encrypt.paintedMs, encrypt.longestPingMs, bareE.paintedMs, bareE.longestPingMs,
                        decrypt.paintedMs, decrypt.longestPingMs, bareD.paintedMs, bareD.longestPingMs);
            std::fflush(stdout);
        }
        const auto report = [&](const char* command, const Series& window, const Series& bareBox,
                                const std::vector<double>& ratios) {
            std::printf("%d MiB %-7s painted %7.0f ms, longest ping %6.0f ms; bare box %7.0f ms, "
                        "longest ping %6.0f ms; ratio %.2f (medians of %d rounds)\n",
                        mebibytes, command, median(window.painted), median(window.ping), median(bareBox.painted),
                        median(bareBox.ping), median(ratios), rounds);
        };
        std::printf("%d MiB Open    painted %7.0f ms, longest ping %6.0f ms (median of %d rounds)\n", mebibytes,
                    median(windowOpen.painted), median(windowOpen.ping), rounds);
        report("Encrypt", windowEncrypt, bareEncrypt, encryptRatios);
        report("Decrypt", windowDecrypt, bareDecrypt, decryptRatios);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "taynovyaz_display_compare: %s\n", error.what());
        return 1;
    }
    return 0;
}
