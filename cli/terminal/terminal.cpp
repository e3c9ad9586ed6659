#include "cli/terminal/terminal.h"

#include "platform/text/cp1251.h"
#include "platform/text/errors.h"
#include "platform/text/files.h"
#include "platform/text/text_format.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <variant>

namespace cli {

std::string codePointName(char32_t codePoint)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "U+%04X", static_cast<unsigned>(codePoint));
    return digits;
}

std::optional<Encoding> encodingNamed(std::string_view name)
{
    std::string key;
    for (const char c : name) {
        if (c == '-' || c == '_') continue;
        key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (key == "UTF8") return Encoding::Utf8;
    if (key == "WINDOWS1251" || key == "CP1251") return Encoding::Windows1251;
    return std::nullopt;
}

InputEncoding inputEncoding(Encoding terminal, bool optionChose, std::string_view start)
{
    const bool windows1251Chosen = optionChose && terminal == Encoding::Windows1251;
    if (!windows1251Chosen && text::markedEncoding(start) == text::Encoding::Utf8)
        return {Encoding::Utf8, text::markLength(text::Encoding::Utf8)};
    return {terminal, 0};
}

std::string toCp1251(std::string_view bytes, Encoding encoding, std::string_view where, std::size_t start)
{
    if (encoding == Encoding::Windows1251) return std::string(bytes);
    auto converted = text::utf8ToCp1251Exactly(bytes);
    if (auto* cp1251 = std::get_if<std::string>(&converted)) return std::move(*cp1251);
    const auto& fault = std::get<text::Utf8Fault>(converted);
    const std::string at = "в позиции " + std::to_string(start + fault.offset) + std::string(where);
    if (!fault.unencodable)
        throw text::Error("Недопустимая последовательность UTF-8 " + at + ".");
    throw text::Error("Символ " + codePointName(*fault.unencodable) + " " + at +
                      " нельзя записать в кодировке Windows-1251.");
}

std::string_view OutputText::convert(std::string_view cp1251)
{
    if (encoding_ == Encoding::Windows1251 || cp1251.empty()) return cp1251;
    // Most of a cipher text: ASCII without a CR, the same bytes in UTF-8.
    if (!heldCr_ && cp1251.find('\r') == std::string_view::npos &&
        text::asciiPrefix(cp1251) == cp1251.size())
        return cp1251;

    const std::size_t room = text::kMaxUtf8PerByte * cp1251.size() + 1;
    if (room_ < room) {
        converted_.reset(new char[room]);
        room_ = room;
    }
    char* out = converted_.get();
    if (heldCr_ && cp1251.front() != '\n') *out++ = '\r';
    heldCr_ = false;
    // Line by line: the CR of each CR LF is left out.
    for (std::size_t from = 0;;) {
        const std::size_t cr = std::min(cp1251.find('\r', from), cp1251.size());
        out = text::cp1251ToUtf8Into(cp1251.substr(from, cr - from), out);
        if (cr == cp1251.size()) break;
        if (cr + 1 == cp1251.size()) {
            heldCr_ = true;
            break;
        }
        if (cp1251[cr + 1] != '\n') *out++ = '\r';
        from = cr + 1;
    }
    return {converted_.get(), static_cast<std::size_t>(out - converted_.get())};
}

std::string OutputText::finish()
{
    const bool held = heldCr_;
    heldCr_ = false;
    return held ? "\r" : "";
}

std::string Messages::bytes(std::string_view utf8) const
{
    if (encoding_ == Encoding::Utf8) return std::string(utf8);
    return text::utf8ToCp1251ForTerminal(utf8);
}

void Messages::error(std::string_view utf8Line) const
{
    std::string line = bytes(utf8Line);
    line += '\n';
    // Nothing is left to tell the user when standard error fails.
    (void)text::writeAll(STDERR_FILENO, line);
}

void Messages::box(std::string_view caption, std::string_view text) const
{
    std::string line(caption);
    line += ": ";
    line += text;
    error(line);
}

bool Messages::say(std::string_view utf8) const
{
    return text::writeAll(STDOUT_FILENO, bytes(utf8));
}

}  // namespace cli
