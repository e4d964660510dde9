// A hash of bytes that is the same in every build and run (FNV-1a, 64 bits), taken over one
// piece or over many in a row: HashBytes(b, HashBytes(a)) equals HashBytes(a + b).
#pragma once

#include <cstdint>
#include <string_view>

constexpr std::uint64_t kByteHashStart = 14695981039346656037ull;

constexpr std::uint64_t HashBytes(std::string_view bytes, std::uint64_t hash = kByteHashStart) {
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}
