/*
 * Classifies, reads and writes the three-integer consist record and scales a follower's distance
 * for it; the reader and the writer must keep the same field order.
 */
#include "vehicles/trains/ConsistState.h"

#include "platform/net/NetPacket.h"

#include <cmath>
#include <limits>

namespace SimulationSystem
{
EConsistRecord classifyConsistState(const SConsistState& s)
{
    if (s.c == -1 && s.b == -1)
        return s.a == -1 ? EConsistRecord::OffTrack : EConsistRecord::Malformed;
    if (s.c >= 0)
        return EConsistRecord::Follower;
    return s.b < 0 ? EConsistRecord::Malformed : EConsistRecord::Head;
}

bool readConsistState(CNetPacket& packet, SConsistState& state)
{
    if (packet.remaining() < kConsistStateSize)
        return false;
    packet.take(state.a);
    packet.take(state.b);
    packet.take(state.c);
    return true;
}

void writeConsistState(CNetPacket& packet, const SConsistState& state)
{
    packet.add(state.a);
    packet.add(state.b);
    packet.add(state.c);
}

int32_t packConsistDistance(float metres)
{
    const double scaled = std::trunc(static_cast<double>(metres) * 1000.0);
    // NaN would pass both range comparisons below, and casting it to an integer is undefined.
    if (std::isnan(scaled))
        return 0;
    // Double holds both limits exactly: 12.3456 m gives 12345, while 3,000,000 m would give 3e9
    // and is held at 2147483647.
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(scaled < lo ? lo : scaled > hi ? hi : scaled);
}
} // namespace SimulationSystem
