// The AI pilot's mission commands and the carry-over of a departure or an
// air attack under a new order.
#include "ai/plane/orders/PlaneAIOrders.h"

#include "ai/plane/orders/AttackArea.h"
#include "ai/plane/orders/CoverTarget.h"

#include "ai/plane/airattack/AttackAirTarget.h"
#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/maneuvers/Cruise.h"
#include "ai/plane/maneuvers/Landing.h"
#include "ai/plane/maneuvers/TakeOff.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "objects/Bot.h"
#include "objects/CommandMonitor.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/core/Print.h"
#include "platform/mission/ScenarioProcessor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// Payload lengths a command keeps.
constexpr size_t kKeepShort = 8, kKeepLanding = 64, kKeepRoute = 80, kKeepArea = 72;
// Payload offsets.
constexpr size_t kLandHeading = 24, kLandPriority = 28;
// The speed at 72 and the priority at 76 fill the kept 80 bytes of a route order exactly, so a
// field added behind them needs a larger kKeepRoute.
constexpr size_t kRouteSpeed = 72, kRoutePriority = 76;
// The three doubles of the centre take bytes 0 to 23. The three flags are single bytes at 28 to
// 30, and the radius starts at 32.
constexpr size_t kAreaPriority = 24, kAreaFirst = 28, kAreaBombing = 29, kAreaGround = 30, kAreaRadius = 32,
                 kAreaTime = 36;
constexpr float kRadToDeg = 57.295784f;
// The signal an aircraft's pilot hears when another one's standing as a
// target changes.
constexpr uint32_t kEngageableSignal = 0xADDA0001;
constexpr float kDepartureFirstSpeed = 30, kAtOnceFirstSpeed = 20;
constexpr float kStandingSpeed = 0.1f; // m/s: a route order to a standing aircraft takes off first

// Length of the whole velocity vector, so a climb or a fall counts as movement too.
float worldSpeed(const CPlane& aircraft)
{
    float v[3];
    aircraft.getVelocity_wcs(v);
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}
} // namespace

// A negative value falls back to 0 as well, and a high one is not cut to the nearest: 3 gives 0,
// not 2. The landing order clamps instead.
int32_t orderPriority(int32_t value) { return value < 0 || value > 2 ? 0 : value; }

CPlaneAIOrders::CPlaneAIOrders(CPlaneAI& ai) : m_AI(ai), m_Search(ai) {}

// Reads by copying because the parameter block starts at an odd byte, where a float or an int may
// not be aligned. Outside a command, or when the value would run past the block's end, the result
// is zero, so callers see a missing field as 0.
template <typename T> T CPlaneAIOrders::read(size_t offset) const
{
    T value{};
    if (m_pPayload && offset + sizeof(T) <= m_uPayloadLength)
        std::memcpy(&value, m_pPayload + offset, sizeof(T));
    return value;
}

// Fills all three coordinates even when one is bad, so out must not be used after a false result.
// A double beyond the range of a float, such as 1e300, fails just like a NaN.
bool readOrderPoint(const uint8_t* bytes, float out[3])
{
    bool finite = true;
    for (int k = 0; k < 3; ++k)
    {
        double value;
        std::memcpy(&value, bytes + 8 * k, sizeof value);
        out[k] = static_cast<float>(value);
        finite = finite && std::isfinite(out[k]);
    }
    return finite;
}

// A block shorter than 24 bytes leaves out untouched, whereas a point with a bad number has
// already overwritten it.
bool CPlaneAIOrders::readPoint(float out[3]) const
{
    constexpr size_t kPointSize = 3 * sizeof(double);
    if (!m_pPayload || m_uPayloadLength < kPointSize)
        return false;
    return readOrderPoint(m_pPayload, out);
}

// Stores the command again under the type already set, this time with its first bytes. The length
// is cut to the block's size, so nothing is read past the record.
void CPlaneAIOrders::keepPayload(size_t length)
{
    m_AI.setLastCommand(m_AI.getLastCommandType(), m_pPayload, std::min(length, m_uPayloadLength));
}

