/*
 * Chooses the encodings of the terminal and converts text between them and Windows-1251.
 * takeLocale settles the encodings first; toCp1251 then converts a whole input or throws, and
 * OutputText converts output piece by piece. OutputText carries a CR from one piece to the next,
 * so finish must follow the last piece or a final CR is lost. Messages takes UTF-8 text and writes
 * it in its own encoding.
 */
#include "cli/terminal.h"

#include "platform/text/cp1251.h"
#include "platform/text/errors.h"
#include "platform/text/files.h"

#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <variant>

namespace cli {
namespace {

// The name that decides LC_CTYPE: LC_ALL, then LC_CTYPE, then LANG.
std::string_view localeNameFromEnvironment()
{
    // A variable set to an empty string counts as unset and the next one is tried.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0')
            return value;
    return {};
}

// The codeset of a name such as "ru_RU.UTF-8@modifier".
std::string_view codesetOfLocaleName(std::string_view name)
{
    // "ru_RU.UTF-8@modifier" is cut to "UTF-8@modifier", then to "UTF-8". A name without a dot
    // gives an empty codeset, which encodingNamed does not recognise.
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return {};
    name.remove_prefix(dot + 1);
    return name.substr(0, name.find('@'));
}

}  // namespace

std::string codePointName(char32_t codePoint)
{
    // Four digits are the least, not the most: 0x78 gives "U+0078", 0x1F600 gives "U+1F600". Even
    // eight digits fit the buffer.
    char digits[16];
    std::snprintf(digits, sizeof digits, "U+%04X", static_cast<unsigned>(codePoint));
    return digits;
}

std::optional<Encoding> encodingNamed(std::string_view name)
{
    // Letters are raised by arithmetic, not toupper, so the result does not depend on the locale
    // in force: "windows-1251" becomes "WINDOWS1251".
    std::string key;
    for (const char c : name) {
        if (c == '-' || c == '_') continue;
        key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (key == "UTF8") return Encoding::Utf8;
    if (key == "WINDOWS1251" || key == "CP1251") return Encoding::Windows1251;
    return std::nullopt;
}

LocaleEncodings takeLocale()
{
    // A locale that lacks one category fails as a whole; the codeset is
    // LC_CTYPE's alone.
    const bool taken =
        std::setlocale(LC_ALL, "") != nullptr || std::setlocale(LC_CTYPE, "") != nullptr;
    // nl_langinfo describes the locale in force, so it is asked only after setlocale has
    // succeeded; otherwise the codeset is read from the name in the environment.
    const std::optional<Encoding> named =
        taken ? encodingNamed(nl_langinfo(CODESET))
              : encodingNamed(codesetOfLocaleName(localeNameFromEnvironment()));
    // With no recognised codeset the two defaults differ: text is Windows-1251, messages are
    // UTF-8.
    return {named.value_or(Encoding::Windows1251), named.has_value(), named.value_or(Encoding::Utf8)};
}

std::string toCp1251(std::string_view bytes, Encoding encoding, std::string_view where)
{
    if (encoding == Encoding::Windows1251) return std::string(bytes);
    auto converted = text::utf8ToCp1251Exactly(bytes);
    if (auto* cp1251 = std::get_if<std::string>(&converted)) return std::move(*cp1251);
    const auto& fault = std::get<text::Utf8Fault>(converted);
    // where is joined straight to the number, so it has to bring its own leading space, as "
    // параметра --chars" does.
    const std::string at = "в позиции " + std::to_string(fault.offset) + std::string(where);
    // A fault without a code point is a malformed sequence; one with it is a valid character that
    // Windows-1251 lacks.
    if (!fault.unencodable)
        throw text::Error("Недопустимая последовательность UTF-8 " + at + ".");
    throw text::Error("Символ " + codePointName(*fault.unencodable) + " " + at +
                      " нельзя записать в кодировке Windows-1251.");
}

std::string_view OutputText::convert(std::string_view cp1251)
{
    // An empty piece must leave here, before front() is called below, and it keeps a held CR
    // waiting.
    if (encoding_ == Encoding::Windows1251 || cp1251.empty()) return cp1251;
    // Most of a cipher text: ASCII without a CR, the same bytes in UTF-8.
    if (!heldCr_ && cp1251.find('\r') == std::string_view::npos &&
        text::asciiPrefix(cp1251) == cp1251.size())
        return cp1251;

    // The extra byte is for a CR held from the piece before. The buffer only grows and is reused,
    // so each call may overwrite the view given earlier.
    const std::size_t room = text::kMaxUtf8PerByte * cp1251.size() + 1;
    if (room_ < room) {
        converted_.reset(new char[room]);
        room_ = room;
    }
    char* out = converted_.get();
    // With the pieces "a\r" and "\nb", the first gives "a" and holds the CR, and the second drops
    // it and gives "\nb". Had the second been "b", it would give "\rb".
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
        // Only the CR is skipped, so the LF after it is copied with the next run: "\r\r\n" gives
        // "\r\n", its first CR being kept as a lone one.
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

// Adds no line end, unlike error, so the text must bring its own.
bool Messages::say(std::string_view utf8) const
{
    return text::writeAll(STDOUT_FILENO, bytes(utf8));
}

}  // namespace cli
