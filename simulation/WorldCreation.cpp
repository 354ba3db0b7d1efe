// World creation of the mission object: the singletons of every mission,
// one game object per placed object of the mission's entities, the craft
// slots of the craft that players take, the logic objects that stand in the
// world, the two maps between entities and game objects, the airfields'
// states in the mission log and the members of a formation.
#include "simulation/GameMission.h"

#include "simulation/SharedGroup.h"
#include "simulation/SimulationThread.h"
#include "simulation/TurretGunModel.h"

#include "world/Airfield.h"
#include "world/BlocksArray.h"
#include "world/Flag.h"
#include "world/InfluenceArea.h"
#include "world/MissionLogicObjects.h"
#include "world/WorldClasses.h"

#include "ai/ground/GroundAIClasses.h"

#include "characters/CharacterClasses.h"
#include "turrets/TurretClasses.h"
#include "cameras/CameraClasses.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/Damage.h"
#include "objects/GameObjectFactory.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/GlobalError.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionLogic.h"
#include "platform/mission/MissionObject.h"
#include "platform/mission/StaticsCells.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace SimulationSystem
{
using namespace MissionManagerSpace;

namespace
{
// The world object classes are creatable by every factory the thread makes.
const bool g_bWorldRegistered = (registerWorldClasses(), true);
// So are the people and their controllers.
const bool g_bCharactersRegistered = (registerCharacterClasses(), true);
// And the turrets, whose machine guns are the engine's guns.
const bool g_bTurretsRegistered = (registerTurretClasses(), setTurretGunModelMaker(&makeTurretGunModel), true);
// And the mission's camera rigs.
const bool g_bCamerasRegistered = (registerCameraClasses(), true);
// And the ground AI: the land monitors, the balloon observer and the tank commands pool.
const bool g_bGroundAIRegistered = (registerGroundAIClasses(), true);

// Named apart from the list below because it has two uses: it is the first singleton of a full
// world and the single object that network mode 2 makes.
constexpr const char* kMouseCameraOperator = "LuaScripts/WorldObjects/MouseControlCameraOperator.txt";
constexpr const char* kCameraOperator = "LuaScripts/WorldObjects/CameraOperator.txt";
constexpr const char* kInfluenceArea = "LuaScripts/WorldObjects/InfluenceArea.txt";
// The world's singletons, in the order they are made.
constexpr const char* kSingletons[] = {
    kMouseCameraOperator,
    "LuaScripts/WorldObjects/BlocksArray.txt",
    "LuaScripts/WorldObjects/BridgesArray.txt",
    "LuaScripts/WorldObjects/AirfieldsArray.txt",
    "LuaScripts/WorldObjects/GroundsArray.txt",
    "LuaScripts/WorldObjects/StaticExplosions.txt",
    "LuaScripts/WorldObjects/Terrain.txt",
    "LuaScripts/WorldObjects/BFManager.txt",
    "LuaScripts/WorldObjects/Forest.txt",
    "LuaScripts/WorldObjects/TankCommandsPool.txt",
};
// Title given to a placed object whose mission name is empty.
constexpr const char* kNoName = "noname";
constexpr const char* kSlotTableFull = "SimulationSystem::CGameMission::addCraftSlot";
constexpr const char* kCreateWorldObject = "SimulationSystem::CGameMission::createWorldObject";
// The airfield event, laid out as the mission log reads it: its object id
// at 32, the country text at 36, the position at 168 (its doubles on
// 8-byte bounds), the craft count at 192 and the first 128 craft ids at 196.
constexpr size_t kAirfieldCountryText = 128;
// The country text starts at 36 and takes 128 bytes, so it ends at 164; the next 8-byte bound is
// 168. Three doubles then run up to 192, where the craft count stands, and the ids follow 4 bytes
// later.
constexpr size_t kAirfieldPosition = 168;
constexpr size_t kAirfieldCraftCount = 192;
constexpr size_t kAirfieldCraftIds = 196;
constexpr size_t kAirfieldMaxCraft = 128;

const char* titleOf(const MissionObject& object)
{
    return object.getName().empty() ? kNoName : object.getName().c_str();
}

// Binds a world object made for a mission object to it: a static block
// to its static (which the block array of its kind then leaves out), an
// airfield to its chart, services, planes and call sign, a flag to its
// capture settings, an influence area to its trigger's polygon.
void bindWorldObject(CSimulationThread* owner, CGameObject* object, const MissionObject& placed)
{
    // The logic objects get the first try. When that call reports the object as its own, none of
    // the casts below run.
    if (bindLogicWorldObject(object, placed))
        return;
    if (auto* flag = dynamic_cast<CFlag*>(object))
    {
        flag->loadFromMission(placed.getId());
        return;
    }
    if (auto* area = dynamic_cast<CInfluenceArea*>(object))
    {
        // createWorld makes influence areas with country 0, so the trigger's country is written
        // into the attributes here, after the object exists.
        if (const auto* trigger = dynamic_cast<const MCU_TR_InfluenceArea*>(&placed))
        {
            area->setMapBoundary(trigger->getBoundary());
            area->getAttr().m_CountryID = trigger->getCountry();
        }
        area->setStaticTarget(placed.getId());
        return;
    }
    // Airfields are static blocks too, so this cast lets them through and the next one tells them
    // apart. Any other object needs no binding.
    auto* block = dynamic_cast<CStaticBlock*>(object);
    if (!block)
        return;
    if (auto* airfield = dynamic_cast<CAirfield*>(block))
    {
        // The id is that of the placed airfield, not of the entity that points to it; the loaders
        // look up their mission data by it.
        airfield->loadFromMission(placed.getId());
        airfield->loadPlanes(placed.getId());
        if (const auto* mission = dynamic_cast<const MAirfield*>(&placed))
            airfield->setCallSign(static_cast<uint16_t>(mission->getCallSign()),
                                  static_cast<uint16_t>(mission->getCallNum()));
    }
    else
        block->setStaticTarget(placed.getId());
    if (!owner)
        return;
    // This search relies on the block arrays being in the object list already, which is why
    // createWorld makes the singletons before any placed object. An array is matched by comparing
    // its kind with the mission type of the placed object.
    const CQuickVector<CPhysicsBody*>& bodies = owner->getObjectList();
    for (int i = 0; i < bodies.size(); ++i)
        if (auto* array = dynamic_cast<CBlocksArray*>(bodies[i]); array && array->getKind() == placed.getType())
            array->excludeStatic(placed.getId());
}
} // namespace

// Hands the event's bytes to the owning thread's log. Without a thread the event is dropped.
void CGameMission::logMissionEvent(const CMissionLogEvent& event)
{
    if (CSimulationThread* owner = thread())
        owner->logMissionEvent(event.bytes().data(), event.bytes().size());
}

// Mode 0 builds the world for a single player, mode 1 builds it with free craft slots and then
// opens the lobby, and mode 2 makes no world beyond the mouse camera operator. Other values do
// nothing.
void CGameMission::startMode(int32_t networkMode)
{
    switch (networkMode)
    {
    case 0:
        createWorld(false);
        break;
    case 1:
        createWorld(true);
        setServerState(GMS_LOBBY);
        break;
    case 2:
        createMouseCameraOperator();
        break;
    default:
        break;
    }
}

// Makes an object from a configuration path and remembers in m_MissingClasses the paths that
// cannot work, so a mission with hundreds of objects of one kind tries and reports it once.
// Returns null for an empty path, a missing thread or factory, or a failed creation; callers must
// expect that.
CGameObject* CGameMission::createWorldObject(const std::string& path, const SObjectAttr& attributes, bool reportMissing)
{
    CSimulationThread* owner = thread();
    CGameObjectFactory* factory = owner ? owner->getFactory() : nullptr;
    if (path.empty() || !factory || m_MissingClasses.count(path))
        return nullptr;
    // The factory's configurations are keyed by a hash of the path, so the lookup needs the same
    // hash function that filled the table.
    if (!factory->getConfigPaths().count(CGameObjectFactory::getConfigHash(path.c_str())))
    {
        // Reported once; the factory is not asked for a configuration it
        // does not have.
        if (reportMissing)
            CGlobalError::ms_pErr->message(kCreateWorldObject, "no configuration \"%s\"", path.c_str());
        // The path is remembered even when nothing was reported, so a quiet miss stays quiet for
        // later callers that do ask for a report.
        m_MissingClasses.insert(path);
        return nullptr;
    }
    CGameObject* object = owner->createObject(path.c_str(), &attributes);
    if (object)
        return object;
    // The factory has reported the class; later objects of the same
    // configuration are left out without another report.
    const CFGREADER* config = factory->getConfig(path.c_str());
    // Only a class without a creator is final. If the creator exists and the object still failed,
    // the path is not remembered and the next placed object tries again.
    const CFGVARIABLE* className = config ? config->GetVar("class_name") : nullptr;
    if (className && className->AllVals > 0 && !factory->hasCreator(className->apVal[0]->Text))
        m_MissingClasses.insert(path);
    return nullptr;
}

CGameObject* CGameMission::createMouseCameraOperator()
{
    return createWorldObject(kMouseCameraOperator, SObjectAttr{}, false);
}

void CGameMission::createSingletons()
{
    // The singletons come with their classes; one that is not installed
    // yet is left out quietly.
    for (const char* path : kSingletons)
        createWorldObject(path, SObjectAttr{}, false);
}

// Builds the world in a fixed order: singletons, then the list of what spawners hold back, then
// one object per entity, camera operator, influence area or other logic object that has a world
// form. Craft meant for players become slots instead of bodies.
void CGameMission::createWorld(bool multiplayer)
{
    // Setting the count back is enough to empty the table, because addCraftSlot clears each slot
    // as it hands it out.
    m_iCraftSlotCount = 0;
    createSingletons();
    // Without a mission manager the world consists of the singletons alone.
    if (!m_pManager)
        return;
    // The lock covers both passes, so the count and the indices taken under it stay valid. No path
    // between here and the unlock may return early.
    m_pManager->lockObjects();
    const int32_t count = m_pManager->getObjectCount();
    // Objects that a spawner lists are made when it fires.
    std::set<int32_t> spawned;
    // A pass of its own is needed because a spawner can come after the entities it lists; in a
    // single pass those would already have been made.
    for (int32_t i = 0; i < count; ++i)
    {
        const MissionObject* object = m_pManager->getObjectByIndex(i);
        if (object->getType() != OT_MCU_SPAWNER)
            continue;
        const auto& spawner = static_cast<const MCUObject&>(*object);
        for (int32_t k = 0; k < spawner.getObjectCount(); ++k)
            spawned.insert(spawner.getObjectByIndex(k));
    }
    for (int32_t i = 0; i < count; ++i)
    {
        // The casts in this switch are unchecked and rest on the type code alone, so a new case
        // must cast to the class that its code belongs to.
        const MissionObject* object = m_pManager->getObjectByIndex(i);
        switch (object->getType())
        {
        case OT_MCU_TR_ENTITY:
            createEntityObject(static_cast<const MCUObject&>(*object), spawned, multiplayer);
            break;
        case OT_MCU_TR_CAMERAOPERATOR:
        {
            const auto& logic = static_cast<const MCU_TR_CameraOperator&>(*object);
            // The last argument leaves the rig without a title and, with it, without the enabled
            // flag of the mission.
            createLogicObject(logic, kCameraOperator, 0, false);
            // createLogicObject returns nothing, so the rig is fetched back through the entity
            // map. If it could not be made, the lookup gives null, the cast passes that on and the
            // settings are skipped.
            if (auto* rig = dynamic_cast<IMissionCameraRig*>(findEntityObject(logic.getId())))
            {
                rig->setFov(static_cast<float>(logic.getFov()));
                for (COALITION coalition : logic.getCoalitions().getCoalitions())
                    rig->addCoalition(static_cast<int32_t>(coalition));
            }
            break;
        }
        case OT_MCU_TR_INFLUENCEAREA:
            createLogicObject(static_cast<const MCUObject&>(*object), kInfluenceArea, 0, true);
            break;
        default:
            // Types without a configuration path make no object here. A path may only be given for
            // types derived from MCUObject, since the cast below does not check.
            if (const char* path = logicWorldObjectConfig(object->getType()))
                createLogicObject(static_cast<const MCUObject&>(*object), path, 0, true);
            break;
        }
    }
    m_pManager->unlockObjects();
}

// Turns an entity and the object it points to into a body in the world, or into a craft slot if a
// player is to fly or drive it. An entity that a spawner lists is skipped by its own id, not by
// the id of its placed object.
void CGameMission::createEntityObject(const MCUObject& logic, const std::set<int32_t>& spawned, bool multiplayer)
{
    const auto& entity = static_cast<const MCU_TR_Entity&>(logic);
    CommonMissionObject* placed = entity.getMissionObjectPointer();
    if (!placed || spawned.count(entity.getId()))
        return;
    CPhysicsBody* body = nullptr;
    // Tells placeEntityBody that the body already stands in its place, as createStaticBlock
    // positions what it returns.
    bool positioned = false;
    switch (placed->getType())
    {
    case OT_BLOCK:
    case OT_BRIDGE:
    case OT_AIRFIELD:
        body = createStaticBlock(static_cast<const MDamageableStatic*>(placed));
        positioned = body != nullptr;
        break;
    case OT_FLAG:
    {
        SObjectAttr attributes;
        attributes.m_CountryID = placed->getCountry();
        // A flag that cannot be made, or is not a body, ends as null and is neither bound nor
        // mapped to its entity.
        body = dynamic_cast<CPhysicsBody*>(createWorldObject(placed->getScript(), attributes));
        if (body)
            bindWorldObject(thread(), body, *placed);
        break;
    }
    case OT_VEHICLE:
    case OT_TRAIN:
    case OT_PLANE:
    {
        const auto& craft = static_cast<const MCraftObject&>(*placed);
        const bool plane = placed->getType() == OT_PLANE;
        // In multiplayer a craft becomes a slot if it is marked for a co-op start or has AI level
        // 0. For example, a plane of level 2 with the co-op mark is a slot here, while in a
        // single-player mission the same plane is created at once and flown by the AI.
        if (multiplayer && (craft.getCoopStart() || craft.getAILevel() == 0))
        {
            // Player index -1 leaves the slot without a player. The placed object's id goes before
            // the entity's id; both are plain integers, so a swap would compile.
            addCraftSlot(-1, placed->getId(), entity.getId());
            if (plane)
                markVoters();
            return;
        }
        if (!multiplayer && craft.getAILevel() == 0)
        {
            // In a single-player mission the slot belongs to player 0 from the start. No body is
            // made for it here.
            addCraftSlot(0, placed->getId(), entity.getId());
            if (!m_Players.empty())
                m_Players[0].state = 1;
            markVoters();
            return;
        }
        body = plane ? createPlane(static_cast<const MPlane*>(placed), -1, -1)
                     : createVehicle(static_cast<const MVehicle*>(placed), -1, -1);
        break;
    }
    // An entity that points to any other type has no body of its own.
    default:
        return;
    }
    if (body)
        placeEntityBody(body, *placed, entity, positioned, true);
}

// The logic object serves as both the placed object and the entity, so its position, title and
// enabled flag all come from the same record. A configuration whose object is not a body is not
// bound, placed or mapped.
void CGameMission::createLogicObject(const MCUObject& logic, const char* path, int16_t country, bool titled)
{
    SObjectAttr attributes;
    attributes.m_CountryID = country;
    auto* body = dynamic_cast<CPhysicsBody*>(createWorldObject(path, attributes));
    if (!body)
        return;
    bindWorldObject(thread(), body, logic);
    placeEntityBody(body, logic, logic, false, titled);
}

// Last step shared by entities and logic objects. The mapping comes at the end, so whoever finds
// the body through its entity finds it already titled and placed.
void CGameMission::placeEntityBody(CPhysicsBody* body, const MissionObject& placed, const MCUObject& entity,
                                   bool positioned, bool titled)
{
    if (titled)
        body->setTitle(titleOf(placed));
    if (!positioned)
        placeBody(body, placed);
    // The camera operators keep their own enabled state.
    if (titled)
        body->setEnabled(entity.getEnabled());
    mapEntity(entity.getId(), body);
}

// Both maps must change together, and the version with them; onObjectRemoved is the counterpart
// that takes the pair out and raises the version again.
void CGameMission::mapEntity(int32_t entityId, CGameObject* object)
{
    m_EntityObjects[entityId] = object;
    m_ObjectEntities[object] = entityId;
    ++m_uEntitiesVersion;
}

// Returns the body only if the object also has a damage part. For null the caller writes no entity
// mapping, although the object may exist in the world.
CPhysicsBody* CGameMission::createStaticBlock(const MDamageableStatic* placed)
{
    if (!placed)
        return nullptr;
    SObjectAttr attributes;
    attributes.m_CountryID = placed->getCountry();
    CGameObject* object = createWorldObject(placed->getScript(), attributes);
    // A static block is a body with a damage part; any other object stays
    // in the world as it was made.
    auto* body = dynamic_cast<CPhysicsBody*>(object);
    auto* damage = dynamic_cast<CDamage*>(object);
    if (!body || !damage)
        return nullptr;
    applyDamageSettings(object, *placed);
    placeBody(body, *placed);
    bindWorldObject(thread(), object, *placed);
    body->setTitle(titleOf(*placed));
    return body;
}

// Takes the next free slot for a craft that a player will use. When all kMaxCraftSlots are taken
// it reports the object, leaves the table as it is and returns false.
bool CGameMission::addCraftSlot(int16_t playerIndex, int32_t missionObjectId, int32_t entityId)
{
    if (m_iCraftSlotCount >= kMaxCraftSlots)
    {
        CGlobalError::ms_pErr->message(kSlotTableFull, "no craft slot left for mission object %i: the mission offers more than %i",
                                       static_cast<int>(missionObjectId), static_cast<int>(kMaxCraftSlots));
        return false;
    }
    // The index is the count before the increment, so the first craft gets slot 0 and the last
    // possible one kMaxCraftSlots - 1.
    CCraftSlot& slot = m_aCraftSlots[static_cast<size_t>(m_iCraftSlotCount++)];
    // Clears what an earlier world may have left in the slot, since createWorld only resets the
    // count.
    slot = CCraftSlot{};
    slot.playerIndex = playerIndex;
    slot.missionObjectId = missionObjectId;
    slot.entityId = entityId;
    return true;
}

// The three angles are narrowed to float and padded with a zero fourth component; the position
// stays in double precision.
void CGameMission::placeBody(CPhysicsBody* body, const MissionObject& placed)
{
    const double* angles = placed.getOrientation();
    const float orientation[4] = {static_cast<float>(angles[0]), static_cast<float>(angles[1]),
                                  static_cast<float>(angles[2]), 0.0f};
    body->setOrientation(orientation);
    body->setPosition(placed.getPosition());
}

void CGameMission::applyDamageSettings(CGameObject* object, const MDamageSettings& settings)
{
    // The yes-or-no threshold travels as 1.0 or 0.0 and is turned back into a flag by the other
    // overload, so both kinds of caller share one path.
    applyDamageSettings(object, settings.getDamageThreshold() ? 1.0f : 0.0f, static_cast<float>(settings.getDamageReport()));
}

// Objects without a damage part are left alone. The report level comes in percent and is stored as
// a fraction: 25 becomes 0.25.
void CGameMission::applyDamageSettings(CGameObject* object, float threshold, float reportPercent)
{
    if (auto* damage = dynamic_cast<CDamage*>(object))
    {
        damage->setDamageThreshold(threshold != 0.0f);
        damage->setDamageReport(reportPercent * 0.01f);
    }
}

CGameObject* CGameMission::findEntityObject(int32_t entityId) const
{
    const auto found = m_EntityObjects.find(entityId);
    return found == m_EntityObjects.end() ? nullptr : found->second;
}

// Returns 0 for an object that belongs to no entity, so callers must read 0 as none.
int32_t CGameMission::findObjectEntity(const CGameObject* object) const
{
    const auto found = m_ObjectEntities.find(object);
    return found == m_ObjectEntities.end() ? 0 : found->second;
}

// Walks the links depth first and adds each entity that has an object. If A links to B and C, and
// B links to D, the order is A, B, D, C, and without formation numbers their slots are 1, 2, 3 and
// 4. The counter is shared by reference through the whole walk.
void CGameMission::collectFormationMembers(SGroupMembers& out, const std::map<int32_t, std::vector<int32_t>>& links,
                                           int32_t entityId, int32_t& counter) const
{
    // Checked on every call, so the member array cannot overflow however many links remain.
    if (out.count >= kMaxGroupMembers)
        return;
    if (const CGameObject* object = findEntityObject(entityId))
    {
        // Counts members that bring their own number as well, so a later member without one is
        // numbered by its place in the walk.
        ++counter;
        // Stays -1 unless the entity points to a craft; a negative number makes the slot fall back
        // to the counter. A craft numbered 0 keeps 0.
        int32_t number = -1;
        const auto* entity = m_pManager ? dynamic_cast<const MCU_TR_Entity*>(m_pManager->getObjectByID(entityId)) : nullptr;
        if (const auto* craft = entity ? dynamic_cast<const MCraftObject*>(entity->getMissionObjectPointer()) : nullptr)
            number = craft->getNumberInFormation();
        SGroupMember& member = out.members[out.count++];
        member.objectId = object->getGID();
        member.slot = static_cast<int8_t>(number < 0 ? counter : number);
    }
    // The links are followed even if the entity itself has no object, so a craft that is absent
    // does not cut off those behind it.
    const auto linked = links.find(entityId);
    if (linked == links.end())
        return;
    for (int32_t next : linked->second)
        collectFormationMembers(out, links, next, counter);
}

// Logs the state of every airfield at tick 10 exactly; a call at any other tick does nothing, so
// it can be called on each step. Replicas leave the log to the owner.
void CGameMission::initAirfields()
{
    CSimulationThread* owner = thread();
    if (isNetReplica() || m_uTickCount != 10 || !owner)
        return;
    for (CPhysicsBody* body : owner->getObjectList())
        if (body->getType() == GOT_AIRFIELD)
            logAirfieldState(body);
}

// Fills the event at the fixed offsets given above. The payload begins with the object id, and the
// country text follows 4 bytes later.
CMissionLogEvent CGameMission::makeAirfieldEvent(int32_t gid, const char* country, const double position[3],
                                                 const std::vector<int32_t>& craft)
{
    CMissionLogEvent event(MISSION_LOG_AIRFIELD);
    event.put(kMissionLogPayload, gid);
    event.putText(kMissionLogPayload + 4, country, kAirfieldCountryText);
    for (size_t i = 0; i < 3; ++i)
        event.put(kAirfieldPosition + 8 * i, position[i]);
    // The count is the full number of craft, even where fewer ids follow: with 200 craft it says
    // 200 and 128 ids are written, the last at 196 + 4 * 127 = 704.
    event.put(kAirfieldCraftCount, static_cast<int32_t>(std::min(craft.size(), size_t{INT32_MAX})));
    for (size_t i = 0; i < craft.size() && i < kAirfieldMaxCraft; ++i)
        event.put(kAirfieldCraftIds + 4 * i, craft[i]);
    return event;
}

void CGameMission::logAirfieldState(CGameObject* airfield)
{
    auto* body = dynamic_cast<CPhysicsBody*>(airfield);
    if (!body || isNetReplica())
        return;
    char country[16] = "";
    // The country goes into the log as decimal digits. Sixteen characters hold any 32-bit number
    // with its sign and the closing zero.
    if (m_pManager && m_pManager->getMission())
        std::snprintf(country, sizeof(country), "%i", static_cast<int>(body->getAttr().m_CountryID));
    // The craft bound to an airfield come from the scenario's landing
    // commands, which the mission library does not list yet.
    logMissionEvent(makeAirfieldEvent(body->getGID(), country, body->getPosition(), {}));
}

// Removes every trace of an object that leaves: its membership in a shared group, its entity
// mapping and its entry among the groups. The maps hold plain pointers, so an entry left behind
// would point to an object that is gone.
void CGameMission::onObjectRemoved(CGameObject* object)
{
    noteObjectLeaving(object);
    if (auto* body = dynamic_cast<CPhysicsBody*>(object))
    {
        int32_t groupId = 0;
        // The body itself is asked for its group, where id 0 means none. A replica of a group is
        // not changed here.
        if (body->getCommandI(BODY_COMMAND_GROUP, &groupId) && groupId != 0 && getOwner())
            if (auto* group = dynamic_cast<CSharedGroup*>(getOwner()->getObjectByGID(groupId)); group && !group->isNetReplica())
                group->excludeObject(body->getGID());
    }
    const auto entity = m_ObjectEntities.find(object);
    if (entity != m_ObjectEntities.end())
    {
        // The entity map goes first because its key is read through the iterator, which the next
        // erase makes invalid.
        m_EntityObjects.erase(entity->second);
        m_ObjectEntities.erase(entity);
        ++m_uEntitiesVersion;
    }
    for (auto it = m_Groups.begin(); it != m_Groups.end(); ++it)
        if (*it == object)
        {
            // Erasing invalidates the iterator, so the loop has to stop here.
            m_Groups.erase(it);
            break;
        }
}
} // namespace SimulationSystem

