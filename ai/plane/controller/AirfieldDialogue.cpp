// The airfield dialogue's data, its choice of an airfield with the traffic
// pattern, its answers to mission commands and to every message that
// reaches the pilot.
#include "ai/plane/controller/AirfieldDialogue.h"

#include "ai/plane/controller/DialoguePhrases.h"
#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/controller/PlaneController.h"
#include "ai/plane/controller/StateFields.h"

#include "aircraft/Plane.h"

#include "world/Airfield.h"
#include "world/MissionCommand.h"
#include "world/WorldHost.h"

#include "objects/BodyReplication.h"
#include "objects/Bot.h"
#include "objects/Damage.h"
#include "objects/GridSearch.h"
#include "objects/MathHelpers.h"
#include "objects/MissionLookup.h"
#include "objects/ObjectGroup.h"
#include "objects/TypeCodes.h"

#include "platform/math/Transform.h"
#include "platform/mission/Mission.h"
#include "platform/mission/ScenarioProcessor.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace SimulationSystem
{
namespace
{
constexpr float kUp[3] = {0, 1, 0};
// The pattern's corners around the take-off point: x along the run, y up, z to the side.
constexpr float kPatternCorners[4][3] = {{2000, 240, 0}, {2000, 240, 2000}, {-3500, 240, 2000}, {-3000, 240, 0}};
// The corners around a route's runway point, z by the downwind side.
constexpr float kRoutePatternCorners[4][3] = {{2000, 200, 0}, {2000, 200, 2000}, {-3500, 200, 2000}, {-3000, 200, 0}};
// Only the pattern built without a chart uses this; with a chart the runway point is the chart's
// own.
constexpr float kRunwayPointBack = 500;
constexpr float kMinAirfieldHealth = 0.5f;
constexpr float kWindProbeHeight = 15;
// Searches of a smaller radius read the grid cells around the position.
constexpr float kGridSearchRadius = 3000;

using Math::normalise3;

void toFloat(const double in[3], float out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(in[k]);
}
} // namespace

void CAirfieldDialogue::noteAwaiting()
{
    if (m_pAwaitingHolder)
        m_pAwaitingHolder->noteDialogueAwaiting(awaitsAircraft());
}

// Messages of the other kinds, a crew member's load every tick among them,
// pass onMessage without the flight's leader being looked up.
bool CAirfieldDialogue::actsOnKind(uint32_t kind)
{
    // A kind handled in onMessage must be listed here too, or onMessage returns before reaching
    // its switch.
    switch (kind)
    {
    case TOWER_TAXI:
    case TOWER_TAKEOFF:
    case TOWER_MISSION_START:
    case TOWER_APPROACH:
    case TOWER_LANDING:
    case TOWER_RUNWAY_POINTS:
    case TOWER_LANDING_CONFIRM:
    case FLIGHT_EVENT_START_TAKEOFF:
    case FLIGHT_EVENT_MATE_READY:
    case FLIGHT_EVENT_START_LANDING:
    case FLIGHT_EVENT_TAXI_STARTED: return true;
    default: return false;
    }
}

// Takes count points from a packed payload. The length is divided by the point size instead of
// multiplying the count, so a huge count cannot overflow the test. On false, out keeps its old
// contents; a count of zero succeeds with an empty list, even with null data.
bool readRoutePoints(const uint8_t* data, size_t length, int32_t count, std::vector<TRoutePoint>& out)
{
    if (count < 0 || (count > 0 && !data) || length / kRoutePointSize < static_cast<size_t>(count))
        return false;
    out.assign(static_cast<size_t>(count), TRoutePoint{});
    for (size_t i = 0; i < out.size(); ++i)
    {
        // The points are packed in the payload: copied, never read through a cast.
        const uint8_t* at = data + i * kRoutePointSize;
        std::memcpy(&out[i].x, at, sizeof(double));
        std::memcpy(&out[i].y, at + 8, sizeof(double));
        std::memcpy(&out[i].z, at + 16, sizeof(double));
        std::memcpy(&out[i].type, at + 24, sizeof(int32_t));
    }
    return true;
}

SLandingOrder readLandingOrder(const uint8_t* data, size_t length)
{
    // Zeroed first, so a short or null payload leaves the fields it does not reach at zero instead
    // of undefined.
    uint8_t block[kLandingOrderSize] = {};
    if (data)
        std::memcpy(block, data, std::min<size_t>(length, sizeof block));
    SLandingOrder order;
    std::memcpy(order.point, block, sizeof order.point);
    std::memcpy(&order.heading, block + sizeof order.point, sizeof order.heading);
    return order;
}

CAirfieldDialogue::CAirfieldDialogue(CPlaneController* owner, ISimulationHost* thread)
    : m_pOwner(owner), m_pThread(thread)
{
}

bool CAirfieldDialogue::isActive() const { return m_pOwner && m_pOwner->isActive(); }

bool CAirfieldDialogue::isArtificial() const { return !m_pOwner || m_pOwner->isArtificial(); }

bool CAirfieldDialogue::isDue(int32_t index) const
{
    // Due is a band from kTimerDueFloor to zero, both ends included; a value under the floor is
    // not due. countDown stops at the first value not above zero, so a timer that went from 0.01
    // to -0.04 stays there until setTimer changes it, and it is due as long as that last step did
    // not carry it under the floor.
    return m_iTimerCount > index && m_afTimers[index] >= kTimerDueFloor && m_afTimers[index] <= 0;
}

void CAirfieldDialogue::setTimer(int32_t index, float value)
{
    if (m_iTimerCount > index)
        m_afTimers[index] = value;
}

void CAirfieldDialogue::countDown(float dt)
{
    // The count can come from a restored snapshot, so the array size bounds it as well.
    for (int32_t i = 0; i < std::min(m_iTimerCount, kDialogueTimers); ++i)
        if (m_afTimers[i] > 0)
            m_afTimers[i] -= dt;
    if (m_fSpareTimer > 0)
        m_fSpareTimer -= dt;
}

CPlane* CAirfieldDialogue::resolveAircraft()
{
    // Looked up on each call until a seat with an aircraft is found; after that the stored pointer
    // is returned without asking the bot again.
    if (!m_pAircraft)
        if (auto* bot = dynamic_cast<CBot*>(m_pBody))
            setAircraft(dynamic_cast<CPlane*>(bot->getSeat()));
    return m_pAircraft;
}

CBot* CAirfieldDialogue::pilotOf(CPhysicsBody* aircraft)
{
    CControlled* controlled = aircraft ? aircraft->asControlled() : nullptr;
    return controlled ? controlled->getCrewMember() : nullptr;
}

// Falls back to the aircraft itself whenever no leader plane can be named: no group, a leader id
// of -1, an id that finds nothing, or an object that is not a plane. A lone aircraft therefore
// leads itself, and leads() is true for it.
CPlane* CAirfieldDialogue::getFlightLeader(CPlane* aircraft)
{
    if (!aircraft)
        return nullptr;
    const IObjectGroup* group = findObjectGroup(aircraft);
    if (!group)
        return aircraft;
    int32_t leaderId = group->getGroupLeader();
    if (leaderId == -1)
        leaderId = aircraft->getGID();
    CGameObject* leader = aircraft->getOwner()->getObjectByGID(leaderId);
    auto* plane = leader && leader->getType() == GOT_PLANE ? dynamic_cast<CPlane*>(leader) : nullptr;
    return plane ? plane : aircraft;
}

int32_t CAirfieldDialogue::getPositionInFlight(CPlane* aircraft)
{
    const IObjectGroup* group = findObjectGroup(aircraft);
    const int32_t slot = group ? group->getGroupSlot(aircraft->getGID()) : -1;
    // Slots count from 0 and positions from 1, so slot 0 is position 1. Position 0 means the
    // aircraft has no place in a flight.
    return slot < 0 ? 0 : slot + 1;
}

void CAirfieldDialogue::collectFlightMates(CPlane* aircraft, std::vector<uint32_t>& out)
{
    out.clear();
    const IObjectGroup* group = findObjectGroup(aircraft);
    if (!group)
        return;
    for (int32_t i = 0; i < group->getGroupSize(); ++i)
    {
        const int32_t id = group->getGroupMember(i);
        if (id != aircraft->getGID())
            out.push_back(static_cast<uint32_t>(id));
    }
}

bool CAirfieldDialogue::areEnginesReady(CPlane* aircraft)
{
    if (!aircraft)
        return false;
    // Engines are numbered from 1. Each must report state 1 with its start mode at 0; an aircraft
    // without engines passes as ready.
    for (int32_t engine = 1; engine <= aircraft->getNumEngines(); ++engine)
        if (aircraft->getEngineState(engine) != 1 || aircraft->getEngineAECSStartMode(engine) != 0)
            return false;
    return true;
}

bool CAirfieldDialogue::leads() const { return m_pAircraft && getFlightLeader(m_pAircraft) == m_pAircraft; }

CPlane* CAirfieldDialogue::findPlane(uint32_t id) const
{
    if (!m_pThread)
        return nullptr;
    return dynamic_cast<CPlane*>(m_pThread->getObjectByGID(static_cast<int32_t>(id)));
}

void CAirfieldDialogue::removeMate(uint32_t id)
{
    auto found = std::find(m_Mates.begin(), m_Mates.end(), id);
    if (found != m_Mates.end())
        m_Mates.erase(found);
}

// ---- radio and messages ----------------------------------------------------

void CAirfieldDialogue::say(const char* phrase)
{
    IWorldHost* world = worldHostOf(m_pThread);
    if (world && m_pAircraft)
        world->sendRadioPhrase(phrase, m_pAircraft->getGID(), m_pAirfield ? m_pAirfield->getGID() : -1);
}

void CAirfieldDialogue::sayToAll(const char* phrase)
{
    IWorldHost* world = worldHostOf(m_pThread);
    if (world && m_pAircraft)
        world->sendRadioPhrase(phrase, m_pAircraft->getGID(), -1);
}

void CAirfieldDialogue::saySized(const char* action, bool toAll)
{
    std::vector<uint32_t> mates;
    collectFlightMates(m_pAircraft, mates);
    // The size is the number of mates without the speaker: a flight of four passes 3.
    const std::string phrase = sizedPhrase(action, mates.size());
    if (toAll)
        sayToAll(phrase.c_str());
    else
        say(phrase.c_str());
}

void CAirfieldDialogue::send(CPhysicsBody* target, uint32_t kind, int32_t first, int32_t second, const uint8_t* data,
                             uint32_t length)
{
    // A null target is dropped here, which is why the callers below can pass on an airfield or a
    // pilot that may be missing.
    if (!m_pBody || !target)
        return;
    m_pBody->sendMessage(target, makeFlightMessage(kind, first, second, data, length));
}

void CAirfieldDialogue::sendToAirfield(uint32_t kind, int32_t first, int32_t second)
{
    send(m_pAirfield, kind, first, second, nullptr, 0);
}

void CAirfieldDialogue::sendToPilot(CPhysicsBody* aircraft, uint32_t kind, int32_t first, int32_t second,
                                    const uint8_t* data, uint32_t length)
{
    send(pilotOf(aircraft), kind, first, second, data, length);
}

void CAirfieldDialogue::sendToSelf(uint32_t kind, int32_t first, int32_t second, const uint8_t* data, uint32_t length)
{
    send(m_pBody, kind, first, second, data, length);
}

void CAirfieldDialogue::sendToMates(uint32_t kind, int32_t first, int32_t second, const uint8_t* data, uint32_t length)
{
    std::vector<uint32_t> mates;
    collectFlightMates(m_pAircraft, mates);
    for (uint32_t id : mates)
        if (CPlane* mate = findPlane(id))
            sendToPilot(mate, kind, first, second, data, length);
}

// ---- airfield choice -------------------------------------------------------

void CAirfieldDialogue::selectAirfield(const float position[3], float radius, float heading)
{
    // Cleared first, so after a search without result m_pAirfield is null. onStartLanding tests
    // just that to tell a landing at a field from one at a bare point.
    m_pAirfield = nullptr;
    // Candidates: under kGridSearchRadius the bodies of the grid cells over
    // the square around the position, else (or for a host without a grid)
    // the thread's list of bodies in its order. The nearest within the
    // limit wins and the first of equally near ones stays.
    CQuickVector<CPhysicsBody*> nearby;
    const CQuickVector<CPhysicsBody*>* bodies = m_pThread ? m_pThread->getBodyList() : nullptr;
    auto* grid = dynamic_cast<IGridSearch*>(m_pThread);
    // The square's corners reach beyond the radius, and the distance test below cuts them off.
    // With a radius of 2000 a field 1900 away on both axes lies in the square but is 2687 off. If
    // the grid search fails, the full body list is kept.
    if (grid && radius < kGridSearchRadius &&
        grid->collectBodiesInArea(position[0] - radius, position[2] - radius, position[0] + radius,
                                  position[2] + radius, nearby))
        bodies = &nearby;
    const MissionManagerSpace::Mission* mission = runningMissionOf(m_pThread);
    const int16_t country = m_pAircraft ? m_pAircraft->getAttr().m_CountryID : 0;
    float limit = radius;
    for (size_t i = 0; bodies && i < bodies->size(); ++i)
    {
        CPhysicsBody* body = (*bodies)[i];
        if (!body || body->getType() != GOT_AIRFIELD || !body->isEnabled())
            continue;
        auto* airfield = dynamic_cast<CAirfield*>(body);
        if (!airfield || !airfield->acceptsObjectType(GOT_PLANE))
            continue;
        if (mission && mission->areEnemies(country, airfield->getAttr().m_CountryID))
            continue;
        const double* at = airfield->getPosition();
        const double dx = at[0] - position[0], dz = at[2] - position[2];
        const float distance = static_cast<float>(std::sqrt(dx * dx + dz * dz));
        // Only the horizontal distance counts. Health comes second in the test, so it is read just
        // for a field nearer than the best so far; a field at exactly half health is refused.
        if (distance >= limit || damagePartHealth(airfield) <= kMinAirfieldHealth)
            continue;
        m_pAirfield = airfield;
        limit = distance;
    }

    if (m_pAirfield)
    {
        // The field's chart gives its run and its side: the route it sends
        // will carry the same geometry, and a pattern built on the field's
        // own axes would lie mirrored about the field when the chart's run
        // goes the other way.
        const auto& chart = m_pAirfield->getRunwayPoints();
        size_t runway = 0;
        // The search stops before the last point because the run needs a point after the runway
        // point. Of three points with the runway point last it ends at index 2, 2 + 1 < 3 fails,
        // and the axis pattern is built. An empty chart goes the same way.
        while (runway + 1 < chart.size() && chart[runway].type != ROUTE_RUNWAY_POINT)
            ++runway;
        if (runway + 1 < chart.size())
        {
            double start[3], next[3];
            m_pAirfield->toWorld(chart[runway], start);
            m_pAirfield->toWorld(chart[runway + 1], next);
            buildRunwayPattern(start, next);
        }
        else
            buildAxisPattern();
        // The pattern above serves until the route arrives under the same message kind;
        // onRouteReply then rebuilds it if the route holds a runway point with another point after
        // it.
        if (m_pAircraft && m_pBody)
            sendToAirfield(TOWER_RUNWAY_POINTS, m_pAircraft->getGID(), 0);
    }
    else
    {
        // About the vertical axis: (x, z) turns to (x cos h + z sin h, z cos h - x sin h).
        const float c = std::cos(heading), s = std::sin(heading);
        for (int k = 0; k < 3; ++k)
            m_PatternOrigin[k] = m_RunwayPoint[k] = position[k];
        // The heading is in radians, as cos and sin take it. At 0 the run points along +x. At pi/2
        // it points along -z, and the corner (2000, 240, 2000) lands at +2000 in x and -2000 in z
        // from the position.
        m_RunwayDirection[0] = c;
        m_RunwayDirection[1] = 0;
        m_RunwayDirection[2] = -s;
        normalise3(m_RunwayDirection);
        for (int i = 0; i < 4; ++i)
        {
            const float* corner = kPatternCorners[i];
            m_Pattern[i][0] = position[0] + corner[0] * c + corner[2] * s;
            m_Pattern[i][1] = position[1] + corner[1];
            m_Pattern[i][2] = position[2] + corner[2] * c - corner[0] * s;
        }
    }
    m_bPatternReady = 1;
}

// Without a chart: the pattern around the take-off point on the field's own axes.
void CAirfieldDialogue::buildAxisPattern()
{
    double origin[3];
    m_pAirfield->getTakeoffPoint(origin);
    toFloat(origin, m_PatternOrigin);
    float axis[3];
    m_pAirfield->getRunwayDirection(axis);
    float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    // A field that gives no usable direction gets the x axis, so the divisions below do not meet a
    // zero length.
    if (length < 1e-4f)
    {
        axis[0] = 1, axis[1] = 0, axis[2] = 0;
        length = 1;
    }
    m_RunwayDirection[0] = axis[0] / length;
    m_RunwayDirection[1] = 0;
    m_RunwayDirection[2] = axis[2] / length;
    // The corners turned by the airfield's orientation (its axes are the
    // first three rows of its world matrix).
    const double* m = m_pAirfield->getStaticTransform().matrix;
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 3; ++k)
            m_Pattern[c][k] = m_PatternOrigin[k] + static_cast<float>(kPatternCorners[c][0] * m[k] +
                                                                      kPatternCorners[c][1] * m[4 + k] +
                                                                      kPatternCorners[c][2] * m[8 + k]);
    // The runway point lies behind the take-off point, against the run: with the run along +x and
    // an origin at x 1000 it is at x 500.
    m_RunwayPoint[0] = m_PatternOrigin[0] - m_RunwayDirection[0] * kRunwayPointBack;
    m_RunwayPoint[1] = m_PatternOrigin[1];
    m_RunwayPoint[2] = m_PatternOrigin[2] - m_RunwayDirection[2] * kRunwayPointBack;
}

