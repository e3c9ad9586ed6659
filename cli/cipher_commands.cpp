#include "cli/background_writer.h"
#include "cli/run_command.h"

#include "cipher/commands.h"
#include "cipher/table_location.h"
#include "platform/text/errors.h"
#include "platform/text/files.h"

#include <unistd.h>

namespace cli {
namespace {

// The text the box would hold once set to the input, which ends at a zero
// byte; it is read on a file's terms, memory ceiling included. Both commands
// read a lone CR or LF as they read CR LF, so the breaks are left as they
// come.
std::string memoTextOfInput(const Terminal& terminal)
{
    return toCp1251(text::readTextFrom(STDIN_FILENO), terminal.text);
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
