#include "cli/background_writer.h"
#include "cli/run_command.h"

#include "cipher/commands.h"
#include "cipher/table_location.h"
#include "platform/text/errors.h"
#include "platform/text/files.h"
#include "platform/text/memo_text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <utility>

namespace cli {
namespace {

// All of standard input at once: large texts are read in few calls.
std::string readAll(int fd)
{
    std::string bytes;
    struct stat info {};
    // A regular file is read in one go; the extra byte shows the end.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) bytes.resize(std::max<std::size_t>(1 << 20, 2 * used));
        const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(text::systemReason(errno));
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    return bytes;
}

// The text the box would hold once set to the input, which ends at a zero
// byte. Both commands read a lone CR or LF as they read CR LF, so the breaks
// are left as they come.
std::string memoTextOfInput(const Terminal& terminal)
{
    std::string input = readAll(STDIN_FILENO);
    input.resize(text::textBeforeZero(input).size());
    return toCp1251(std::move(input), terminal.text);
}

// Each box goes to standard error; a command that ends early ends either
// silently (a blank text) or after an error box.
class Boxes {
public:
    explicit Boxes(const Messages& messages)
        : sink_([this, &messages](const cipher::Message& message) {
              if (message.icon == cipher::Icon::Error) errorShown_ = true;
              messages.box(message.caption, message.text);
          })
    {
    }
    Boxes(const Boxes&) = delete;
    Boxes& operator=(const Boxes&) = delete;

    const cipher::MessageSink& sink() const { return sink_; }
    int status(bool done) const { return done || !errorShown_ ? kDone : kFailed; }

private:
    bool errorShown_ = false;
    cipher::MessageSink sink_;
};

}  // namespace

int runEncrypt(const Options& options, const Terminal& terminal)
{
    const std::string memoText = memoTextOfInput(terminal);
    const std::filesystem::path table = tableToRead(options);
    Boxes boxes(terminal.messages);
    // The cipher text is several times longer than the text: it goes out in
    // pieces instead of being held whole, and is written while the next
    // piece is made.
    BackgroundWriter out(STDOUT_FILENO);
    OutputText output(terminal.text);
    const cipher::TextSink write = [&](std::string_view piece) { out.write(output.convert(piece)); };
    const bool done = cipher::EncryptTo(memoText, table, boxes.sink(), write);
    out.write(output.finish());
    out.finish();
    return boxes.status(done);
}

int runDecrypt(const Options& options, const Terminal& terminal)
{
    const std::string memoText = memoTextOfInput(terminal);
    const std::filesystem::path table = tableToRead(options);
    Boxes boxes(terminal.messages);
    const auto plain = cipher::Decrypt(memoText, table, boxes.sink());
    if (plain) {
        OutputText output(terminal.text);
        if (!text::writeAll(STDOUT_FILENO, output.convert(*plain)) ||
            !text::writeAll(STDOUT_FILENO, output.finish()))
            throw text::streamWriteError();
    }
    return boxes.status(plain.has_value());
}

}  // namespace cli
