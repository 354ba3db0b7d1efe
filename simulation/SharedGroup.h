#pragma once
// CSharedGroup: a replicated group of up to 30 objects that the mission
// links into one unit (the aircraft of a flight, a column of vehicles), so
// that every peer knows the same members, the same places in the group and
// the same leader. The owner fills it once; from then on it only shrinks,
// and every change reaches the copies as the whole group state.
#include "simulation/GroupState.h"

#include "objects/NetSimulated.h"
#include "objects/ObjectGroup.h"

#include <cstddef>
#include <cstdint>

class CNetPacket;

namespace SimulationSystem
{
class CGameMission;

// Packet slot, type and flag of the group state.
constexpr int GROUP_SLOT_STATE = 25;
constexpr uint8_t GROUP_STATE_PACKET_TYPE = 3;

class CSharedGroup : public CNetSimulated, public IObjectGroup
{
public:
    CSharedGroup(int32_t gid, uint32_t networkType, ISimulationHost* owner);

    void registerPackets() override;
    // Takes the group state from the packet and recomputes the leader;
    // false (nothing changed) for a state that does not decode.
    virtual bool readState(CNetPacket* packet);
    virtual void writeState(CNetPacket* packet) const;
    // Copies the members and the count, sends the state to every peer
    // (once the slot is live) and recomputes the leader.
    virtual void setMembers(const SGroupMembers& members);

    // The slot of that member, or -1.
    int32_t getMemberIndex(int32_t objectId) const;
    // The object id of the first member with that slot, or -1.
    int32_t getMemberBySlot(int32_t slot) const;
    // Takes the object out of the group. A copy asks the group's owner
    // (game-mission message 8) and changes nothing itself; the owner moves
    // the later members down, sends the new state and tells the mission's
    // owner the excluded object and the new leader (message 11, leader -1
    // once the group is empty).
    void excludeObject(int32_t objectId);

    const SGroupMembers& getMembers() const { return m_State; }
    int32_t getMemberCount() const { return m_State.count; }
    int32_t getLeaderIndex() const { return m_iLeader; }
    // The leader's object id, -1 for an empty group.
    int32_t getLeaderId() const { return m_iLeader < 0 ? -1 : m_State.members[m_iLeader].objectId; }
    // The peer that owns the group: the low 10 bits of its id.
    int32_t getOwnerClient() const { return getGID() & 0x3FF; }

    // The group as other objects read it.
    int32_t getGroupSize() const override { return m_State.count; }
    int32_t getGroupMember(int32_t index) const override
    {
        return index >= 0 && index < m_State.count ? m_State.members[index].objectId : -1;
    }
    int32_t getGroupSlot(int32_t objectId) const override { return getMemberIndex(objectId); }
    int32_t getGroupLeader() const override { return getLeaderId(); }
    void excludeMember(int32_t objectId) override { excludeObject(objectId); }

    const char* getRuntimeClassName() const override { return "class SimulationSystem::CSharedGroup"; }

private:
    bool onGroupPacket(CNetPacket* packet);
    void updateLeader() { m_iLeader = findGroupLeader(m_State); }
    // The running mission of the thread that owns the group, or null.
    CGameMission* findMission() const;

    SGroupMembers m_State{};
    int32_t m_iLeader = -1;
};
} // namespace SimulationSystem
