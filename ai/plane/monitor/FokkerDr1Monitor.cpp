// The flight command monitor's data, its intake of mission commands and
// object messages, its per-tick step with the task kinds and their
// completion, and the target bookkeeping the other files use.
#include "ai/plane/monitor/FokkerDr1Monitor.h"

#include "ai/plane/controller/AirfieldDialogue.h"
#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/pilot/PilotMath.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "turrets/Turret.h"

#include "world/Spotter.h"
#include "world/WorldHost.h"

#include "objects/Bot.h"
#include "objects/BodyReplication.h"
#include "objects/MissionLookup.h"
#include "objects/ObjectGroup.h"
#include "objects/SimulationHost.h"

#include "platform/math/Transform.h"
#include "platform/mission/Mission.h"
#include "platform/physics/CacheLines.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace FlightCommand
{
std::string readName(const MissionManagerSpace::SWorldMessage& record, size_t offset)
{
    // Has to come before the subtraction below: the sizes are unsigned, so an offset past the end
    // would wrap to a huge limit instead of a negative one.
    if (offset >= MissionManagerSpace::SWorldMessage::kSize)
        return {};
    // The field is cut at the record's end when fewer than 32 bytes remain: in the 152-byte record
    // an offset of 61 allows the full 32, while an offset of 130 would allow 22.
    const size_t limit = std::min(kNameLength, MissionManagerSpace::SWorldMessage::kSize - offset);
    const char* text = reinterpret_cast<const char*>(record.bytes + offset);
    // A name that fills its field has no terminating zero, so the length is searched within the
    // limit and handed to the string explicitly.
    return std::string(text, strnlen(text, limit));
}
} // namespace FlightCommand

MissionManagerSpace::SWorldMessage makeFlightEvent(int32_t kind)
{
    MissionManagerSpace::SWorldMessage record;
    record.setKind(kind);
    record.set<uint8_t>(8, 1);
    return record;
}

void SNavigationTarget::setName(const std::string& text)
{
    // Clearing the whole field first keeps the tail of a longer earlier name out of a record that
    // is copied whole. The copy then stops at 31 bytes, so the last byte stays zero and a
    // 32-character name loses its final character.
    std::memset(name, 0, sizeof name);
    std::memcpy(name, text.data(), std::min(text.size(), sizeof name - 1));
}

namespace
{
// A take-off is over above this height; a landing below this speed and
// height within this distance of its point.
constexpr double kTakeoffDoneHeight = 200;
constexpr float kLandedSpeed = 10;
constexpr double kLandedHeight = 50;
constexpr double kLandingReach = 5000;
// The player's position goes to the mission after this much travel.
constexpr double kPositionReportStep = 1500;
constexpr float kAirborneCheckPeriod = 0.5f;
constexpr double kAirborneHeight = 20;
constexpr float kTakeoffSignalPeriod = 1;

using Math::length3;
float trueAirspeed(const CPlane* plane)
{
    float v[3];
    plane->getVelocity_wcs(v);
    return length3(v);
}
} // namespace

CFokkerDr1Monitor::CFokkerDr1Monitor(int32_t gid, ISimulationHost* owner) : CCommandMonitor(gid, owner, 0)
{
    for (float& timer : m_afBingoTimers)
        timer = FLT_MAX;
    // Arms the one-time reports: each kind is a bit that reportEventOnce clears as it sends. The
    // target-attacked and area-attacked results are left out because completeWith sends them, and
    // it does not consult this set.
    for (int32_t kind : {MSPM_EVENT_TAKEOF,
                         MSPM_EVENT_LAND,
                         MSPM_EVENT_PILOT_KILLED,
                         MSPM_EVENT_PILOT_WOUNDED,
                         MSPM_EVENT_PLANE_CRASHED,
                         MSPM_EVENT_PLANE_CRITICAL_DAMAGE,
                         MSPM_EVENT_PLANE_DESTROYED,
                         MSPM_EVENT_PLANE_BINGO_FUEL,
                         MSPM_EVENT_PLANE_BINGO_MAINMG,
                         MSPM_EVENT_PLANE_BINGO_BOMBS,
                         MSPM_EVENT_PLANE_BINGO_TURRETS,
                         MSPM_EVENT_PLANE_GUNNERS_KILLED,
                         MSPM_EVENT_PLANE_BINGO_CARGO})
        m_MissionEvents.set(static_cast<size_t>(kind));
    // The references start bound to the host but to no object, so comparing ids works before a
    // first target has been assigned.
    m_CurrentTarget = AI::CObjectRef(owner, AI::kNoObject);
    m_SecondTarget = AI::CObjectRef(owner, AI::kNoObject);
    m_Poi = AI::CObjectRef(owner, AI::kNoObject);
    MissionManagerSpace::MissionManager* manager = missionManagerOf(owner);
    double limits[4];
    // Without a mission manager, or when the landscape reports no limits, setMapLimits is not
    // called and the members keep their initial values.
    if (manager && manager->getDBLandscape()->getMapLimits(limits[0], limits[1], limits[2], limits[3]))
        setMapLimits(limits[0], limits[1], limits[2], limits[3]);
}

CFokkerDr1Monitor::~CFokkerDr1Monitor() = default;

