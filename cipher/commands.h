#pragma once
// The Encrypt and Decrypt commands of the main window, on bytes.
//
// Each takes the memo text (Windows-1251, CR LF breaks; a lone CR or LF is
// read as CR LF) and the table path, shows its boxes through the sink in
// order, and gives the new memo text, or nothing when the command ends early
// with the box left as it was. Errors that end a command with the error
// report are thrown as text::Error.

#include "cipher/messages.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cipher {

std::optional<std::string> Encrypt(std::string_view memoText, const std::filesystem::path& table,
                                   const MessageSink& show);
std::optional<std::string> Decrypt(std::string_view memoText, const std::filesystem::path& table,
                                   const MessageSink& show);

// Hands on a text in pieces, in order.
using TextSink = std::function<void(std::string_view)>;

// Where a long cipher text goes when the encoder writes it in place, as a
// writer's buffer takes it.
class CipherRoom {
public:
    virtual ~CipherRoom() = default;
    // Room for size bytes to write into, valid until commit.
    virtual char* room(std::size_t size) = 0;
    // Hands on the first size bytes of the room last given; ascii when they
    // are all ASCII without a CR, the same bytes in UTF-8.
    virtual void commit(std::size_t size, bool ascii) = 0;
};

// A memo text that comes in pieces, as a long input is read.
class MemoSource {
public:
    virtual ~MemoSource() = default;
    // The text from the place reached on: at least `wanted` bytes of it, or
    // all that is left. Valid until the next call.
    virtual std::string_view fill(std::size_t wanted) = 0;
    // Whether what fill gave last is the whole rest of the text.
    virtual bool ended() const = 0;
    // Moves the place on by count bytes of what fill gave.
    virtual void consume(std::size_t count) = 0;
};

// How much of a memo text the streaming commands take at a time.
inline constexpr std::size_t kMemoPiece = std::size_t{16} << 20;
// Encryption on threads takes less at a time: a piece's cipher text is
// several times its length, and a short piece stays in the processors'
// caches from its conversion through both passes, with less of the work
// waiting for the first piece and on the last.
inline constexpr std::size_t kEncryptPiece = std::size_t{4} << 20;

// Encrypt and Decrypt for a text of any length, which is read, converted
// and written a piece at a time: the results, boxes and their order are
// those of the commands above. Only what cannot be known before the end
// differs: where a text longer than one piece ends with an error, the new
// text of the pieces before it has been written. A warning's place is always
// within what the last fill gave. False when the command ends early.
bool EncryptStream(MemoSource& memo, const std::filesystem::path& table, const MessageSink& show,
                   const TextSink& write, std::size_t piece = kMemoPiece);
bool DecryptStream(MemoSource& memo, const std::filesystem::path& table, const MessageSink& show,
                   const TextSink& write, std::size_t piece = kMemoPiece);
// As EncryptStream, the cipher text written in place, and the work on a
// long text split over as many as `threads` threads.
bool EncryptStreamInto(MemoSource& memo, const std::filesystem::path& table, const MessageSink& show,
                       CipherRoom& out, std::size_t threads, std::size_t piece = kEncryptPiece);

}  // namespace cipher
