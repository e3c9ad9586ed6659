#pragma once
// The message boxes a cipher command shows, handed to whoever shows them.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cipher {

enum class Icon { Error, Warning };

// Where in the memo text a warning's character or packed number stands: its
// first byte, counted from 0, and its length in bytes.
struct TextPlace {
    std::size_t offset = 0;
    std::size_t length = 0;
};

struct Message {
    std::string caption;  // UTF-8
    std::string text;     // UTF-8
    Icon icon;
    // Boxes show only caption and text; a script's line names the place too.
    std::optional<TextPlace> place = std::nullopt;
};

// Shows one box and returns once the user has closed it.
using MessageSink = std::function<void(const Message&)>;

// The table file cannot be read.
Message tableNotFound();
// The table has fewer than 30 packing symbols.
Message tooFewPackingSymbols();
// A character of the text, or the value of a packed number, that the table
// does not hold, at its place.
Message symbolNotFound(TextPlace place);
// A number of the table (Windows-1251) that cannot be packed.
Message unpackableNumber(std::string_view numberText);

}  // namespace cipher
