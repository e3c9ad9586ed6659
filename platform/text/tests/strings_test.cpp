#include "platform/text/strings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(IsBlank, CodesUpTo32AndNoOthers)
{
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

struct PositionCase {
    const char* name;
    std::string needle;
    std::string text;
    std::size_t position;
};

class PositionOf : public testing::TestWithParam<PositionCase> {};

TEST_P(PositionOf, CountsFromOneAndGivesZeroWhenAbsent)
{
    EXPECT_EQ(text::positionOf(GetParam().needle, GetParam().text), GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PositionOf,
    testing::Values(PositionCase{"First", "a", "abc", 1},
                    PositionCase{"Middle", "b", "abc", 2},
                    PositionCase{"FirstOfTwo", "bc", "abcbc", 2},
                    PositionCase{"Absent", "x", "abc", 0},
                    PositionCase{"EmptyNeedle", "", "abc", 0},
                    PositionCase{"EmptyText", "a", "", 0},
                    PositionCase{"LongerThanText", "abcd", "abc", 0},
                    PositionCase{"CaseSensitive", "A", "abc", 0},
                    PositionCase{"Backquote", "`", "12`34`", 3}),
    [](const auto& info) { return std::string(info.param.name); });

struct CopyCase {
    const char* name;
    std::string text;
    long long index;
    long long count;
    std::string copied;
    std::string afterDelete;
};

class CopyAndDelete : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyAndDelete, ClipToTheText)
{
    const CopyCase& c = GetParam();
    EXPECT_EQ(text::copyText(c.text, c.index, c.count), c.copied);
    std::string s = c.text;
    text::deleteText(s, c.index, c.count);
    EXPECT_EQ(s, c.afterDelete);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyAndDelete,
    testing::Values(CopyCase{"Inside", "abcde", 2, 3, "bcd", "ae"},
                    CopyCase{"FromStart", "abcde", 1, 1, "a", "bcde"},
                    CopyCase{"PastTheEnd", "abcde", 4, 10, "de", "abc"},
                    CopyCase{"LastCharacter", "abcde", 5, 1, "e", "abcd"},
                    CopyCase{"IndexAfterText", "abcde", 6, 1, "", "abcde"},
                    CopyCase{"IndexZero", "abcde", 0, 2, "ab", "abcde"},
                    CopyCase{"NegativeIndex", "abcde", -3, 2, "ab", "abcde"},
                    CopyCase{"CountZero", "abcde", 2, 0, "", "abcde"},
                    CopyCase{"NegativeCount", "abcde", 2, -1, "", "abcde"},
                    CopyCase{"EmptyText", "", 1, 1, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
