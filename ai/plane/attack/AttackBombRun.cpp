// The level bomb run: the aircraft's own impact prediction is steered onto
// the aim point and the stores go when the predicted impact passes close
// enough, behind opened bomb-bay doors, as a stick of the store's spacing.
#include "ai/plane/attack/AttackStaticTarget.h"

#include "ai/plane/attack/AttackTick.h"

#include "ai/plane/controller/AirfieldDialogue.h"
#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"
#include "aircraft/SpeedUnits.h"

#include "ballistics/ClusterBallistics.h"
#include "ballistics/stores/ParachutedContainer.h"
#include "ballistics/stores/ParatroopersCreator.h"

#include "objects/Bot.h"

#include "platform/core/TickRate.h"

#include <algorithm>
#include <cmath>

using namespace SimulationSystem;

namespace AI
{
using namespace attack;

namespace
{
// The fall time from H metres, squared per metre (2 / g).
constexpr float kFallTimeSquaredPerMetre = 0.20376496f;
} // namespace

// Leads a moving target by its travel during the vacuum fall time plus 2 seconds. From 500 m the
// fall takes about 10.1 s, so a target at 10 m/s is led by about 121 m along its course. A
// negative height counts as 0, which still leaves the 2 seconds.
void CPlaneAttackStaticTarget::bombLead(float height, float targetSpeed, const float course[3],
                                        const float heading[3], float out[3])
{
    const float travel = (std::sqrt(std::max(0.0f, kFallTimeSquaredPerMetre * height)) + 2) * targetSpeed;
    set3(out, travel * course[0], travel * course[1], travel * course[2]);
    if (targetSpeed < 0.1f)
    {
        // For a standing target the aim is pulled back against the heading, by 2 m at 150 m or
        // lower, rising to 15 m at 5000 m; 2575 m gives 8.5 m.
        const float k = clamp01((height - 150) * 0.00020618556f);
        const float back = (1 - k) * 2 + k * 15;
        for (int i = 0; i < 3; ++i)
            out[i] -= back * heading[i];
    }
}

// Returns one time per store to drop, and the caller turns each into a fire request. Four stores
// at 0.1 s as a whole load give 0.1, 0.1, 0.1, 3. The whole load outranks the pair and the pair
// outranks the four, while no flag gives a single 3. Too few stores shorten the list, but the
// closing 3 is present even for zero stores.
std::deque<float> CPlaneAttackStaticTarget::releaseTimes(int32_t stores, float spacing, bool wholeLoad,
                                                         bool salvo2, bool salvo4)
{
    int32_t spaced = 0;
    if (wholeLoad)
        spaced = stores - 1;
    else if (salvo2)
        spaced = std::min(stores - 1, 1);
    else if (salvo4)
        spaced = std::min(stores - 1, 3);
    std::deque<float> times(static_cast<size_t>(std::max(spaced, 0)), spacing);
    times.push_back(3);
    return times;
}

void CPlaneAttackStaticTarget::bombSight(CPlane& aircraft, STick& t)
{
    aircraft.setBombTargetingEnabled(1);
    double impact[3];
    double fallTime = 0;
    // When no prediction comes back, the last good impact point stays in use.
    if (aircraft.getBombTargetingResult(impact, fallTime, true))
        set3(m_vLastImpact, static_cast<float>(impact[0]), static_cast<float>(impact[1]),
             static_cast<float>(impact[2]));
    copy3(t.I, m_vLastImpact);
    t.stores = aircraft.getBombsCount();
    t.spacing = 0.1f;
    t.leading = 0;
    t.dropsCargo = false;
    CAttachedObject* store = aircraft.getSelectedPayloadObject();
    // With no store selected every cast yields null, so the defaults set above stand.
    if (dynamic_cast<CClusterBallistics*>(store))
    {
        t.spacing = 0;
        t.leading = t.profile->clusterAimLeading;
        if (t.profile->approachAltitudeCluster > 0)
            t.approachAltitude = t.profile->approachAltitudeCluster;
    }
    else if (dynamic_cast<CParachutedContainer*>(store))
    {
        t.spacing = 2.5f;
        t.dropsCargo = true;
    }
    else if (auto* creator = dynamic_cast<CParatroopersCreator*>(store))
    {
        t.spacing = static_cast<float>(creator->getJumpPeriod()) * core::kTickSeconds; // the period counts ticks
        t.dropsCargo = true;
    }
}

void CPlaneAttackStaticTarget::bombAimPoint(STick& t)
{
    float lead[3];
    bombLead(t.H, t.speedT, t.dT, t.hh, lead);
    // Here the lead from bombLead is replaced outright, including its pull-back. Ten stores at 0.1
    // s with no leading give a factor of -0.5, which moves the aim half a second of flight short
    // so that the stick straddles the point.
    if (m_nTargetID == -1)
    {
        // The stick is centred on the point (a cargo drop aims at it).
        const float spacing = t.dropsCargo ? 0.0f : t.spacing;
        const float f = -t.leading - static_cast<float>(t.stores) * spacing * 0.5f;
        set3(lead, t.v[0] * f, 0, t.v[2] * f);
    }
    for (int i = 0; i < 3; ++i)
        t.A[i] = t.B[i] = t.T[i] + lead[i];
}

// Sends a task either to the own aircraft alone or to the pilot of every other group member,
// skipping empty slots and planes without a pilot. The farthest distance is only ever raised, so
// the caller must start it at 0; the own-aircraft path leaves it untouched.
void CPlaneAttackStaticTarget::sendFlightTask(uint32_t code, int32_t parameter, bool toOwnAircraft,
                                              float* farthest)
{
    CPlaneAI* ai = getAI();
    CPlane* own = getAircraft();
    if (!own)
        return;
    CPhysicsBody* sender = CAirfieldDialogue::pilotOf(own);
    if (!sender)
        sender = own;
    SObjectMessage task;
    task.m_uKind = code;
    task.m_iParam1 = parameter;
    if (toOwnAircraft)
    {
        sender->sendMessage(own, task);
        return;
    }
    const double* at = own->getPosition();
    for (int32_t slot = 0; slot < ai->getGroupSize(); ++slot)
    {
        CPlane* member = ai->getGroupPlane(slot);
        if (!member || member == own)
            continue;
        CBot* pilot = CAirfieldDialogue::pilotOf(member);
        if (!pilot)
            continue;
        sender->sendMessage(pilot, task);
        if (farthest)
        {
            const double* there = member->getPosition();
            const double d = std::sqrt((there[0] - at[0]) * (there[0] - at[0]) + (there[1] - at[1]) * (there[1] - at[1]) +
                                       (there[2] - at[2]) * (there[2] - at[2]));
            *farthest = std::max(*farthest, static_cast<float>(d));
        }
    }
}

// Compares the predicted impact with the aim point on the ground plane, opens the doors in time,
// and queues the releases once the miss is within tolerance, the pass condition holds and the
// aircraft is steady. It relies on bombSight and bombAimPoint having filled the tick first.
void CPlaneAttackStaticTarget::bombRelease(CPlane& aircraft, STick& t, float dt)
{
    const SPlaneAIProfile& profile = *t.profile;
    CPlaneAI& ai = *t.ai;
    float bd[3] = {t.I[0] - t.A[0], 0, t.I[2] - t.A[2]};
    const float miss = length3(bd);
    const float missRate = dt > 0 ? (miss - length3(m_vPrevMiss)) / dt : 0.0f;
    // Extrapolates the miss one step ahead: -30 last step and -10 now give +10, so the crossing is
    // noticed a step before it happens.
    float pbd[3] = {2 * bd[0] - m_vPrevMiss[0], 0, 2 * bd[2] - m_vPrevMiss[2]};
    const float kHeight = clamp01((t.H - 150) / 850);
    // The tolerance grows from 50 at a t.H of 150 to 150 at 1000, before the profile's factor; 575
    // gives 100.
    float tolerance = ((1 - kHeight) * 50 + kHeight * 150) * profile.roughtBombAiming;

    // Doors: opened when the impact point is within 10 s and stores wait
    // behind closed doors.
    float own[3];
    aircraft.getVelocity_ocs(own);
    const bool payloadClear = aircraft.isPayloadClearOfBombDoors();
    if (!hasPendingRequest() && miss < 10 * own[0] && !aircraft.isAnyBombBayOpen() && !payloadClear)
    {
        ai.addFireRequest(FIRE_BOMB_DOORS, 2);
        if (!ai.pickLeaderOrTarget())
            sendFlightTask(FLIGHT_TASK_BOMB_DOORS, 1, false, nullptr);
    }

    const bool anySalvo = m_bSalvoAll || m_bSalvo2 || m_bSalvo4;
    const int32_t n = t.stores;
    int32_t salvo = 0;
    if (anySalvo)
        salvo = n;
    // A pair or a four is counted only if that many stores are aboard; otherwise all the remaining
    // ones count, so a four with three left gives 3.
    if (m_bSalvo2 && n > 1)
        salvo = 2;
    else if (m_bSalvo4 && n > 3)
        salvo = 4;
    // Half the stick's length on the ground plus the leading distance: four stores at 0.1 s and
    // 360 km/h give 20 m.
    const float stick =
        anySalvo ? (static_cast<float>(salvo) * 0.5f * t.spacing + t.leading) * t.cas / kMsToKmhF : 0.0f;
    // While the miss is not growing, a salvo waits until it is within half a stick, so that the
    // middle store falls near the aim point. Once it grows, the wider tolerance applies again.
    if (anySalvo && missRate < 0.1f)
        tolerance = stick;

    float along = 0;
    {
        float unit[3];
        horizontal::unit(pbd, unit);
        along = unit[0] * t.vhat[0] + unit[2] * t.vhat[2];
    }
    // One of three is enough: a stick long enough to be timed by the tolerance alone, a miss
    // growing fast relative to the speed, or an extrapolated impact already beyond the aim point
    // along the flight direction.
    const bool passing =
        stick > 2 || missRate * profile.roughtBombAiming > 0.12f * length3(t.v) || along > 0;
    const bool steady = std::fabs(aircraft.getRollRate()) < 1 && std::fabs(aircraft.getRoll()) < 15 &&
                        std::fabs(aircraft.getYawRate()) < 1;
    // Nothing is pressed without a store aboard: the doors would only be
    // toggled again on every pass.
    if (n >= 1 && !hasPendingRequest() && miss <= tolerance && (payloadClear || aircraft.isAnyBombBayOpen()) &&
        passing && steady)
    {
        // A point target gets the whole load whatever the salvo flags say.
        const bool wholeLoad = m_nTargetID == -1 || m_bSalvoAll;
        for (float seconds : releaseTimes(n, t.spacing, wholeLoad, m_bSalvo2, m_bSalvo4))
            ai.addFireRequest(static_cast<uint32_t>(m_nReleaseKind), seconds);
        // The door request toggles, so it is added only while a bay is open, and after the
        // releases so that it queues behind them.
        if (aircraft.getNumBombBays() != 0 && aircraft.isAnyBombBayOpen())
            ai.addFireRequest(FIRE_BOMB_DOORS, 10);
        if (m_nTargetID == -1 && !ai.pickLeaderOrTarget())
        {
            float farthest = 0;
            sendFlightTask(FLIGHT_TASK_RELEASE_ALL_STORES, 0, false, &farthest);
            const float speed = length3(t.v);
            // The hold lasts as long as the farthest member needs to cover its distance, plus a
            // fifth: 600 m at 120 m/s gives 6 s. At 20 or slower the timer is left alone, which
            // also avoids dividing by a tiny speed.
            if (speed > 20)
                m_fHoldTimer = 1.2f * farthest / speed;
            if (ai.getGroupSize() > 0)
                sendFlightTask(FLIGHT_TASK_RELEASE_ALL_STORES, -1, true, nullptr);
        }
    }
    // Stored last, since both the miss rate and the extrapolation above need the previous step's
    // value.
    copy3(m_vPrevMiss, bd);
}

// Holds the timer at its full linger while the load is still complete and lets it run down, past 0
// if need be, once a store has gone. An initial count of 0 makes it run from the start.
void CPlaneAttackStaticTarget::releaseTimerStep(const CPlane& aircraft, float dt)
{
    const int32_t n = aircraft.getBombsCount();
    if (m_nInitialStores != 0 && n >= m_nInitialStores)
        m_fReleaseTimer = kReleaseLinger;
    else
        m_fReleaseTimer -= dt;
}
} // namespace AI
