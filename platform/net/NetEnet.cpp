/*
 * Queues frames and raw bytes for an ENet peer, with the three send functions feeding one another
 * down to sendPacket, where packet ownership is settled.
 */
#include "platform/net/NetEnet.h"

#include <mutex>

namespace NetEnet
{
bool startLayer()
{
    static std::once_flag once;
    static bool started = false;
    // The outcome is kept, so a failed start is not retried by later calls.
    std::call_once(once, [] { started = enet_initialize() == 0; });
    return started;
}

bool sendBytes(ENetPeer* peer, const uint8_t* bytes, size_t length, uint8_t channel, bool reliable)
{
    if (!peer || !bytes || length == 0)
        return false;
    // ENet copies the bytes here, which lets sendFrame drop its encoded buffer on return.
    ENetPacket* packet = enet_packet_create(bytes, length, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    return packet && sendPacket(peer, channel, packet);
}

bool sendPacket(ENetPeer* peer, uint8_t channel, ENetPacket* packet)
{
    // Once accepted, the packet belongs to ENet and must not be destroyed by the caller.
    if (enet_peer_send(peer, channel, packet) != 0)
    {
        // A refused packet is the caller's unless the layer kept a reference.
        if (packet->referenceCount == 0)
            enet_packet_destroy(packet);
        return false;
    }
    return true;
}

bool sendFrame(ENetPeer* peer, const NetWire::SFrame& frame, uint8_t channel, bool reliable)
{
    const std::vector<uint8_t> bytes = NetWire::encode(frame);
    return sendBytes(peer, bytes.data(), bytes.size(), channel, reliable);
}
} // namespace NetEnet
