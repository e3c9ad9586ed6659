// Encryption and decryption of Russian prose, as the commands run them:
// the table is read afresh on every run.

#include "bench/prose.h"
#include "cipher/commands.h"
#include "cipher/testing/single_spaced.h"
#include "platform/text/testing/temp_folder.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>

namespace {

// The table path points into folder, so the two are kept together for as long as a benchmark may
// read the table.
struct Inputs {
    test_support::TempFolder folder{"taynovyaz-bench"};
    std::filesystem::path table;
    std::string prose;
    std::string cipher;
    std::string error;  // why the commands cannot be measured on these inputs
};

// Makes the inputs for a size at the first request and returns the same ones afterwards, so
// BM_Encrypt and BM_Decrypt share one prose and one cipher text per size.
const Inputs& inputsOf(std::size_t bytes)
{
    static std::map<std::size_t, std::unique_ptr<Inputs>> made;
    auto& slot = made[bytes];
    if (slot) return *slot;
    slot = std::make_unique<Inputs>();
    Inputs& in = *slot;
    in.table = in.folder.path() / "LORVE.dat";
    test_support::writeBytes(in.table, bench::russianTableFile());
    in.prose = bench::russianProse(bytes);

    // A trial run outside the timing. Any box counts as a failure, and Decrypt is tried only if
    // Encrypt gave a text. The prose cannot come back unchanged: its blanks are expected singly
    // spaced, with the CR LF that Decrypt appends.
    std::size_t boxes = 0;
    const cipher::MessageSink count = [&](const cipher::Message&) { ++boxes; };
    const auto cipher = cipher::Encrypt(in.prose, in.table, count);
    const auto plain = cipher ? cipher::Decrypt(*cipher, in.table, count) : std::nullopt;
    if (boxes != 0 || !plain) in.error = "the commands showed boxes or stopped early";
    else if (*plain != test_support::singleSpaced(in.prose) + "\r\n") in.error = "the round trip changed the text";
    else in.cipher = *cipher;
    return in;
}

void runCommand(benchmark::State& state, bool encrypt)
{
    const Inputs& in = inputsOf(static_cast<std::size_t>(state.range(0)));
    // SkipWithError does not leave the function, hence the return.
    if (!in.error.empty()) {
        state.SkipWithError(in.error.c_str());
        return;
    }
    const std::string& input = encrypt ? in.prose : in.cipher;
    const cipher::MessageSink none = [](const cipher::Message&) {};
    for (auto _ : state) {
        // The command opens and reads the table inside the loop, so that cost is part of every
        // iteration.
        auto result = encrypt ? cipher::Encrypt(input, in.table, none) : cipher::Decrypt(input, in.table, none);
        benchmark::DoNotOptimize(result);
    }
    // The rate is per byte of input: prose for Encrypt, but cipher text for Decrypt.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    state.counters["input_bytes"] = static_cast<double>(input.size());
}

void BM_Encrypt(benchmark::State& state) { runCommand(state, true); }
void BM_Decrypt(benchmark::State& state) { runCommand(state, false); }

// The argument is the size of the prose; Decrypt runs on its cipher text.
BENCHMARK(BM_Encrypt)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decrypt)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
