// The dogfight's spawn cycle: the local player's requests and their
// replies, the lists of the spawn screens, the creation of a granted
// aircraft or ground vehicle and its registration as a mission object.
#include "simulation/DFMission.h"

#include "simulation/SimulationThread.h"
#include "simulation/SpawnRequests.h"

#include "aircraft/Plane.h"
#include "turrets/Turret.h"
#include "world/Airfield.h"
#include "world/Flag.h"
#include "world/InfluenceArea.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/Damage.h"
#include "objects/GameObjectFactory.h"
#include "objects/TypeCodes.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/math/Geometry3D.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"
#include "platform/win/MessageBox.h"

#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr const char* kNoName = "noname";
// Outgoing kinds of the spawn screens' lists.
constexpr int32_t OUT_MSG_SPAWN_AIRFIELDS = 37;
// Kinds 37 and 38 carry the same list of enabled airfields; only the number tells the receiver
// which of them was asked for.
constexpr int32_t OUT_MSG_SPAWN_AIRFIELDS_ALL = 38;
constexpr int32_t OUT_MSG_SPAWN_AREAS = 40;
constexpr int32_t OUT_MSG_SPAWN_FLAGS = 41;
// The skill of a player's turret crews.
constexpr uint8_t kPlayerCrewSkill = 4;

// Adds a packed block to the end of the list; a null block leaves the list as it was.
void append(std::vector<uint8_t>& out, const std::unique_ptr<uint8_t[]>& bytes, size_t size)
{
    if (bytes)
        out.insert(out.end(), bytes.get(), bytes.get() + size);
}
} // namespace

// Asks for a spawn without naming an airfield or a craft: only the client, the mode and the serial
// are filled in. The first message parameter is 0 here and 1 in requestSpawnAt.
void CDFMission::requestSpawn()
{
    if (!m_pSpawnRequestManager)
        return;
    SSpawnRequest request;
    request.clientIndex = ownIndex();
    request.mode = SPAWN_MODE_AIRFIELD;
    // The serial travels inside the request, and the answer carries it back as its first
    // parameter, which onSpawnReply hands to the manager.
    request.serial = m_pSpawnRequestManager->beginRequest();
    deliverGameMissionMessage(getOwnerIndex(), missionMessage(GMM_DF_SPAWN_REQUEST, 0, 0, &request, sizeof(request)));
}

// Asks for a chosen craft at a chosen airfield. A player in state 3 is turned away before
// beginRequest, so no serial is drawn for a request that is never sent. A client without a player
// record passes that check.
void CDFMission::requestSpawnAt(int32_t airfieldId, int32_t listStamp, int32_t craftIndex, int32_t mode)
{
    if (const SPlayerRecord* own = findPlayer(ownIndex()); own && own->state == 3)
        return;
    if (!m_pSpawnRequestManager)
        return;
    SSpawnRequest request;
    request.clientIndex = ownIndex();
    request.mode = mode;
    request.airfieldId = airfieldId;
    request.serial = m_pSpawnRequestManager->beginRequest();
    request.craftIndex = craftIndex;
    request.listStamp = listStamp;
    deliverGameMissionMessage(getOwnerIndex(), missionMessage(GMM_DF_SPAWN_REQUEST, 1, 0, &request, sizeof(request)));
}

// Without a manager the outputs wait and serial stay untouched, so a caller must check for -1
// before using them.
int32_t CDFMission::getSpawnRequestStatus(double& wait, int32_t& serial) const
{
    if (!m_pSpawnRequestManager)
    {
        MessageBoxA(nullptr, " ! m_pSpawnRequestManager", "getSpawnRequestStatus", MB_OK);
        return -1;
    }
    wait = m_pSpawnRequestManager->getWait();
    serial = m_pSpawnRequestManager->getSerial();
    return m_pSpawnRequestManager->getStatus();
}

// Has three outcomes: an unknown sender or an unreadable request gets no answer, a player who may
// not spawn is refused at once, and the rest go into the manager's queue.
void CDFMission::onSpawnRequest(int32_t sender, const SStructMessage& message)
{
    SPlayerRecord* player = findPlayer(sender);
    SSpawnRequest request;
    // A request too short to say anything is dropped.
    if (!player || !readSpawnRequest(static_cast<const uint8_t*>(message.data), messageDataSize(message), request))
        return;
    // The requester is the sender, whatever the request names.
    request.clientIndex = sender;
    // Only a player in state 0 may queue. The refusal repeats the serial the client sent, so that
    // it can be matched to the request it answers.
    if (!m_pSpawnRequestManager || player->state != 0)
    {
        deliverGameMissionMessage(sender, missionMessage(GMM_DF_SPAWN_REPLY, request.serial, SPAWN_REPLY_NOT_FREE));
        return;
    }
    m_pSpawnRequestManager->enqueue(request);
}