void CAirfieldDialogue::setTaxiMode(bool takeoff)
{
    // Drops the low eleven flag bits and keeps the higher ones. Exactly one of take-off and
    // landing is active afterwards, and the route index is back at -1.
    m_uFlags &= ~0x7FFu;
    m_bRtbReported = 0;
    m_iRouteIndex = -1;
    m_bTakeoffActive = takeoff ? 1 : 0;
    m_bLandingActive = takeoff ? 0 : 1;
}

namespace
{
// The snapshot's fields beside the dialogue's, in snapshot order.
template <class Dialogue, class Snapshot, class Visit>
void dialogueSnapshotFields(Dialogue& dialogue, Snapshot& snapshot, Visit visit)
{
    // saveState and restoreState run the same list with different visitors, so a field entered
    // here once is handled by both. The airfield, the route and the list of mates are not in it
    // and do not come back with a snapshot.
    visit(dialogue.m_iTimerCount, snapshot.timerCount);
    visit(dialogue.m_afTimers, snapshot.timers);
    visit(dialogue.m_bTakeoffActive, snapshot.takeoffActive);
    visit(dialogue.m_bLandingActive, snapshot.landingActive);
    visit(dialogue.m_uFlags, snapshot.flags);
    visit(dialogue.m_bOnRoute, snapshot.onRoute);
    visit(dialogue.m_bAtLineUp, snapshot.atLineUp);
    visit(dialogue.m_bRouteReceived, snapshot.routeReceived);
    visit(dialogue.m_bRtbReported, snapshot.rtbReported);
    visit(dialogue.m_bPatternReady, snapshot.patternReady);
    visit(dialogue.m_Target, snapshot.target);
    visit(dialogue.m_TargetDirection, snapshot.targetDirection);
    visit(dialogue.m_RunwayDirection, snapshot.runwayDirection);
    visit(dialogue.m_RunwayPoint, snapshot.runwayPoint);
    visit(dialogue.m_PatternOrigin, snapshot.patternOrigin);
    visit(dialogue.m_Pattern, snapshot.pattern);
    visit(dialogue.m_iRouteIndex, snapshot.routeIndex);
    visit(dialogue.m_fSpareTimer, snapshot.spareTimer);
}
} // namespace

