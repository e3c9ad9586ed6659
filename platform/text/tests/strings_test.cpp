/*
 * Checks which characters count as blank, the codes 0 to 32, and that trim drops them at both ends
 * of a text but leaves those inside it.
 */
#include "platform/text/strings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(IsBlank, CodesUpTo32AndNoOthers)
{
    // The counter is an int so that it can reach 256 and end the loop. Where char is signed, codes
    // from 128 turn negative and must still not pass as blank.
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(text::isBlank(static_cast<char>(code)), code <= 32) << code;
}

struct TrimCase {
    const char* name;
    std::string text;
    std::string trimmed;
};

class Trim : public testing::TestWithParam<TrimCase> {};

TEST_P(Trim, DropsCodesUpTo32AtBothEnds)
{
    EXPECT_EQ(std::string(text::trim(GetParam().text)), GetParam().trimmed);
}

// "\xA0" stands apart from "a" because a hex escape takes in every hex digit after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Trim,
    testing::Values(TrimCase{"Empty", "", ""},
                    TrimCase{"OnlyBlanks", " \t\r\n\x01\x1F"s, ""},
                    TrimCase{"ZeroByte", "\0a\0"s, "a"},
                    TrimCase{"Spaces", "  a b  ", "a b"},
                    TrimCase{"Controls", "\r\n\ta\x1F", "a"},
                    TrimCase{"Code33Kept", "!a!", "!a!"},
                    TrimCase{"NoBreakSpaceKept", "\xA0" "a\xA0", "\xA0" "a\xA0"},
                    TrimCase{"InnerKept", "a\r\n\tb", "a\r\n\tb"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
