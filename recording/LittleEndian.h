#pragma once
// Little-endian integers of the track files, whatever the host's order.
#include <cstddef>
#include <cstdint>

namespace SimulationSystem
{
template <class V>
void putLittleEndian(uint8_t* at, V value)
{
    const uint64_t v = static_cast<uint64_t>(value);
    for (size_t i = 0; i < sizeof(V); ++i)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}

template <class V>
V getLittleEndian(const uint8_t* at)
{
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(V); ++i)
        v |= static_cast<uint64_t>(at[i]) << (8 * i);
    return static_cast<V>(v);
}
} // namespace SimulationSystem
