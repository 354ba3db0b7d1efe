// The object messages the AI pilot's orders act on: flight tasks of its
// flight monitor, the area excursion, the cover altitude, the attack and
// fall-behind tasks and the area attack around a point of interest.
#include "ai/plane/orders/PlaneAIOrders.h"

#include "ai/plane/orders/AttackArea.h"
#include "ai/plane/orders/CoverTarget.h"

#include "ai/plane/airattack/AttackAirTarget.h"
#include "ai/plane/airattack/DefensiveManeuvers.h"
#include "ai/plane/attack/AttackStaticTarget.h"
#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/groundattack/AttackGroundTarget.h"
#include "ai/plane/maneuvers/Cruise.h"
#include "ai/plane/maneuvers/KeepDirection.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PilotMath.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"
#include "aircraft/SpeedUnits.h"

#include "world/AIPoi.h"

#include "objects/ObjectGroup.h"
#include "objects/SimulationHost.h"

#include "platform/core/Print.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace AI
{
using namespace SimulationSystem;

namespace
{
constexpr uint32_t kCoverAltitudeSet = 0xDEED000C, kCoverAltitudeReset = 0xDEED000D;
constexpr float kDepartureFirstSpeed = 30;
// A departure above this true altitude (m) has left the field.
constexpr double kAirborneHeight = 10;

// The codes that onMessage withholds from the schedule while a target attack or a cover is
// current.
bool isStoreReleaseTask(uint32_t code)
{
    return code == FLIGHT_TASK_RELEASE_BOMBS || code == FLIGHT_TASK_BOMB_DOORS ||
           code == FLIGHT_TASK_RELEASE_ALL_STORES || code == 0xFAAC0016 || code == 0xFAAC0018;
}

// The monitor repeats its order while the attack runs: an attack already
// flown at that target goes on rather than starting afresh.
bool isAttackingAlready(const CManeuver* current, int32_t targetId)
{
    // A null current fails both casts and gives false. The air attack keeps its target id
    // unsigned, hence the cast on this comparison only.
    if (const auto* air = dynamic_cast<const CPlaneAttackAirTarget*>(current))
        return air->getTargetId() == static_cast<uint32_t>(targetId);
    if (const auto* run = dynamic_cast<const CPlaneAttackStaticTarget*>(current))
        return run->getTargetId() == targetId;
    return false;
}

using Math::length3;

// The own aircraft stands: below 10 m and slower than 1 m/s.
bool standsOnGround(const CPlane& aircraft)
{
    float v[3];
    aircraft.getVelocity_wcs(v);
    return aircraft.getTrueAltitude() < 10 && length3(v) < 1;
}
} // namespace

// Passes the message to the active schedule first and then acts on what flies afterwards: kind is
// the maneuver before the event, now the one after it. Most tasks start only from certain
// maneuvers, so a message arriving during another one has no effect beyond the schedule's own
// handling.
void CPlaneAIOrders::onMessage(int32_t senderId, const SAIEvent& e)
{
    CPlaneSchedule& active = m_AI.getActiveSchedule();
    const CManeuver* current = active.getCurrent();
    const EManeuverKind kind = current ? current->getKind() : EManeuverKind::OTHER;
    // Returning here drops the message altogether, before the schedule can hand it to the running
    // attack or cover.
    if (isStoreReleaseTask(e.m_uKind) && (isTargetAttackKind(kind) || kind == EManeuverKind::COVER_TARGET))
        return;
    active.handleEvent(static_cast<uint32_t>(senderId), e);
    // The event may have changed what flies.
    current = m_AI.getActiveSchedule().getCurrent();
    const EManeuverKind now = current ? current->getKind() : EManeuverKind::OTHER;
    const SPlaneAIProfile* profile = m_AI.getProfile();
    switch (e.m_uKind)
    {
    case FLIGHT_ORDER_RETURN_CRUISE:
    {
        // The last field read below starts at byte 76 and is four bytes long, so the record must
        // hold 80 bytes. A short or missing record is ignored and the current maneuver goes on.
        if (!e.m_pData || e.m_uLength < kReturnCruiseRecordSize)
            break;
        float at[3];
        if (!readOrderPoint(e.m_pData, at))
            break;
        float speed = 0;
        int32_t priority = 0;
        // Copied bytewise because the data is a plain byte buffer with no promise of alignment for
        // a float.
        std::memcpy(&speed, e.m_pData + 72, sizeof speed);
        std::memcpy(&priority, e.m_pData + 76, sizeof priority);
        // std::max would hand a NaN first argument straight through, and an infinite speed too.
        // Zero lets the profile's minimum cruise take over; an ordered 200 with a minimum of 250
        // likewise flies at 250.
        if (!std::isfinite(speed))
            speed = 0;
        CPlaneSchedule& main = m_AI.getMainSchedule();
        std::unique_ptr<CManeuver> cruise = std::make_unique<CPlaneCruise>(
            &m_AI, orderPriority(priority), at, std::max(speed, profile ? profile->minCruiseCAS : 0.0f), 50);
        // The cruise goes in front; the current maneuver waits behind it
        // (setPair keeps it alive as the parked one). A departure flown in
        // the air with the mission's order waiting behind it is over: that
        // order waits behind the cruise, or the schedule, which holds two,
        // would lose it.
        CManeuver* behind = main.getCurrent();
        const EManeuverKind first = behind ? behind->getKind() : EManeuverKind::OTHER;
        const CPlane* aircraft = m_AI.getAircraft();
        if (main.getParked() && aircraft && aircraft->getTrueAltitude() >= kAirborneHeight &&
            (first == EManeuverKind::TAKE_OFF_FROM_AIRFIELD || first == EManeuverKind::TAKE_OFF_AGAINST_WIND))
            behind = main.getParked();
        main.setPair(std::move(cruise), std::unique_ptr<CManeuver>(behind));
        break;
    }
    case FLIGHT_ORDER_END_RETURN_CRUISE:
        // Only a cruise of priority 2 is ended, so one flown at another priority survives this
        // order. A null current gives OTHER and stops at the first test.
        if (now == EManeuverKind::CRUISE && current->getPriority() == 2)
            m_AI.getActiveSchedule().pop();
        break;
    case kCoverAltitudeSet: m_AI.setCoverAltitude(e.m_iParam1); break;
    case kCoverAltitudeReset:
        // The cover is popped together with its altitude setting; any other maneuver keeps flying
        // and only the setting goes back to -1.
        if (now == EManeuverKind::COVER_TARGET)
            m_AI.getActiveSchedule().pop();
        m_AI.setCoverAltitude(-1);
        break;
    case FLIGHT_TASK_ATTACK:
        // The monitor calls the attack off before it assigns a target: the
        // same target again keeps the attack going.
        if (isAttackingAlready(current, e.m_iParam1))
        {
            m_AI.keepAttackInFlight();
            break;
        }
        // A new target may interrupt a landing, a route or another attack, but not a take-off, for
        // example: the order is then ignored.
        if (now == EManeuverKind::LANDING || now == EManeuverKind::LAND_AFTER_TARGET || isRouteKind(now) ||
            isTargetAttackKind(now) || now == EManeuverKind::ATTACK_AREA)
            startAttack(e);
        break;
    // The break-off (0xFAAC0002) is the pilot's own: it ends the attack
    // after the step, and only when it names a target.
    case FLIGHT_TASK_COVER_TARGET:
        if (isRouteKind(now) || now == EManeuverKind::ATTACK_AIR_TARGET || now == EManeuverKind::ATTACK_STATIC_TARGET ||
            now == EManeuverKind::COVER_TARGET)
        {
            // A running cover is removed before the new one is pushed, so that the two do not
            // stack up. The final false covers this one object without the rest of its group.
            if (now == EManeuverKind::COVER_TARGET)
                m_AI.getActiveSchedule().pop();
            m_AI.getActiveSchedule().push(std::make_unique<CPlaneCoverTarget>(&m_AI, 0, e.m_iParam1, false));
        }
        break;
    case FLIGHT_TASK_DROP_AREA_ATTACK:
        if (now == EManeuverKind::ATTACK_AREA)
            m_AI.getActiveSchedule().pop();
        break;
    case FLIGHT_TASK_DROP_ORDERS:
        // Task 0 makes stepFlightTask return early, so no step tries to fill the destroyed
        // schedule.
        m_AI.destroyTaskSchedule();
        m_AI.setFlightTask(0);
        break;
    case FLIGHT_TASK_COVER_LEADER:
    case FLIGHT_TASK_FOLLOW_ME:
    case FLIGHT_TASK_HOLD_POSITION:
    case FLIGHT_TASK_PATROL:
    case FLIGHT_TASK_RETURN_TO_BASE:
        // The order matters: the step needs both the schedule and the task, and returnStep reads
        // the speed mode when it pushes its first leg.
        m_AI.createTaskSchedule();
        m_AI.setFlightTask(e.m_uKind);
        if (e.m_uKind == FLIGHT_TASK_RETURN_TO_BASE)
            m_AI.setReturnSpeedMode(e.m_iParam2);
        stepFlightTask(0);
        break;
    case FLIGHT_TASK_FORMATION:
    {
        const CPlaneAI::SFormation& formation = m_AI.getFormation();
        // Repeating the current type steps through its variants 0, 1, 2 and back to 0; a different
        // type is capped at 4 and keeps the variant.
        if (e.m_iParam1 == formation.type)
            m_AI.setFormation(formation.type, (formation.variant + 1) % 3);
        else
            m_AI.setFormation(std::min(e.m_iParam1, 4), formation.variant);
        break;
    }
    case FLIGHT_TASK_ATTACK_POI: attackPointOfInterest(e.m_iParam1); break;
    case FLIGHT_TASK_CHECK_FORMATION: startFallBehind(); break;
    default: break;
    }
}

void CPlaneAIOrders::attackPointOfInterest(int32_t poiId)
{
    CPlaneSchedule& active = m_AI.getActiveSchedule();
    // Two pops empty a schedule that holds two maneuvers. They come before the checks, so a
    // missing or disabled point still ends what was flying.
    active.pop();
    active.pop();
    CPlane* aircraft = m_AI.getAircraft();
    ISimulationHost* host = m_AI.getOwner();
    auto* poi = host ? dynamic_cast<CAIPoi*>(host->getObjectByGID(poiId)) : nullptr;
    if (!aircraft || !poi || !poi->isEnabled())
        return;
    const double* at = poi->getPosition();
    const float centre[3] = {static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2])};
    auto attack = std::make_unique<CPlaneAttackArea>(&m_AI, 0, FLT_MAX, centre, static_cast<float>(poi->getPoiRadius()),
                                                     poi->getAttackAir(), poi->getAttackGroundTargets(), false);
    float v[3];
    aircraft->getVelocity_ocs(v);
    // Forward speed or height alone is enough to count as under way. An aircraft rolling at 3 m/s
    // on the field takes off first, with the attack parked behind the departure.
    if (v[0] >= 5 || aircraft->getTrueAltitude() >= 10)
    {
        active.push(std::move(attack));
        return;
    }
    const SPlaneAIProfile* profile = m_AI.getProfile();
    active.setPair(std::make_unique<CPlaneTakeOffFromAirfield>(&m_AI, 2, kDepartureFirstSpeed,
                                                               profile ? profile->takeOffCAS : 0),
                   std::move(attack));
}

