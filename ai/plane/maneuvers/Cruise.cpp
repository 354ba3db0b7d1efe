/*
 * Flies a plane's ordinary leg, either on its own or behind a leader. The cruise holds one course
 * at a time, made at its first step or message: a fly-for when the AI pilot has somebody to
 * follow, else a fly-to. The fly-for in turn holds one sub-maneuver, runs it until it ends, then
 * lets `choose` pick the next from height, speed and the leader's state. Beside that it counts
 * down a salvo that a message has set and a later step releases. A maneuver made in one step is
 * first flown in the next.
 */
#include "ai/plane/maneuvers/Cruise.h"

#include "ai/plane/maneuvers/FlyTo.h"
#include "ai/plane/pilot/HorizontalMath.h"
#include "ai/plane/maneuvers/KeepDirection.h"
#include "ai/plane/maneuvers/StoreRelease.h"
#include "ai/plane/maneuvers/TakeOffFromAirfield.h"

#include "ai/plane/combat/HoldFormation.h"
#include "ai/plane/pilot/FlyAround.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneReadings.h"

#include "ai/plane/controller/FlightMessages.h"

#include "aircraft/Plane.h"

#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// On the ground up to this height (m); a leader stands parked below it and
// slower than kParkedSpeed (m/s).
constexpr double kGroundHeight = 10;
constexpr float kParkedSpeed = 1;
// The fly-around over a leader goes once within kCloseAgain (m) and
// follows it beyond kMoveCentre.
constexpr float kCloseAgain = 1800, kMoveCentre = 2000;
// The catch-up: flat out to within 200 m of a point 800 m off the leader's track.
constexpr float kCatchUpSpeed = 1000, kCatchUpRadius = 200, kCatchUpOffset = 800;
// Below this share of the profile's minCruiseCAS a wingman regains speed before it looks at its
// leader: with 400 km/h the limit is 300.
constexpr float kSlowShare = 0.75f;
// The take-off of a wingman on the ground (km/h).
constexpr float kTakeOffFirst = 30, kTakeOffSecond = 90;
// The circle alone lies this far ahead (m).
constexpr float kCircleAhead = 250;

} // namespace

CPlaneCruise::CPlaneCruise(CController* owner, int32_t priority, const float point[3], float speed, float radius)
    : CPlaneManeuver(owner, priority), m_vTarget{point[0], point[1], point[2]}, m_fSpeed(speed), m_fRadius(radius)
{
    // A new cruise has no course, so it reports itself waiting at once; `setCourse` and the
    // destructor keep that report balanced.
    if (CPlaneAI* ai = getAI())
        ai->noteCruiseWaiting(true);
}

CPlaneCruise::~CPlaneCruise()
{
    // A cruise with a course was already taken off the count in `setCourse`; taking it off again
    // here would unbalance it.
    if (CPlaneAI* ai = getAI(); ai && !m_pSubManeuver)
        ai->noteCruiseWaiting(false);
}

void CPlaneCruise::setCourse(std::unique_ptr<CManeuver> course)
{
    const bool waited = !m_pSubManeuver;
    m_pSubManeuver = std::move(course);
    // Reports only a change between having and lacking a course; replacing one course by another
    // leaves the count alone.
    if (CPlaneAI* ai = getAI(); ai && waited != !m_pSubManeuver)
        ai->noteCruiseWaiting(!waited);
}

int32_t CPlaneCruise::status()
{
    // A fly-for ends when nobody is left to follow, which is no arrival, so it counts as running
    // here.
    return dynamic_cast<CPlaneFlyTo*>(m_pSubManeuver.get()) ? m_pSubManeuver->status() : MANEUVER_RUNNING;
}

void CPlaneCruise::update(double dt)
{
    if (m_pSubManeuver)
    {
        m_pSubManeuver->update(dt);
        // A finished fly-to is kept, so that `status` goes on reporting the arrival. A finished
        // fly-for is dropped, and the next step picks again: a fly-to to the cruise's own point if
        // there is still no leader.
        if (m_pSubManeuver->status() == MANEUVER_FINISHED && !dynamic_cast<CPlaneFlyTo*>(m_pSubManeuver.get()))
            setCourse(nullptr);
        return;
    }
    CPlaneAI* ai = getAI();
    if (!ai || !ai->getAircraft())
        return;
    if (ai->pickLeaderOrTarget())
        setCourse(std::make_unique<CPlaneFlyFor>(getOwner(), 0));
    else
        setCourse(std::make_unique<CPlaneFlyTo>(getOwner(), 0, m_vTarget, m_fSpeed, m_fRadius));
}

