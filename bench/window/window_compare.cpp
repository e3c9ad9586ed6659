// Side by side in one run: the main window's Encrypt and Decrypt of 1 MiB of
// Russian prose against a bare QPlainTextEdit showing the same results, best
// of a few rounds each, and their ratios.
//   taynovyaz_window_compare [ROUNDS [MIB]]

#include "bench/window/window_timing.h"
#include "platform/text/program.h"
#include "platform/ui/application.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <string>

namespace {

struct Best {
    double seconds = std::numeric_limits<double>::infinity();
    void add(double s) { seconds = std::min(seconds, s); }
};

void print(const char* command, const Best& window, const Best& bare)
{
    std::printf("window %-7s %8.1f ms   bare edit %8.1f ms   ratio %.2f\n", command,
                window.seconds * 1e3, bare.seconds * 1e3, window.seconds / bare.seconds);
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ui::TApplication application(argc, argv);
    application.setTitle(program::Title);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int mebibytes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;

    try {
        bench::WindowTiming timing(static_cast<std::size_t>(mebibytes) << 20);
        Best encrypt, bareCipher, decrypt, barePlain;
        for (int round = 0; round < rounds; ++round) {
            encrypt.add(timing.windowEncrypt());
            bareCipher.add(timing.bareShowsCipher());
            decrypt.add(timing.windowDecrypt());
            barePlain.add(timing.bareShowsPlain());
        }
        std::printf("%d MiB prose (%zu bytes), cipher text %zu bytes, best of %d\n", mebibytes,
                    timing.proseBytes(), timing.cipherBytes(), rounds);
        print("Encrypt", encrypt, bareCipher);
        print("Decrypt", decrypt, barePlain);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "taynovyaz_window_compare: %s\n", error.what());
        return 1;
    }
    return 0;
}
