// Craft from mission objects and the shared groups of a cooperative
// mission: the aircraft and vehicles the mission places become game objects
// with the settings every body takes (spotter number, "NOICON" names,
// damage reports); the linked craft form one replicated group each.
#include "simulation/GameMission.h"

#include "simulation/SharedGroup.h"
#include "simulation/SimulationThread.h"

#include "aircraft/AircraftClasses.h"
#include "aircraft/Plane.h"

#include "objects/PhysicsBody.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"

#include <cstring>

namespace SimulationSystem
{
using namespace MissionManagerSpace;

namespace
{
const bool g_bAircraftRegistered = (registerAircraftClasses(), true);

constexpr const char* kSharedGroup = "LuaScripts/WorldObjects/SharedGroup.txt";
constexpr const char* kNoIconPrefix = "NOICON";
// Slots of members without a formation number: 100 plus their place in
// the collection.
constexpr int32_t kUnnumberedSlot = 100;
// The group event of the mission log.
constexpr size_t kGroupIdOffset = kMissionLogPayload;
constexpr size_t kGroupMembersOffset = 36;
constexpr size_t kGroupLeaderOffset = 156;
constexpr size_t kGroupCountOffset = 160;

// The AI decides when the mode says so, or a negative mode and an AI level
// other than 0.
bool isAICraft(const MCraftObject& craft, int32_t mode)
{
    return mode == 0 || (mode < 0 && craft.getAILevel() != 0);
}

} // namespace

CPhysicsBody* CGameMission::createCraftFromMessage(const SStructMessage& message, double* positionOut)
{
    const MissionObject* object = m_pManager ? m_pManager->getObjectByID(message.param1) : nullptr;
    if (!object)
        return nullptr;
    CPhysicsBody* body = nullptr;
    if (object->getType() == OT_VEHICLE)
        body = createVehicle(static_cast<const MVehicle*>(object), 1 - message.param2, -1);
    else if (object->getType() == OT_PLANE)
        body = createPlane(static_cast<const MPlane*>(object), static_cast<int8_t>(1 - message.param2), -1);
    if (!body)
        return nullptr;
    body->setTitle(object->getName().c_str());
    placeBody(body, *object);
    if (positionOut)
        std::memcpy(positionOut, object->getPosition(), 3 * sizeof(double));
    return body;
}

CPhysicsBody* CGameMission::createCraft(const MCraftObject& craft, bool ai, int32_t countryOverride)
{
    SObjectAttr attributes;
    attributes.m_CountryID = static_cast<int16_t>(countryOverride >= 0 ? countryOverride : craft.getCountry());
    attributes.m_CustomData = ai ? static_cast<uint8_t>(craft.getWMMask() >> 24) : 0;
    auto* body = dynamic_cast<CPhysicsBody*>(createWorldObject(craft.getScript(), attributes));
    if (!body)
        return nullptr;
    body->setCommand(BODY_COMMAND_SPOTTER, static_cast<float>(craft.getSpotter()), 2);
    if (craft.getName().compare(0, std::strlen(kNoIconPrefix), kNoIconPrefix) == 0)
        body->setInfoFlags(body->getInfoFlags() | BODY_INFO_NO_ICON);
    applyDamageSettings(body, craft);
    return body;
}

CPhysicsBody* CGameMission::createPlane(const MPlane* plane, int8_t mode, int32_t countryOverride)
{
    if (!plane)
        return nullptr;
    // The aircraft's own settings (pilot, payload, weapons, selection) come
    // with the aircraft class; an aircraft this peer simulates gets its
    // physics aeroplane before it is placed.
    CPhysicsBody* body = createCraft(*plane, isAICraft(*plane, mode), countryOverride);
    if (auto* aircraft = dynamic_cast<CPlane*>(body))
        aircraft->initKestrin();
    return body;
}

CPhysicsBody* CGameMission::createVehicle(const MVehicle* vehicle, int32_t mode, int32_t countryOverride)
{
    if (!vehicle)
        return nullptr;
    CPhysicsBody* body = createCraft(*vehicle, isAICraft(*vehicle, mode), countryOverride);
    if (body)
        body->setSkinName(vehicle->getSkin().c_str());
    return body;
}

void CGameMission::startSinglePlayerCraft()
{
    if (!getOwner() || getOwner()->getNetworkMode() != 0)
        return;
    if (m_iCraftSlotCount > 0)
    {
        SStructMessage create;
        create.kind = GMM_CREATE_OBJECT;
        create.param1 = m_aCraftSlots[0].missionObjectId;
        create.param2 = 0;
        deliverGameMissionMessage(m_iOwnNetIndex, create);
    }
    setServerState(GMS_STARTED_ASSIGNS);
}

void CGameMission::onWorldMessage(int32_t sender, const SStructMessage& message)
{
    (void)sender;
    switch (message.kind)
    {
    case GMM_CREATE_OBJECT:
        if (CPhysicsBody* body = createCraftFromMessage(message, nullptr))
        {
            SStructMessage created;
            created.kind = GMM_OBJECT_CREATED;
            created.param1 = body->getGID();
            created.param2 = message.param1;
            deliverGameMissionMessage(getOwnerIndex(), created);
        }
        break;
    case GMM_SET_GROUP:
        onSetGroup(message.param1, message.param2);
        break;
    case GMM_BULLET_HITS:
    case GMM_EXPLOSION_HITS:
    case GMM_FRIENDLY_FIRE:
        if (CSimulationThread* owner = thread())
            owner->receiveHitMessage(message);
        break;
    case GMM_GROUP_EXCLUDE:
    {
        auto* group = getOwner() ? dynamic_cast<CSharedGroup*>(getOwner()->getObjectByGID(message.param1)) : nullptr;
        if (group && !group->isNetReplica())
            group->excludeObject(message.param2);
        break;
    }
    default:
        break;
    }
}

void CGameMission::onSetGroup(int32_t memberId, int32_t groupId)
{
    auto* body = getOwner() ? dynamic_cast<CPhysicsBody*>(getOwner()->getObjectByGID(memberId)) : nullptr;
    if (!body || body->isNetReplica() || !body->getCommandMonitor())
        return;
    // The member's command monitor keeps the membership in the body's
    // group command.
    body->setCommandValue(BODY_COMMAND_GROUP, static_cast<uint32_t>(groupId), 2);
}

void CGameMission::buildSharedGroups()
{
    if (!m_pManager)
        return;
    // Every entity with a game object is a node; its first target names
    // its leader, which becomes a node too.
    std::map<int32_t, std::vector<int32_t>> followers;
    std::map<int32_t, int32_t> leaders;
    for (const auto& [entity, object] : m_EntityObjects)
        followers[entity];
    for (bool grown = true; grown;)
    {
        grown = false;
        for (const auto& [node, list] : followers)
        {
            if (leaders.count(node))
                continue;
            const auto* entity = dynamic_cast<const MCU_TR_Entity*>(m_pManager->getObjectByID(node));
            const int32_t leader = entity && entity->getTargetCount() > 0 ? entity->getTargetByIndex(0) : -1;
            leaders[node] = leader;
            if (leader >= 0 && !followers.count(leader))
            {
                followers[leader];
                grown = true;
                break;
            }
        }
    }
    std::vector<int32_t> roots;
    for (const auto& [node, leader] : leaders)
        if (leader >= 0)
            followers[leader].push_back(node);
        else
            roots.push_back(node);

    for (int32_t root : roots)
    {
        SGroupMembers members{};
        std::vector<int32_t> pending{root};
        int32_t position = 0;
        while (!pending.empty() && members.count < kMaxGroupMembers)
        {
            const int32_t node = pending.back();
            pending.pop_back();
            const std::vector<int32_t>& next = followers[node];
            pending.insert(pending.end(), next.rbegin(), next.rend());
            const CGameObject* object = findEntityObject(node);
            if (!object)
                continue;
            ++position;
            const auto* entity = dynamic_cast<const MCU_TR_Entity*>(m_pManager->getObjectByID(node));
            const auto* craft = entity ? dynamic_cast<const MCraftObject*>(entity->getMissionObjectPointer()) : nullptr;
            const int32_t number = craft ? craft->getNumberInFormation() : -1;
            SGroupMember& member = members.members[members.count++];
            member.objectId = object->getGID();
            member.slot = static_cast<int8_t>(number >= 0 ? number : kUnnumberedSlot + position);
        }
        if (members.count < 2)
            continue;
        SObjectAttr attributes;
        auto* group = dynamic_cast<CSharedGroup*>(createWorldObject(kSharedGroup, attributes));
        if (!group)
            continue;
        m_Groups.push_back(group);
        if (!isNetReplica())
        {
            CMissionLogEvent event(MISSION_LOG_GROUP);
            event.put(kGroupIdOffset, group->getGID());
            int32_t leader = -1;
            for (int32_t i = 0; i < members.count; ++i)
            {
                event.put(kGroupMembersOffset + 4 * static_cast<size_t>(i), members.members[i].objectId);
                const int8_t slot = members.members[i].slot;
                if (slot >= 0 && (leader < 0 || slot < members.members[leader].slot))
                    leader = i;
            }
            event.put(kGroupLeaderOffset, leader < 0 ? 0 : members.members[leader].objectId);
            event.putByte(kGroupCountOffset, static_cast<uint8_t>(members.count));
            logMissionEvent(event);
        }
        group->setMembers(members);
        for (int32_t i = 0; i < members.count; ++i)
        {
            SStructMessage join;
            join.kind = GMM_SET_GROUP;
            join.param1 = members.members[i].objectId;
            join.param2 = group->getGID();
            deliverGameMissionMessage(members.members[i].objectId & 0x3FF, join);
        }
    }
}
} // namespace SimulationSystem