// Pushes only the departure; the caller returns without storing its attack, so the attack starts
// from a later order.
void CPlaneAIOrders::takeOffFirst()
{
    const SPlaneAIProfile* profile = m_AI.getProfile();
    m_AI.getActiveSchedule().push(
        std::make_unique<CPlaneTakeOffFromAirfield>(&m_AI, 2, kDepartureFirstSpeed, profile ? profile->takeOffCAS : 0));
}

// Picks the attack class from the kind of target and, when m_iParam2 is set and the two are
// closing, opens it with a leg that spreads the group. An id of -1 or an invalid target changes
// nothing, and an aircraft standing on the ground only takes off.
void CPlaneAIOrders::startAttack(const SAIEvent& e)
{
    CPlane* aircraft = m_AI.getAircraft();
    if (!aircraft || e.m_iParam1 == -1)
        return;
    const CObjectRef target(m_AI.getOwner(), static_cast<uint32_t>(e.m_iParam1));
    if (!target.isValidTarget())
        return;
    CPlaneSchedule& active = m_AI.getActiveSchedule();
    if (standsOnGround(*aircraft))
    {
        takeOffFirst();
        return;
    }
    CPlane* plane = target.getPlane();
    const bool aerostat = target.getAerostat() != nullptr;
    const uint32_t id = static_cast<uint32_t>(e.m_iParam1);
    std::unique_ptr<CManeuver> attack;
    if (e.m_iParam2)
    {
        float p[3], vt[3] = {0, 0, 0}, vo[3];
        target.getPosition(p);
        if (plane)
            plane->getVelocity_wcs(vt);
        aircraft->getVelocity_wcs(vo);
        const double* own = aircraft->getPosition();
        // The target's velocity relative to this aircraft; for targets other than aircraft vt
        // stays zero, so r is simply the own velocity reversed.
        const float r[3] = {vt[0] - vo[0], vt[1] - vo[1], vt[2] - vo[2]};
        const float d[3] = {static_cast<float>(p[0] - own[0]), static_cast<float>(p[1] - own[1]),
                            static_cast<float>(p[2] - own[2])};
        const float distance = length3(d), rl = length3(r), vl = length3(vo);
        // Becomes the cosine between the relative and the own velocity. Negative means that the
        // target, seen from here, moves against the own flight direction. The zero-length guards
        // keep the division defined and leave c at 0.
        float c = 0;
        if (vl > 0)
            for (int k = 0; k < 3; ++k)
                c += (rl > 0 ? r[k] / rl : r[k]) * vo[k] / vl;
        if (c <= 0)
        {
            // At c == 0 the own speed stands in, which also covers a target flying at exactly the
            // same velocity, where rl is 0. If the own speed is 0 as well, t stays 0 and no leg is
            // flown.
            const float closing = c == 0 ? vl : rl;
            const float t = closing > 0 ? distance / closing : 0;
            if (t > 0)
            {
                const int32_t w = m_AI.getPositionInGroup();
                const bool odd = (w % 2) != 0;
                // Odd positions turn to one side and even ones to the other, 2.5 degrees wider for
                // each position: 1 gives 32.5, 2 gives -35, 3 gives 37.5.
                const float angle = odd ? 30 + 2.5f * w : -(30 + 2.5f * w);
                // Half the time to the target, held between 5 and 30 s, plus one second per
                // position. At 3000 m and 100 m/s t is 30, so position 3 flies the leg for 18 s.
                const float legTime = static_cast<float>(w) + std::clamp(t / 2, 5.0f, 30.0f);
                const CPlane* leader = m_AI.pickLeaderOrTarget();
                // The same odd and even split separates the two sides by 50 m in height: around a
                // leader at 1000 m they fly at 1025 and 975.
                const float height =
                    static_cast<float>((leader ? leader->getPosition() : aircraft->getPosition())[1]) + (odd ? 25 : -25);
                const float speed = aircraft->getTAS() * kMsToKmhF;
                auto leg = std::make_unique<CPlaneKeepDirection>(&m_AI, 0, legTime, id, angle, height, speed);
                if (plane)
                    attack = std::make_unique<CPlaneAttackAirTarget>(&m_AI, 0, id, std::move(leg));
                else if (aerostat)
                    attack = std::make_unique<CPlaneAttackStaticTarget>(&m_AI, 0, e.m_iParam1, std::move(leg));
                else
                    attack = std::make_unique<CPlaneAttackGroundTarget>(&m_AI, 0, e.m_iParam1, std::move(leg));
            }
        }
    }
    // Reached without an opening leg. A parked aircraft is attacked as a ground target unless
    // m_iParam2 forces the air attack; a parked one that is disabled gets no attack, nor does a
    // destroyed ground object without m_iParam2.
    if (!attack)
    {
        if (plane && (e.m_iParam2 || isPlaneMovingOrAirborne(plane)))
            attack = std::make_unique<CPlaneAttackAirTarget>(&m_AI, 0, id);
        else if (aerostat)
            attack = std::make_unique<CPlaneAttackStaticTarget>(&m_AI, 0, e.m_iParam1);
        else if (!plane && (e.m_iParam2 || !target.isDestroyed()))
            attack = std::make_unique<CPlaneAttackGroundTarget>(&m_AI, 0, e.m_iParam1);
        else if (plane && !isObjectDisabled(plane))
            attack = std::make_unique<CPlaneAttackGroundTarget>(&m_AI, 0, e.m_iParam1);
    }
    // With no attack chosen the schedule is untouched and the current maneuver goes on.
    if (attack)
    {
        CGPrintf("AI %d: attacks %d\n", aircraft->getGID(), e.m_iParam1);
        active.push(std::move(attack));
    }
}

