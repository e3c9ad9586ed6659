/*
 * Checks LineList by writing bytes to a temporary file, loading it and comparing the lines read
 * back through count and get. The other tests cover the errors for an index outside the list and
 * for a file that is not there.
 */
#include "platform/text/line_list.h"

#include "platform/text/errors.h"
#include "platform/text/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

Lines linesOf(const text::LineList& list)
{
    Lines lines;
    for (std::size_t i = 0; i < list.count(); ++i) lines.push_back(list.get(static_cast<long long>(i)));
    return lines;
}

struct LoadCase {
    const char* name;
    // Rows with a zero byte need the s suffix, or the bytes behind it would be lost.
    std::string bytes;
    Lines lines;
};

class LineListLoading : public testing::TestWithParam<LoadCase> {};

TEST_P(LineListLoading, SplitsAtEveryKindOfBreak)
{
    test_support::TempFolder folder;
    EXPECT_EQ(linesOf(text::LineList::loadFromFile(folder.write("list.txt", GetParam().bytes))),
              GetParam().lines);
}

// CR LF counts as one break and a lone CR or LF as one each, so LF CR makes two: a, LF, CR, b
// gives a, an empty line and b. A break ends a line rather than starting one, hence no empty line
// after the last break, while a break alone gives one empty line. A zero byte ends the text, and
// what follows it is dropped, breaks included.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineListLoading,
    testing::Values(LoadCase{"Empty", "", {}},
                    LoadCase{"OneLineNoBreak", "abc", {"abc"}},
                    LoadCase{"FinalBreakMakesNoEmptyLine", "abc\r\n", {"abc"}},
                    LoadCase{"CrLf", "a\r\nb\r\nc", {"a", "b", "c"}},
                    LoadCase{"LoneCrAndLf", "a\rb\n\nc\r\n", {"a", "b", "", "c"}},
                    LoadCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
                    LoadCase{"CrCrLf", "a\r\r\n", {"a", ""}},
                    LoadCase{"BreakAlone", "\r\n", {""}},
                    LoadCase{"TwoFinalBreaks", "a\n\n", {"a", ""}},
                    LoadCase{"LeadingEmptyLines", "\r\n\r\nx", {"", "", "x"}},
                    LoadCase{"ZeroByteEndsTheText", "ab\0cd\r\nef"s, {"ab"}},
                    LoadCase{"ZeroByteFirst", "\0abc"s, {}},
                    LoadCase{"ZeroByteAfterBreak", "ab\r\n\0cd"s, {"ab"}},
                    LoadCase{"SpacesAndControlsKept", " a\t \r\n\x01", {" a\t ", "\x01"}},
                    LoadCase{"Cp1251Letters", "\xC0\xE1\r\n\xA8", {"\xC0\xE1", "\xA8"}}),
    [](const auto& info) { return std::string(info.param.name); });

using test_support::errorOf;

TEST(LineList, IndexOutsideTheListIsTheIndexError)
{
    test_support::TempFolder folder;
    const text::LineList list = text::LineList::loadFromFile(folder.write("list.txt", "a\r\nb"));
    // With two lines the valid indexes are 0 and 1, so -1 and 2 are the nearest outside.
    for (long long index : {-1LL, 2LL, 100LL}) {
        SCOPED_TRACE(index);
        const std::string expected = "List index out of bounds (" + std::to_string(index) + ")";
        EXPECT_EQ(errorOf([&] { list.get(index); }), expected);
    }
    // A default list is empty, so even index 0 is outside.
    EXPECT_EQ(errorOf([] { text::LineList().get(0); }), "List index out of bounds (0)");
    EXPECT_EQ(linesOf(list), (Lines{"a", "b"}));
}

TEST(LineList, LoadingAMissingFileIsTheOpenError)
{
    test_support::TempFolder folder;
    EXPECT_EQ(errorOf([&] { text::LineList::loadFromFile(folder / "none.txt"); }),
              "Cannot open file \"" + (folder / "none.txt").string() + "\". No such file or directory");
}

}  // namespace
