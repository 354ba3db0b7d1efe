#pragma once
// A replicated object of the tests with one packet slot (3) carrying a
// 32-bit value: what it last received, how many packets came, and the
// sending of a value to every peer.
#include "objects/NetSimulated.h"

#include "platform/net/NetPacket.h"

#include <cstdint>

class CValueSlotObject : public SimulationSystem::CNetSimulated
{
public:
    using CNetSimulated::CNetSimulated;
    void registerPackets() override { registerPacketSlot(3, this, &CValueSlotObject::onValue, 1, false); }

    bool onValue(CNetPacket* packet)
    {
        ++received;
        return packet->take(value);
    }
    bool sendValue(int32_t v)
    {
        const SPacketSlot* slot = getPacketSlot(3);
        if (!slot->packet)
            return false;
        slot->packet->open();
        slot->packet->add(v);
        slot->packet->close();
        return sendPacket(*slot, kAllPeers, kDelivery);
    }

    int32_t value = 0;
    int received = 0;
};
