#pragma once
// The system's random source, one implementation per platform.

#include <cstddef>

namespace text {

// Fills the buffer with random bytes from the system; throws text::Error
// when it gives none.
void fillFromSystemRandom(unsigned char* bytes, std::size_t size);

}  // namespace text
