#pragma once
// SHA-256 (FIPS 180-2), for the fingerprint that tells two copies of a table
// apart.

#include <array>
#include <cstdint>
#include <string_view>

namespace text {

using Sha256Digest = std::array<std::uint8_t, 32>;

// The digest of the bytes.
Sha256Digest sha256(std::string_view bytes);

}  // namespace text