// Turns a granted reply into a craft: the manager judges the reply, the record is read, the craft
// is created and placed, the mission's owner is told, and the craft is registered. Each failed
// step ends the method before the next one.
void CDFMission::onSpawnReply(const SStructMessage& message)
{
    // A zero or negative size counts as no data. Without this a negative size would become a huge
    // size_t in the cast below.
    const auto* data = message.size > 0 ? static_cast<const uint8_t*>(message.data) : nullptr;
    const size_t size = data ? static_cast<size_t>(message.size) : 0;
    // The manager sees the reply before the record is read; when it returns false, nothing is
    // created.
    if (!m_pSpawnRequestManager || !m_pSpawnRequestManager->onReply(message.param1, message.param2, data, size))
        return;
    SSpawnPlaneRecord record;
    if (!readDFCraftRecord(data, size, record))
        return;
    // A spawn kind that is neither vehicle nor plane leaves this null, and the reply ends without
    // a craft.
    CPhysicsBody* body = nullptr;
    if (record.spawnKind == CRAFT_KIND_VEHICLE)
        body = createPlayerVehicle(record);
    else if (record.spawnKind == CRAFT_KIND_PLANE)
        body = createPlayerPlane(record);
    if (!body)
        return;
    // Title and position must be set before registerCraftAsMissionObject, which copies both into
    // the mission's objects.
    body->setTitle(record.name[0] ? record.name : kNoName);
    // The heading comes from the x and z parts of the direction alone. The y part is not used, so
    // a direction that points up or down changes nothing but the heading.
    const float heading = _3DMath::Get2DAngle(static_cast<float>(record.direction[2]), static_cast<float>(record.direction[0]));
    const float angles[4] = {0.0f, heading, 0.0f, 0.0f};
    body->setOrientation(angles);
    body->setPosition(record.position);
    // The record is written anew from the fields that were read, so the message holds what the
    // craft was really built from and not the raw reply.
    const std::vector<uint8_t> bytes = writeDFCraftRecord(record);
    deliverGameMissionMessage(getOwnerIndex(), missionMessage(GMM_DF_CRAFT_CREATED, body->getAttr().m_CountryID,
                                                              record.airfieldId, bytes.data(), bytes.size()));
    registerCraftAsMissionObject(body);
}

// Returns null both when no object could be made and when the object is not a physics body. Only
// the country is taken over into the attributes; the others keep their defaults.
CPhysicsBody* CDFMission::createRecordCraft(const SSpawnPlaneRecord& record)
{
    SObjectAttr attributes;
    attributes.m_CountryID = static_cast<int16_t>(record.country);
    auto* body = dynamic_cast<CPhysicsBody*>(createWorldObject(record.config, attributes));
    if (!body)
        return nullptr;
    body->setCommand(BODY_COMMAND_SPOTTER, static_cast<float>(record.spotter), 2);
    applyDamageSettings(body, record.unit, record.fifty);
    return body;
}

// A null bot is accepted, so callers need not check for a craft without a crew.
void CDFMission::setUpCrew(CBot* bot, const SSpawnPlaneRecord& record)
{
    if (!bot)
        return;
    if (record.one)
    {
        bot->setPlayerControlled(true);
        bot->selectController(false);
    }
    else
        bot->selectController(true);
    // The skill is set for a player's bot too, not just for an AI one.
    bot->setControllersAISkill(static_cast<uint8_t>(record.aiLevel));
}