namespace SimulationSystem
{
using namespace MissionManagerSpace;

// Puts a static on the ground below a point and tilts it to the slope. Returns null if the point
// is too high above the ground, or if there is no manager or position.
MissionObject* CGameMission::placeGroundStatic(int32_t type, const std::string& name, const double position[3],
                                               float offset, float angle, float limit)
{
    if (!m_pManager || !position)
        return nullptr;
    float normal[3] = {0, 1, 0};
    const double ground = m_pManager->getDBLandscape()->getHeight(position[0], position[2], normal,
                                                                   LANDSCAPE_HEIGHT_GROUND);
    // With ground at 100 and a limit of 5, a height of 104 passes and 105 does not. Points below
    // the ground pass too, and a height that is not a number is refused.
    if (!(position[1] - ground < limit))
        return nullptr;
    // The given height serves only the test above; the static stands at the ground height plus the
    // offset.
    const double at[3] = {position[0], ground + offset, position[2]};
    const double nx = normal[0], ny = normal[1], nz = normal[2];
    // This is the size of the arcsine of nx, and the sign is added in the next line. For nx = 0.5
    // the root is 0.866 and the roll 0.524 radians, used as -0.524; level ground gives 0. The
    // lower bound of 0 keeps the root valid if rounding makes nx slightly larger than 1.
    const double roll = std::acos(std::sqrt(std::max(0.0, 1.0 - nx * nx)));
    const double angles[3] = {-std::atan2(nz, ny), angle, -nx < 0 ? -roll : roll};
    return createMissionStatic(*m_pManager, type, name, at, angles);
}

// Creates a static in the mission and enters it in the statics of its type, all under the
// manager's lock. There is one exit, so the unlock is reached on failure as well.
MissionObject* CGameMission::createMissionStatic(MissionManager& manager, int32_t type, const std::string& name,
                                                 const double position[3], const double angles[3])
{
    manager.lockObjects();
    MissionObject* placed = manager.createObjectFast(type, name);
    CDBStatics* statics = manager.getDBStatics(type);
    // A type without a statics table cannot take the object, so it is destroyed again rather than
    // left in the mission without an entry.
    if (placed && !statics)
    {
        manager.destroyObjectFast(placed->getId());
        placed = nullptr;
    }
    if (placed)
    {
        // Position and orientation are set before the object is added, so the statics receive it
        // where it will stand.
        placed->setPosition(position);
        placed->setOrientation(angles);
        statics->addObject(placed);
    }
    manager.unlockObjects();
    return placed;
}

void CGameMission::attachChildObject(CPhysicsBody* parent, int32_t site, const std::string& path, bool unlimitedAmmo)
{
    // Turrets, the only children with an ammunition limit, take the flag
    // with their own class.
    (void)unlimitedAmmo;
    CSimulationThread* owner = thread();
    if (!parent || !owner || path.empty())
        return;
    // The child starts from a copy of the parent's attributes, its country among them.
    SObjectAttr attributes = parent->getAttr();
    if (auto* child = dynamic_cast<CPhysicsBody*>(owner->createObject(path.c_str(), &attributes)))
        parent->attachChild(child, site);
    // Comes after the attachment, so the crew sites are reset with the new child in place.
    if (auto* controlled = dynamic_cast<CControlled*>(parent))
        controlled->resetCrewSites();
}

// Records the bot's id, the id of its seat or -1 without one, and its position from payload offset
// 8, or zeros if it has none. The same bytes serve both the local log and the message to the
// owner.
void CGameMission::reportBotExit(const CBot* bot)
{
    if (!bot)
        return;
    CMissionLogEvent event(MISSION_LOG_BOT_EXIT);
    event.put(kMissionLogPayload, bot->getGID());
    event.put(kMissionLogPayload + 4, bot->getSeat() ? bot->getSeat()->getGID() : -1);
    const double* position = bot->getPosition();
    for (size_t i = 0; i < 3; ++i)
        event.put(kMissionLogPayload + 8 + 8 * i, position ? position[i] : 0.0);
    // The owner logs it; a replica sends it there.
    if (!isNetReplica())
    {
        logMissionEvent(event);
        return;
    }
    SStructMessage message;
    message.kind = GMM_LOG_EVENT;
    message.size = static_cast<int32_t>(event.bytes().size());
    // The message only points to the event's bytes, so the event must live until the send returns.
    // The cast is needed because the field is not const.
    message.data = const_cast<uint8_t*>(event.bytes().data());
    sendGameMissionMessage(getOwnerIndex(), message);
}

// Uses the same position offsets as the bot exit record. A replica neither logs nor forwards this
// event, so the owner has to call it for its own objects.
void CGameMission::logObjectEvent(int32_t kind, int32_t objectId, const double position[3])
{
    if (isNetReplica())
        return;
    CMissionLogEvent event(kind);
    event.put(kMissionLogPayload, objectId);
    for (size_t i = 0; i < 3; ++i)
        event.put(kMissionLogPayload + 8 + 8 * i, position ? position[i] : 0.0);
    logMissionEvent(event);
}
} // namespace SimulationSystem
