/*
 * Converts a land object's state to and from its fixed-size network packet. Orientation travels as
 * four scaled 16-bit integers, which the unpacking side turns back into floats and then into a
 * rotation matrix. Writer and reader must handle the fields in the same order.
 */
#include "vehicles/LandState.h"

#include "objects/MathHelpers.h"

#include "platform/core/LimitedInt.h"
#include "platform/net/NetPacket.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
int16_t packQuaternionComponent(double q)
{
    const double limited = std::clamp(q, -1.0, 1.0);
    // Truncation loses under one step: 0.5 gives 16383.5, sent as 16383 and read back as about
    // 0.49998.
    return static_cast<int16_t>(core::limitedInt(limited * kQuaternionScale, -kQuaternionScale, kQuaternionScale, 0));
}

float unpackQuaternionComponent(int16_t packed)
{
    // -32768 never comes from a packing: it reads as -1 too.
    return static_cast<float>(std::max<int16_t>(packed, -kQuaternionScale)) / kQuaternionScale;
}

void rotationFromPackedQuaternion(const int16_t packed[4], double* m)
{
    const double q[4] = {unpackQuaternionComponent(packed[0]), unpackQuaternionComponent(packed[1]),
                         unpackQuaternionComponent(packed[2]), unpackQuaternionComponent(packed[3])};
    quaternionToMatrix3d(q, m);
}

void writeLandState(CNetPacket& packet, const SLandState& state)
{
    // Fields go one by one, so the struct's alignment padding never reaches the packet.
    packet.add(state.country);
    packet.add(state.belongsTo);
    packet.add(state.creator);
    packet.add(state.parent);
    packet.add(state.site);
    for (float v : state.position)
        packet.add(v);
    for (int16_t v : state.orientation)
        packet.add(v);
    packet.add(state.enabled);
}

bool readLandState(CNetPacket& packet, SLandState& state)
{
    // This one check covers every take below: 2+4+4+4+1+12+8+1 = 36.
    if (packet.remaining() < kLandStateSize)
        return false;
    SLandState read;
    packet.take(read.country);
    packet.take(read.belongsTo);
    packet.take(read.creator);
    packet.take(read.parent);
    packet.take(read.site);
    for (float& v : read.position)
        packet.take(v);
    for (int16_t& v : read.orientation)
        packet.take(v);
    packet.take(read.enabled);
    state = read;
    return true;
}
} // namespace SimulationSystem
