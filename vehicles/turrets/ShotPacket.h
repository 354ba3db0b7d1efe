#pragma once
// The 16-byte shot packet a vehicle turret sends its network copies: the
// barrel direction (x100 in signed bytes), the fuse (x25.5), the attach site
// on the carrier, the turret's offset from the carrier (x6552 in signed
// shorts, so +-5 m in steps of 1/6552 m) and the carrier's object id (-1
// without one), little-endian.
#include <cstddef>
#include <cstdint>

namespace SimulationSystem
{
constexpr size_t kShotPacketSize = 16;

struct SShotPacket
{
    int8_t direction[3] = {0, 0, 0};
    uint8_t fuse = 0;
    uint8_t site = 0;
    uint8_t reserved = 0;
    int16_t offset[3] = {0, 0, 0};
    int32_t carrierId = -1;

    // Codes the barrel direction (normalised here), the fuse (0 when not
    // set) and the offset (m); each field limited to its range.
    static SShotPacket make(const float direction[3], bool fuseSet, float fuse, uint8_t site, const double offset[3],
                            int32_t carrierId);
    void write(uint8_t out[kShotPacketSize]) const;
    // False (and nothing read) for fewer than 16 bytes.
    bool read(const uint8_t* bytes, size_t length);
    // The decoded direction (normalised when not zero), offset (m) and fuse (s).
    void decodeDirection(float out[3]) const;
    void decodeOffset(double out[3]) const;
    float decodeFuse() const { return fuse / 25.5f; }
};
} // namespace SimulationSystem