void CFokkerDr1Monitor::setMapLimits(double minX, double minZ, double maxX, double maxZ)
{
    m_MapLimits[0] = minX, m_MapLimits[1] = minZ, m_MapLimits[2] = maxX, m_MapLimits[3] = maxZ;
}

// ---- the flight ------------------------------------------------------------

CPlane* CFokkerDr1Monitor::getOwnerPlane() const
{
    // The type is tested before the conversion, since the monitor's owner need not be an aircraft.
    // Callers have to expect null both for no owner and for an owner of another type.
    CPhysicsBody* owner = getOwnerBody();
    return owner && owner->getType() == GOT_PLANE ? owner->asPlane() : nullptr;
}

// Asks for memory in stages, so that a pointer followed at one depth was itself asked for at the
// depth before: depth 0 covers the monitor and its owner's first line, depth 1 the picture and the
// start of the aircraft's own chain. The result says that the monitor is enabled, not that
// anything was asked for at this depth.
bool CFokkerDr1Monitor::prefetchForStep(Kestrin::CLineAsks& asks, int depth) const
{
    // A monitor the serial pass passes over asks for nothing.
    if (!isEnabled())
        return false;
    if (depth == 0)
    {
        // What every step reads of the monitor lies together at the front
        // of its own members, from the picture's link to the radio's
        // monitor; the rest of its 3 KB only commands, attacks, a threat,
        // a wound or a change of state read.
        asks.addBetween(&m_pPicture, &m_RadioMonitor + 1);
        if (const CPhysicsBody* owner = getOwnerBody())
        {
            asks.add(owner, Kestrin::kCacheLineBytes);
            owner->prefetchPassLine(asks);
        }
        return true;
    }
    // Of the picture, what its upkeep reads every tick: its head (the
    // timers, up to the ignore list) and the tracks' root; the lists and
    // the threats are read only as the task looks for targets.
    if (depth == 1 && m_pPicture)
    {
        const AI::CGroupTacticalPicture* picture = m_pPicture.get();
        // The end pointer is one past the ignore list, so the list object itself lies inside the
        // range, though not any storage it points to.
        asks.addBetween(picture, &picture->getIgnoreList() + 1);
        asks.add(&picture->getTracks(), sizeof(picture->getTracks()));
    }
    // The aircraft's chain runs one stage behind the monitor's. Depth 0 has already returned
    // above, so the aircraft's count starts at 0.
    if (const CPlane* plane = getOwnerPlane())
        plane->prefetchForMonitor(asks, depth - 1);
    return true;
}

CBot* CFokkerDr1Monitor::getOwnerPilot() const
{
    return CAirfieldDialogue::pilotOf(getOwnerBody());
}

CPlane* CFokkerDr1Monitor::getFlightLeader(CPlane* plane) const
{
    return CAirfieldDialogue::getFlightLeader(plane);
}

bool CFokkerDr1Monitor::leadsFlight() const
{
    CPlane* owner = getOwnerPlane();
    return owner && getFlightLeader(owner) == owner;
}

void CFokkerDr1Monitor::collectGroupIds(CPhysicsBody* body, std::vector<int32_t>& out) const
{
    // The output is emptied even for a null body. Otherwise the body's own id comes first and the
    // rest of its group follows in group order: body 12 in a group of 11, 12, 13 gives 12, 11, 13.
    out.clear();
    if (!body)
        return;
    out.push_back(body->getGID());
    const IObjectGroup* group = AI::getSharedGroupOf(body);
    if (!group)
        return;
    for (int32_t i = 0; i < group->getGroupSize(); ++i)
        if (group->getGroupMember(i) != body->getGID())
            out.push_back(group->getGroupMember(i));
}

int32_t CFokkerDr1Monitor::getStoresCount() const
{
    const CPlane* owner = getOwnerPlane();
    return owner ? owner->getBombsCount() + owner->getRocketsCount() : 0;
}

bool CFokkerDr1Monitor::isOnGroundAndSlow(const CPlane* plane)
{
    // Both limits are strict and both must hold, so a slow aircraft at a height of 10 does not
    // count, nor does a fast one rolling on the ground. A null aircraft gives false.
    return plane && plane->getTrueAltitude() < 10 && trueAirspeed(plane) < 10;
}

bool CFokkerDr1Monitor::isSameCountry(int32_t objectId) const
{
    CGameObject* object = getOwner() ? getOwner()->getObjectByGID(objectId) : nullptr;
    CPhysicsBody* owner = getOwnerBody();
    // False also covers an id that resolves to nothing and a monitor without an owner, so it must
    // not be read as proof that the object belongs to another country.
    return object && owner && object->getAttr().m_CountryID == owner->getAttr().m_CountryID;
}

// ---- messages --------------------------------------------------------------

void CFokkerDr1Monitor::sendToBody(CPhysicsBody* body, uint32_t kind, int32_t a, int32_t b)
{
    // The body is passed as both the sending object and the addressee, so the order appears to
    // come from the aircraft itself.
    if (body)
        body->sendMessage(body, makeFlightMessage(kind, a, b));
}

void CFokkerDr1Monitor::sendToPilot(CPhysicsBody* plane, uint32_t kind, int32_t a, int32_t b, const uint8_t* data,
                                    uint32_t length)
{
    CBot* pilot = CAirfieldDialogue::pilotOf(plane);
    if (pilot)
        pilot->sendMessage(pilot, makeFlightMessage(kind, a, b, data, length));
}

