#pragma once
// A network packet whose body is the given bytes, as a peer receives it,
// for test programs that link the network library.
#include "platform/net/NetPacket.h"

#include <cstdint>
#include <vector>

namespace test_support
{
inline CNetPacket packetOf(const std::vector<uint8_t>& bytes)
{
    CNetPacket packet{SNetPacketHeader{}};
    packet.assignBody(bytes.data(), bytes.size());
    return packet;
}
} // namespace test_support
