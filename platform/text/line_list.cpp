#include "platform/text/line_list.h"

#include "platform/text/errors.h"
#include "platform/text/files.h"
#include "platform/text/memo_text.h"

namespace text {

LineList LineList::fromText(std::string_view s)
{
    LineList list;
    for (std::string_view line : splitLines(textBeforeZero(s))) list.add(line);
    return list;
}

LineList LineList::loadFromFile(const std::filesystem::path& path)
{
    return fromText(readText(path));
}

void LineList::saveToFile(const std::filesystem::path& path) const
{
    writeFileReplacing(path, text());
}

const std::string& LineList::get(long long index) const
{
    checkIndex(index);
    return lines_[static_cast<std::size_t>(index)];
}

void LineList::put(long long index, std::string_view line)
{
    checkIndex(index);
    lines_[static_cast<std::size_t>(index)] = line;
}

void LineList::remove(long long index)
{
    checkIndex(index);
    lines_.erase(lines_.begin() + index);
}

std::string LineList::text() const
{
    std::size_t size = 0;
    for (const auto& line : lines_) size += line.size() + 2;
    std::string out;
    out.reserve(size);
    for (const auto& line : lines_) {
        out += line;
        out += "\r\n";
    }
    return out;
}

void LineList::checkIndex(long long index) const
{
    if (index < 0 || index >= static_cast<long long>(lines_.size())) throw listIndexError(index);
}

}  // namespace text
