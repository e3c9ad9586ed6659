#pragma once
// Where a command's warning stands, said as a script's author reads the
// input: for Encrypt the character with its line and column, for Decrypt the
// packed number with its byte offset.

#include "cli/terminal/terminal.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

class InputPlaces {
public:
    // memoText is what the command read (Windows-1251), input the encoding
    // the input came in, start where the text begins in the input (past a
    // byte-order mark); memoText must outlive this object.
    InputPlaces(std::string_view memoText, Encoding input, std::size_t start = 0)
        : memo_(memoText), input_(input), start_(start), inputOffset_(start)
    {
    }

    // The character at offset of the memo text, as "строка 2, позиция 7:
    // «x», U+0078": lines and columns count characters from 1, and a lone CR,
    // a lone LF and CR LF each end a line. A control character is named by
    // its code point alone, so that it cannot act on the terminal.
    std::string character(std::size_t offset);
    // The packed number of length bytes at offset, as "смещение 12: «QA»":
    // the offset of its first byte in the input, from 0. Control characters
    // are written as \r, \n, \t or \xHH, and a long one is cut short.
    std::string packedNumber(std::size_t offset, std::size_t length);

private:
    // Moves the count of lines and input bytes to offset; warnings come in
    // text order, so each byte is counted once.
    void advanceTo(std::size_t offset);

    std::string_view memo_;
    Encoding input_;
    std::size_t start_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    std::size_t lineStart_ = 0;
    std::size_t inputOffset_;
};

// A Windows-1251 text as UTF-8 that cannot act on a terminal: control
// characters written as \r, \n, \t or \xHH, and a longer text cut after
// 40 characters with "…", which also marks a text that goesOn.
std::string shownCharacters(std::string_view cp1251, bool goesOn = false);

}  // namespace cli