void CFokkerDr1Monitor::sendToPilotOfPlaneId(int32_t id, uint32_t kind, int32_t a, int32_t b)
{
    CGameObject* object = getOwner() ? getOwner()->getObjectByGID(id) : nullptr;
    // Ids that no longer resolve, or that belong to something other than an aircraft, are dropped
    // silently; callers get no sign that nothing was sent.
    if (object && object->getType() == GOT_PLANE)
        sendToPilot(dynamic_cast<CPhysicsBody*>(object), kind, a, b);
}

void CFokkerDr1Monitor::sendToPlaneId(int32_t id, uint32_t kind, int32_t a, int32_t b)
{
    CGameObject* object = getOwner() ? getOwner()->getObjectByGID(id) : nullptr;
    if (object && object->getType() == GOT_PLANE)
        sendToBody(dynamic_cast<CPhysicsBody*>(object), kind, a, b);
}

// ---- targets ---------------------------------------------------------------

void CFokkerDr1Monitor::assignTarget(CPlane* member, CPlane* leader, int32_t targetId, bool closeIn, bool alsoToPlane)
{
    (void)leader;
    // Repeating the current target is a no-op: the engagement clock keeps running and no second
    // order goes out. Callers may therefore ask for the same target every tick.
    if (targetId == -1 || static_cast<uint32_t>(targetId) == m_CurrentTarget.getId())
        return;
    m_CurrentTarget = AI::CObjectRef(getOwner(), static_cast<uint32_t>(targetId));
    m_fEngagementTime = 0;
    m_fThreatTimer = 0;
    // The target and its timers have already been taken over at this point, so a null member still
    // changes the monitor's state; only the orders are skipped.
    if (!member)
        return;
    if (CAirfieldDialogue::pilotOf(member))
    {
        // Looked up with find rather than the index operator, so an aircraft that was not given a
        // route does not gain an empty leg here.
        auto leg = m_RouteLegs.find(member->getGID());
        if (leg != m_RouteLegs.end())
        {
            SRouteLeg& route = leg->second;
            const double* at = member->getPosition();
            // Projects the aircraft's position onto its route leg, in the horizontal plane only,
            // and stores the result as the progress reached when the attack began. For a leg from
            // (0, 0) to (1000, 0) and an aircraft at x 300, z 400, the distance along the leg is
            // 300 and the progress point is (300, 0, 0).
            const double dx = route.end[0] - route.start[0], dz = route.end[2] - route.start[2];
            const double d = std::hypot(dx, dz);
            double u = 0;
            // Capped at the leg's length, so an aircraft beyond the end gets the end point. One
            // behind the start has a negative distance and falls back to the start below. A leg of
            // zero length skips the division.
            if (d > 0)
                u = std::min(((at[0] - route.start[0]) * dx + (at[2] - route.start[2]) * dz) / d, d);
            route.progress[0] = route.start[0], route.progress[1] = 0, route.progress[2] = route.start[2];
            if (u > 0 && d > 0)
                route.progress[0] += dx / d * u, route.progress[2] += dz / d * u;
        }
        sendToPilot(member, FLIGHT_TASK_ATTACK, targetId, closeIn ? 1 : 0);
    }
    // The aircraft gets its own copy of the order even when it has no pilot, because this test
    // stands outside the pilot's branch.
    if (alsoToPlane)
        sendToBody(member, FLIGHT_TASK_ATTACK, targetId, closeIn ? 1 : 0);
}

void CFokkerDr1Monitor::cancelAttack()
{
    m_CurrentTarget = AI::CObjectRef(getOwner(), AI::kNoObject);
    m_bDistributed = 0;
    m_fEngagementTime = 0;
    // Rebuilding can leave the picture empty, so it is tested again before the reset.
    if (!m_pPicture)
        rebuildTacticalPicture();
    if (m_pPicture)
        m_pPicture->reset();
    m_fThreatTimer = 0;
    // Sent after the monitor's own state is cleared. With no pilot aboard the message is dropped,
    // but the monitor has still let go of its target.
    sendToPilot(getOwnerBody(), FLIGHT_TASK_CANCEL_ATTACK, 0, 0);
}

void CFokkerDr1Monitor::setNavigationTarget(const MissionManagerSpace::SWorldMessage& command)
{
    using namespace FlightCommand;
    // Kinds other than these five leave the navigation target as it was. Landing is handled in
    // onMissionCommand instead, ahead of the check for a pilot.
    const int32_t kind = command.getKind();
    if (kind == MSPM_CMD_MOVETO || kind == MSPM_CMD_WAYTO || kind == MSPM_CMD_ATTACK_AREA)
    {
        const bool route = kind != MSPM_CMD_ATTACK_AREA;
        m_NavigationTarget.kind = route ? NAV_TARGET_ROUTE_POINT : NAV_TARGET_AREA;
        readPoint(command, m_NavigationTarget.position);
        m_NavigationTarget.setName(readName(command, route ? kRouteName : kAreaName));
        m_NavigationTarget.objectId = -1;
    }
    else if (kind == MSPM_CMD_ATTACK || kind == MSPM_CMD_COVER)
    {
        m_NavigationTarget.kind = kind == MSPM_CMD_ATTACK ? NAV_TARGET_ATTACK : NAV_TARGET_COVER;
        m_NavigationTarget.setName("");
        const int32_t id = command.getI32(kObjectId);
        m_NavigationTarget.objectId = id;
        auto* body = dynamic_cast<CPhysicsBody*>(getOwner() ? getOwner()->getObjectByGID(id) : nullptr);
        m_NavigationTarget.groupId = body ? body->getCommandOrDefault(BODY_GROUP_COMMAND, -1) : -1;
        // This is the object's position at the moment of the command; nothing in this method
        // follows it afterwards.
        if (body)
            std::memcpy(m_NavigationTarget.position, body->getPosition(), sizeof m_NavigationTarget.position);
    }
}