void CAirfieldDialogue::saveState(SDialogueSnapshot* snapshot) const
{
    if (snapshot)
        dialogueSnapshotFields(*this, *snapshot, AI::SSaveState{});
}

void CAirfieldDialogue::restoreState(const SDialogueSnapshot* snapshot)
{
    if (snapshot)
        dialogueSnapshotFields(*this, *snapshot, AI::SRestoreState{});
}

// ---- mission commands ------------------------------------------------------

void CAirfieldDialogue::onMissionCommand(const SScenarioMessage* command)
{
    if (!command || !isActive())
        return;
    const bool notStarted = !hasFlag(DIALOGUE_TAXI_REQUESTED | DIALOGUE_TAXI_CLEARED);
    // Commands set no dialogue flags here. They are turned into messages to the pilot's own body
    // and onMessage does the work, so a landing order from the mission and one relayed by the
    // flight leader take the same path.
    switch (command->m_iMspmKind)
    {
    case MSPM_CMD_TAKEOFF:
        if (notStarted)
            sendToSelf(FLIGHT_EVENT_START_TAKEOFF, 0, 0);
        break;
    case MSPM_CMD_LAND:
        // While a landing is ordered, further land commands are ignored, so the choice of an
        // airfield does not start over.
        if (!hasFlag(DIALOGUE_LANDING_ORDERED))
        {
            // The mission hands commands as its 152-byte records; the
            // parameter block lies unaligned at byte 21 and is copied out.
            const auto* record = reinterpret_cast<const MissionManagerSpace::SWorldMessage*>(command);
            // The block's size goes along as the second parameter; onStartLanding uses it to
            // decide how much to relay to the mates.
            uint8_t block[kLandingOrderSize];
            std::memcpy(block, record->bytes + kCommandParameterOffset, sizeof block);
            sendToSelf(FLIGHT_EVENT_START_LANDING, 1, static_cast<int32_t>(kLandingOrderSize), block, sizeof block);
        }
        break;
    case MSPM_CMD_MOVETO:
    case MSPM_CMD_WAYTO:
    case MSPM_CMD_ATTACK_AREA:
    case MSPM_CMD_COVER:
    {
        CPlane* aircraft = resolveAircraft();
        if (!aircraft || !notStarted)
            break;
        float v[3];
        aircraft->getVelocity_wcs(v);
        // A move order implies a take-off only for an aircraft at rest: a squared speed under 0.01
        // means a speed under 0.1. A velocity of (0.06, 0, 0.06) gives 0.0072 and starts one; an
        // aircraft in flight gets no message.
        if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] < 0.01f)
            sendToSelf(FLIGHT_EVENT_START_TAKEOFF, 0, 0);
        break;
    }
    default:
        break;
    }
}

