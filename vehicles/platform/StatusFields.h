#pragma once
// The fields of the status records a platform and its tank send: numbers of
// 8, 16 and 32 bits at their byte offsets, little-endian, a value cut to
// the field's width.
#include "platform/net/LittleEndian.h"

#include <cstddef>
#include <cstdint>

namespace SimulationSystem::statusfields
{
inline void put8(uint8_t* record, size_t at, uint32_t value)
{
    record[at] = static_cast<uint8_t>(value);
}

inline void put16(uint8_t* record, size_t at, uint32_t value)
{
    LittleEndian::write<uint16_t>(record + at, static_cast<uint16_t>(value));
}

inline void put32(uint8_t* record, size_t at, uint32_t value)
{
    LittleEndian::write<uint32_t>(record + at, value);
}

inline uint32_t get16(const uint8_t* record, size_t at)
{
    return LittleEndian::read<uint16_t>(record + at);
}

inline uint32_t get32(const uint8_t* record, size_t at)
{
    return LittleEndian::read<uint32_t>(record + at);
}
} // namespace SimulationSystem::statusfields
