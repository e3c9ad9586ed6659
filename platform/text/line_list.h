#pragma once
// An ordered list of single-byte lines, indexed from 0.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace text {

class LineList {
public:
    LineList() = default;

    // The lines of the file's text: a line ends at CR LF, a lone CR or a
    // lone LF; the first zero byte ends the text; a final break makes no
    // empty line. Throws cannotOpenFile.
    static LineList loadFromFile(const std::filesystem::path& path);
    // The lines of a text already read as loadFromFile reads a file.
    static LineList fromFileText(std::string_view text);

    std::size_t count() const { return lines_.size(); }
    void add(std::string_view line) { lines_.emplace_back(line); }
    // Throws listIndexError unless 0 <= index < count.
    const std::string& get(long long index) const;

private:
    std::vector<std::string> lines_;
};

}  // namespace text