// Runs one command from start to end. The payload pointer is set here, serves read(), readPoint()
// and keepPayload() inside the switch, and is cleared at the end. A command that breaks off early
// must therefore leave the switch by break, not by return.
void CPlaneAIOrders::onMissionCommand(const SScenarioMessage& command)
{
    CPlane* aircraft = m_AI.getAircraft();
    if (!aircraft)
        return;
    m_AI.getProfile();
    m_AI.setOrderReceived(true);
    const int32_t type = command.m_iMspmKind;
    // Records the type with no bytes first, so a command that never calls keepPayload() does not
    // keep those of the one before it.
    m_AI.setLastCommand(type, nullptr, 0);
    // The mission hands its commands as 152-byte records: the parameter
    // block starts at byte 21.
    const auto* record = reinterpret_cast<const MissionManagerSpace::SWorldMessage*>(&command);
    // Points into the caller's record without copying, so it holds only during this call.
    m_pPayload = record->bytes + MissionManagerSpace::SWorldMessage::kTextOffset;
    m_uPayloadLength = MissionManagerSpace::SWorldMessage::kSize - MissionManagerSpace::SWorldMessage::kTextOffset;
    const SPlaneAIProfile* profile = m_AI.getProfile();
    const float takeOffCAS = profile ? profile->takeOffCAS : 0;
    const float minCruiseCAS = profile ? profile->minCruiseCAS : 0;
    CPlaneSchedule& main = m_AI.getMainSchedule();
    CGPrintf("AI %d: mission command %d\n", aircraft->getGID(), type);
    switch (type)
    {
    case PLANE_CMD_IDLE: main.pop(); break;
    case PLANE_CMD_TAKEOFF:
    {
        keepPayload(kKeepShort);
        const int32_t priority = orderPriority(read<int32_t>(0));
        // A take-off order cancels a landing. If the landing is the current maneuver, one pop
        // removes it. If it is parked under another one, two pops are needed, the first for the
        // maneuver above it.
        if (main.getCurrent() && main.getCurrent()->getKind() == EManeuverKind::LANDING)
            main.pop();
        else if (main.getParked() && main.getParked()->getKind() == EManeuverKind::LANDING)
            main.pop(), main.pop();
        // A nonzero byte 4 asks for a take-off at once. The dialogue is then marked as if taxiing
        // and take-off had both been requested and cleared, before the maneuver is pushed.
        if (read<uint8_t>(4))
        {
            if (CAirfieldDialogue* dialogue = m_AI.getAirfieldDialogue())
                dialogue->m_uFlags |= DIALOGUE_TAXI_REQUESTED | DIALOGUE_TAXI_CLEARED | DIALOGUE_TAKEOFF_REQUESTED |
                                      DIALOGUE_TAKEOFF_CLEARED;
            main.push(std::make_unique<CPlaneTakeOffAgainstWind>(&m_AI, priority, kAtOnceFirstSpeed, takeOffCAS));
        }
        else
            main.push(std::make_unique<CPlaneTakeOffFromAirfield>(&m_AI, priority, kDepartureFirstSpeed, takeOffCAS));
        break;
    }
    case PLANE_CMD_LAND:
    {
        keepPayload(kKeepLanding);
        float point[3];
        // The order gives radians and the maneuvers get degrees: 1.5708 becomes about 90.
        const float heading = read<float>(kLandHeading) * kRadToDeg;
        // Checked before the schedule is emptied, so a bad landing order leaves the current
        // maneuvers running.
        if (!readPoint(point) || !std::isfinite(heading))
        {
            CGPrintf("AI %d: landing order without a point or heading, ignored\n", aircraft->getGID());
            break;
        }
        // Clamped to the nearest end, unlike the other orders: 5 becomes 2 here, where
        // orderPriority() would give 0.
        const int32_t priority = std::clamp(read<int32_t>(kLandPriority), 0, 2);
        // A landing replaces everything on the main schedule, while the route, area and cover
        // orders are pushed on top of what is there.
        while (!main.isEmpty())
            main.pop();
        // A pilot with somebody to follow lands behind him. The others fly the landing on their
        // own.
        if (m_AI.pickLeaderOrTarget())
            main.push(std::make_unique<CPlaneLandAfterTarget>(&m_AI, priority, point, heading));
        else
            main.push(std::make_unique<CPlaneLanding>(&m_AI, priority, point, heading));
        break;
    }
    case PLANE_CMD_MOVETO:
    case PLANE_CMD_WAYTO:
    {
        keepPayload(kKeepRoute);
        float point[3];
        if (!readPoint(point))
        {
            CGPrintf("AI %d: route order without a point, ignored\n", aircraft->getGID());
            break;
        }
        const int32_t priority = orderPriority(read<int32_t>(kRoutePriority));
        // The ordered speed is only a wish: with a minimum cruise speed of 250, an order of 200 or
        // a missing one (0) becomes 250.
        const float speed = std::max(read<float>(kRouteSpeed), minCruiseCAS);
        main.push(std::make_unique<CPlaneCruise>(&m_AI, priority, point, speed, 50));
        // The take-off goes on after the cruise so that it lies on top and is flown first. The
        // cruise below is what remains once it ends.
        if (worldSpeed(*aircraft) < kStandingSpeed)
            main.push(std::make_unique<CPlaneTakeOffFromAirfield>(&m_AI, priority, kDepartureFirstSpeed, takeOffCAS));
        break;
    }
    case PLANE_CMD_SET_FORMATION: m_AI.setFormation(read<int32_t>(0), read<int32_t>(4)); break;
    case PLANE_CMD_ATTACK: keepPayload(kKeepShort); break;
    case PLANE_CMD_ATTACK_AREA:
    {
        keepPayload(kKeepArea);
        float centre[3];
        if (!readPoint(centre))
        {
            CGPrintf("AI %d: area attack without a centre, ignored\n", aircraft->getGID());
            break;
        }
        const int32_t priority = orderPriority(read<int32_t>(kAreaPriority));
        bool first = read<uint8_t>(kAreaFirst) != 0;
        const bool bombing = read<uint8_t>(kAreaBombing) != 0;
        const bool ground = read<uint8_t>(kAreaGround) != 0;
        // An order with no flag set would have nothing to attack by, so it counts as one with the
        // first flag.
        if (!first && !bombing && !ground)
            first = true;
        float radius = read<float>(kAreaRadius);
        if (!std::isfinite(radius) || radius < 0)
            radius = 0;
        float limit = read<float>(kAreaTime);
        // A limit of 0, a negative one or a NaN means no time limit, not an attack that ends at
        // once.
        if (!std::isfinite(limit) || limit <= 0)
            limit = FLT_MAX;
        // The last argument is false: a departure under way is carried over the area attack, but
        // an air attack is not resumed on top of it.
        pushCarryingOver(
            std::make_unique<CPlaneAttackArea>(&m_AI, priority, limit, centre, radius, first, ground, bombing), priority,
            false);
        break;
    }
    case PLANE_CMD_ENGAGEABLE:
    {
        const int32_t engageable = read<uint8_t>(0);
        const CQuickVector<CPhysicsBody*>* bodies = m_AI.getOwner() ? m_AI.getOwner()->getBodyList() : nullptr;
        // Tells the other aircraft and, where there is one, the crew member of each. Without an
        // owner there is no body list and the loop does not run.
        for (int32_t i = 0; bodies && i < bodies->size(); ++i)
        {
            auto* other = dynamic_cast<CPlane*>((*bodies)[i]);
            if (!other || other == aircraft)
                continue;
            other->sendMessage(other, makeFlightMessage(FLIGHT_EVENT_ENGAGEABLE, aircraft->getGID(), engageable));
            if (CBot* pilot = other->getCrewMember())
                pilot->sendMessage(pilot, makeFlightMessage(kEngageableSignal, aircraft->getGID(), engageable));
        }
        break;
    }
    case PLANE_CMD_AILEVEL:
        m_AI.setSkillLevel(read<uint8_t>(0));
        m_AI.reloadProfile();
        break;
    case PLANE_CMD_FORCECOMPLETE:
        // The payload is dropped before the pop, while the maneuver being ended is still on the
        // schedule.
        if (read<uint8_t>(0))
            m_AI.dropPayloadBeforeLanding(false, false);
        main.pop();
        break;
    case PLANE_CMD_COVER:
    {
        keepPayload(kKeepShort);
        // Takes back the flag set for every command above, so a cover order does not count as an
        // order received.
        m_AI.setOrderReceived(false);
        const int32_t priority = orderPriority(read<int32_t>(0));
        // The target's id is read from the record itself and not through read(), whose offsets
        // count from the start of the parameter block.
        const int32_t target = record->getI32(16);
        pushCarryingOver(std::make_unique<CPlaneCoverTarget>(&m_AI, priority, target, read<uint8_t>(4) != 0),
                         priority, true);
        break;
    }
    default: break;
    }
    // The record belongs to the caller. With the pointer cleared, a later read() gives zeros
    // instead of reaching into old memory.
    m_pPayload = nullptr;
    m_uPayloadLength = 0;
}