// ---- messages --------------------------------------------------------------

void CAirfieldDialogue::endTakeoff()
{
    // Leaves the dialogue with no airfield and no pattern, so a later landing has to choose its
    // field anew. The bits in m_uFlags are left to the caller.
    m_bTakeoffActive = 0;
    m_bOnRoute = m_bAtLineUp = m_bRouteReceived = m_bRtbReported = 0;
    m_bPatternReady = 0;
    m_pAirfield = nullptr;
}

void CAirfieldDialogue::onMessage(int32_t senderId, const SObjectMessage* message)
{
    // Past this line m_pAircraft is set, because resolveAircraft has just succeeded; the cases
    // below use it without testing it again.
    if (!message || !m_pBody || !resolveAircraft() || !actsOnKind(message->m_uKind))
        return;
    const bool leading = leads();
    const bool active = isActive();
    const int32_t first = message->m_iParam1;
    const int32_t second = message->m_iParam2;
    switch (message->m_uKind)
    {
    case TOWER_TAXI:
        // A first parameter of 1 is the clearance. It replaces the request bit, puts the request
        // timer to idle and fills m_Mates anew; removeMate then takes mates off one by one as they
        // report.
        if (first == 1)
        {
            setTimer(TIMER_TAXI_REQUEST, kTimerIdle);
            m_uFlags = (m_uFlags & ~DIALOGUE_TAXI_REQUESTED) | DIALOGUE_TAXI_CLEARED;
            collectFlightMates(m_pAircraft, m_Mates);
            if (active && leading && m_pAirfield)
                say(DialoguePhrase::kRoger);
        }
        else if (second == 0 && active && m_pAirfield)
            say(DialoguePhrase::kCopy);
        break;
    case TOWER_TAKEOFF:
        if (first == 1)
        {
            // A take-off clearance also wipes what is left of an earlier landing, and it sets the
            // taxi bit as well, so it works when no taxi clearance came before.
            m_uFlags &= ~(DIALOGUE_TAKEOFF_REQUESTED | DIALOGUE_LANDING_REQUESTED | DIALOGUE_LANDING_CLEARED |
                          DIALOGUE_APPROACH_REQUESTED | DIALOGUE_LANDED_REPORTED);
            setTimer(TIMER_TAKEOFF_REQUEST, kTimerIdle);
            m_uFlags |= DIALOGUE_TAXI_CLEARED | DIALOGUE_TAKEOFF_CLEARED;
            collectFlightMates(m_pAircraft, m_Mates);
            if (active && leading)
            {
                if (m_pAirfield)
                {
                    say(DialoguePhrase::kOrderTakeoff);
                    m_pAircraft->setTakeoffClearanceTip(true);
                }
                // Relayed only by an active leader. A mate receives the same message but does not
                // lead, so the relay ends there.
                sendToMates(TOWER_TAKEOFF, 1, 0);
            }
        }
        else if (second == 0)
        {
            if (active && m_pAirfield)
                say(DialoguePhrase::kCopy);
            else
                m_uFlags |= DIALOGUE_TAKEOFF_REQUESTED;
        }
        break;
    case TOWER_MISSION_START:
        // -1 ends this aircraft's own take-off. Control then runs on to removeMate, which does
        // nothing for an id that is not in the list.
        if (first == -1)
        {
            m_uFlags |= DIALOGUE_AIRBORNE_REPORTED;
            endTakeoff();
        }
        if (leading)
            removeMate(static_cast<uint32_t>(first));
        break;
    case TOWER_RETURN_TO_BASE:
        break;
    case TOWER_APPROACH:
        // An active leader answers for the flight and passes the message on; any other pilot just
        // records it, which also stops the relay at the mates.
        if (!active || !leading)
            m_uFlags |= DIALOGUE_APPROACH_REQUESTED;
        else
        {
            saySized(DialoguePhrase::kApproachConfirmed, false);
            sendToMates(TOWER_APPROACH, 0, 0);
        }
        break;
    case TOWER_LANDING:
        // On a clearance an active pilot answers and takes only the clearance bit, while an
        // inactive one gets the request bit with it. Any other first parameter clears both bits
        // only for an inactive pilot, and only when the message came from its own body.
        if (first == 1)
        {
            if (active)
            {
                say(DialoguePhrase::kCopy);
                m_uFlags |= DIALOGUE_LANDING_CLEARED;
            }
            else
                m_uFlags |= DIALOGUE_LANDING_REQUESTED | DIALOGUE_LANDING_CLEARED;
        }
        else if (active)
            say(DialoguePhrase::kRoger);
        else if (senderId == m_pBody->getGID())
            m_uFlags &= ~(DIALOGUE_LANDING_REQUESTED | DIALOGUE_LANDING_CLEARED);
        break;
    case TOWER_RUNWAY_POINTS:
        // Zero carries no points. Turning it away here is what lets onRouteReply take the route's
        // first point without testing for an empty list.
        if (first != 0 && m_pAirfield)
            onRouteReply(*message);
        break;
    case TOWER_LANDING_CONFIRM:
        if (active)
            say(DialoguePhrase::kRoger);
        else
            m_uFlags |= DIALOGUE_LANDED_REPORTED;
        break;
    case FLIGHT_EVENT_START_TAKEOFF:
        m_bTakeoffActive = 1;
        m_bLandingActive = 0;
        if (!hasFlag(DIALOGUE_TAXI_REQUESTED))
        {
            // The short timer makes the request due almost at once. A pilot that does not ask gets
            // the request bit instead, which marks the request as made.
            setTimer(TIMER_TAXI_REQUEST, 0.01f);
            // Only an active leader asks for taxi.
            if (!active || !leading)
                m_uFlags |= DIALOGUE_TAXI_REQUESTED;
        }
        break;
    case FLIGHT_EVENT_MATE_READY:
        m_uFlags &= ~(DIALOGUE_LANDING_REQUESTED | DIALOGUE_LANDING_CLEARED | DIALOGUE_APPROACH_REQUESTED |
                      DIALOGUE_LANDED_REPORTED);
        m_bTakeoffActive = 1;
        m_bLandingActive = 0;
        if (leading)
            removeMate(static_cast<uint32_t>(first));
        break;
    case FLIGHT_EVENT_START_LANDING:
        onStartLanding(*message);
        break;
    case FLIGHT_EVENT_TAXI_STARTED:
        if (leading)
            if (CPlane* moving = findPlane(static_cast<uint32_t>(first)))
            {
                // The flight taxis in a chain: when the aircraft at position 2 reports moving, the
                // mate at position 3 gets its clearance. After the last one nothing is sent.
                const int32_t next = getPositionInFlight(moving) + 1;
                std::vector<uint32_t> mates;
                collectFlightMates(m_pAircraft, mates);
                for (uint32_t id : mates)
                    if (CPlane* mate = findPlane(id); mate && getPositionInFlight(mate) == next)
                        sendToPilot(mate, TOWER_TAXI, 1, 0);
            }
        break;
    default:
        break;
    }
}

