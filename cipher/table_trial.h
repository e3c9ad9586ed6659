#pragma once
// A table tried on a cipher text as the Decrypt command reads it, the text
// handed over in pieces of any size so that it is never held whole: how many
// packed numbers the table does not hold, and how the text it gives begins.

#include "cipher/cipher_table.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cipher {

// Whether Decrypt stops at once on the text, a text of blanks alone.
bool NothingToDecrypt(std::string_view cipherText);

class TableTrial {
public:
    // How many characters of the plain text beginning() keeps.
    static constexpr std::size_t kBeginningLength = 40;

    // The table must hold PackingSymbolCount packing symbols at least, as
    // the Decrypt command asks before it reads a text.
    explicit TableTrial(CipherTable table);

    // The next bytes of the cipher text (Windows-1251), cut anywhere.
    void add(std::string_view piece);
    // After the last piece.
    void finish();

    // The packed numbers whose value the table does not hold: Decrypt's
    // warnings.
    std::size_t leftOut() const { return leftOut_; }
    // The error report that ends Decrypt under this table, if it does (a
    // packed number of more than 31 binary digits); nothing is tried after it.
    const std::optional<std::string>& failure() const { return failure_; }
    // The plain text's first characters, at most kBeginningLength, for a
    // table that leaves nothing out (for another one they are not kept).
    std::string_view beginning() const;
    // Whether the plain text goes on past beginning().
    bool goesOn() const { return beginning_.size() > kBeginningLength; }

private:
    // Counts what the packed numbers leave out, or the error they end in.
    void decode(std::string_view packedNumbers);
    void keepSymbolsOf(std::string_view bytes);
    void keepBeginningOf(std::string_view piece);
    // The beginning from the text's start held so far: all of the text when
    // whole, else up to its last separator.
    void takeBeginning(bool whole);

    CipherTable table_;
    std::array<bool, 256> isSymbol_{};
    // The symbols of the packed number not yet ended: the only bytes of it
    // that give digits, so no more than make it too long are ever held.
    std::string pending_;
    std::size_t leftOut_ = 0;
    std::optional<std::string> failure_;

    // The start of the cipher text, until it gives the beginning: only
    // decoding it from the start gives the spaces between its words as the
    // whole text has them.
    std::string start_;
    bool keepingStart_ = true;
    std::size_t nextTry_ = 1024;
    // One character more than is shown, to tell whether the text goes on.
    std::string beginning_;
};

}  // namespace cipher
