#pragma once
// Decryption's reading of a cipher text: the pieces between the separators,
// the digits and the value of each, and the character the table gives for it.

#include "cipher/cipher_table.h"
#include "cipher/commands.h"
#include "cipher/messages.h"
#include "platform/text/code_path.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cipher {

// How a long part of a cipher text is read on threads: in at most threads
// slices at once, none shorter than smallest bytes.
struct DecoderThreads {
    std::size_t threads = 1;
    std::size_t smallest = 1;
};
// The processors this process may use, at most eight, in slices of 1 MiB.
DecoderThreads programDecoderThreads();

// The plain text of a cipher text that comes a part at a time: each word
// text trimmed and followed by one space, and the whole trimmed. Shows the
// warning for each packed number whose value the table does not hold, in
// text order; a packed number of more than 31 digits throws
// invalidInteger("2147483648"). The plain text goes to write as soon as it
// is known: what may still be trimmed is held back. The path finds the
// separators, and threads say how a long part is split; the tests take
// each.
class CipherTextDecoder {
public:
    CipherTextDecoder(const CipherTable& table, const MessageSink& show, const TextSink& write,
                      text::CodePath path = text::kProgramPath,
                      DecoderThreads threads = programDecoderThreads());
    ~CipherTextDecoder();
    CipherTextDecoder(const CipherTextDecoder&) = delete;
    CipherTextDecoder& operator=(const CipherTextDecoder&) = delete;

    // Reads the next part of the cipher text, which starts at offset of it;
    // gives how much of it was read. Unless it is the last part, the packed
    // number it ends in is left for the next one, which must start with
    // what was not read.
    std::size_t decode(std::string_view part, std::size_t offset, bool last);
    // Writes what was held back, trimmed; after the last part.
    void finish();

private:
    class Decoder;
    std::unique_ptr<Decoder> decoder_;
};

// The plain text of a whole cipher text, as above.
std::string DecodeCipherText(const CipherTable& table, const MessageSink& show,
                             std::string_view cipherText, text::CodePath path = text::kProgramPath,
                             DecoderThreads threads = programDecoderThreads());

// The Decrypt commands of commands.h along the given path.
std::optional<std::string> Decrypt(std::string_view memoText, const std::filesystem::path& table,
                                   const MessageSink& show, text::CodePath path);
bool DecryptStream(MemoSource& memo, const std::filesystem::path& table, const MessageSink& show,
                   const TextSink& write, std::size_t piece, text::CodePath path,
                   DecoderThreads threads = programDecoderThreads());

}  // namespace cipher
