// The tank commands pool's requests from other peers.
#include "ai/ground/TankCommandRequests.h"

#include "ai/ground/TankCommandsPool.h"

#include "platform/common/AsyncMessageQueue.h"

#include <cstring>

namespace SimulationSystem
{
namespace
{
// The client index in an object id.
constexpr int32_t kClientBits = 0x3FF;

// Tests whether the sender may give or withdraw orders in the issuer's name. Issuer 0x1405 has low
// bits 5, so client 5 may speak for it and client 6 may not; this machine's own requests pass for
// any issuer. The -1 test comes first because -1 & 0x3FF is 1023, which would otherwise match a
// client with that index.
bool speaksFor(int32_t sender, int32_t ownIndex, int32_t issuer)
{
    return sender == ownIndex || (issuer != -1 && (issuer & kClientBits) == sender);
}
} // namespace

bool handleTankCommandRequest(ISimulationHost* host, int32_t sender, int32_t ownIndex, const SStructMessage& message)
{
    if (message.kind != static_cast<int32_t>(GMM_TANK_COMMAND_REQUEST) &&
        message.kind != static_cast<int32_t>(GMM_TANK_ISSUER_REMOVAL))
        return false;
    CTankCommandsPool* pool = CTankCommandsPool::find(host);
    // True here means the message was a pool request and is used up, even when this peer has no
    // pool or only a replica of it.
    if (!pool || pool->isNetReplica())
        return true;
    const auto* data = static_cast<const uint8_t*>(message.data);
    const size_t size = messageDataSize(message);
    if (message.kind == static_cast<int32_t>(GMM_TANK_ISSUER_REMOVAL))
    {
        if (speaksFor(sender, ownIndex, message.param1))
            pool->removeIssuer(message.param1);
        return true;
    }
    STankCommandHeader header;
    if (size < sizeof header)
        return true;
    // The bytes are copied out since the message data need not be aligned for the struct.
    std::memcpy(&header, data, sizeof header);
    if (!speaksFor(sender, ownIndex, header.issuer))
        return true;
    if (message.param1 == TANK_REQUEST_ADD)
    {
        STankCommand command;
        if (size < sizeof header + sizeof command)
            return true;
        std::memcpy(&command, data + sizeof header, sizeof command);
        pool->addCommand(&header, &command);
    }
    else if (message.param1 == TANK_REQUEST_REMOVE)
        pool->removeCommand(&header);
    return true;
}
} // namespace SimulationSystem