// ---- mission commands ------------------------------------------------------

void CFokkerDr1Monitor::onMissionCommand(int32_t sourceKey, const SScenarioMessage* message)
{
    using namespace FlightCommand;
    // A command that arrives while the monitor has no owner is discarded, not kept for later.
    if (!message || !getOwnerBody())
        return;
    MissionManagerSpace::SWorldMessage command;
    // The message is read through a local copy whose accessors take byte offsets. The source must
    // therefore hold at least a full record.
    std::memcpy(command.bytes, message, sizeof command.bytes);
    // While the radio monitor is still bound to a former aircraft it hears nothing; stepChannel
    // rebinds it.
    if (m_RadioMonitor.getPlane() == getOwnerPlane())
        m_RadioMonitor.onMissionCommand(sourceKey, command);
    const int32_t kind = command.getKind();
    // The flags stay set until a step reads them. Completion rules on channel 0 test them, and
    // stepChannel clears that channel's flag at the end of its pass.
    if (kind == MSPM_CMD_FORCECOMPLETE)
        std::fill(std::begin(m_abForceComplete), std::end(m_abForceComplete), uint8_t{1});
    // A flare goes on to the gunners only from an aircraft that leads.
    const bool passOn = kind != MSPM_CMD_FLARE || leadsFlight();
    takeCommand(sourceKey, command, passOn);

    m_bNewCommand = 1;
    // The baseline for the bombing rule in workOnTask, which compares the present stores with this
    // count to see whether anything has been dropped since the command.
    m_iStoresAtCommand = getStoresCount();
    m_bDropWatch = 0;
    m_fDropTimer = 0;
    if (kind == MSPM_CMD_LAND)
    {
        m_NavigationTarget.kind = NAV_TARGET_LANDING;
        readPoint(command, m_NavigationTarget.position);
        m_NavigationTarget.setName(readName(command, kLandingName));
        m_NavigationTarget.objectId = -1;
    }
    if (kind == MSPM_CMD_ATTACK || kind == MSPM_CMD_COVER)
    {
        if (kind == MSPM_CMD_ATTACK)
            m_iSpotter = -1;
        else
            m_bDistributed = 0;
        const int32_t id = command.getI32(kObjectId);
        auto* object = dynamic_cast<CPhysicsBody*>(getOwner() ? getOwner()->getObjectByGID(id) : nullptr);
        // For a single target the id is kept even if no such object exists. If the task is then
        // worked on, removeFirstDestroyedTarget takes the id out and the emptied list completes
        // the task.
        if (command.get<uint8_t>(kWholeGroup) && object)
            collectGroupIds(object, m_ExplicitTargets);
        else
            m_ExplicitTargets.assign(1, id);
        // A leader told to cover an object that carries a spotter reports to that spotter, unless
        // it is already the one in charge. The loop ends at the first spotter found, so further
        // ones on the same object are not told.
        if (kind == MSPM_CMD_COVER && leadsFlight() && id > 0 && object)
            for (const auto& [child, info] : object->getChildren())
                if (auto* spotter = dynamic_cast<CSpotter*>(child))
                {
                    if (spotter->getGID() != m_iSpotter)
                    {
                        const IObjectGroup* group = findObjectGroup(getOwnerBody());
                        // The aircraft's own id stands in for a group: it is sent when there is no
                        // group, and also when the body carries no group command.
                        int32_t groupId = getOwnerBody()->getGID();
                        if (group)
                            groupId = getOwnerBody()->getCommandOrDefault(BODY_GROUP_COMMAND, groupId);
                        getOwnerBody()->sendMessage(spotter, makeFlightMessage(FLIGHT_EVENT_COVER_SPOTTER, groupId, 0));
                    }
                    break;
                }
    }
    // Everything below steers a piloted aircraft. The command has already been taken, the explicit
    // targets listed and a landing point shown, so those also happen for other owners.
    if (!getOwnerPlane() || !getOwnerPilot())
        return;
    // All other kinds drop the current target, the behaviour switches included. Cover is exempt,
    // so a target being fought survives the order to cover.
    if (kind != MSPM_CMD_SET_FORMATION && kind != MSPM_CMD_SET_CAMERA_PARAMETER && kind != MSPM_CMD_SETDAMAGE &&
        kind != MSPM_CMD_COVER && kind != MSPM_CMD_SET_CAMERA_PATH)
        cancelAttack();
    m_fThreatTimer = 0;
    setNavigationTarget(command);
    if (kind == MSPM_CMD_MOVETO || kind == MSPM_CMD_WAYTO)
    {
        m_iSpotter = -1;
        double point[3];
        readPoint(command, point);
        updateRouteLeg(point);
    }
    if (kind == MSPM_CMD_ATTACK_AREA || kind == MSPM_CMD_ATTACK)
        m_iSpotter = -1;
    applyBehaviour(command);
}