// Lays the new order down first and what the pilot was doing on top, one priority higher: with an
// order of priority 1, the resumed departure gets 2. A departure wins over an air attack. With
// neither, an aircraft that is slow and low gets a fresh take-off.
void CPlaneAIOrders::pushCarryingOver(std::unique_ptr<CManeuver> order, int32_t priority, bool carryAirAttack)
{
    CPlaneSchedule& main = m_AI.getMainSchedule();
    SDepartureState departure;
    SAirAttackState attack;
    // Both states must be saved before the push below, because they are read from the current
    // maneuver, which the push can replace.
    const bool departing = saveDepartureState(departure);
    const bool attacking = carryAirAttack && saveAirAttackState(attack);
    main.push(std::move(order));
    const SPlaneAIProfile* profile = m_AI.getProfile();
    const float approachCAS = profile ? profile->landingApproachCAS : 0;
    CPlane* aircraft = m_AI.getAircraft();
    if (departing)
    {
        main.push(
            std::make_unique<CPlaneTakeOffFromAirfield>(&m_AI, priority + 1, kDepartureFirstSpeed, approachCAS));
        // Must follow the push, as it writes into the take-off that is current by now.
        restoreDepartureState(departure);
    }
    else if (attacking)
    {
        main.push(std::make_unique<CPlaneAttackAirTarget>(&m_AI, priority + 1, attack.targetId));
        // The cast makes sure that the new attack really became the current maneuver before the
        // saved state goes into it.
        if (auto* resumed = dynamic_cast<CPlaneAttackAirTarget*>(main.getCurrent()))
            resumed->restoreState(&attack);
    }
    else if (aircraft && worldSpeed(*aircraft) < 1 && aircraft->getTrueAltitude() < 50)
        main.push(
            std::make_unique<CPlaneTakeOffFromAirfield>(&m_AI, priority + 1, kDepartureFirstSpeed, approachCAS));
}

