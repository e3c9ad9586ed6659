#include "platform/text/input_text.h"

namespace text {

// Read, not mapped: a console gives its text only to ReadConsoleW, and the
// texts of this program are small beside what a mapping saves.
InputText::InputText(int fd, std::size_t ceiling) : read_(readTextFrom(fd, ceiling)), text_(read_) {}

void InputText::release(std::size_t) const {}

InputText::~InputText() = default;

}  // namespace text