// When the created object is not a plane it is returned without the aircraft setup, and
// onSpawnReply still places it. The result is null only when createRecordCraft failed.
CPhysicsBody* CDFMission::createPlayerPlane(const SSpawnPlaneRecord& record)
{
    CSimulationThread* owner = thread();
    // Stays null for an AI craft or without a thread. It points at the thread's own entry and is
    // not a copy, so the values used further down are those the entry holds by then.
    SCraftSelection* selection = record.one && owner ? &owner->getCraftSelection(record.config) : nullptr;
    CPhysicsBody* body = createRecordCraft(record);
    auto* aircraft = dynamic_cast<CPlane*>(body);
    if (!aircraft)
        return body;
    CBot* pilot = aircraft->getCrewMember();
    setUpCrew(pilot, record);
    if (pilot && record.one)
        takePlayerCraft(*aircraft);
    aircraft->initKestrin();
    aircraft->setStartInAir(record.startInAir);
    aircraft->setEngageable(record.engageable != 0);
    // One flag of the record drives both settings, as 1.0 or 0.0.
    const double vulnerable = record.vulnerable ? 1.0 : 0.0;
    aircraft->setMissionManagerVulnerable(vulnerable);
    aircraft->setMissionManagerDamageable(vulnerable);
    // The aircraft takes the opposite of the record's flag: limitAmmo 1 gives unlimited ammo
    // false. The turrets below take the flag as it is.
    aircraft->setUnlimAmmo(!record.limitAmmo);
    aircraft->setPayloadVariant(record.payloadId);
    aircraft->setFuelCapacity(record.fuel);
    aircraft->setCallSign(record.callSign, record.callNum);
    aircraft->setSkinName(record.skin);
    // Only turrets attached directly to the aircraft are set up here; other children are skipped.
    for (const auto& [child, site] : aircraft->getChildren())
    {
        (void)site;
        auto* turret = dynamic_cast<CTurret*>(child);
        if (!turret)
            continue;
        turret->setLimitAmmo(record.limitAmmo != 0);
        // A player's turret crews get the fixed skill, an AI craft's crews the record's level.
        // With aiLevel 2 and one set, the pilot gets 2 and the gunners 4; with one at 0, all of
        // them get 2.
        if (CBot* crew = turret->getCrewMember())
            crew->setControllersAISkill(record.one ? kPlayerCrewSkill : static_cast<uint8_t>(record.aiLevel));
    }
    aircraft->setRouteTime(record.routeTime);
    aircraft->setAiRTBDecision(record.aiRtbDecision);
    aircraft->setCode(record.tcode, record.tcodecolors);
    // Runs after the record's values are set, so where the selection touches the same property,
    // the selection wins.
    if (selection && pilot && pilot->isPlayerControlled())
    {
        applyPlaneSelection(*aircraft, *selection);
        postCraftMessages(*aircraft, *selection, selection->tacticalCode, selection->tacticalColours,
                          selection->country, true);
        // The mark the balancer and the quorum count; the aircraft's own
        // step keeps it while the player sits in the pilot's seat.
        aircraft->setInfoFlags(aircraft->getInfoFlags() | BODY_INFO_PLAYER_CRAFT);
    }
    // Done for AI aircraft as well, once the payload and a player's selection are in place.
    aircraft->resetWeaponInstruments();
    return body;
}

// An object that is not a CControlled has no driver here; it still gets its skin and turret
// settings.
CPhysicsBody* CDFMission::createPlayerVehicle(const SSpawnPlaneRecord& record)
{
    CPhysicsBody* body = createRecordCraft(record);
    if (!body)
        return nullptr;
    auto* vehicle = dynamic_cast<CControlled*>(body);
    CBot* driver = vehicle ? vehicle->getCrewMember() : nullptr;
    setUpCrew(driver, record);
    body->setSkinName(record.skin);
    for (const auto& [child, site] : body->getChildren())
    {
        (void)site;
        if (auto* turret = dynamic_cast<CTurret*>(child))
        {
            turret->setLimitAmmo(record.limitAmmo != 0);
            if (CBot* crew = turret->getCrewMember())
                crew->setControllersAISkill(record.one ? kPlayerCrewSkill : static_cast<uint8_t>(record.aiLevel));
        }
    }
    CSimulationThread* owner = thread();
    // The steps for a player's craft come after skin and turrets. Unlike for an aircraft, the
    // selection is only posted and not applied to the body.
    if (driver && driver->isPlayerControlled() && owner)
    {
        takePlayerCraft(*body);
        // Without a chat of this type only the coalition update is skipped.
        if (auto* chat = dynamic_cast<IGameChat*>(owner->getGameChat()))
            chat->updateCoalition(record.country);
        const SCraftSelection& selection = owner->getCraftSelection(record.config);
        postCraftMessages(*body, selection, selection.tacticalCode, selection.tacticalColours, selection.country, false);
    }
    return body;
}

