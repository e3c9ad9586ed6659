#pragma once
// The Encrypt and Decrypt commands of the main window, on bytes.
//
// Each takes the memo text (Windows-1251, CR LF breaks) and the table path,
// shows its boxes through the sink in order, and gives the new memo text, or
// nothing when the command ends early with the box left as it was. Errors
// that end a command with the error report are thrown as text::Error.

#include "cipher/messages.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace cipher {

std::optional<std::string> Encrypt(std::string_view memoText, const std::filesystem::path& table,
                                   const MessageSink& show);
std::optional<std::string> Decrypt(std::string_view memoText, const std::filesystem::path& table,
                                   const MessageSink& show);

// Binary digits of a number of 0 or more, most significant first.
std::string IntToBinary(std::int32_t number);
// One packing symbol per run of equal digits, expecting a one first.
std::string PackBinary(std::string_view binary, std::string_view symbols);
// The digits the characters of text stand for; other characters add none.
std::string UnpackSymbols(std::string_view text, std::string_view symbols);
// The value of up to 31 binary digits; more throw invalidInteger("2147483648").
std::int32_t BinaryToInt(std::string_view binary);

}  // namespace cipher
