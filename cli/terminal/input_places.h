#pragma once
// Where a command's warning stands, said as a script's author reads the
// input: for Encrypt the character with its line and column, for Decrypt the
// packed number with its byte offset. The memo text comes a part at a time,
// and each warning is about the part at hand.

#include "cli/terminal/terminal.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

class InputPlaces {
public:
    // input is the encoding the input came in; lines are counted only for
    // the places of characters.
    InputPlaces(Encoding input, bool countLines) : input_(input), countLines_(countLines) {}

    bool countsLines() const { return countLines_; }

    // The part of the memo text (Windows-1251) that the next warnings are
    // in: it starts at memoOffset of the memo text, and at inputOffset of
    // the input. Must outlive the calls below.
    void placePart(std::string_view part, std::size_t memoOffset, std::size_t inputOffset);
    // The next count bytes of the part, after those passed before, are done
    // with: their lines are counted before they go.
    void pass(std::size_t count);

    // The character at offset of the memo text, as "строка 2, позиция 7:
    // «x», U+0078": lines and columns count characters from 1, and a lone CR,
    // a lone LF and CR LF each end a line. A control character is named by
    // its code point alone, so that it cannot act on the terminal.
    std::string character(std::size_t offset);
    // The packed number of length bytes at offset, as "смещение 12: «QA»":
    // the offset of its first byte in the input, from 0. Control characters
    // are written as \r, \n, \t or \xHH, and one longer than 40 characters
    // is cut short.
    std::string packedNumber(std::size_t offset, std::size_t length);

private:
    // Moves the count of lines and input bytes to offset of the memo text,
    // within the part; warnings come in text order, so each byte is counted
    // once.
    void advanceTo(std::size_t offset);

    Encoding input_;
    bool countLines_;
    std::string_view part_;
    std::size_t partOffset_ = 0;
    // Where the bytes passed so far end, in the memo text.
    std::size_t passed_ = 0;
    // How far the counts below go, in the memo text.
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    std::size_t lineStart_ = 0;
    bool afterCr_ = false;
    std::size_t inputOffset_ = 0;
};

// A Windows-1251 text as UTF-8 that cannot act on a terminal: control
// characters written as \r, \n, \t or \xHH, and a longer text cut after
// 40 characters with "…", which also marks a text that goesOn.
std::string shownCharacters(std::string_view cp1251, bool goesOn = false);

}  // namespace cli