// The runway geometry from the runway point R and the point after it: the
// run from R towards that point, the pattern around R on the downwind side.
void CAirfieldDialogue::buildRunwayPattern(const double runway[3], const double next[3])
{
    float wind[3] = {0, 0, 0};
    if (Kestrin::CAtmosphere* atmosphere = Kestrin::CAtmosphere::instance())
    {
        const double probe[3] = {runway[0], runway[1] + kWindProbeHeight, runway[2]};
        atmosphere->getWind(probe, 0, wind);
    }
    normalise3(wind);
    for (int k = 0; k < 3; ++k)
        m_RunwayDirection[k] = static_cast<float>(next[k] - runway[k]);
    normalise3(m_RunwayDirection);
    // The side is 1 for a negative angle between run and wind and -1 otherwise, zero included. It
    // only flips z: on a run along +x the second corner lies at (2000, 200, 2000) from R, or at
    // (2000, 200, -2000) with side -1.
    const float side = signedAngleDeg(m_RunwayDirection, wind, kUp) < 0 ? 1.0f : -1.0f;
    toFloat(runway, m_RunwayPoint);
    toFloat(runway, m_PatternOrigin);
    const float* d = m_RunwayDirection;
    for (int c = 0; c < 4; ++c)
    {
        const float x = kRoutePatternCorners[c][0], y = kRoutePatternCorners[c][1], z = kRoutePatternCorners[c][2] * side;
        m_Pattern[c][0] = m_RunwayPoint[0] + x * d[0] - z * d[2];
        m_Pattern[c][1] = m_RunwayPoint[1] + y;
        m_Pattern[c][2] = m_RunwayPoint[2] + x * d[2] + z * d[0];
    }
}

