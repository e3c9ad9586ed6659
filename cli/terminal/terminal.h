#pragma once
// The terminal's side of taynovyaz-cli: which encoding the locale asks for,
// and the user's text and the program's messages turned into and out of the
// Windows-1251 bytes that the commands work on.

#include "platform/text/large_buffer.h"
#include "platform/text/slice_workers.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// kLeftOut: the command ran to its end but left out a character or a packed
// number that the table does not hold.
enum ExitStatus { kDone = 0, kFailed = 1, kWrongArguments = 2, kLeftOut = 3 };

enum class Encoding { Utf8, Windows1251 };

// The encoding a name stands for: "UTF-8" or "Windows-1251" as a locale's
// codeset or --encoding gives it (case, "-" and "_" aside; also "CP1251").
std::optional<Encoding> encodingNamed(std::string_view name);

struct LocaleEncodings {
    // Of standard input and output: UTF-8 or CP1251 as the locale says,
    // Windows-1251 (the program's file format) otherwise.
    Encoding text;
    // The line that tells, on standard error, that input which is valid
    // UTF-8 with letters beyond ASCII was read as Windows-1251 as the system
    // has it: where the locale names no encoding (the C locale), and on
    // Windows under any code page but UTF-8's (Notepad saves UTF-8 whatever
    // the code page). Empty where no such input needs a word.
    std::string utf8Hint;
    // Of the messages: CP1251 in a CP1251 locale, UTF-8 otherwise.
    Encoding messages;
};

// Takes the locale from the environment (setlocale(LC_ALL, "")) and reads
// its codeset. A locale that is named but not installed still tells its
// codeset by its name, as in "ru_RU.UTF-8".
LocaleEncodings takeLocale();

// The encoding of a command's input and where its text starts in it.
struct InputEncoding {
    Encoding encoding;
    std::size_t textStart;  // past a byte-order mark
};

// Input that starts with a UTF-8 byte-order mark is UTF-8, whatever the
// locale (or code page) says, and the mark is no part of its text; only an
// option that chose Windows-1251 takes its bytes as they are. `start` holds
// the input's first three bytes (all of it, when it is shorter), as the
// first piece of a stream does.
InputEncoding inputEncoding(Encoding terminal, bool optionChose, std::string_view start);

// A code point as "U+0078".
std::string codePointName(char32_t codePoint);

// The user's text in the encoding as Windows-1251 bytes. Throws text::Error
// naming the byte offset of the first sequence that is not UTF-8 or of the
// first character that Windows-1251 cannot hold, counted from `start` (the
// bytes' offset in the input); `where` follows the offset in that message
// (empty for standard input).
std::string toCp1251(std::string_view bytes, Encoding encoding, std::string_view where = {},
                     std::size_t start = 0);

// Converts UTF-8 bytes as toCp1251 does, a long text in slices at once on
// up to `threads` threads, none shorter than `smallest` bytes, each cut
// before a byte that begins a character: the same bytes and the same first
// fault as one conversion. The slices' buffers are kept from one text to the
// next, so that a long input is converted in memory already mapped.
class Utf8Converter {
public:
    Utf8Converter(std::size_t threads, std::size_t smallest) : smallest_(smallest), workers_(threads) {}
    // Writes the Windows-1251 bytes from out on, which has room for
    // utf8.size() + text::kUtf8ToCp1251Slack bytes, and gives their end;
    // throws as toCp1251 does, the offset counted from start.
    char* convert(std::string_view utf8, std::size_t start, char* out);
    // Whether the bytes are ASCII with no zero among them, which need no
    // conversion; a long text is looked through on the threads.
    bool isAscii(std::string_view bytes);

private:
    std::size_t smallest_;
    std::vector<text::LargeBuffer> parts_;
    // Their threads start with the first text of more than one slice, and
    // are kept.
    text::SliceWorkers workers_;
};

// A text of the commands (Windows-1251, CR LF breaks) in the encoding of the
// output: in UTF-8 each CR LF becomes LF, as text on Linux ends its lines;
// in Windows-1251 the bytes stay as they are. Pieces may split a CR LF.
class OutputText {
public:
    explicit OutputText(Encoding encoding) : encoding_(encoding) {}
    // The bytes to write for the piece: the piece itself in Windows-1251,
    // else a view of this object's buffer, valid until the next call.
    std::string_view convert(std::string_view cp1251);
    // The bytes of the piece, as convert gives them, handed to write in
    // slices: a long piece of UTF-8 is converted on up to `threads` threads
    // at once, in slices of at least `smallest` bytes.
    void convertInSlices(std::string_view cp1251, std::size_t threads, std::size_t smallest,
                         const std::function<void(std::string_view)>& write);
    // A CR held back at the end of the last piece.
    std::string finish();

private:
    // Room for the UTF-8 of so many bytes.
    char* room(std::size_t bytes);

    Encoding encoding_;
    // The threads of a long piece's slices, started with the first.
    std::unique_ptr<text::SliceWorkers> workers_;
    bool heldCr_ = false;
    // Room for the longest UTF-8 of a piece so far, never filled ahead.
    std::unique_ptr<char[]> converted_;
    std::size_t room_ = 0;
};

// Messages of the program, written as lines to standard error or, for the
// help and the version, to standard output, in the messages' encoding.
class Messages {
public:
    explicit Messages(Encoding encoding) : encoding_(encoding) {}
    // One line on standard error.
    void error(std::string_view utf8Line) const;
    // A box of the windows on standard error, as "caption: text".
    void box(std::string_view caption, std::string_view text) const;
    // A text of the program's own on standard output; false when it cannot be written.
    bool say(std::string_view utf8) const;

private:
    std::string bytes(std::string_view utf8) const;

    Encoding encoding_;
};

}  // namespace cli
