/*
 * Hashes messages whose digests are published and compares the results as hexadecimal text, so a
 * failure prints both digests in readable form.
 */
#include "platform/text/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two lowercase digits a byte, the high half first, to match the expected strings: 0xBA gives
// "ba". The bytes are unsigned, so the shift stays within 0 to 15 and inside kDigits.
std::string hex(const text::Sha256Digest& digest)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t byte : digest) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    return out;
}

struct KnownAnswer {
    // Becomes the last part of the test's name, so it must be unique among the cases and without
    // spaces.
    const char* name;
    std::string message;
    const char* digest;
};

class Sha256 : public testing::TestWithParam<KnownAnswer> {};

TEST_P(Sha256, GivesTheKnownDigest)
{
    EXPECT_EQ(hex(text::sha256(GetParam().message)), GetParam().digest);
}

// The examples of FIPS 180-2, appendix B (one block, two blocks, a million
// "a"), and the empty message, whose padding is a block of its own.
INSTANTIATE_TEST_SUITE_P(
    Fips180, Sha256,
    testing::Values(
        KnownAnswer{"OneBlock", "abc",
                    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        KnownAnswer{"TwoBlocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                    "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        KnownAnswer{"MillionA", std::string(1000000, 'a'),
                    "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        KnownAnswer{"Empty", "",
                    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