// Looks for a group member close ahead and, at the first one found, pushes a single fall-behind in
// a direction fanned out by formation slot.
void CPlaneAIOrders::startFallBehind()
{
    CPlane* aircraft = m_AI.getAircraft();
    IObjectGroup* group = aircraft ? getPlaneSharedGroup(aircraft) : nullptr;
    if (!group)
        return;
    float heading[3];
    aircraft->getHeadingVector(heading);
    const double* own = aircraft->getPosition();
    for (int32_t slot = 0; slot < group->getGroupSize(); ++slot)
    {
        const CPlane* member = m_AI.getGroupPlane(slot);
        if (!member || member == aircraft)
            continue;
        const double* at = member->getPosition();
        const float d[3] = {static_cast<float>(at[0] - own[0]), static_cast<float>(at[1] - own[1]),
                            static_cast<float>(at[2] - own[2])};
        const float l = length3(d);
        // A member at exactly the same position has no direction, and dividing by its distance
        // would fail.
        if (l <= 0)
            continue;
        // Rounding can carry the quotient slightly past 1, where acos returns NaN; the clamp
        // prevents that.
        const float cosine =
            std::clamp((d[0] * heading[0] + d[1] * heading[1] + d[2] * heading[2]) / (l * length3(heading)), -1.0f, 1.0f);
        const float a = std::acos(cosine) * kRadToDeg;
        // Two cones ahead: wide and short, narrow and long. A member 45 degrees off the nose
        // counts at 50 m but not at 200 m.
        if (!((a < 60 && l < 100) || (a < 30 && l < 350)))
            continue;
        // A negative slot leaves n at 0, which means straight ahead.
        const int32_t i = group->getGroupSlot(aircraft->getGID());
        int32_t n = 0;
        if (i >= 0)
            switch (m_AI.getFormation().type)
            {
            case 0: n = i + 1; break;
            // Alternates sides: slots 1, 2, 3, 4 give -1, 1, -2, 2.
            case 1: n = (i % 2) ? -(i + 1) / 2 : i / 2; break;
            case 2: n = -i; break;
            case 3: n = i; break;
            default: break;
            }
        float axis[3];
        aircraft->getHeadingVectorHorizontal(axis);
        // Fifteen degrees for each step of n, in radians: slot 3 in formation type 1 has n = -2
        // and turns by -30 degrees.
        const float theta = static_cast<float>(n) * 15 / kRadToDeg;
        // Rotates the horizontal heading about the vertical axis; the height component stays 0, so
        // the direction is level.
        const float direction[3] = {axis[0] * std::cos(theta) - axis[2] * std::sin(theta), 0,
                                    axis[2] * std::cos(theta) + axis[0] * std::sin(theta)};
        m_AI.getActiveSchedule().push(std::make_unique<CPlaneFallBehind>(&m_AI, 0, direction));
        return;
    }
}
} // namespace AI
