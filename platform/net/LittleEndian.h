/*
 * Moves a value's bits through an unsigned integer of the same size, so that shifts, not the
 * host's memory layout, fix the byte order. Callers must provide sizeof(T) bytes at the pointer,
 * which needs no alignment.
 */
#pragma once
// Numbers as bytes, little-endian whatever the host order: an integer or
// floating type of 1, 2, 4 or 8 bytes, its bits unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace LittleEndian
{
template <class T>
using TBits = std::conditional_t<sizeof(T) == 8, uint64_t,
                                 std::conditional_t<sizeof(T) == 4, uint32_t,
                                                    std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>>;

template <class T> void write(uint8_t* out, T value)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    TBits<T> bits;
    std::memcpy(&bits, &value, sizeof(T));
    // The lowest byte goes first: the 16-bit value 0x1234 is written as 0x34, 0x12.
    for (size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

template <class T> T read(const uint8_t* in)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    TBits<T> bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        bits |= static_cast<TBits<T>>(static_cast<TBits<T>>(in[i]) << (8 * i));
    T value;
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}
} // namespace LittleEndian
