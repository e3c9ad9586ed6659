#pragma once
// The message boxes a cipher command shows, handed to whoever shows them.

#include <functional>
#include <string>

namespace cipher {

enum class Icon { Error, Warning };

struct Message {
    std::string caption;  // UTF-8
    std::string text;     // UTF-8
    Icon icon;
};

// Shows one box and returns once the user has closed it.
using MessageSink = std::function<void(const Message&)>;

}  // namespace cipher
