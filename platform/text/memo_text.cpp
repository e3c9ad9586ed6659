#include "platform/text/memo_text.h"

namespace text {

std::string normalizeLineBreaks(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + s.size() / 16);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string_view textBeforeZero(std::string_view s)
{
    return s.substr(0, s.find('\0'));
}

void addMemoLine(std::string& memoText, std::string_view line)
{
    const bool endsWithBreak =
        !memoText.empty() && (memoText.back() == '\n' || memoText.back() == '\r');
    if (memoText.empty() || endsWithBreak) {
        memoText.append(line);
        memoText += "\r\n";
    } else {
        memoText += "\r\n";
        memoText.append(line);
    }
}

std::vector<std::string_view> splitLines(std::string_view s)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r' && s[i] != '\n') continue;
        lines.push_back(s.substr(start, i - start));
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < s.size()) lines.push_back(s.substr(start));
    return lines;
}

}  // namespace text
