/*
 * Packs a turret shot into 16 bytes and back. make scales and limits the values, write and read
 * move the fields byte by byte so the host's byte order does not matter, and the decode methods
 * undo the scaling with the same factors.
 */
#include "vehicles/turrets/ShotPacket.h"

#include "platform/core/LimitedInt.h"

#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// 5 m gives 32760, just inside a signed short.
constexpr double kOffsetScale = 6552;
} // namespace

SShotPacket SShotPacket::make(const float direction[3], bool fuseSet, float fuseValue, uint8_t site,
                              const double offset[3], int32_t carrierId)
{
    SShotPacket packet;
    const double x = direction[0], y = direction[1], z = direction[2];
    const double length = std::sqrt(x * x + y * y + z * z);
    for (int i = 0; i < 3; ++i)
    {
        // A zero direction stays zero rather than dividing by 0.
        const double unit = length > 0 ? direction[i] / length : 0.0;
        packet.direction[i] = static_cast<int8_t>(core::limitedInt(unit * 100, -127, 127, 0));
        packet.offset[i] = static_cast<int16_t>(core::limitedInt(offset[i] * kOffsetScale, -32767, 32767, 0));
    }
    // 4 s codes as 102 and anything from 10 s up as 255; a set fuse of 0 looks the same as none.
    packet.fuse = fuseSet ? static_cast<uint8_t>(core::limitedInt(fuseValue * 25.5, 0, 255, 0)) : 0;
    packet.site = site;
    packet.carrierId = carrierId;
    return packet;
}

void SShotPacket::write(uint8_t out[kShotPacketSize]) const
{
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<uint8_t>(direction[i]);
    out[3] = fuse;
    out[4] = site;
    out[5] = reserved;
    for (int i = 0; i < 3; ++i)
    {
        // The unsigned copy keeps the bit pattern: -2 becomes 0xfffe and goes out as fe, ff.
        const auto v = static_cast<uint16_t>(offset[i]);
        out[6 + 2 * i] = static_cast<uint8_t>(v & 0xff);
        out[7 + 2 * i] = static_cast<uint8_t>(v >> 8);
    }
    const auto id = static_cast<uint32_t>(carrierId);
    for (int i = 0; i < 4; ++i)
        out[12 + i] = static_cast<uint8_t>(id >> (8 * i));
}

bool SShotPacket::read(const uint8_t* bytes, size_t length)
{
    if (!bytes || length < kShotPacketSize)
        return false;
    for (int i = 0; i < 3; ++i)
        direction[i] = static_cast<int8_t>(bytes[i]);
    fuse = bytes[3];
    site = bytes[4];
    reserved = bytes[5];
    for (int i = 0; i < 3; ++i)
        offset[i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[6 + 2 * i] | bytes[7 + 2 * i] << 8));
    uint32_t id = 0;
    for (int i = 0; i < 4; ++i)
        id |= static_cast<uint32_t>(bytes[12 + i]) << (8 * i);
    // An id of -1 travels as four ff bytes and comes back as -1.
    carrierId = static_cast<int32_t>(id);
    return true;
}

void SShotPacket::decodeDirection(float out[3]) const
{
    for (int i = 0; i < 3; ++i)
        out[i] = direction[i] / 100.0f;
    // Whole hundredths rarely give a length of exactly 1, so the direction is normalised again.
    const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (length > 0)
        for (int i = 0; i < 3; ++i)
            out[i] /= length;
}

void SShotPacket::decodeOffset(double out[3]) const
{
    for (int i = 0; i < 3; ++i)
        out[i] = offset[i] / kOffsetScale;
}
} // namespace SimulationSystem