// Gives the craft a place in the loaded mission: an object of its type plus an entity, each
// holding the other's id. Does nothing without a body or a loaded mission.
void CDFMission::registerCraftAsMissionObject(CPhysicsBody* body)
{
    MissionManagerSpace::MissionManager* manager = thread() ? thread()->getMissionManager() : nullptr;
    MissionManagerSpace::Mission* mission = manager ? manager->getMission() : nullptr;
    if (!body || !mission)
        return;
    // Planes and physics platforms are the only types registered; others leave before an object is
    // created.
    MissionManagerSpace::ObjectType type;
    if (body->getType() == GOT_PLANE)
        type = MissionManagerSpace::OT_PLANE;
    else if (body->getType() == GOT_PHYS_PLATFORM)
        type = MissionManagerSpace::OT_VEHICLE;
    else
        return;
    MissionManagerSpace::MissionObject* placed = manager->createObject(type);
    auto* entity = dynamic_cast<MissionManagerSpace::MCU_TR_Entity*>(
        manager->createObject(MissionManagerSpace::OT_MCU_TR_ENTITY));
    if (!placed || !entity)
        return;
    const std::string name = body->getTitle().c_str();
    const std::string script = body->getConfigFileName();
    const std::string model = body->getSkinName().c_str();
    const double orientation[3] = {1, 0, 0};
    for (MissionManagerSpace::MissionObject* object : {placed, static_cast<MissionManagerSpace::MissionObject*>(entity)})
    {
        object->setName(name);
        object->setScript(script);
        if (auto* common = dynamic_cast<MissionManagerSpace::CommonMissionObject*>(object))
            common->setModelFilename(model);
        object->setOrientation(orientation);
        object->setPosition(body->getPosition());
    }
    // The order matters: the craft's object is added first because the entity refers to its id,
    // and the entity is added before its own id is written back.
    if (!manager->addObject(placed, mission, true))
        return;
    entity->setMissionObjectID(placed->getId());
    if (!manager->addObject(entity, mission, true))
        return;
    placed->setLinkedTranslatorId(entity->getId());
    // Reached only when both objects are in the mission and linked.
    mapEntity(entity->getId(), body);
}

// The range check also guards the table lookup at the end, which uses kind as its index.
void CDFMission::postSpawnList(int32_t kind)
{
    CSimulationThread* owner = thread();
    if (!owner || kind < 0 || kind > 3)
        return;
    std::vector<uint8_t> bytes;
    int32_t count = 0;
    for (CPhysicsBody* body : owner->getObjectList())
    {
        size_t size = 0;
        if (kind == 0 || kind == 3)
        {
            // Disabled airfields are left out; areas and flags are listed whether enabled or not.
            auto* airfield = dynamic_cast<CAirfield*>(body);
            if (!airfield || !body->isEnabled())
                continue;
            SAirfieldInfo info;
            append(bytes, packAirfieldInfo(size, airfield->fillAirfieldInfo(info)), size);
        }
        else if (kind == 1)
        {
            auto* area = dynamic_cast<CInfluenceArea*>(body);
            if (!area)
                continue;
            SInfluenceAreaInfo info;
            append(bytes, packInfluenceAreaInfo(size, area->fillInfo(info)), size);
        }
        else
        {
            auto* flag = dynamic_cast<CFlag*>(body);
            if (!flag)
                continue;
            SFlagInfo info;
            append(bytes, packFlagInfo(size, flag->fillStateRecord(info)), size);
        }
        ++count;
    }
    // Indexed by kind, so the order is fixed: 0 gives 37, 1 gives 40, 2 gives 41 and 3 gives 38.
    static constexpr int32_t kKinds[] = {OUT_MSG_SPAWN_AIRFIELDS, OUT_MSG_SPAWN_AREAS, OUT_MSG_SPAWN_FLAGS,
                                         OUT_MSG_SPAWN_AIRFIELDS_ALL};
    // An empty list is posted too, with count 0 and no data.
    postOut(kKinds[kind], count, 0, bytes.empty() ? nullptr : bytes.data(), static_cast<int32_t>(bytes.size()));
}

// Posts one airfield in the form the lists use. An unknown or disabled airfield still gives a
// message, with count 0 and no data.
void CDFMission::postAirfieldInfo(int32_t airfieldId)
{
    CSimulationThread* owner = thread();
    if (!owner)
        return;
    std::vector<uint8_t> bytes;
    int32_t count = 0;
    for (CPhysicsBody* body : owner->getObjectList())
        if (auto* airfield = dynamic_cast<CAirfield*>(body); airfield && body->isEnabled() && body->getGID() == airfieldId)
        {
            size_t size = 0;
            SAirfieldInfo info;
            append(bytes, packAirfieldInfo(size, airfield->fillAirfieldInfo(info)), size);
            count = 1;
            break;
        }
    postOut(OUT_MSG_AIRFIELD_INFO, count, 0, bytes.empty() ? nullptr : bytes.data(), static_cast<int32_t>(bytes.size()));
}
} // namespace SimulationSystem
