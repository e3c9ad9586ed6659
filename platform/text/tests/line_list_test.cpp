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
    std::string bytes;
    Lines lines;
};

class LineListLoading : public testing::TestWithParam<LoadCase> {};

TEST_P(LineListLoading, SplitsAtEveryKindOfBreak)
{
    EXPECT_EQ(linesOf(text::LineList::fromText(GetParam().bytes)), GetParam().lines);
}

TEST_P(LineListLoading, FromAFileAsFromItsBytes)
{
    test_support::TempFolder folder;
    EXPECT_EQ(linesOf(text::LineList::loadFromFile(folder.write("list.txt", GetParam().bytes))),
              GetParam().lines);
}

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
    text::LineList list = text::LineList::fromText("a\r\nb");
    for (long long index : {-1LL, 2LL, 100LL}) {
        SCOPED_TRACE(index);
        const std::string expected = "List index out of bounds (" + std::to_string(index) + ")";
        EXPECT_EQ(errorOf([&] { list.get(index); }), expected);
        EXPECT_EQ(errorOf([&] { list.put(index, "x"); }), expected);
        EXPECT_EQ(errorOf([&] { list.remove(index); }), expected);
    }
    EXPECT_EQ(errorOf([] { text::LineList().get(0); }), "List index out of bounds (0)");
    EXPECT_EQ(linesOf(list), (Lines{"a", "b"}));
}

TEST(LineList, AddPutAndRemove)
{
    text::LineList list;
    list.add("one");
    list.add("");
    list.add("three");
    list.put(1, "two");
    EXPECT_EQ(linesOf(list), (Lines{"one", "two", "three"}));
    list.remove(0);
    EXPECT_EQ(linesOf(list), (Lines{"two", "three"}));
    list.clear();
    EXPECT_EQ(list.count(), 0u);
}

TEST(LineList, SavingEndsEveryLineWithCrLf)
{
    test_support::TempFolder folder;
    text::LineList list;
    list.add("\xC0");
    list.add("");
    list.add("b");
    EXPECT_EQ(list.text(), "\xC0\r\n\r\nb\r\n");
    list.saveToFile(folder / "saved.txt");
    EXPECT_EQ(folder.read("saved.txt"), "\xC0\r\n\r\nb\r\n");

    text::LineList().saveToFile(folder / "saved.txt");
    EXPECT_EQ(folder.read("saved.txt"), "");
}

TEST(LineList, LoadingAMissingFileIsTheOpenError)
{
    test_support::TempFolder folder;
    EXPECT_EQ(errorOf([&] { text::LineList::loadFromFile(folder / "none.txt"); }),
              "Cannot open file \"" + (folder / "none.txt").string() + "\". No such file or directory");
}

}  // namespace
