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

}  // namespace cipher
