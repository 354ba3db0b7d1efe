#pragma once
// FNV-1a over the bytes of a state, for the tests that run the same thing
// twice (or on more workers) and compare the two states by their hashes.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace test_support
{
constexpr uint64_t kHashStart = 14695981039346656037ull;

// Folds size bytes at data into the hash.
inline void hashBytes(uint64_t& hash, const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
}

// The hash of a text from the start.
inline uint64_t hashText(std::string_view text)
{
    uint64_t hash = kHashStart;
    hashBytes(hash, text.data(), text.size());
    return hash;
}
} // namespace test_support
