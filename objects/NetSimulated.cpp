#include "objects/NetSimulated.h"

#include "platform/common/CfgReader.h"

namespace SimulationSystem
{
CNetSimulated::CNetSimulated(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CSimulated(gid, owner, typeCode), CNetObject(gid, networkType)
{
    setObjName("0");
}

CNetSimulated::~CNetSimulated() = default;

bool CNetSimulated::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CSimulated::init(reader, attributes))
        return false;
    setObjName(reader->GetVarString("class_name", ""));
    registerPackets();
    m_bLastEnabled = isEnabled();
    return true;
}

bool CNetSimulated::uninit()
{
    netDeinit();
    return CSimulated::uninit();
}

void CNetSimulated::simulate(float timeStep)
{
    ++m_iTicks;
    CSimulated::simulate(timeStep);
}

void CNetSimulated::netDeinit()
{
    for (const SPacketSlot& slot : m_Slots)
        if (slot.packet)
            CNetObject::deinit(slot.packet->header());
    m_pHandlers.reset();
    // The entries would point at released packets and handlers.
    m_Slots.fill(SPacketSlot{});
}

bool CNetSimulated::sendPacket(const SPacketSlot& slot, int16_t target, uint32_t delivery)
{
    return slot.packet && send(slot.packet, target, delivery);
}

bool CNetSimulated::takeChangedFlag()
{
    const bool enabled = isEnabled();
    const bool result = m_bLastEnabled || enabled;
    // Written only when it moves: most objects stay as they were, and their
    // lines are not made dirty by the pass that takes the flag every tick.
    if (m_bLastEnabled != enabled)
        m_bLastEnabled = enabled;
    return result;
}

const CNetSimulated::SPacketSlot* CNetSimulated::getPacketSlot(int index) const
{
    static const SPacketSlot empty{};
    if (!isAttached() || index < 0 || index >= kPacketSlots)
        return &empty;
    return &m_Slots[index];
}
} // namespace SimulationSystem
