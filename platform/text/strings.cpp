/*
 * Narrows a view past the blanks at both ends; blanks alone give an empty view.
 */
#include "platform/text/strings.h"

namespace text {

std::string_view trim(std::string_view s)
{
    std::size_t first = 0;
    std::size_t last = s.size();
    while (first < last && isBlank(s[first])) ++first;
    while (last > first && isBlank(s[last - 1])) --last;
    return s.substr(first, last - first);
}

}  // namespace text
