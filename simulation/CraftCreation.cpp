// Craft from mission objects and the shared groups of a cooperative
// mission: the aircraft and vehicles the mission places become game objects
// with the settings every body takes (spotter number, "NOICON" names,
// damage reports); the linked craft form one replicated group each.
#include "simulation/GameMission.h"

#include "simulation/SharedGroup.h"
#include "simulation/SimulationThread.h"

#include "ai/plane/controller/PlaneControllerClasses.h"
#include "ai/plane/monitor/PlaneMonitorClasses.h"
#include "ai/plane/orders/PlaneAIOrderClasses.h"
#include "ai/plane/pilot/PlaneAIClasses.h"

#include "aircraft/AircraftClasses.h"
#include "aircraft/Plane.h"

#include "objects/Bot.h"
#include "objects/CommandMonitor.h"
#include "objects/GameObjectFactory.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/common/VarValues.h"
#include "platform/win/MessageBox.h"
#include "platform/mission/WeaponMod.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace SimulationSystem
{
using namespace MissionManagerSpace;

namespace
{
// The comma expression runs the registrations while this file's static objects are initialised and
// ends in true only to give the constant a value.
const bool g_bAircraftRegistered =
    (registerAircraftClasses(), registerPlaneControllerClasses(), registerPlaneMonitorClasses(),
     AI::registerPlaneAIClasses(), AI::registerPlaneAIOrders(), true);

constexpr const char* kSharedGroup = "LuaScripts/WorldObjects/SharedGroup.txt";
constexpr const char* kNoIconPrefix = "NOICON";
constexpr const char* kWeaponModeBlock = "weaponmode";
constexpr const char* kDoubleHumanCraft = "Double human plane created";
constexpr const char* kDoubleHumanCraftCaption = "!!! AHTUNG !!!";
// The difficulty options of the simulation settings the craft reads.
enum EDifficultyOption : int32_t
{
    DIFFICULTY_SIMPLE_DEVICES = 3,
    DIFFICULTY_AIMING_HELP = 4,
    DIFFICULTY_COURSE_AIMING_HELP = 5,
    DIFFICULTY_AUTO_COORDINATION = 9,
    DIFFICULTY_EASY_FLIGHT = 10,
    DIFFICULTY_AUTO_PILOT = 11,
    DIFFICULTY_NO_MOMENT = 13,
    DIFFICULTY_NO_BREAK = 14,
    DIFFICULTY_INVULNERABILITY = 15,
    DIFFICULTY_NO_MISFIRE = 17,
    DIFFICULTY_UNLIMIT_AMMO = 18,
    DIFFICULTY_UNLIMIT_FUEL = 19,
    DIFFICULTY_AUTO_THROTTLE = 21,
    DIFFICULTY_AUTO_MIX = 22,
    DIFFICULTY_AUTO_RADIATOR = 23,
    DIFFICULTY_AUTO_THROTTLE_LIMIT = 24,
    DIFFICULTY_ENGINE_NO_STOP = 25,
    DIFFICULTY_HOT_ENGINE = 26,
};
// Slots of members without a formation number: 100 plus their place in
// the collection.
constexpr int32_t kUnnumberedSlot = 100;
// The group event of the mission log.
constexpr size_t kGroupIdOffset = kMissionLogPayload;
// Member ids lie 4 bytes apart from here up to the leader's id, which leaves room for (156 - 36) /
// 4 = 30 of them.
constexpr size_t kGroupMembersOffset = 36;
constexpr size_t kGroupLeaderOffset = 156;
constexpr size_t kGroupCountOffset = 160;

// The AI decides when the mode says so, or a negative mode and an AI level
// other than 0.
bool isAICraft(const MCraftObject& craft, int32_t mode)
{
    // A positive mode therefore means a player whatever the AI level is, and a negative one with
    // level 0 does too.
    return mode == 0 || (mode < 0 && craft.getAILevel() != 0);
}

// A crew member takes the mission's AI level and drives by his AI
// controller, or by his player's.
void seatCrew(CBot& crew, uint8_t level, bool ai)
{
    crew.setControllersAISkill(level);
    if (ai)
        crew.selectController(true);
    else
    {
        crew.setPlayerControlled(true);
        crew.selectController(false);
    }
    // The level is given again after the selection, so it stands whatever selecting a controller
    // did to it.
    crew.setControllersAISkill(level);
}

} // namespace

// Makes the craft of the mission object named by param1, then titles and places it. Returns null
// for an unknown id, for an object that is no vehicle, train or plane, and when the creation
// fails; positionOut is then left untouched.
CPhysicsBody* CGameMission::createCraftFromMessage(const SStructMessage& message, double* positionOut)
{
    const MissionObject* object = m_pManager ? m_pManager->getObjectByID(message.param1) : nullptr;
    if (!object)
        return nullptr;
    CPhysicsBody* body = nullptr;
    // The mode is 1 minus param2: 0 gives mode 1, a player; 1 gives mode 0, the AI; 2 gives -1,
    // which leaves the choice to the mission's AI level. The last argument, -1, keeps the
    // mission's country.
    if (object->getType() == OT_VEHICLE || object->getType() == OT_TRAIN)
        body = createVehicle(static_cast<const MVehicle*>(object), 1 - message.param2, -1);
    else if (object->getType() == OT_PLANE)
        body = createPlane(static_cast<const MPlane*>(object), static_cast<int8_t>(1 - message.param2), -1);
    if (!body)
        return nullptr;
    body->setTitle(object->getName().c_str());
    placeBody(body, *object);
    // The caller gets the position the mission states, three doubles, not one read back from the
    // placed body.
    if (positionOut)
        std::memcpy(positionOut, object->getPosition(), 3 * sizeof(double));
    return body;
}

// The part that planes and vehicles share: it creates the world object from the craft's script and
// gives it the spotter, icon and damage settings. Crew and loadout are left to the callers.
CPhysicsBody* CGameMission::createCraft(const MCraftObject& craft, bool ai, int32_t countryOverride)
{
    SObjectAttr attributes;
    // Country 0 is a valid override; only a negative one falls back to the mission's country.
    attributes.m_CountryID = static_cast<int16_t>(countryOverride >= 0 ? countryOverride : craft.getCountry());
    // For an AI craft the top byte of the modification mask travels as custom data: 0x05000001
    // gives 5. A player's craft gets 0.
    attributes.m_CustomData = ai ? static_cast<uint8_t>(craft.getWMMask() >> 24) : 0;
    auto* body = dynamic_cast<CPhysicsBody*>(createWorldObject(craft.getScript(), attributes));
    if (!body)
        return nullptr;
    body->setCommand(BODY_COMMAND_SPOTTER, static_cast<float>(craft.getSpotter()), 2);
    // Compares just the first six characters, with case, so "NOICON_12" matches and a shorter name
    // does not.
    if (craft.getName().compare(0, std::strlen(kNoIconPrefix), kNoIconPrefix) == 0)
        body->setInfoFlags(body->getInfoFlags() | BODY_INFO_NO_ICON);
    applyDamageSettings(body, craft);
    return body;
}

// Seats the crew and, for a player, also records the craft's country as the local one. A craft
// without a crew member changes neither.
void CGameMission::takeCrewControl(CControlled& craft, const MCraftObject& object, bool ai)
{
    CBot* crew = craft.getCrewMember();
    if (!crew)
        return;
    seatCrew(*crew, static_cast<uint8_t>(object.getAILevel()), ai);
    if (!ai)
        takePlayerCraft(craft);
}

CPhysicsBody* CGameMission::createPlane(const MPlane* plane, int8_t mode, int32_t countryOverride)
{
    if (!plane)
        return nullptr;
    // A body that is no CPlane is still returned, without the plane's settings.
    CPhysicsBody* body = createCraft(*plane, isAICraft(*plane, mode), countryOverride);
    if (auto* aircraft = dynamic_cast<CPlane*>(body))
        setUpPlane(*aircraft, *plane, mode);
    return body;
}

// The order matters: the crew is seated first because the player test below reads it, and the
// mission's settings come before the player's selection, which overrides several of them. The
// instruments are reset last, once payload and modifications are settled.
void CGameMission::setUpPlane(CPlane& aircraft, const MPlane& plane, int8_t mode)
{
    takeCrewControl(aircraft, plane, isAICraft(plane, mode));
    // May be null; the aircraft then counts as not flown by a player, and neither loadout branch
    // below runs.
    CBot* pilot = aircraft.getCrewMember();

    // The physics aeroplane, then the mission's settings.
    aircraft.initKestrin();
    aircraft.setStartInAir(plane.getStartInAir());
    aircraft.setEngageable(plane.getEngageable());
    // One mission flag feeds both factors: 1.0 lets the aircraft be hit and damaged, 0.0 does not.
    const double vulnerable = plane.getVulnerable() ? 1.0 : 0.0;
    aircraft.setMissionManagerVulnerable(vulnerable);
    aircraft.setMissionManagerDamageable(vulnerable);
    aircraft.setUnlimAmmo(!plane.getLimitAmmo());
    aircraft.setPayloadVariant(plane.getPayloadId());
    aircraft.setFuelCapacity(static_cast<float>(plane.getFuel()));
    aircraft.setSkinName(plane.getSkin().c_str());
    aircraft.setCallSign(static_cast<uint8_t>(plane.getCallSign()), static_cast<uint8_t>(plane.getCallNum()));
    aircraft.setDeleteAfterDeath(plane.getDeleteAfterDeath());
    const bool player = pilot && pilot->isPlayerControlled();
    // A player's code comes from his selection, in applyPlaneSelection.
    if (!player)
        aircraft.setCode(plane.getTCode().c_str(), plane.getTCodeColor().c_str());
    aircraft.setRouteTime(plane.getRouteTime());
    aircraft.setAiRTBDecision(plane.getAiRTBDecision());
    // The aeroplane starts where the craft was created, on the ground or in flight.
    const double start[3] = {aircraft.getPosition()[0], aircraft.getPosition()[1], aircraft.getPosition()[2]};
    aircraft.setPosition(start);

    CSimulationThread* owner = thread();
    if (player && owner)
    {
        // A reference to the selection the thread keeps. applyPlaneSelection may correct its
        // payload and modifications in place, so it must run before the messages that report them.
        SCraftSelection& selection = owner->getCraftSelection(plane.getScript().c_str());
        applyPlaneSelection(aircraft, selection);
        checkHumanCraft();
        postPlayerCraftMessages(aircraft, plane, selection, true);
    }
    else if (pilot && !player && aircraft.getConfig())
    {
        // The mission's modifications, when the aircraft has them and its
        // payload may be carried with them; else the basic set.
        const CFGREADER& config = *aircraft.getConfig();
        uint32_t mask = plane.getWMMask();
        const MPlaneWeaponMod mods(&config);
        if (!mods.checkWMMask(mask) ||
            !MPlaneWeaponMod::isValidAmmunition(&config, aircraft.getCurrentPayloadVariant(), MPlaneWeaponMod::getMaskByInt(mask)))
        {
            // Mask 1 has only bit 0 set, which is modification number 0; payload 0 goes with it.
            aircraft.setPayloadVariant(0);
            mask = 1;
        }
        applyWeaponModBlocks(aircraft, config, mask);
    }
    aircraft.resetWeaponInstruments();
}

// Reads the country from the body rather than from the mission object, so a country override is
// respected. Without a mission the coalition is 0.
void CGameMission::takePlayerCraft(const CPhysicsBody& body)
{
    m_iLocalCountry = body.getAttr().m_CountryID;
    const MissionManagerSpace::Mission* mission = m_pManager ? m_pManager->getMission() : nullptr;
    m_iLocalCoalition = mission ? mission->getMissionCountryCoalition(static_cast<int16_t>(m_iLocalCountry)) : 0;
}

// Puts the player's choices over what setUpPlane took from the mission: fuel, payload, code and,
// if he chose one, the skin. A combination the aircraft does not allow is replaced in the
// selection itself, so later readers see what was really fitted.
void CGameMission::applyPlaneSelection(CPlane& aircraft, SCraftSelection& selection)
{
    CSimulationThread* owner = thread();
    // Without a thread each option reads as off.
    const auto option = [owner](int32_t n) { return owner && owner->isDifficultyOption(n); };
    if (owner)
        if (auto* chat = dynamic_cast<IGameChat*>(owner->getGameChat()))
            chat->updateCoalition(aircraft.getAttr().m_CountryID);

    // Banner and the aircraft's option flag.
    if (selection.advancedBanner)
        aircraft.setBanner(static_cast<uint8_t>(selection.advancedBanner & 0xFF), true);
    else
        aircraft.setBanner(static_cast<uint8_t>(selection.banner & 0xFF), false);
    aircraft.setOptionFlag(selection.optionFlag != 0);

    // Weapon modifications the aircraft has, with a payload they allow.
    if (const CFGREADER* config = aircraft.getConfig())
    {
        const MPlaneWeaponMod mods(config);
        if (!mods.checkWMMask(selection.weaponMods))
        {
            selection.weaponMods = 1;
            selection.payload = 0;
        }
        // Tests the values as the check above left them, so a replaced mask is judged together
        // with payload 0.
        if (!MPlaneWeaponMod::isValidAmmunition(config, selection.payload, MPlaneWeaponMod::getMaskByInt(selection.weaponMods)))
        {
            selection.weaponMods = 1;
            selection.payload = 0;
        }
        applyWeaponModBlocks(aircraft, *config, selection.weaponMods);
    }
    // applyWeaponModBlocks has set this already when there is a configuration; here it also
    // reaches an aircraft without one.
    aircraft.setWeaponMode(selection.weaponMods);
    aircraft.setFuelCapacity(selection.fuel);
    aircraft.setPayloadVariant(selection.payload);
    aircraft.setParallaxDistance(selection.convergence);
    aircraft.setSecondValue(selection.secondValue);
    // Without a choice the skin that the mission gave stays.
    if (selection.skinChosen)
        aircraft.setSkinName(selection.skin);
    aircraft.setCode(selection.tacticalCode, selection.tacticalColours);

    // The difficulty options.
    aircraft.setOptionsVulnerable(option(DIFFICULTY_INVULNERABILITY) ? 0.0 : 1.0);
    aircraft.setOptionsDamageable(option(DIFFICULTY_NO_BREAK) ? 0.0 : 1.0);
    // Fuel and ammunition are only ever switched to unlimited here. With the option off, the
    // mission's own ammunition setting from setUpPlane stands.
    if (option(DIFFICULTY_UNLIMIT_FUEL))
        aircraft.setUnlimFuel(true);
    if (option(DIFFICULTY_UNLIMIT_AMMO))
        aircraft.setUnlimAmmo(true);
    aircraft.setNoMisfire(option(DIFFICULTY_NO_MISFIRE));
    aircraft.setAimingHelp(option(DIFFICULTY_AIMING_HELP));
    aircraft.setCourseWeaponsAimingHelp(option(DIFFICULTY_COURSE_AIMING_HELP));
    aircraft.setSimpleDevices(option(DIFFICULTY_SIMPLE_DEVICES));
    aircraft.setAutoThrottle(option(DIFFICULTY_AUTO_THROTTLE));
    for (int32_t i = 0; i < 4; ++i)
    {
        aircraft.setAutoMix(i, option(DIFFICULTY_AUTO_MIX));
        aircraft.setAutoRadiator(i, option(DIFFICULTY_AUTO_RADIATOR));
    }
    for (int32_t i = 0; i < 2; ++i)
        aircraft.setAutoThrottleLimit(i, option(DIFFICULTY_AUTO_THROTTLE_LIMIT));
    aircraft.setEngineNoStop(option(DIFFICULTY_ENGINE_NO_STOP));
    aircraft.setHotEngine(option(DIFFICULTY_HOT_ENGINE));
    aircraft.setNoMoment(option(DIFFICULTY_NO_MOMENT));
    aircraft.setAutoCoordination(option(DIFFICULTY_AUTO_COORDINATION));
    aircraft.setEasyFlight(option(DIFFICULTY_EASY_FLIGHT));
    aircraft.setAutoPilot(option(DIFFICULTY_AUTO_PILOT));
}

// Goes through each "weaponmode" block, chosen or not, so that a modification left out is put back
// to its default. With mask 5 (binary 101) numbers 0 and 2 take their "turretmod" and argument 1,
// while number 1 takes its "turretdefault" and argument 0.
void CGameMission::applyWeaponModBlocks(CPlane& aircraft, const CFGREADER& config, uint32_t mask)
{
    for (int i = 0; i < config.GetAllBlocks(); ++i)
    {
        const CFGREADER* block = config.GetBlock(i);
        if (!block || strcasecmp(block->GetName(), kWeaponModeBlock) != 0)
            continue;
        const int32_t number = std::atoi(block->GetParam());
        // The range test comes before the shift, since shifting a 32-bit mask by 32 or more, or by
        // a negative count, is undefined.
        const bool chosen = number >= 0 && number < 32 && (mask >> number) & 1u;
        const std::string turret = block->GetVarString(chosen ? "turretmod" : "turretdefault", "");
        const int32_t argument = block->GetVarInt("planemodarg", -1);
        // The -1 default marks a block that moves no animation argument.
        if (argument >= 0)
            aircraft.setAnimationArg(argument, chosen ? 1.0f : 0.0f);
        const int32_t turretId = block->GetVarInt("turretid", -1);
        // Needs both a turret number and a configuration name; a block lacking either leaves the
        // turret alone.
        if (turretId >= 0 && !turret.empty())
            aircraft.setTurretConfig(turretId, turret);
    }
    aircraft.setWeaponMode(mask);
}

// The first player's aircraft sets the static flag and later ones raise the message box. The check
// returns nothing, so the creation goes on in both cases.
void CGameMission::checkHumanCraft()
{
    if (s_bHumanCraftCreated)
        MessageBoxA(nullptr, kDoubleHumanCraft, kDoubleHumanCraftCaption, MB_OK);
    else
        s_bHumanCraftCreated = true;
}

void CGameMission::postPlayerCraftMessages(const CPhysicsBody& body, const MCraftObject& craft,
                                           const SCraftSelection& selection, bool aircraft)
{
    // Code and colours are taken as a pair: if the player set either, both come from his
    // selection, even if the other is empty, so his code is never mixed with the mission's
    // colours.
    const bool ownCode = selection.tacticalCode[0] || selection.tacticalColours[0];
    postCraftMessages(body, selection, ownCode ? std::string(selection.tacticalCode) : craft.getTCode(),
                      ownCode ? std::string(selection.tacticalColours) : craft.getTCodeColor(), craft.getCountry(),
                      aircraft);
}

// Posts the payload with the craft's configuration path, for aircraft also the configuration and
// skin names, and last the settings as text. The payload comes from the selection, so any
// correction must be done before the call.
void CGameMission::postCraftMessages(const CPhysicsBody& body, const SCraftSelection& selection, const std::string& code,
                                     const std::string& colours, int32_t country, bool aircraft)
{
    CSimulationThread* owner = thread();
    CGameObjectFactory* factory = owner ? owner->getFactory() : nullptr;
    // Without a factory to look up the path by hash, the body's own configuration file name stands
    // in.
    const std::string path = factory ? factory->getConfigPath(body.getConfigHash()) : std::string(body.getConfigFileName());
    postOut(OUT_MSG_CRAFT_PAYLOAD, selection.payload, 0, path.c_str(), static_cast<int32_t>(path.size() + 1));

    const std::string file = body.getConfigFileName();
    const std::string skin = body.getSkinName().c_str();
    if (aircraft)
    {
        // Two zero-ended strings in one buffer: names of 8 and 5 characters make 8 + 1 + 5 + 1 =
        // 15 bytes.
        std::string names = file;
        names.push_back(0);
        names += skin;
        names.push_back(0);
        postOut(OUT_MSG_CRAFT_SKIN, 0, 0, names.data(), static_cast<int32_t>(names.size()));
    }

    SUVarValues settings;
    settings["planeSkin"] = skin;
    settings["planeMgm"] = file;
    settings["planeAmmunition"] = static_cast<int>(selection.payload);
    settings["tcode"] = code;
    settings["tcolors"] = colours;
    settings["country"] = static_cast<int>(country);
    const MissionManagerSpace::Mission* mission = m_pManager ? m_pManager->getMission() : nullptr;
    settings["season"] = mission ? mission->getSeasonPrefix() : std::string();
    SUVarValues list;
    // The settings are first turned into text, and that text becomes the single value "list" of an
    // outer set.
    list["list"] = settings.getString();
    const std::string text = list.getString();
    postOut(OUT_MSG_CRAFT_SETTINGS, 0, 0, text.data(), static_cast<int32_t>(text.size()));
}

// Keeps the player's choices while the same craft is asked for and resets them for another path. A
// null or empty path returns the selection as it stands.
SCraftSelection& CSimulationThread::getCraftSelection(const char* path)
{
    // Compares no more characters than the stored path can hold before its zero, so a path too
    // long for the buffer is matched by its beginning.
    if (path && *path && std::strncmp(path, m_CraftSelection.config, sizeof(m_CraftSelection.config) - 1) != 0)
        m_CraftSelection.resetFor(path);
    return m_CraftSelection;
}

// Trains come through here as well: they are set up like a vehicle, and buildTrain runs last, on a
// body that already has its skin, crew and services.
CPhysicsBody* CGameMission::createVehicle(const MVehicle* vehicle, int32_t mode, int32_t countryOverride)
{
    if (!vehicle)
        return nullptr;
    CPhysicsBody* body = createCraft(*vehicle, isAICraft(*vehicle, mode), countryOverride);
    if (!body)
        return nullptr;
    body->setSkinName(vehicle->getSkin().c_str());
    if (auto* craft = dynamic_cast<CControlled*>(body))
    {
        // The same test that createCraft was given, so the custom data and the crew agree on who
        // drives.
        const bool ai = isAICraft(*vehicle, mode);
        takeCrewControl(*craft, *vehicle, ai);
        // The player of a vehicle also mans its guns.
        if (!ai)
            for (const auto& [child, site] : craft->getChildren())
                if (auto* gun = dynamic_cast<CControlled*>(child); gun && gun->getType() == GOT_VEHICLE_TURRET)
                    if (CBot* gunner = gun->getCrewMember())
                        seatCrew(*gunner, static_cast<uint8_t>(vehicle->getAILevel()), false);
    }
    configureVehicleServices(body, *vehicle);
    if (const auto* train = dynamic_cast<const MTrain*>(vehicle))
        buildTrain(*body, *train);
    return body;
}

void CGameMission::startSinglePlayerCraft()
{
    // Runs only in network mode 0 and with an owner present.
    if (!getOwner() || getOwner()->getNetworkMode() != 0)
        return;
    // Every resume of the running state comes here: the player's craft is
    // made at the first only.
    if (m_iServerState != GMS_IDLE)
        return;
    // Only the first slot is used.
    if (m_iCraftSlotCount > 0)
    {
        SStructMessage create;
        create.kind = GMM_CREATE_OBJECT;
        create.param1 = m_aCraftSlots[0].missionObjectId;
        // Param2 of 0 becomes mode 1 in createCraftFromMessage, so the craft is a player's
        // whatever AI level the mission gives.
        create.param2 = 0;
        deliverGameMissionMessage(m_iOwnNetIndex, create);
    }
    // Set even when there was no slot, so that the idle test above turns away later resumes.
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
            // The answer pairs the new object's id with the mission object's id it was asked for.
            // A failed creation sends no answer.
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
        // A replica is left alone; the exclusion is made on the group object that is not one.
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
    // The membership is set on the original body only, which is why buildSharedGroups sends each
    // join to an index taken from the member's id.
    if (!body || body->isNetReplica() || !body->getCommandMonitor())
        return;
    // The member's command monitor keeps the membership in the body's
    // group command; a group not made here yet joins when it arrives.
    body->getCommandMonitor()->setGroup(groupId);
}

// Works in three stages: it links each entity to its leader, walks down from the entities without
// a leader to collect members, and makes a shared group for each collection of two or more. The
// group is logged and given its members before the joins go out.
void CGameMission::buildSharedGroups()
{
    if (!m_pManager)
        return;
    // Every entity with a game object is a node; its first target names
    // its leader, which becomes a node too.
    std::map<int32_t, std::vector<int32_t>> followers;
    std::map<int32_t, int32_t> leaders;
    // The bare index creates an empty list, which is what makes the entity a node.
    for (const auto& [entity, object] : m_EntityObjects)
        followers[entity];
    // A leader added to the map may sort before the current node, so the pass starts over to reach
    // it. If node 5 targets 2, then 2 is inserted ahead of 5 and gets its own leader in the next
    // pass. Nodes already in leaders are skipped, so the passes end.
    for (bool grown = true; grown;)
    {
        grown = false;
        for (const auto& [node, list] : followers)
        {
            if (leaders.count(node))
                continue;
            const auto* entity = dynamic_cast<const MCU_TR_Entity*>(m_pManager->getObjectByID(node));
            // Only the first target counts; an object that is no entity, or one without targets,
            // gets -1 and becomes a root.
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
    // Entities that lead each other in a ring have no root, so they form no group and the walk
    // below cannot circle.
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
        // A walk in depth with its own stack; entities beyond the maximum are left out of the
        // group.
        while (!pending.empty() && members.count < kMaxGroupMembers)
        {
            const int32_t node = pending.back();
            pending.pop_back();
            const std::vector<int32_t>& next = followers[node];
            // Pushed in reverse so that the lowest id is taken first: followers 3 and 7 go on as
            // 7, 3, and 3 with its own followers comes before 7.
            pending.insert(pending.end(), next.rbegin(), next.rend());
            const CGameObject* object = findEntityObject(node);
            // A leader without a game object is no member, but its followers are already on the
            // stack and still join the group.
            if (!object)
                continue;
            ++position;
            const auto* entity = dynamic_cast<const MCU_TR_Entity*>(m_pManager->getObjectByID(node));
            const auto* craft = entity ? dynamic_cast<const MCraftObject*>(entity->getMissionObjectPointer()) : nullptr;
            const int32_t number = craft ? craft->getNumberInFormation() : -1;
            SGroupMember& member = members.members[members.count++];
            member.objectId = object->getGID();
            // The position counts the members found so far, numbered or not, so a third member
            // without a number gets slot 103.
            member.slot = static_cast<int8_t>(number >= 0 ? number : kUnnumberedSlot + position);
        }
        // A lone craft needs no group.
        if (members.count < 2)
            continue;
        SObjectAttr attributes;
        auto* group = dynamic_cast<CSharedGroup*>(createWorldObject(kSharedGroup, attributes));
        if (!group)
            continue;
        m_Groups.push_back(group);
        // Only the side that does not hold the mission as a replica writes the log event.
        if (!isNetReplica())
        {
            CMissionLogEvent event(MISSION_LOG_GROUP);
            event.put(kGroupIdOffset, group->getGID());
            int32_t leader = -1;
            for (int32_t i = 0; i < members.count; ++i)
            {
                event.put(kGroupMembersOffset + 4 * static_cast<size_t>(i), members.members[i].objectId);
                const int8_t slot = members.members[i].slot;
                // The lowest slot that is not negative leads, and the first member found wins a
                // tie. Unnumbered members start above 100, so a member numbered below that goes
                // before them.
                if (slot >= 0 && (leader < 0 || slot < members.members[leader].slot))
                    leader = i;
            }
            event.put(kGroupLeaderOffset, leader < 0 ? 0 : members.members[leader].objectId);
            event.putByte(kGroupCountOffset, static_cast<uint8_t>(members.count));
            logMissionEvent(event);
        }
        // The group has its members before anyone is told to join it.
        group->setMembers(members);
        for (int32_t i = 0; i < members.count; ++i)
        {
            SStructMessage join;
            join.kind = GMM_SET_GROUP;
            join.param1 = members.members[i].objectId;
            join.param2 = group->getGID();
            // The low ten bits of the object id choose the receiver: id 5123 is 5 * 1024 + 3 and
            // goes to index 3. There onSetGroup passes the group's id to the member's command
            // monitor.
            deliverGameMissionMessage(members.members[i].objectId & 0x3FF, join);
        }
    }
}
} // namespace SimulationSystem
