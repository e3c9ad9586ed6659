#pragma once
// The two ways the hot loops of text conversion and decryption run: with
// SSE2, 16 bytes at a time, or portably, as on processors without it. Both
// are built wherever SSE2 is, so that one test run checks each; the program
// takes kProgramPath (TAYNOVYAZ_PORTABLE_DECODER makes it the portable one).

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace text {

enum class CodePath { kPortable, kSse2 };

#if defined(__SSE2__) && !defined(TAYNOVYAZ_PORTABLE_DECODER)
inline constexpr CodePath kProgramPath = CodePath::kSse2;
#else
inline constexpr CodePath kProgramPath = CodePath::kPortable;
#endif

// The paths this build holds: SSE2's only where the compiler targets it.
inline std::vector<CodePath> builtCodePaths()
{
#if defined(__SSE2__)
    return {CodePath::kPortable, CodePath::kSse2};
#else
    return {CodePath::kPortable};
#endif
}

inline std::string nameOf(CodePath path)
{
    return path == CodePath::kSse2 ? "Sse2" : "Portable";
}

// Eight bytes from anywhere as one word, in the processor's byte order.
inline std::uint64_t load64(const char* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

}  // namespace text
