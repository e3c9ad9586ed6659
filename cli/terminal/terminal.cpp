#include "cli/terminal/terminal.h"

#include "platform/text/cp1251.h"
#include "platform/text/errors.h"
#include "platform/text/files.h"
#include "platform/text/slice_workers.h"
#include "platform/text/text_format.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <exception>
#include <variant>
#include <vector>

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

namespace {

[[noreturn]] void throwFault(const text::Utf8Fault& fault, std::string_view where, std::size_t start)
{
    const std::string at = "в позиции " + std::to_string(start + fault.offset) + std::string(where);
    if (!fault.unencodable)
        throw text::Error("Недопустимая последовательность UTF-8 " + at + ".");
    throw text::Error("Символ " + codePointName(*fault.unencodable) + " " + at +
                      " нельзя записать в кодировке Windows-1251.");
}

}  // namespace

std::string toCp1251(std::string_view bytes, Encoding encoding, std::string_view where, std::size_t start)
{
    if (encoding == Encoding::Windows1251) return std::string(bytes);
    auto converted = text::utf8ToCp1251Exactly(bytes);
    if (auto* cp1251 = std::get_if<std::string>(&converted)) return std::move(*cp1251);
    throwFault(std::get<text::Utf8Fault>(converted), where, start);
}


namespace {

// With room to spare, as the slices of the next text may be a little longer.
char* roomIn(text::LargeBuffer& buffer, std::size_t size)
{
    if (size > buffer.capacity()) buffer.reserve(size + size / 4);
    return buffer.data();
}

}  // namespace

// The first slice is converted straight into out, the others into buffers
// of their own, each then copied after the one before on a thread of its
// own once every slice's length is known. What the first slice writes past
// its end is written over by those copies.
char* Utf8Converter::convert(std::string_view utf8, std::size_t start, char* out)
{
    // A cut before a continuation byte would part a character; a run of
    // them is a fault wherever it is cut, and is left whole.
    const std::vector<std::size_t> cuts = text::sliceCuts(utf8.size(), workers_.threads(), smallest_, [&](std::size_t at) {
        while (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) ++at;
        return at;
    });
    const std::size_t count = cuts.size() - 1;
    if (count == 1) {
        auto converted = text::utf8ToCp1251ExactlyInto(utf8, out);
        if (char** end = std::get_if<char*>(&converted)) return *end;
        throwFault(std::get<text::Utf8Fault>(converted), {}, start);
    }
    if (parts_.size() < count) parts_.resize(count);

    std::vector<std::size_t> lengths(count);
    std::vector<std::exception_ptr> faults(count);
    std::vector<char*> places(count + 1);
    const auto convertSlice = [&](std::size_t k) {
        try {
            const std::string_view slice = utf8.substr(cuts[k], cuts[k + 1] - cuts[k]);
            char* const into = k == 0 ? out : roomIn(parts_[k], slice.size() + text::kUtf8ToCp1251Slack);
            auto converted = text::utf8ToCp1251ExactlyInto(slice, into);
            if (char** end = std::get_if<char*>(&converted)) {
                lengths[k] = static_cast<std::size_t>(*end - into);
                return;
            }
            throwFault(std::get<text::Utf8Fault>(converted), {}, start + cuts[k]);
        } catch (...) {
            faults[k] = std::current_exception();
        }
    };
    workers_.run(count, convertSlice);
    // The first fault of the text is the first of its slices'.
    for (const std::exception_ptr& fault : faults)
        if (fault) std::rethrow_exception(fault);
    places[0] = out;
    for (std::size_t k = 0; k < count; ++k) places[k + 1] = places[k] + lengths[k];
    workers_.run(count, [&](std::size_t k) {
        if (k != 0) std::memcpy(places[k], parts_[k].data(), lengths[k]);
    });
    return places[count];
}