void CFokkerDr1Monitor::updateRouteLeg(const double point[3])
{
    CPlane* owner = getOwnerPlane();
    SRouteLeg& leg = m_RouteLegs[owner->getGID()];
    const double squared = leg.start[0] * leg.start[0] + leg.start[1] * leg.start[1] + leg.start[2] * leg.start[2];
    // A start within 0.01 of the origin marks a leg not yet flown, which then begins at the
    // aircraft. Later legs begin where the last one ended: orders to A and then B give aircraft to
    // A, then A to B, wherever the aircraft is at the time.
    if (squared < 0.0001)
        std::memcpy(leg.start, owner->getPosition(), sizeof leg.start);
    else
        std::memcpy(leg.start, leg.end, sizeof leg.start);
    std::memcpy(leg.end, point, sizeof leg.end);
    // Progress goes back to the start of the new leg; assignTarget moves it along when an attack
    // interrupts the route.
    std::memcpy(leg.progress, leg.start, sizeof leg.progress);
}

void CFokkerDr1Monitor::applyBehaviour(const MissionManagerSpace::SWorldMessage& command)
{
    using namespace FlightCommand;
    CPlane* owner = getOwnerPlane();
    // Read for every kind, but it is a switch only for the behaviour commands; in other kinds the
    // same byte belongs to a different field.
    const bool on = command.get<uint8_t>(kSwitch) != 0;
    switch (command.getKind())
    {
    case MSPM_CMD_BEHAVIOUR_COUNTRY:
        // The country occupies only the first two bytes of the field that holds an object id in
        // other commands.
        owner->getAttr().m_CountryID = static_cast<int16_t>(command.get<uint16_t>(kObjectId));
        break;
    case MSPM_CMD_BEHAVIOUR_VULNERABLE:
        owner->setMissionManagerVulnerable(on ? 1.0 : 0.0);
        owner->setMissionManagerDamageable(on ? 1.0 : 0.0);
        // The turrets and their gunners follow the aircraft.
        for (const auto& [child, info] : owner->getChildren())
            if (auto* turret = dynamic_cast<CTurret*>(child))
            {
                static_cast<CDamage*>(turret)->setVulnerable(on);
                if (CDamage* gunner = getDamagePart(turret->getCrewMember()))
                    gunner->setVulnerable(on);
            }
        break;
    case MSPM_CMD_BEHAVIOUR_ENGAGEABLE:
        owner->setEngageable(on);
        break;
    case MSPM_CMD_BEHAVIOUR_LIMITAMMO:
        // The sense is reversed: switching the limit on takes unlimited ammunition away.
        owner->setUnlimAmmo(!on);
        break;
    case MSPM_CMD_SETDAMAGE:
    {
        const int32_t level = command.getI32(kObjectId);
        // Arguments 0 to 2 become damage levels 1 to 3, and anything else is ignored: 2 sets level
        // 3, while 3 changes nothing.
        if (level >= 0 && level <= 2)
            owner->setDamageLevel(level + 1);
        break;
    }
    default:
        break;
    }
}

// ---- object messages -------------------------------------------------------

void CFokkerDr1Monitor::receiveCustomMessage(int32_t senderId, const SObjectMessage* message)
{
    if (!message)
        return;
    if (m_RadioMonitor.getPlane() == getOwnerPlane())
        m_RadioMonitor.onObjectMessage(senderId, *message);
    const uint32_t kind = message->m_uKind;
    switch (kind)
    {
    case FLIGHT_EVENT_ENGAGEABLE:
        if (!m_pPicture)
            rebuildTacticalPicture();
        if (m_pPicture)
            m_pPicture->setTargetExcluded(message->m_iParam1, message->m_iParam2 != 0);
        cancelAttack();
        return;
    case FLIGHT_EVENT_NEW_LEADER:
        // While a spotter directs the aircraft, a change of leader does not end the attack.
        if (m_iSpotter == -1)
            cancelAttack();
        return;
    case FLIGHT_EVENT_LEADER_GOES_HOME:
        if (m_iSpotter == -1)
            cancelAttack();
        if (leadsFlight())
            fireOrderFlare(1, 1.5f);
        return;
    case FLIGHT_EVENT_AI_TAKES_CONTROL:
        // The attack survives the change of control only when a spotter is in charge and the
        // current target has a real id, 1 or higher.
        if (m_iSpotter == -1 || m_CurrentTarget.getId() == AI::kNoObject ||
            static_cast<int32_t>(m_CurrentTarget.getId()) < 1)
            cancelAttack();
        return;
    case FLIGHT_EVENT_ENGAGE_REQUEST:
        m_bEngageRequest = 1;
        return;
    case FLIGHT_EVENT_SPOTTER_TAKES:
        m_iSpotter = message->m_iParam1;
        sendToPilot(getOwnerBody(), kind, message->m_iParam1, message->m_iParam2);
        return;
    case FLIGHT_EVENT_SPOTTER_RELEASES:
        // The former spotter has to be saved before the field is cleared on the next line.
        m_iLastSpotter = m_iSpotter;
        m_iSpotter = -1;
        // An attack or cover task still running when ordinary task work resumes finds this list
        // empty and completes.
        m_ExplicitTargets.clear();
        sendToPilot(getOwnerBody(), kind, message->m_iParam1, message->m_iParam2);
        return;
    case FLIGHT_EVENT_TARGET_DESTROYED:
    {
        CPlane* owner = getOwnerPlane();
        const IObjectGroup* group = findObjectGroup(getOwnerBody());
        // The loss is handled by the flight's leader, by a member of a group that has no leader,
        // or by an owner that is neither an aircraft nor in a group. Other monitors ignore it.
        if (!(leadsFlight() || (group && group->getGroupLeader() == -1) || (!owner && !group)))
            return;
        m_bDistributed = 0;
        auto entry = m_MemberTargets.find(senderId);
        if (entry != m_MemberTargets.end())
        {
            // The sender keeps its entry with no target in it. The picture is reset only for a
            // sender that already had an entry.
            entry->second = -1;
            if (m_pPicture)
                m_pPicture->reset();
        }
        return;
    }
    default:
        break;
    }
    // Reached only by kinds without a case of their own, since every case above returns.
    if (isFlightOrder(kind))
        handleWingmanOrder(*message);
}