void CPlaneCruise::handleEvent(uint32_t senderId, const SAIEvent& event)
{
    // A step of zero length only builds the course. Without an AI pilot or aircraft there is still
    // none afterwards, hence the second test.
    if (!m_pSubManeuver)
        update(0);
    if (m_pSubManeuver)
        m_pSubManeuver->handleEvent(senderId, event);
}

CPlaneFlyFor::CPlaneFlyFor(CController* owner, int32_t priority) : CPlaneManeuver(owner, priority) {}

CPlaneFlyFor::~CPlaneFlyFor() = default;

int32_t CPlaneFlyFor::status()
{
    CPlaneAI* ai = getAI();
    return ai && ai->pickLeaderOrTarget() ? MANEUVER_RUNNING : MANEUVER_FINISHED;
}

void CPlaneFlyFor::handleEvent(uint32_t senderId, const SAIEvent& event)
{
    // The leader's spiral order goes to the formation hold.
    if (event.m_uKind == FLIGHT_TASK_SPIRAL_CLIMB && dynamic_cast<CPlaneHoldFormation*>(m_pSubManeuver.get()))
        m_pSubManeuver->handleEvent(senderId, event);
    CPlaneAI* ai = getAI();
    if (!ai || stores::handleReleaseTask(*ai, event, false) || event.m_uKind != FLIGHT_TASK_RELEASE_ALL_STORES)
        return;
    // The salvo waits until the wingman is where its leader is now.
    const CPlane* aircraft = ai->getAircraft();
    const CPlane* leader = ai->pickLeaderOrTarget();
    if (!aircraft || !leader || !ai->isStoreReleaseAllowed())
        return;
    // The positions are subtracted as doubles and only the difference is narrowed, so large world
    // coordinates cost it no precision.
    float toLeader[3], own[3], theirs[3];
    for (int k = 0; k < 3; ++k)
        toLeader[k] = static_cast<float>(leader->getPosition()[k] - aircraft->getPosition()[k]);
    aircraft->getVelocity_wcs(own);
    leader->getVelocity_wcs(theirs);
    m_fReleaseDelay = stores::releaseDelay(toLeader, own, std::hypot(theirs[0], theirs[1], theirs[2]));
}

void CPlaneFlyFor::stepSalvoInStep(CPlaneAI& ai, const CPlane& aircraft, float dt)
{
    if (m_fReleaseDelay <= kSalvoInactive)
        return;
    // A delay of 2 s at steps of 0.5 s reaches 0 in the fourth step, and the release is tried in
    // the fifth.
    if (m_fReleaseDelay > 0)
    {
        m_fReleaseDelay -= dt;
        return;
    }
    // An occupied list leaves the delay untouched, so the next step tries again.
    if (!stores::isFireListFree(ai))
        return;
    if (aircraft.getTrueAltitude() > stores::kReleaseHeight)
        stores::queueSalvo(ai, aircraft);
    // Idle also when the aircraft was too low: that salvo is dropped, not put off until it has
    // climbed.
    m_fReleaseDelay = kSalvoIdle;
}

void CPlaneFlyFor::catchUpPoint(const float own[3], const float leader[3], const float leaderVelocity[3], float out[3])
{
    float f[3];
    // A leader without horizontal speed has no track; world +x stands in for it.
    if (!horizontal::unit(leaderVelocity, f))
        f[0] = 1, f[1] = 0, f[2] = 0;
    // Two offsets of 800 m add up: q lies beside the leader's track, and the result lies beside
    // the line from the wingman to q. For a leader at the origin flying along +x, a wingman 20 km
    // behind gets about (32, 1), nearly the leader itself; one at z = -20000 gets (800, 800).
    const float q[3] = {leader[0] - kCatchUpOffset * f[2], leader[1], leader[2] + kCatchUpOffset * f[0]};
    const float offset[3] = {q[0] - own[0], 0, q[2] - own[2]};
    float u[3];
    horizontal::unit(offset, u);
    out[0] = q[0] + kCatchUpOffset * u[2], out[1] = q[1], out[2] = q[2] - kCatchUpOffset * u[0];
}

