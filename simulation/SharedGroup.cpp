#include "simulation/SharedGroup.h"

#include "simulation/GameMission.h"
#include "simulation/SimulationThread.h"

#include "objects/GameObjectFactory.h"
#include "objects/TypeCodes.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/net/NetPacket.h"

#include <cstring>

namespace SimulationSystem
{
namespace
{
std::unique_ptr<CCreator> makeGroupCreator()
{
    return std::make_unique<CNetCreator<CSharedGroup>>();
}

const bool g_bGroupRegistered = (registerCreator("CSharedGroup", &makeGroupCreator), true);

constexpr size_t kCountOffset = 240;

void putI32(uint8_t* at, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

int32_t getI32(const uint8_t* at)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(at[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}
} // namespace

void encodeGroupState(const SGroupMembers& state, uint8_t out[kGroupStateSize])
{
    std::memset(out, 0, kGroupStateSize);
    for (int32_t i = 0; i < kMaxGroupMembers; ++i)
    {
        putI32(out + 8 * i, state.members[i].objectId);
        out[8 * i + 4] = static_cast<uint8_t>(state.members[i].slot);
        std::memcpy(out + 8 * i + 5, state.members[i].pad, 3);
    }
    out[kCountOffset] = static_cast<uint8_t>(state.count);
}

bool decodeGroupState(const uint8_t* bytes, size_t length, SGroupMembers& out)
{
    if (!bytes || length < kGroupStateSize)
        return false;
    const int8_t count = static_cast<int8_t>(bytes[kCountOffset]);
    if (count < 0 || count > kMaxGroupMembers)
        return false;
    SGroupMembers state{};
    for (int32_t i = 0; i < kMaxGroupMembers; ++i)
    {
        state.members[i].objectId = getI32(bytes + 8 * i);
        state.members[i].slot = static_cast<int8_t>(bytes[8 * i + 4]);
    }
    state.count = count;
    out = state;
    return true;
}

int32_t findGroupLeader(const SGroupMembers& state)
{
    int32_t leader = -1;
    const int32_t count = state.count < 0 ? 0 : std::min<int32_t>(state.count, kMaxGroupMembers);
    for (int32_t i = 0; i < count; ++i)
        if (leader < 0 || state.members[i].slot < state.members[leader].slot)
            leader = i;
    return leader;
}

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
    m_State.count = members.count < 0 ? 0 : std::min<int8_t>(members.count, kMaxGroupMembers);
    const SPacketSlot* slot = getPacketSlot(GROUP_SLOT_STATE);
    if (slot->packet)
    {
        slot->packet->open();
        writeState(slot->packet);
        slot->packet->close();
        sendPacket(*slot, -1, 500);
    }
    updateLeader();
}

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
    auto* thread = dynamic_cast<CSimulationThread*>(getOwner());
    return thread ? dynamic_cast<CGameMission*>(thread->getMission()) : nullptr;
}

void CSharedGroup::excludeObject(int32_t objectId)
{
    if (isNetReplica())
    {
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
    SGroupMembers state = m_State;
    for (int32_t i = found; i + 1 < state.count; ++i)
        state.members[i] = state.members[i + 1];
    --state.count;
    state.members[state.count] = SGroupMember{};
    setMembers(state);
    if (CGameMission* mission = findMission())
    {
        SStructMessage notice;
        notice.kind = GMM_SWAP_ENTITY_IDS;
        notice.param1 = objectId;
        notice.param2 = getLeaderId();
        mission->deliverGameMissionMessage(mission->getOwnerIndex(), notice);
    }
}
} // namespace SimulationSystem
