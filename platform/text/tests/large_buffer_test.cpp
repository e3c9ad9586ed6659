#include "platform/text/large_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Growing keeps the bytes asked for, whether the new memory is a small
// block or many MiB; a smaller reserve changes nothing.
TEST(LargeBuffer, KeepsTheFirstBytesAsItGrows)
{
    text::LargeBuffer buffer;
    buffer.reserve(16);
    std::memcpy(buffer.data(), "CR\r\nLF\n\0\xC0\xFF", 10);
    const char* const before = buffer.data();
    buffer.reserve(8);
    EXPECT_EQ(buffer.data(), before);
    for (const std::size_t size : {std::size_t{4096}, std::size_t{6} << 20, std::size_t{40} << 20}) {
        buffer.reserve(size, 10);
        ASSERT_GE(buffer.capacity(), size);
        EXPECT_EQ(std::string(buffer.data(), 10), std::string("CR\r\nLF\n\0\xC0\xFF", 10)) << size;
        buffer.data()[size - 1] = 'z';
    }
}

}  // namespace