// ---- the step --------------------------------------------------------------

void CFokkerDr1Monitor::reportMissionEvent(int32_t kind)
{
    if (CPhysicsBody* owner = getOwnerBody())
    {
        const MissionManagerSpace::SWorldMessage record = makeFlightEvent(kind);
        // The record lives on the stack, so the pointer is valid only for the duration of this
        // call.
        owner->reportToMission(-1, reinterpret_cast<const SScenarioMessage*>(record.bytes));
    }
}

std::set<int32_t> CFokkerDr1Monitor::getPendingEvents() const
{
    std::set<int32_t> kinds;
    for (size_t kind = 0; kind < kEventKinds; ++kind)
        if (m_MissionEvents.test(kind))
            kinds.insert(static_cast<int32_t>(kind));
    return kinds;
}

bool CFokkerDr1Monitor::reportEventOnce(int32_t kind)
{
    if (!isEventPending(kind))
        return false;
    // Cleared before sending, so a report that leads back here cannot go out twice. The caller
    // gets true only for the call that sent it.
    m_MissionEvents.reset(static_cast<size_t>(kind));
    reportMissionEvent(kind);
    return true;
}

void CFokkerDr1Monitor::completeWith(STaskChannel& task, int32_t eventKind)
{
    // The result is a copy of the command with only its kind replaced, so the mission gets the
    // original fields back, including any that workOnTask has updated. The channel's own command
    // keeps its kind.
    MissionManagerSpace::SWorldMessage result = task.task;
    result.setKind(eventKind);
    completeTask(task.index, &result);
}

void CFokkerDr1Monitor::stepChannel(int32_t channel, float dt)
{
    CPhysicsBody* ownerBody = getOwnerBody();
    // Stands ahead of the channel and aircraft tests, so the loss is reported from whichever
    // channel steps first and for an owner that is not an aircraft.
    if (ownerBody && ownerBody->isMarkedForRemoval() && isEventPending(MSPM_EVENT_PLANE_DESTROYED))
        reportEventOnce(MSPM_EVENT_PLANE_DESTROYED);
    if (channel != 0)
        return;
    if (!m_pPicture)
        rebuildTacticalPicture();
    CPlane* owner = getOwnerPlane();
    // Leaving here keeps the new-command and force-complete flags set, so they wait for the first
    // step that has both a picture and an aircraft.
    if (!m_pPicture || !owner)
        return;
    STaskChannel& task = getChannel(0);
    const double* position = owner->getPosition();
    const double altitude = owner->getTrueAltitude();

    if (m_iPendingFlare != -1)
    {
        // Asked again every tick until the aircraft has fired it.
        m_fFlareDelay -= dt;
        if (m_fFlareDelay < 0 && owner->fireFlare(dt, m_iPendingFlare))
            m_iPendingFlare = -1;
    }
    // The first report goes out at once; after that the distance is horizontal and measured from
    // the last reported point, so 1499 sends nothing, 1500 does, and climbing alone does not
    // count.
    if ((owner->getInfoFlags() & 1) != 0 &&
        (m_bFirstPositionReport || AI::horizontalDistance(position, m_LastReported) >= kPositionReportStep))
    {
        std::memcpy(m_LastReported, position, sizeof m_LastReported);
        m_bFirstPositionReport = 0;
        if (IWorldHost* world = worldHostOf(getOwner()))
            world->sendPositionReport(owner->getGID(), position);
    }
    m_fAirborneCheckTimer -= dt;
    if (m_fAirborneCheckTimer <= 0)
    {
        m_fAirborneCheckTimer = kAirborneCheckPeriod;
        // The two flags are only ever set here, so they record that the state was seen at one of
        // the half-second samples, not that it still holds.
        if (altitude > kAirborneHeight)
            m_bAirborneSeen = 1;
        if (isOnGroundAndSlow(owner))
            m_bGroundSeen = 1;
    }
    // Bound to the aircraft that owns the monitor now, never to a former one.
    if (m_RadioMonitor.isBound() && m_RadioMonitor.getPlane() == owner)
        m_RadioMonitor.update(dt);
    else
        m_RadioMonitor.bind(owner, this);
    m_fTakeoffSignalTimer -= dt;
    // Outside the map these steps pause, but the task work further down does not: an area attack's
    // remaining time, for instance, still runs out.
    if (!m_bOutsideMap)
    {
        checkReturnToBase(task);
        reportMissionEvents(dt, altitude);
        watchHealthAndParking(dt);
        processLeaderOrders();
        runTask(task, dt);
        watchPilotHandGuns();
    }
    if (trueAirspeed(owner) > 1)
        m_fFlightTime += dt;
    checkMapLimits();
    updateAlertFlag(task, dt);
    if (m_iSpotter == -1)
        keepOrderState(dt);

    // Sampled only now, so a task that finished or began in the steps above is seen in its present
    // state.
    const bool busy = isChannelBusy(0);
    // Full task work needs no standing order and no spotter. Under either of them only take-off
    // can still complete, and cover still reacts to threats; landing checks, target lists and the
    // area timer stand still until the aircraft is free again.
    if (m_iOrderState == 0 && busy && m_iSpotter == -1)
    {
        m_fIdleTime = 0;
        workOnTask(task, dt);
    }
    else if (m_iOrderState == 0 && !busy && m_iSpotter == -1)
        handleIdle(task, dt);
    else if (busy && task.task.getKind() == MSPM_CMD_TAKEOFF)
        takeoffRule(task);
    else if (busy && task.task.getKind() == MSPM_CMD_COVER)
        reactToThreats(task, dt);
    // Both flags are cleared last so that every rule in this pass sees them; clearing them earlier
    // would lose a forced completion or the first-tick messages.
    m_abForceComplete[0] = 0;
    m_bNewCommand = 0;
}

