/*
 * Checks the helpers that bring text into the form a memo holds, cut it at a zero byte, add one
 * line to it and split it into lines. Tables of cases drive the parameterized tests, and the name
 * field of each case becomes the end of its test's name, so it must be unique within its table and
 * made of letters and digits. forEachLine is checked through heldAsMemoText, which joins the
 * pieces it hands out.
 */
#include "platform/text/memo_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;

// The text as forEachLine walks it, each break written as CR LF: what a memo
// holds once set to the text.
std::string heldAsMemoText(std::string_view s)
{
    std::string held;
    // A line comes without its break, and broken tells whether one followed, so a last line
    // without a break gains none: "a\nb" must end up as "a\r\nb".
    text::forEachLine(s, [&held](std::string_view line, bool broken) {
        held += line;
        if (broken) held += "\r\n";
    });
    return held;
}

struct BreakCase {
    const char* name;
    std::string set;
    std::string held;
};

class MemoTextSetting : public testing::TestWithParam<BreakCase> {};

TEST_P(MemoTextSetting, TurnsEveryLoneCrOrLfIntoCrLf)
{
    EXPECT_EQ(heldAsMemoText(GetParam().set), GetParam().held);
}

// Only CR directly followed by LF is one break, so "\n\r" holds two and "\r\r\n" is a lone CR and
// then a pair. The s suffix keeps the bytes after \0, where a plain literal would end.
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
    std::string line;
    // False for an empty text too: the line then brings its own break after it. When true, the
    // break goes in front, to close the line already there.
    bool textEndsInsideLine;
    std::string added;
};

class MemoTextAddingALine : public testing::TestWithParam<AddCase> {};

TEST_P(MemoTextAddingALine, BreaksBeforeOrAfterAsTheTextEnds)
{
    EXPECT_EQ(text::lineAddition(GetParam().line, GetParam().textEndsInsideLine), GetParam().added);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoTextAddingALine,
    testing::Values(AddCase{"ToEmptyOrAfterBreak", "abc", false, "abc\r\n"},
                    AddCase{"EmptyLineToEmptyOrAfterBreak", "", false, "\r\n"},
                    AddCase{"InsideALine", "abc", true, "\r\nabc"},
                    AddCase{"EmptyLineInsideALine", "", true, "\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MemoText, LoadingKeepsTheBytesBeforeAZeroByte)
{
    EXPECT_EQ(text::textBeforeZero("ab\0cd"s), "ab");
    EXPECT_EQ(text::textBeforeZero("\0cd"s), "");
    EXPECT_EQ(text::textBeforeZero("abc"), "abc");
    // The cut comes before the breaks are rewritten, so the "\n" behind the zero byte leaves no
    // trace.
    EXPECT_EQ(heldAsMemoText(text::textBeforeZero("a\nb\0c\n"s)), "a\r\nb");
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

// A final break closes its line and opens no further one: "ab\r\n\r\n" is "ab" and one empty line,
// not two.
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
