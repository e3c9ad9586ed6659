// The main window's Encrypt and Decrypt on 1 MiB of Russian prose, offscreen,
// until Memo1 shows the result; beside them a bare QPlainTextEdit showing the
// same results.

#include "bench/window/window_timing.h"
#include "platform/text/program.h"
#include "platform/ui/application.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

bench::WindowTiming* timing = nullptr;

void measure(benchmark::State& state, double (bench::WindowTiming::*run)())
{
    for (auto _ : state) state.SetIterationTime((timing->*run)());
}

void BM_WindowEncrypt(benchmark::State& state) { measure(state, &bench::WindowTiming::windowEncrypt); }
void BM_WindowDecrypt(benchmark::State& state) { measure(state, &bench::WindowTiming::windowDecrypt); }
void BM_BareEditShowsCipher(benchmark::State& state) { measure(state, &bench::WindowTiming::bareShowsCipher); }
void BM_BareEditShowsPlain(benchmark::State& state) { measure(state, &bench::WindowTiming::bareShowsPlain); }

BENCHMARK(BM_WindowEncrypt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareEditShowsCipher)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WindowDecrypt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareEditShowsPlain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ui::TApplication application(argc, argv);
    application.setTitle(program::Title);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    auto setup = std::make_unique<bench::WindowTiming>(1 << 20);
    timing = setup.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