void CFokkerDr1Monitor::takeoffRule(STaskChannel& task)
{
    CPlane* owner = getOwnerPlane();
    if (m_fTakeoffSignalTimer < 0)
    {
        // Oil temperature matters only while engine warming is on and the aircraft is no higher
        // than 10; once it is above that, it counts as warm.
        const bool warm = !m_bEngineWarming || owner->getTrueAltitude() > 10 ||
                          owner->isOilTemperatureReadyForTakeOff();
        if (CAirfieldDialogue::areEnginesReady(owner) && warm)
        {
            std::vector<uint32_t> mates;
            CAirfieldDialogue::collectFlightMates(owner, mates);
            for (uint32_t id : mates)
                sendToPilotOfPlaneId(static_cast<int32_t>(id), FLIGHT_SIGNAL_TAKEOFF, owner->getGID(), 0);
        }
        // Restarted even when the engines were not ready, so readiness is checked about once a
        // second and the signal is repeated at that pace until the take-off is over.
        m_fTakeoffSignalTimer = kTakeoffSignalPeriod;
    }
    if (m_abForceComplete[0] || owner->getTrueAltitude() > kTakeoffDoneHeight)
        completeWith(task, MSPM_EVENT_TAKEOF);
}

void CFokkerDr1Monitor::removeFirstDestroyedTarget()
{
    for (auto it = m_ExplicitTargets.begin(); it != m_ExplicitTargets.end(); ++it)
    {
        const AI::CObjectRef target(getOwner(), static_cast<uint32_t>(*it));
        if (!target.getObject() || target.isDestroyed())
        {
            // Erasing invalidates the iterator, hence the immediate return. At most one target
            // goes per call, so a group of four lost together takes four steps to empty the list.
            m_ExplicitTargets.erase(it);
            return;
        }
    }
}

void CFokkerDr1Monitor::reactToThreats(STaskChannel& task, float dt)
{
    using namespace FlightCommand;
    CPlane* owner = getOwnerPlane();
    const MissionManagerSpace::SWorldMessage& command = task.task;
    const bool fighter = AI::CGroupTacticalPicture::isFighter(owner);
    const int32_t type = owner->getPriorityType();
    // These types watch for threats on a route even at low priority, where other non-fighters only
    // do so at medium.
    const bool avoids = type == 4 || type == 6 || type == 8;
    switch (command.getKind())
    {
    case MSPM_CMD_LAND:
        if (fighter)
            checkSelfDefence(task);
        else
            watchThreats(task, dt);
        break;
    case MSPM_CMD_MOVETO:
    case MSPM_CMD_WAYTO:
    {
        const uint32_t priority = readPriority(command, kRoutePriority);
        if (fighter)
        {
            if (priority < 2)
            {
                checkSelfDefence(task);
                watchThreatsAsWingman(task, dt);
            }
        }
        else if ((priority == 1 || avoids) && priority != 2)
        {
            watchThreats(task, dt);
            watchThreatsAsWingman(task, dt);
        }
        else if (priority == 0)
        {
            watchThreatsAsWingman(task, dt);
            checkSelfDefence(task);
        }
        break;
    }
    case MSPM_CMD_ATTACK:
    {
        const uint32_t priority = readPriority(command, kTargetPriority);
        if (fighter && priority < 2)
            checkSelfDefence(task);
        else if (!fighter && priority == 1)
            watchThreats(task, dt);
        break;
    }
    case MSPM_CMD_ATTACK_AREA:
    {
        const uint32_t priority = readPriority(command, kAreaPriority);
        const bool air = command.get<uint8_t>(kAreaAir) != 0;
        if (fighter)
        {
            // Permission to attack air targets lets a fighter defend itself even at high priority.
            if (priority < 2 || air)
                checkSelfDefence(task);
        }
        else if (priority == 0 || (air && !command.get<uint8_t>(kAreaBomb)))
        {
            checkSelfDefence(task);
            watchThreatsAsWingman(task, dt);
        }
        else if (priority == 1)
        {
            if (air)
                watchThreatsAsWingman(task, dt);
            else
                watchThreats(task, dt);
        }
        break;
    }
    case MSPM_CMD_COVER:
    {
        const uint32_t priority = readPriority(command, kTargetPriority);
        if (fighter && priority < 2)
            checkSelfDefence(task);
        else if (!fighter && priority > 0)
        {
            watchThreats(task, dt);
            watchThreatsAsWingman(task, dt);
        }
        break;
    }
    default:
        break;
    }
}

