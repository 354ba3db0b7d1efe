#pragma once
// What the server and the client share over the datagram layer: starting
// the layer once per process, and putting one frame into one packet.
#include "platform/net/NetWire.h"

#include <enet/enet.h>

namespace NetEnet
{
// Starts the datagram layer once per process; false when it cannot start.
bool startLayer();
// Encodes the frame into a packet on the channel (reliable, or unreliable
// and sequenced) and queues it for the peer; false when nothing was queued.
bool sendFrame(ENetPeer* peer, const NetWire::SFrame& frame, uint8_t channel, bool reliable);
// Queues bytes as they are (a frame already encoded).
bool sendBytes(ENetPeer* peer, const uint8_t* bytes, size_t length, uint8_t channel, bool reliable);
// Queues a packet already made; a refused packet is destroyed here unless
// the layer kept a reference to it. False when nothing was queued.
bool sendPacket(ENetPeer* peer, uint8_t channel, ENetPacket* packet);
// The channel and reliability a packet of this type travels with: motion
// (type 2) unreliable on its own channel, everything else reliable.
inline uint8_t channelOf(uint8_t type) { return type == 2 ? NetWire::kMotionChannel : NetWire::kReliableChannel; }
inline bool reliableOf(uint8_t type) { return type != 2; }
} // namespace NetEnet
