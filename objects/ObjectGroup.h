#pragma once
// What objects read of the group a body belongs to (the aircraft of a
// flight, a column of vehicles): its members in group order, their places
// and its leader. The replicated group of the simulation implements it; a
// body names its group by object id in body command 10000.
#include "objects/GameObject.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include <cstdint>

namespace SimulationSystem
{
class IObjectGroup
{
public:
    virtual ~IObjectGroup() = default;
    virtual int32_t getGroupSize() const = 0;
    // The object id of the member at index (group order), -1 outside.
    virtual int32_t getGroupMember(int32_t index) const = 0;
    // The member's place in the group, -1 when it is not listed.
    virtual int32_t getGroupSlot(int32_t objectId) const = 0;
    // The leader's object id, -1 for an empty group.
    virtual int32_t getGroupLeader() const = 0;
    // Takes the object out of the group (a body leaving its flight).
    virtual void excludeMember(int32_t objectId) { (void)objectId; }
};

// The group body command 10000 names when it is a group object; else null.
inline IObjectGroup* findObjectGroup(const CPhysicsBody* body)
{
    int32_t id = -1;
    if (!body || !body->getOwner() || !body->getGroupCommand(&id) || id == -1 || id == 0)
        return nullptr;
    CGameObject* object = body->getOwner()->getObjectByGID(id);
    if (!object || object->getType() != GOT_GROUP)
        return nullptr;
    return dynamic_cast<IObjectGroup*>(object);
}
} // namespace SimulationSystem
