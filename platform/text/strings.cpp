#include "platform/text/strings.h"

#include <algorithm>

namespace text {

std::string_view trim(std::string_view s)
{
    std::size_t first = 0;
    std::size_t last = s.size();
    while (first < last && isBlank(s[first])) ++first;
    while (last > first && isBlank(s[last - 1])) --last;
    return s.substr(first, last - first);
}

std::size_t positionOf(std::string_view needle, std::string_view s)
{
    if (needle.empty()) return 0;
    const std::size_t found = s.find(needle);
    return found == std::string_view::npos ? 0 : found + 1;
}

std::string copyText(std::string_view s, long long index, long long count)
{
    const long long size = static_cast<long long>(s.size());
    if (index < 1) index = 1;
    if (index > size || count <= 0) return {};
    count = std::min(count, size - index + 1);
    return std::string(s.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count)));
}

void deleteText(std::string& s, long long index, long long count)
{
    const long long size = static_cast<long long>(s.size());
    if (index < 1 || index > size || count <= 0) return;
    count = std::min(count, size - index + 1);
    s.erase(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
}

}  // namespace text
