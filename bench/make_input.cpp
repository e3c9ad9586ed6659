// Writes Russian prose of the given size and its table, for bench/compare.
//   taynovyaz_bench_input BYTES TEXT_FILE TABLE_FILE

#include "bench/prose.h"
#include "platform/text/testing/temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s BYTES TEXT_FILE TABLE_FILE\n", argv[0]);
        return 2;
    }
    try {
        test_support::writeBytes(argv[2], bench::russianProse(std::strtoull(argv[1], nullptr, 10)));
        test_support::writeBytes(argv[3], bench::russianTableFile());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
