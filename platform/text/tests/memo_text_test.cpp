#include "platform/text/memo_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

struct BreakCase {
    const char* name;
    std::string set;
    std::string held;
};

class MemoTextSetting : public testing::TestWithParam<BreakCase> {};

TEST_P(MemoTextSetting, TurnsEveryLoneCrOrLfIntoCrLf)
{
    EXPECT_EQ(text::normalizeLineBreaks(GetParam().set), GetParam().held);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoTextSetting,
    testing::Values(BreakCase{"Empty", "", ""},
                    BreakCase{"NoBreak", "abc", "abc"},
                    BreakCase{"CrLfKept", "a\r\nb\r\n", "a\r\nb\r\n"},
                    BreakCase{"LoneLf", "a\nb", "a\r\nb"},
                    BreakCase{"LoneCr", "a\rb", "a\r\nb"},
                    BreakCase{"FinalLoneCr", "a\r", "a\r\n"},
                    BreakCase{"LfCr", "\n\r", "\r\n\r\n"},
                    BreakCase{"CrCrLf", "\r\r\n", "\r\n\r\n"},
                    BreakCase{"LfLf", "\n\n", "\r\n\r\n"},
                    BreakCase{"OtherBytesKept", "\x01\t\xC0\0z"s, "\x01\t\xC0\0z"s}),
    [](const auto& info) { return std::string(info.param.name); });

struct AddCase {
    const char* name;
    std::string before;
    std::string line;
    std::string after;
};

class MemoTextAddingALine : public testing::TestWithParam<AddCase> {};

TEST_P(MemoTextAddingALine, BreaksBeforeOrAfterAsTheTextEnds)
{
    std::string memo = GetParam().before;
    text::addMemoLine(memo, GetParam().line);
    EXPECT_EQ(memo, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoTextAddingALine,
    testing::Values(AddCase{"ToEmpty", "", "abc", "abc\r\n"},
                    AddCase{"EmptyLineToEmpty", "", "", "\r\n"},
                    AddCase{"AfterBreak", "x\r\n", "abc", "x\r\nabc\r\n"},
                    AddCase{"WithoutFinalBreak", "x", "abc", "x\r\nabc"},
                    AddCase{"EmptyLineWithoutFinalBreak", "x", "", "x\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MemoText, LoadingKeepsTheBytesBeforeAZeroByte)
{
    EXPECT_EQ(text::textBeforeZero("ab\0cd"s), "ab");
    EXPECT_EQ(text::textBeforeZero("\0cd"s), "");
    EXPECT_EQ(text::textBeforeZero("abc"), "abc");
    EXPECT_EQ(text::normalizeLineBreaks(text::textBeforeZero("a\nb\0c\n"s)), "a\r\nb");
}

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

class MemoTextLines : public testing::TestWithParam<SplitCase> {};

TEST_P(MemoTextLines, AreSeparatedByTheBreaksWithoutAFinalEmptyLine)
{
    const auto views = text::splitLines(GetParam().text);
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoTextLines,
    testing::Values(SplitCase{"Empty", "", {}},
                    SplitCase{"AddedLine", "abc\r\n", {"abc"}},
                    SplitCase{"TwoLines", "ab\r\ncd", {"ab", "cd"}},
                    SplitCase{"EmptyLastLineNotCounted", "ab\r\n\r\n", {"ab", ""}},
                    SplitCase{"EmptyFirstLine", "\r\nab", {"", "ab"}},
                    SplitCase{"MixedBreaks", "a\rb\n\nc\r\n", {"a", "b", "", "c"}},
                    SplitCase{"ZeroByteIsACharacter", "a\0b"s, {"a\0b"s}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
