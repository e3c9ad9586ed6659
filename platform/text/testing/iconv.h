#pragma once
// glibc's converter, as an oracle independent of the mappings under test.

#include <iconv.h>

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace test_support {

class Iconv {
public:
    Iconv(const char* to, const char* from) : handle_(iconv_open(to, from))
    {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    }
    ~Iconv() { iconv_close(handle_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // The converted bytes, or nothing when the input cannot be converted.
    std::optional<std::string> convert(std::string input)
    {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        std::string output(4 * input.size() + 16, '\0');
        char* in = input.data();
        std::size_t inLeft = input.size();
        char* out = output.data();
        std::size_t outLeft = output.size();
        if (iconv(handle_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        output.resize(output.size() - outLeft);
        return output;
    }

    // The offset of the byte where a conversion stops short, or nothing.
    std::optional<std::size_t> stopOffset(std::string input)
    {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        std::string output(input.size() + 1, '\0');
        char* in = input.data();
        std::size_t inLeft = input.size();
        char* out = output.data();
        std::size_t outLeft = output.size();
        if (iconv(handle_, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1))
            return std::nullopt;
        return static_cast<std::size_t>(in - input.data());
    }

private:
    iconv_t handle_;
};

}  // namespace test_support
