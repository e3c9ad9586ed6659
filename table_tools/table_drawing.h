#pragma once
// The generator's draw of a new table's packing letters and numbers. No
// window is involved, so the window and the command line draw alike.

#include "platform/text/random.h"
#include "table_tools/table_checks.h"

#include <cstddef>
#include <string>
#include <string_view>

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

// The draw for the table the editor's Save composes from the ticked sets and
// the generator's memo text: as many numbers as the Save counts characters.
DrawnTable drawTableFor(SetChoice sets, std::string_view memoText, text::RandomSource& random);

}  // namespace tables