void CAirfieldDialogue::onRouteReply(const SObjectMessage& message)
{
    std::vector<TRoutePoint> points;
    // A payload that does not hold the promised points changes nothing: the old route, target and
    // pattern stay.
    if (!readRoutePoints(message.m_pData, message.m_uLength, message.m_iParam1, points))
        return;
    m_Route = std::move(points);
    m_CurrentPoint = m_Route.front();
    // A route that opens with a parking point aims at the second point; if the parking point is
    // all there is, it is the target itself.
    const TRoutePoint& aim =
        m_Route.size() >= 2 && m_Route[0].type == ROUTE_PARKING_POINT ? m_Route[1] : m_Route[0];
    const double aimAt[3] = {aim.x, aim.y, aim.z};
    toFloat(aimAt, m_Target);

    // The runway geometry from the first runway point and the one after it;
    // a route without them leaves the geometry as it was.
    for (size_t i = 0; i + 1 < m_Route.size(); ++i)
        if (m_Route[i].type == ROUTE_RUNWAY_POINT)
        {
            const double runway[3] = {m_Route[i].x, m_Route[i].y, m_Route[i].z};
            const double next[3] = {m_Route[i + 1].x, m_Route[i + 1].y, m_Route[i + 1].z};
            buildRunwayPattern(runway, next);
            break;
        }
    m_bRouteReceived = 1;
    m_bPatternReady = 1;
    // Only the first route switches the taxi on. A later one still replaces the points, the target
    // and the pattern but leaves the flag bits and timers as they are.
    if (!m_bOnRoute)
    {
        m_uFlags &= ~DIALOGUE_TAXI_REQUESTED;
        m_bOnRoute = m_Route.empty() ? 0 : 1;
        setTimer(TIMER_TAKEOFF_REQUEST, kTimerIdle);
        setTimer(TIMER_TAXI_REQUEST, 0.1f);
    }
}

