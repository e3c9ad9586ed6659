#pragma once
// Decryption's reading of a cipher text: the pieces between the separators,
// the digits and the value of each, and the character the table gives for it.

#include "cipher/cipher_table.h"
#include "cipher/commands.h"
#include "cipher/messages.h"
#include "platform/text/code_path.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace cipher {

// The plain text of a cipher text: each word text trimmed and followed by
// one space, and the whole trimmed. Shows the warning for each packed number
// whose value the table does not hold, in text order; a packed number of
// more than 31 digits throws invalidInteger("2147483648"). Tells progress,
// if given, how far it has read, every few MiB. The path finds the
// separators; the tests take each.
std::string DecodeCipherText(const CipherTable& table, const MessageSink& show,
                             std::string_view cipherText, const ReadProgress& progress = {},
                             text::CodePath path = text::kProgramPath);

// The Decrypt command of commands.h along the given path.
std::optional<std::string> Decrypt(std::string_view memoText, const std::filesystem::path& table,
                                   const MessageSink& show, const ReadProgress& progress,
                                   text::CodePath path);

}  // namespace cipher
