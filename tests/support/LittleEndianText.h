#pragma once
// Numbers written little-endian into a byte string at an offset, for tests
// that build a file or record by hand; the string must already hold the
// bytes written to.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace test_support
{
inline void putU16(std::string& out, size_t at, uint16_t value)
{
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>(value >> 8);
}

inline void putU32(std::string& out, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline void putFloat(std::string& out, size_t at, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    putU32(out, at, bits);
}
} // namespace test_support
