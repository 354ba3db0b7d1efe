/*
 * Keeps one group's member table in step between its owner and the replicas. On the owner, a
 * change goes through setMembers, which stores the table, sends it through the packet slot and
 * recomputes the leader. On a replica, the slot's handler decodes the same bytes into the table.
 * The leader is not sent separately: both sides derive it from the table, so each path that
 * replaces the table has to end in updateLeader.
 */
#include "simulation/SharedGroup.h"

#include "simulation/GameMission.h"
#include "simulation/SimulationThread.h"

#include "objects/GameObjectFactory.h"
#include "objects/TypeCodes.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/net/NetPacket.h"

#include <algorithm>
#include <cstring>

namespace SimulationSystem
{
namespace
{
std::unique_ptr<CCreator> makeGroupCreator()
{
    return std::make_unique<CNetCreator<CSharedGroup>>();
}

// The comma expression runs the registration during static initialization; the bool only gives it
// a variable to initialize.
const bool g_bGroupRegistered = (registerCreator("CSharedGroup", &makeGroupCreator), true);

} // namespace

CSharedGroup::CSharedGroup(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CNetSimulated(gid, networkType, owner, GOT_GROUP)
{
}

void CSharedGroup::registerPackets()
{
    registerPacketSlot(GROUP_SLOT_STATE, this, &CSharedGroup::onGroupPacket, GROUP_STATE_PACKET_TYPE, true);
}

bool CSharedGroup::onGroupPacket(CNetPacket* packet)
{
    // The result is dropped, so the packet counts as handled even when its state is rejected.
    readState(packet);
    return true;
}

bool CSharedGroup::readState(CNetPacket* packet)
{
    uint8_t bytes[kGroupStateSize];
    if (!packet || !packet->take(sizeof(bytes), bytes))
        return false;
    if (!decodeGroupState(bytes, sizeof(bytes), m_State))
        return false;
    updateLeader();
    return true;
}

void CSharedGroup::writeState(CNetPacket* packet) const
{
    if (!packet)
        return;
    uint8_t bytes[kGroupStateSize];
    encodeGroupState(m_State, bytes);
    packet->add(sizeof(bytes), bytes);
}

void CSharedGroup::setMembers(const SGroupMembers& members)
{
    std::memcpy(m_State.members, members.members, sizeof(m_State.members));
    // Keeps the count within the array, as the loops here index by it unchecked: -2 becomes 0.
    m_State.count = members.count < 0 ? 0 : std::min<int8_t>(members.count, kMaxGroupMembers);
    sendSlotPacket(GROUP_SLOT_STATE, [this](CNetPacket& packet) { writeState(&packet); });
    updateLeader();
}

// The slot travels with the member and is not its array position. With slots 0, 1, 2, excluding
// the middle member leaves slots 0 and 2 at positions 0 and 1.
int32_t CSharedGroup::getMemberIndex(int32_t objectId) const
{
    for (int32_t i = 0; i < m_State.count; ++i)
        if (m_State.members[i].objectId == objectId)
            return m_State.members[i].slot;
    return -1;
}

int32_t CSharedGroup::getMemberBySlot(int32_t slot) const
{
    for (int32_t i = 0; i < m_State.count; ++i)
        if (m_State.members[i].slot == slot)
            return m_State.members[i].objectId;
    return -1;
}

CGameMission* CSharedGroup::findMission() const
{
    // Null when the host is not a simulation thread or its mission is of another class, so callers
    // must check.
    auto* thread = dynamic_cast<CSimulationThread*>(getOwner());
    return thread ? dynamic_cast<CGameMission*>(thread->getMission()) : nullptr;
}

void CSharedGroup::excludeObject(int32_t objectId)
{
    if (isNetReplica())
    {
        // Without a mission the request is dropped.
        if (CGameMission* mission = findMission())
        {
            SStructMessage request;
            request.kind = GMM_GROUP_EXCLUDE;
            request.param1 = getGID();
            request.param2 = objectId;
            mission->deliverGameMissionMessage(getOwnerClient(), request);
        }
        return;
    }
    int32_t found = -1;
    for (int32_t i = 0; i < m_State.count && found < 0; ++i)
        if (m_State.members[i].objectId == objectId)
            found = i;
    if (found < 0)
        return;
    // Read before setMembers, which recomputes the leader.
    const bool led = getLeaderId() == objectId;
    // Works on a copy because setMembers fills m_State by memcpy, whose source and destination
    // must not overlap.
    SGroupMembers state = m_State;
    // With four members and found 1, entries 2 and 3 move to 1 and 2, and entry 3 is then cleared.
    for (int32_t i = found; i + 1 < state.count; ++i)
        state.members[i] = state.members[i + 1];
    --state.count;
    state.members[state.count] = SGroupMember{};
    setMembers(state);
    // The mission's ids follow the lead: the new leader takes the old one's
    // (the orders to the flight go to it). A wingman that leaves keeps its
    // own; traded with the leader's, the mission's orders to the flight and
    // the leader's events would go to the one that left.
    if (CGameMission* mission = led ? findMission() : nullptr)
    {
        SStructMessage notice;
        notice.kind = GMM_SWAP_ENTITY_IDS;
        notice.param1 = objectId;
        notice.param2 = getLeaderId();
        mission->deliverGameMissionMessage(mission->getOwnerIndex(), notice);
    }
}
} // namespace SimulationSystem
