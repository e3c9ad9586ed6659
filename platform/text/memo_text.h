#pragma once
// The rules of a memo's text: lines separated by CR LF, no break added at
// the end. The memo on screen and the text facilities both follow them
// through these functions.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// Walks the lines of a text as a memo reads its breaks: CR LF, a lone CR and
// a lone LF each end a line. Calls onLine(bytes, true) for every line that a
// break ends, with the bytes before the break, then onLine(bytes, false) once
// for what follows the last break, which may be nothing. The views point
// into s.
template <typename OnLine>
void forEachLine(std::string_view s, OnLine&& onLine)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r' && s[i] != '\n') continue;
        onLine(s.substr(start, i - start), true);
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        start = i + 1;
    }
    onLine(s.substr(start), false);
}

// What adding a line appends to a memo's text: CR LF and the line to a text
// that ends inside a line (not empty, no break at its end); the line and
// CR LF to an empty text or one ending with a break.
std::string lineAddition(std::string_view line, bool textEndsInsideLine);

// The bytes before the first zero byte (all of them if there is none).
std::string_view textBeforeZero(std::string_view s);

// The lines of a text as its breaks separate them; a break at the very end
// makes no empty line. The views point into s.
std::vector<std::string_view> splitLines(std::string_view s);

}  // namespace text