bool Utf8Converter::isAscii(std::string_view bytes)
{
    const std::vector<std::size_t> cuts =
        text::sliceCuts(bytes.size(), workers_.threads(), smallest_, [](std::size_t at) { return at; });
    const std::size_t count = cuts.size() - 1;
    if (count == 1) return text::asciiPrefix(bytes) == bytes.size();
    std::vector<char> ascii(count);
    workers_.run(count, [&](std::size_t k) {
        const std::string_view slice = bytes.substr(cuts[k], cuts[k + 1] - cuts[k]);
        ascii[k] = text::asciiPrefix(slice) == slice.size();
    });
    return std::find(ascii.begin(), ascii.end(), 0) == ascii.end();
}

namespace {

// The UTF-8 of Windows-1251 bytes at out, less the CR of each CR LF; a CR
// that ends them is held (heldCr), and one held before them written unless
// an LF starts them. Gives the end of what was written.
char* utf8LinesInto(std::string_view cp1251, char* out, bool& heldCr)
{
    if (heldCr && cp1251.front() != '\n') *out++ = '\r';
    heldCr = false;
    for (std::size_t from = 0;;) {
        const std::size_t cr = std::min(cp1251.find('\r', from), cp1251.size());
        out = text::cp1251ToUtf8Into(cp1251.substr(from, cr - from), out);
        if (cr == cp1251.size()) return out;
        if (cr + 1 == cp1251.size()) {
            heldCr = true;
            return out;
        }
        if (cp1251[cr + 1] != '\n') *out++ = '\r';
        from = cr + 1;
    }
}

}  // namespace

char* OutputText::room(std::size_t bytes)
{
    const std::size_t room = text::kMaxUtf8PerByte * bytes + 1;
    if (room_ < room) {
        converted_.reset(new char[room]);
        room_ = room;
    }
    return converted_.get();
}

std::string_view OutputText::convert(std::string_view cp1251)
{
    if (encoding_ == Encoding::Windows1251 || cp1251.empty()) return cp1251;
    // Most of a cipher text: ASCII without a CR, the same bytes in UTF-8.
    if (!heldCr_ && cp1251.find('\r') == std::string_view::npos &&
        text::asciiPrefix(cp1251) == cp1251.size())
        return cp1251;
    char* const out = room(cp1251.size());
    return {out, static_cast<std::size_t>(utf8LinesInto(cp1251, out, heldCr_) - out)};
}

void OutputText::convertInSlices(std::string_view cp1251, std::size_t threads, std::size_t smallest,
                                 const std::function<void(std::string_view)>& write)
{
    if (encoding_ == Encoding::Windows1251) {
        write(convert(cp1251));
        return;
    }
    // No slice but the last ends in a CR, which the next one's LF decides.
    const std::vector<std::size_t> cuts = text::sliceCuts(cp1251.size(), threads, smallest, [&](std::size_t at) {
        while (at < cp1251.size() && cp1251[at - 1] == '\r') ++at;
        return at;
    });
    // A plain text is mostly letters: the test for ASCII ends at the first.
    if (cuts.size() == 2 || text::asciiPrefix(cp1251) == cp1251.size()) {
        write(convert(cp1251));
        return;
    }
    // Each slice is converted at three bytes for each byte before it, and
    // those after the first one byte further, past the CR held before it.
    char* const out = room(cp1251.size());
    const std::size_t slices = cuts.size() - 1;
    const auto sliceStart = [&](std::size_t k) { return out + text::kMaxUtf8PerByte * cuts[k] + (k == 0 ? 0 : 1); };
    std::vector<char*> ends(slices);
    // Only a CR held before the first slice, and one that ends the last,
    // cross a slice's ends.
    bool heldBefore = heldCr_;
    bool heldAfter = false;
    const auto convertSlice = [&](std::size_t k) {
        bool noCr = false;
        ends[k] = utf8LinesInto(cp1251.substr(cuts[k], cuts[k + 1] - cuts[k]), sliceStart(k),
                                k == 0 ? heldBefore : k + 1 == slices ? heldAfter : noCr);
    };
    if (!workers_) workers_ = std::make_unique<text::SliceWorkers>(threads);
    workers_->run(slices, convertSlice);
    heldCr_ = slices == 1 ? heldBefore : heldAfter;
    for (std::size_t k = 0; k < slices; ++k) write({sliceStart(k), static_cast<std::size_t>(ends[k] - sliceStart(k))});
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
