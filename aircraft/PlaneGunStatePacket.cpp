// The gun-state packet of packet slot 31: the owner's firing counters and
// what a network copy makes of them.
#include "aircraft/Plane.h"

#include "platform/net/NetPacket.h"

namespace SimulationSystem
{
void CPlane::registerPackets()
{
    CControlled::registerPackets();
    registerPacketSlot(PLANE_SLOT_GUN_STATES, this, &CPlane::receiveGunStatePacket, kGunStatePacketType, false);
}

void CPlane::sendGunStatePacket()
{
    if (!m_bGunStateChanged)
        return;
    m_bGunStateChanged = false;
    const SPacketSlot* slot = getPacketSlot(PLANE_SLOT_GUN_STATES);
    if (!slot->packet)
        return;
    slot->packet->open();
    slot->packet->add<uint8_t>(m_GunStates[0]);
    for (int32_t gun = 0; gun < kPlaneGuns; ++gun)
        if (m_aGuns[static_cast<size_t>(gun)].taken)
            slot->packet->add<uint8_t>(m_GunStates[static_cast<size_t>(gun) + 1]);
    slot->packet->close();
    sendPacket(*slot, -1, kGunStateDelivery);
}

bool CPlane::receiveGunStatePacket(CNetPacket* packet)
{
    if (!packet || !isNetReplica() || !m_bNetGunsReady)
        return false;
    for (int32_t entry = 0; entry < kGunStateEntries; ++entry)
    {
        if (entry > 0 && !m_aGuns[static_cast<size_t>(entry - 1)].taken)
            continue;
        uint8_t byte = 0;
        if (!packet->take(byte))
            break;
        uint8_t& previous = m_aNetGunPrevious[static_cast<size_t>(entry)];
        // An odd counter fires; a jump of two or more means a change was lost.
        const bool firing = (byte & 1) != 0 || static_cast<uint8_t>(byte - previous) >= 2;
        bool& flag = m_aNetGunFiring[static_cast<size_t>(entry)];
        if (entry == 0 && firing != flag)
            m_dNetFiringTimer = 0;
        flag = firing;
        previous = byte;
    }
    return true;
}
} // namespace SimulationSystem
