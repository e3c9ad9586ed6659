/*
 * Pins the exact wording of the errors a user sees. Sample arguments go into the function for each
 * kind of error and the text of what() is compared letter for letter; further tests cover how a
 * path is made full, how the system's reason is trimmed and when a final dot is added. Messages
 * come out in UTF-8, even where an argument went in as Windows-1251 bytes.
 */
#include "platform/text/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>

namespace {

struct MessageCase {
    const char* name;
    text::Error error;
    std::string message;
};

class ErrorMessage : public testing::TestWithParam<MessageCase> {};

// The path as a message shows it: full, in the platform's own form (on
// Windows with its drive and backslashes).
std::string shown(const char* path)
{
    // Neither call needs the file to exist, so made-up paths will do. u8string() gives char8_t in
    // C++20, which is copied byte by byte into a plain string of UTF-8.
    const std::u8string full = std::filesystem::absolute(path).lexically_normal().u8string();
    return std::string(full.begin(), full.end());
}

TEST_P(ErrorMessage, IsThePlatformText)
{
    EXPECT_EQ(std::string(GetParam().error.what()), GetParam().message);
}

// Arguments appear as given: the blank before 12a stays, and an empty one leaves two quotes side
// by side. The bytes C4 E2 E0 are Windows-1251 and must show as Два in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorMessage,
    testing::Values(
        MessageCase{"ListIndex", text::listIndexError(4), "List index out of bounds (4)"},
        MessageCase{"ListIndexZero", text::listIndexError(0), "List index out of bounds (0)"},
        MessageCase{"ListIndexNegative", text::listIndexError(-1), "List index out of bounds (-1)"},
        MessageCase{"StreamWrite", text::streamWriteError(), "Stream write error"},
        MessageCase{"MemoCapacity", text::memoCapacityExceeded(), "Text exceeds memo capacity"},
        MessageCase{"InvalidInteger", text::invalidInteger(" 12a"),
                    "' 12a' is not a valid integer value"},
        MessageCase{"InvalidIntegerEmpty", text::invalidInteger(""),
                    "'' is not a valid integer value"},
        MessageCase{"InvalidIntegerRussian", text::invalidInteger("\xC4\xE2\xE0"),
                    "'Два' is not a valid integer value"},
        MessageCase{"CannotCreateAbsolute", text::cannotCreateFile("/no/such/LORVE.dat", ENOENT),
                    "Cannot create file \"" + shown("/no/such/LORVE.dat") +
                        "\". No such file or directory"},
        MessageCase{"CannotOpenAccess", text::cannotOpenFile("/root/x.txt", EACCES),
                    "Cannot open file \"" + shown("/root/x.txt") + "\". Permission denied"},
        MessageCase{"OldContentKeptAside",
                    text::oldContentKeptAside("/home/a/text.txt", "/home/a/.taynovyaz-Ab3dE9"),
                    "Файл \"" + shown("/home/a/text.txt") +
                        "\" записан не полностью, и вернуть его прежнее содержимое не удалось; "
                        "оно сохранено в \"" + shown("/home/a/.taynovyaz-Ab3dE9") + "\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Both names come down to the same full path once the dot and the step up are removed, and nothing
// called folder has to exist for that.
TEST(FileErrors, ShowTheFullPathOfARelativeName)
{
    const auto full = (std::filesystem::current_path() / "folder" / "text.txt").string();
    EXPECT_EQ(std::string(text::cannotOpenFile("folder/./text.txt", ENOENT).what()),
              "Cannot open file \"" + full + "\". No such file or directory");
    EXPECT_EQ(std::string(text::cannotCreateFile("folder/../folder/text.txt", ENOSPC).what()),
              "Cannot create file \"" + full + "\". No space left on device");
}

TEST(MessageOf, RunningOutOfMemoryHasOneText)
{
    EXPECT_EQ(text::messageOf(std::bad_alloc()), "Out of memory");
    EXPECT_EQ(text::messageOf(text::streamWriteError()), "Stream write error");
}

TEST(SystemReason, IsTheSystemTextWithoutFinalDotsOrBlanks)
{
    for (int errnum = 1; errnum < 134; ++errnum) {
        SCOPED_TRACE(errnum);
        // Copied into a string at once, because a later strerror call may overwrite the buffer it
        // returns.
        const std::string full = std::strerror(errnum);
        const std::string reason = text::systemReason(errnum);
        ASSERT_FALSE(reason.empty());
        // The reason must be a prefix of the system text, and what is left after it may hold only
        // dots and blanks, so no words are lost. The two checks after that show that enough was
        // cut.
        EXPECT_EQ(full.rfind(reason, 0), 0u);
        EXPECT_EQ(full.find_first_not_of(". \t\r\n", reason.size()), std::string::npos);
        EXPECT_NE(reason.back(), '.');
        EXPECT_NE(reason.back(), ' ');
    }
}

struct ReportCase {
    const char* name;
    std::string message;
    std::string shown;
};

class ErrorReportText : public testing::TestWithParam<ReportCase> {};

// The last byte decides: one greater than the dot's 2E gets a dot, so a slash (2F) does and a
// hyphen (2D) does not. Ошибка ends in the byte B0, which must count as high although a signed
// char would hold it as negative.
TEST_P(ErrorReportText, AppendsADotAfterCharactersAboveTheDot)
{
    EXPECT_EQ(text::errorReportText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorReportText,
    testing::Values(ReportCase{"Empty", "", ""},
                    ReportCase{"Parenthesis", "out of bounds (4)", "out of bounds (4)"},
                    ReportCase{"Quote", "is 'x'", "is 'x'"},
                    ReportCase{"Letter", "not a valid integer value", "not a valid integer value."},
                    ReportCase{"Dot", "Done.", "Done."},
                    ReportCase{"Hyphen", "a-", "a-"},
                    ReportCase{"Exclamation", "Stop!", "Stop!"},
                    ReportCase{"Space", "a ", "a "},
                    ReportCase{"Slash", "a/", "a/."},
                    ReportCase{"Digit", "a4", "a4."},
                    ReportCase{"RussianLetter", "Ошибка", "Ошибка."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
