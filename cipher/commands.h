#pragma once
// The Encrypt and Decrypt commands of the main window, on bytes.
//
// Each takes the memo text (Windows-1251, CR LF breaks; a lone CR or LF is
// read as CR LF) and the table path, shows its boxes through the sink in
// order, and gives the new memo text, or nothing when the command ends early
// with the box left as it was. Errors that end a command with the error
// report are thrown as text::Error.

#include "cipher/messages.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cipher {

// Told now and then how much of the memo text has been read, from its
// start, so that a caller holding a long one may let that part go; the
// command does not read it again but to name the place of a warning.
using ReadProgress = std::function<void(std::size_t read)>;

std::optional<std::string> Encrypt(std::string_view memoText, const std::filesystem::path& table,
                                   const MessageSink& show);
std::optional<std::string> Decrypt(std::string_view memoText, const std::filesystem::path& table,
                                   const MessageSink& show, const ReadProgress& progress = {});

// Hands on a text in pieces, in order.
using TextSink = std::function<void(std::string_view)>;

// As Encrypt, for texts too large to hold twice: the new memo text goes to
// write in pieces, and only once every check of the command has passed.
// False when the command ends early.
bool EncryptTo(std::string_view memoText, const std::filesystem::path& table,
               const MessageSink& show, const TextSink& write);

// Binary digits of a number of 0 or more, most significant first; a negative
// number throws std::invalid_argument.
std::string IntToBinary(std::int32_t number);
// One packing symbol per run of equal digits, expecting a one first. Throws
// std::invalid_argument unless symbols holds 30 characters at least and binary
// is made of runs of "0" and "1" of at most 15 digits.
std::string PackBinary(std::string_view binary, std::string_view symbols);
// The digits the characters of text stand for; other characters add none.
std::string UnpackSymbols(std::string_view text, std::string_view symbols);
// The value of up to 31 binary digits; more throw invalidInteger("2147483648").
std::int32_t BinaryToInt(std::string_view binary);

}  // namespace cipher
