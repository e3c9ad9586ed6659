#include "cli/terminal/input_places.h"

#include "platform/text/cp1251.h"

#include <cstdio>

namespace cli {
namespace {

// Longer packed numbers (a text that is no cipher text) are cut to this.
constexpr std::size_t kShownCharacters = 40;

bool isControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

std::size_t utf8Length(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3; }

std::string escapedControl(unsigned char byte)
{
    switch (byte) {
    case '\r': return "\\r";
    case '\n': return "\\n";
    case '\t': return "\\t";
    default: {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(byte));
        return hex;
    }
    }
}

}  // namespace

void InputPlaces::advanceTo(std::size_t offset)
{
    if (offset < at_) *this = InputPlaces(memo_, input_, start_);
    for (; at_ < offset && at_ < memo_.size(); ++at_) {
        const auto byte = static_cast<unsigned char>(memo_[at_]);
        inputOffset_ += input_ == Encoding::Utf8 ? utf8Length(text::cp1251ToUnicode(byte)) : 1;
        if (byte == '\r' || byte == '\n') {
            if (byte == '\r' || at_ == 0 || memo_[at_ - 1] != '\r') ++line_;
            lineStart_ = at_ + 1;
        }
    }
}

std::string InputPlaces::character(std::size_t offset)
{
    advanceTo(offset);
    std::string place =
        "строка " + std::to_string(line_) + ", позиция " + std::to_string(offset - lineStart_ + 1) + ": ";
    const char32_t cp = offset < memo_.size() ? text::cp1251ToUnicode(static_cast<unsigned char>(memo_[offset])) : 0;
    if (!isControl(cp)) place += "«" + text::cp1251ToUtf8(memo_.substr(offset, 1)) + "», ";
    return place + codePointName(cp);
}

std::string InputPlaces::packedNumber(std::size_t offset, std::size_t length)
{
    advanceTo(offset);
    const std::string_view piece = memo_.substr(std::min(offset, memo_.size()), length);
    return "смещение " + std::to_string(inputOffset_) + ": «" + shownCharacters(piece) + "»";
}

std::string shownCharacters(std::string_view cp1251, bool goesOn)
{
    std::string shown;
    for (std::size_t i = 0; i < cp1251.size() && i < kShownCharacters; ++i) {
        const auto byte = static_cast<unsigned char>(cp1251[i]);
        shown += isControl(text::cp1251ToUnicode(byte)) ? escapedControl(byte) : text::cp1251ToUtf8(cp1251.substr(i, 1));
    }
    if (goesOn || cp1251.size() > kShownCharacters) shown += "…";
    return shown;
}

}  // namespace cli