void CFokkerDr1Monitor::workOnTask(STaskChannel& task, float dt)
{
    // Threats are judged first, so they still see the running command on the tick that completes
    // it.
    reactToThreats(task, dt);
    using namespace FlightCommand;
    CPlane* owner = getOwnerPlane();
    // Held by reference because the area attack writes its remaining time and its bomb flag back
    // into the stored command.
    MissionManagerSpace::SWorldMessage& command = task.task;
    switch (command.getKind())
    {
    case MSPM_CMD_TAKEOFF:
        takeoffRule(task);
        break;
    case MSPM_CMD_LAND:
    {
        double point[3];
        readPoint(command, point);
        const double* at = owner->getPosition();
        // The reach is measured in three dimensions, so a difference in height between the
        // aircraft and the point counts too.
        const double reach = std::sqrt((at[0] - point[0]) * (at[0] - point[0]) + (at[1] - point[1]) * (at[1] - point[1]) +
                                       (at[2] - point[2]) * (at[2] - point[2]));
        if (m_abForceComplete[0] ||
            (trueAirspeed(owner) < kLandedSpeed && owner->getTrueAltitude() < kLandedHeight && reach < kLandingReach))
            completeWith(task, MSPM_EVENT_LAND);
        break;
    }
    case MSPM_CMD_WAYTO:
        // The flag lasts for one step, so the pilot is told once per command rather than every
        // tick.
        if (m_bNewCommand)
            sendToPilot(owner, FLIGHT_TASK_DROP_AREA_ATTACK, 0, 0);
        if (trueAirspeed(owner) > 1)
            m_fRouteTime += dt;
        break;
    case MSPM_CMD_ATTACK:
    case MSPM_CMD_COVER:
        removeFirstDestroyedTarget();
        // Checked after the removal above, so losing the last target completes the task in the
        // same step. Attack and cover end with the same event.
        if (m_abForceComplete[0] || m_ExplicitTargets.empty())
        {
            completeWith(task, MSPM_EVENT_TARGET_ATTACKED);
            cancelAttack();
        }
        if (m_bNewCommand)
            sendToPilot(owner, FLIGHT_TASK_DROP_AREA_ATTACK, 0, 0);
        break;
    case MSPM_CMD_ATTACK_AREA:
    {
        if (command.get<uint8_t>(kAreaBomb))
        {
            const int32_t stores = getStoresCount();
            // The countdown is held back while nothing has been dropped or something is still to
            // be released. With 4 stores at the command, 4 left keeps it reset; 3 left and none to
            // release starts it. An aircraft that began with none and has nothing to release
            // starts it at once.
            if ((m_iStoresAtCommand != 0 && stores >= m_iStoresAtCommand) || owner->hasStoresToRelease())
                m_bDropWatch = 0, m_fDropTimer = 0;
            else
            {
                if (!m_bDropWatch)
                    m_bDropWatch = 1, m_fDropTimer = 10;
                m_fDropTimer -= dt;
                if (m_fDropTimer <= 0)
                {
                    command.set<uint8_t>(kAreaBomb, 0);
                    // A non-fighter allowed neither air nor ground targets has nothing left to do
                    // once bombing is over. Zeroing the duration makes the check below end the
                    // task in this same step.
                    if (!AI::CGroupTacticalPicture::isFighter(owner) && !command.get<uint8_t>(kAreaAir) &&
                        !command.get<uint8_t>(kAreaGround))
                        command.set<float>(kAreaDuration, 0);
                }
            }
        }
        // The remaining time is kept in the command itself: 0.5 with a step of 0.02 becomes 0.48.
        // It stops at zero, so a command that arrives with no duration completes on its first
        // step, whatever stores are left.
        const float left = std::max(0.0f, command.get<float>(kAreaDuration) - dt);
        command.set<float>(kAreaDuration, left);
        if (m_abForceComplete[0] || left <= 0)
        {
            completeWith(task, MSPM_EVENT_AREA_ATTACKED);
            cancelAttack();
        }
        break;
    }
    case MSPM_CMD_FORCECOMPLETE:
        completeWith(task, MSPM_EVENT_AREA_ATTACKED);
        cancelAttack();
        // With no valid kind left in the channel's command, later switches on it fall through to
        // their default and do nothing.
        task.task.setKind(-1);
        break;
    default:
        break;
    }
}
} // namespace SimulationSystem
