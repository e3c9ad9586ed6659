#pragma once
// The generator's draw of a new table's packing letters and numbers. No
// window is involved, so the window and the command line draw alike.

#include "platform/text/random.h"

#include <cstddef>
#include <string>

namespace tables {

struct DrawnTable {
    std::string packingLetters;
    std::string numbersLine;
};

// First 30 distinct letters of "B" to "Z" and "b" to "z", in the order
// drawn, then distinct numbers of 0 to 9998 for the characters, each
// followed by a backquote. There are only 9999 such numbers, so a longer
// table gets 9999 and the editor's count test refuses it.
DrawnTable drawTable(std::size_t characterCount, text::RandomSource& random);

}  // namespace tables