// Returns false and leaves state alone when the pilot is not departing, which includes an empty
// schedule. While he taxies or runs a part of the take-off, the airfield take-off itself may be
// parked below, so that place is searched too. The result is true even if neither is one, and
// state.takeOff then keeps its defaults.
bool CPlaneAIOrders::saveDepartureState(SDepartureState& state)
{
    CPlaneSchedule& main = m_AI.getMainSchedule();
    const CManeuver* current = main.getCurrent();
    const EManeuverKind kind = current ? current->getKind() : EManeuverKind::OTHER;
    if (kind != EManeuverKind::TAKE_OFF_FROM_AIRFIELD && kind != EManeuverKind::TAKE_OFF_AGAINST_WIND &&
        kind != EManeuverKind::TAXIING && !dynamic_cast<const CPlaneTakeoff*>(current))
        return false;
    if (const CAirfieldDialogue* dialogue = m_AI.getAirfieldDialogue())
        dialogue->saveState(&state.dialogue);
    const auto* departure = dynamic_cast<const CPlaneTakeOffFromAirfield*>(current);
    if (!departure)
        departure = dynamic_cast<const CPlaneTakeOffFromAirfield*>(main.getParked());
    if (departure)
        departure->saveState(&state.takeOff);
    return true;
}

// The two halves are independent: the dialogue is restored even when the current maneuver is no
// airfield take-off.
void CPlaneAIOrders::restoreDepartureState(const SDepartureState& state)
{
    if (CAirfieldDialogue* dialogue = m_AI.getAirfieldDialogue())
        dialogue->restoreState(&state.dialogue);
    if (auto* departure = dynamic_cast<CPlaneTakeOffFromAirfield*>(m_AI.getMainSchedule().getCurrent()))
        departure->restoreState(&state.takeOff);
}

// Looks at the current maneuver only. An attack parked under another one is not found, and state
// stays as it was.
bool CPlaneAIOrders::saveAirAttackState(SAirAttackState& state)
{
    const auto* attack = dynamic_cast<const CPlaneAttackAirTarget*>(m_AI.getMainSchedule().getCurrent());
    if (!attack)
        return false;
    attack->saveState(&state);
    return true;
}

void CPlaneAIOrders::stepWingmanSearch(float dt, bool followsNobody) { m_Search.tick(dt, followsNobody); }
} // namespace AI