void CAirfieldDialogue::onStartLanding(const SObjectMessage& message)
{
    if (message.m_iParam1 == 1)
    {
        // Never read beyond the order's 128 bytes, nor beyond the payload.
        const size_t taken = message.m_pData ? std::min<size_t>(message.m_uLength, kLandingOrderSize) : 0;
        uint8_t block[kLandingOrderSize] = {};
        if (taken)
            std::memcpy(block, message.m_pData, taken);
        const SLandingOrder order = readLandingOrder(block, taken);
        float point[3];
        toFloat(order.point, point);
        // When no field lies within 2000, the pattern is laid around the ordered point itself,
        // along the ordered heading.
        selectAirfield(point, 2000, order.heading);
        if (leads())
        {
            setTimer(TIMER_TAXI_REQUEST, 40);
            // The claimed size is held between zero and the bytes really received: 200 claimed
            // with 40 taken relays 40, and -5 relays none.
            const size_t relayed = std::min<size_t>(static_cast<size_t>(std::max(message.m_iParam2, 0)), taken);
            sendToMates(FLIGHT_EVENT_START_LANDING, 1, static_cast<int32_t>(relayed), block,
                        static_cast<uint32_t>(relayed));
        }
    }
    else
    {
        float position[3];
        toFloat(m_pAircraft->getPosition(), position);
        selectAirfield(position, 50000, 0);
        setTimer(TIMER_RTB_REPORT, 40);
    }
    if (m_pAirfield)
    {
        m_uFlags &= ~(DIALOGUE_TAXI_REQUESTED | DIALOGUE_TAXI_CLEARED | DIALOGUE_TAKEOFF_REQUESTED |
                      DIALOGUE_TAKEOFF_CLEARED);
        m_uFlags |= DIALOGUE_LANDING_ORDERED;
        m_bTakeoffActive = 0;
        m_bLandingActive = 1;
        m_bAtLineUp = 0;
    }
    else
    {
        // With no field there is nobody to ask, so the requests and the clearance are marked as
        // already done and the report timer is set idle. Neither taxi mode is active. The ordered
        // bit still blocks further land commands.
        m_uFlags |= DIALOGUE_LANDING_REQUESTED | DIALOGUE_LANDING_CLEARED | DIALOGUE_APPROACH_REQUESTED |
                    DIALOGUE_LANDING_ORDERED;
        setTimer(TIMER_RTB_REPORT, kTimerIdle);
        m_bTakeoffActive = m_bLandingActive = 0;
        m_bOnRoute = m_bAtLineUp = 0;
    }
}
} // namespace SimulationSystem
