/*
 * Builds a list of lines from a file or from a text already read, both through splitLines, and
 * gives them back by checked index.
 */
#include "platform/text/line_list.h"

#include "platform/text/errors.h"
#include "platform/text/files.h"
#include "platform/text/memo_text.h"

namespace text {

LineList LineList::loadFromFile(const std::filesystem::path& path)
{
    return fromFileText(readText(path));
}

LineList LineList::fromFileText(std::string_view text)
{
    // The text already ends before its first zero byte.
    LineList list;
    // splitLines gives views into text; add copies each into a string of the list's own.
    for (std::string_view line : splitLines(text)) list.add(line);
    return list;
}

const std::string& LineList::get(long long index) const
{
    if (index < 0 || index >= static_cast<long long>(lines_.size())) throw listIndexError(index);
    return lines_[static_cast<std::size_t>(index)];
}

}  // namespace text
