/*
 * Builds and cuts memo texts by their line breaks and zero byte.
 */
#include "platform/text/memo_text.h"

namespace text {

std::string lineAddition(std::string_view line, bool textEndsInsideLine)
{
    std::string added;
    added.reserve(line.size() + 2);
    if (textEndsInsideLine) added += "\r\n";
    added += line;
    if (!textEndsInsideLine) added += "\r\n";
    return added;
}

std::string_view textBeforeZero(std::string_view s)
{
    // Without a zero byte find gives npos, and substr then keeps everything.
    return s.substr(0, s.find('\0'));
}

std::vector<std::string_view> splitLines(std::string_view s)
{
    std::vector<std::string_view> lines;
    forEachLine(s, [&lines](std::string_view line, bool broken) {
        // "a\r\n" gives one line, "a\r\n\r\n" two, the second empty.
        if (broken || !line.empty()) lines.push_back(line);
    });
    return lines;
}

}  // namespace text
