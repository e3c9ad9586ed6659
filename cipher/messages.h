#pragma once
// The message boxes a cipher command shows, handed to whoever shows them.

#include <functional>
#include <string>
#include <string_view>

namespace cipher {

enum class Icon { Error, Warning };

struct Message {
    std::string caption;  // UTF-8
    std::string text;     // UTF-8
    Icon icon;
};

// Shows one box and returns once the user has closed it.
using MessageSink = std::function<void(const Message&)>;

// The table file cannot be read.
Message tableNotFound();
// The table has fewer than 30 packing symbols.
Message tooFewPackingSymbols();
// A character of the text, or the value of a packed number, that the table
// does not hold.
Message symbolNotFound();
// A number of the table (Windows-1251) that cannot be packed.
Message unpackableNumber(std::string_view numberText);

}  // namespace cipher
