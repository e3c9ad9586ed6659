#pragma once
// The rules of a memo's text: lines separated by CR LF, no break added at
// the end.

#include <string>
#include <string_view>
#include <vector>

namespace text {

// The text as a memo holds it once set: each lone CR or LF becomes CR LF.
std::string normalizeLineBreaks(std::string_view s);

// The bytes before the first zero byte (all of them if there is none).
std::string_view textBeforeZero(std::string_view s);

// Adds a line: to an empty text, or one ending with a break, the line and
// CR LF; otherwise CR LF and the line.
void addMemoLine(std::string& memoText, std::string_view line);

// The lines of a text as its breaks (CR LF, lone CR, lone LF) separate them;
// a break at the very end makes no empty line. The views point into s.
std::vector<std::string_view> splitLines(std::string_view s);

}  // namespace text