void CPlaneFlyFor::update(double dt)
{
    CPlaneAI* ai = getAI();
    CPlane* aircraft = getAircraft();
    if (!aircraft || !ai->getProfile())
        return;
    // Comes before the sub-maneuver because the branch below returns early, and the countdown must
    // go on whatever is being flown.
    stepSalvoInStep(*ai, *aircraft, static_cast<float>(dt));
    const CPlane* leader = ai->pickLeaderOrTarget();
    if (m_pSubManeuver && m_pSubManeuver->status() != MANEUVER_FINISHED)
    {
        m_pSubManeuver->update(dt);
        if (auto* circle = dynamic_cast<CPlaneFlyAround*>(m_pSubManeuver.get()); circle && leader)
        {
            const float there[3] = {positionOf(*leader, 0), positionOf(*leader, 1), positionOf(*leader, 2)};
            const float d = std::hypot(there[0] - positionOf(*aircraft, 0), there[2] - positionOf(*aircraft, 2));
            // Dropping the circle makes the next step choose again, so a leader that has started
            // to move is noticed. Between 1800 and 2000 m the circle stays as it is; farther out
            // only its centre moves, at its old altitude.
            if (d < kCloseAgain)
                m_pSubManeuver.reset();
            else if (d > kMoveCentre)
            {
                const float centre[3] = {there[0], circle->getCenter()[1], there[2]};
                circle->setCenter(centre);
            }
        }
        return;
    }
    m_pSubManeuver.reset();
    choose(*aircraft);
}

void CPlaneFlyFor::choose(CPlane& aircraft)
{
    CPlaneAI* ai = getAI();
    const SPlaneAIProfile& p = *ai->getProfile();
    const CPlane* leader = ai->pickLeaderOrTarget();
    float heading[3];
    aircraft.getHeadingVectorHorizontal(heading);
    const float at[3] = {positionOf(aircraft, 0), positionOf(aircraft, 1), positionOf(aircraft, 2)};
    // The order of the tests matters: an aircraft standing on the ground is also slow, and would
    // be told to stabilize if speed were tested first.
    if (aircraft.getTrueAltitude() <= kGroundHeight)
    {
        m_eChoice = EChoice::TAKE_OFF;
        m_pSubManeuver = std::make_unique<CPlaneTakeOffFromAirfield>(getOwner(), getPriority(), kTakeOffFirst, kTakeOffSecond);
        return;
    }
    if (ai->getCAS() < kSlowShare * p.minCruiseCAS)
    {
        m_eChoice = EChoice::STABILIZE;
        m_pSubManeuver = std::make_unique<CPlaneStabilize>(getOwner(), getPriority(), heading, p.minCruiseCAS);
        return;
    }
    if (leader)
    {
        const float there[3] = {positionOf(*leader, 0), positionOf(*leader, 1), positionOf(*leader, 2)};
        float velocity[3];
        leader->getVelocity_wcs(velocity);
        const float speed = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]);
        // A leader rolling at 20 m/s is not parked; it goes on to the distance test like one in
        // the air.
        if (leader->getTrueAltitude() < kGroundHeight && speed < kParkedSpeed)
        {
            m_eChoice = EChoice::CIRCLE_PARKED_LEADER;
            const float centre[3] = {there[0], p.approachAltitude, there[2]};
            m_pSubManeuver = std::make_unique<CPlaneFlyAround>(getOwner(), getPriority(), centre, p.minCruiseCAS, kCircleRadius);
            return;
        }
        if (std::hypot(there[0] - at[0], there[2] - at[2]) > kFarLeader)
        {
            m_eChoice = EChoice::CATCH_UP;
            float point[3];
            catchUpPoint(at, there, velocity, point);
            m_pSubManeuver = std::make_unique<CPlaneFlyTo>(getOwner(), getPriority(), point, kCatchUpSpeed, kCatchUpRadius);
            return;
        }
        m_eChoice = EChoice::HOLD_FORMATION;
        m_pSubManeuver = std::make_unique<CPlaneHoldFormation>(getOwner(), getPriority());
        return;
    }
    m_eChoice = EChoice::CIRCLE_ALONE;
    // The centre lies as far ahead as the circle's radius, 250 m, so the aircraft starts on the
    // rim. With nobody to follow `status` reports finished, and a cruise then drops this fly-for.
    const float centre[3] = {at[0] + kCircleAhead * heading[0], static_cast<float>(aircraft.getTrueAltitude()),
                             at[2] + kCircleAhead * heading[2]};
    m_pSubManeuver = std::make_unique<CPlaneFlyAround>(getOwner(), getPriority(), centre, p.minCruiseCAS, kCircleRadius);
}
} // namespace AI
