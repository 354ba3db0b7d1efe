// The periodic halves of the airfield dialogue: the take-off step with the
// taxi step it calls, and the landing step. They pace the radio exchange by
// the radio timers, move the taxi target along the route, line a flight up
// on the runway and hold the leader's calls until its mates have caught up.
#include "ai/plane/controller/AirfieldDialogue.h"

#include "ai/plane/controller/DialoguePhrases.h"
#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/controller/PlaneController.h"

#include "aircraft/Plane.h"
#include "aircraft/SpeedUnits.h"

#include "world/Airfield.h"

#include "objects/Bot.h"
#include "objects/CommandMonitor.h"
#include "objects/Damage.h"
#include "objects/MathHelpers.h"

#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr float kUp[3] = {0, 1, 0};
// Seconds until a self-repeating step acts again, just above 0 so that the timer counts as
// running.
constexpr float kTimerRearm = 1.01f;
constexpr float kRequestRepeat = 5;
constexpr float kEngineRecheck = 1;
// Heights above ground (m).
constexpr double kTakeoffOverWithAirfield = 70;
// Without an airfield the step ends lower, since nobody waits for the airborne report that follows
// at kAirborne. With one, the limit of 70 m leaves room above 50 m for that report.
constexpr double kTakeoffOverWithout = 20;
constexpr double kAirborne = 50;
constexpr double kMateOnGround = 20;
constexpr float kMateHealth = 0.9f;
constexpr float kTakeoffSearchRadius = 2000;
// Widens the capture radius at the line-up place: 10 m becomes 17 m and 50 m becomes 85 m.
constexpr float kLineUpTolerance = 1.7f;
constexpr float kLineUpAngle = 5;       // degrees
constexpr double kApproachRange = 10000; // m
constexpr double kFinalRange = 2000;
// Cosine of the angle between the heading and the runway point, so the nose may be about 15
// degrees off.
constexpr float kFinalAlignment = 0.965f;
constexpr double kGoAroundRange = 1000;
constexpr float kLandedSpeed = 60; // km/h
constexpr float kPlayerTaxiInOffset = 30;
constexpr uint32_t kInfoFlightLeader = 0x2;

using Math::distance3;

double distance3(const double* a, const TRoutePoint& p)
{
    const double at[3] = {p.x, p.y, p.z};
    return distance3(a, at);
}

// Flattens v to the ground plane and scales it to length 1: (3, 7, 4) becomes (0.6, 0, 0.8). A
// vector without horizontal length stays zero, so callers can get a zero direction.
void setHorizontalUnit(float v[3])
{
    v[1] = 0;
    // The length without squaring: the squares of points far out (a route
    // from the tower's reply) overflow a float and left the unit NaN.
    const float length = std::hypot(v[0], v[2]);
    if (!std::isfinite(length))
    {
        v[0] = 0;
        v[2] = 0;
    }
    else if (length > 0)
    {
        v[0] /= length;
        v[2] /= length;
    }
}

void assign(float out[3], const TRoutePoint& p)
{
    out[0] = static_cast<float>(p.x);
    out[1] = static_cast<float>(p.y);
    out[2] = static_cast<float>(p.z);
}
} // namespace

// ---- take-off ----------------------------------------------------------------

void CAirfieldDialogue::takeoffStep()
{
    // One step of the departure. It ends the take-off once the aircraft is high enough, finds an
    // airfield if there is none, lets taxiStep move the target until a take-off is requested or
    // cleared, and then runs the leader's or the mate's half of the radio exchange.
    if (!m_pBody || !m_pAircraft)
        return;
    const double agl = m_pAircraft->getTrueAltitude();
    if ((m_pAirfield && agl > kTakeoffOverWithAirfield) || (!m_pAirfield && agl > kTakeoffOverWithout))
    {
        m_bTakeoffActive = 0;
        m_bOnRoute = m_bAtLineUp = 0;
        return;
    }
    // Nothing remembers a failed search, so it is repeated at each call that gets this far without
    // an airfield.
    if (!m_pAirfield)
    {
        const double* at = m_pAircraft->getPosition();
        const float position[3] = {static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2])};
        selectAirfield(position, kTakeoffSearchRadius, 0);
        if (!m_pAirfield)
        {
            // No tower near: the aircraft leaves unattended.
            m_uFlags |= DIALOGUE_TAXI_REQUESTED | DIALOGUE_TAXI_CLEARED | DIALOGUE_TAKEOFF_REQUESTED |
                        DIALOGUE_TAKEOFF_CLEARED;
            setTimer(TIMER_TAXI_REQUEST, kTimerIdle);
            m_bOnRoute = 0;
            return;
        }
    }
    // Provisional: taxiStep lowers it again when the route is used up or the line-up place is
    // reached.
    m_bOnRoute = 1;
    // Flags left from an earlier landing would keep landingStep from making its calls again after
    // this flight.
    m_uFlags &= ~(DIALOGUE_LANDING_REQUESTED | DIALOGUE_LANDING_CLEARED | DIALOGUE_APPROACH_REQUESTED |
                  DIALOGUE_LANDED_REPORTED);
    // hasFlag is true if either bit is set, so taxiing stops at the request and does not wait for
    // the clearance.
    if (!hasFlag(DIALOGUE_TAKEOFF_REQUESTED | DIALOGUE_TAKEOFF_CLEARED))
        taxiStep();
    else
        m_bOnRoute = 0;
    if (leads())
        leaderTakeoff(agl);
    else
        mateTakeoff(agl);
}

// Removes at most one mate per call, because erasing invalidates the iterator; further ones go on
// later steps. A mate counts as lost when it is not found, is below 0.9 health or has climbed
// above maxAgl. With maxAgl 50 and mates at 30 m and 60 m, the second goes and the first stays.
bool CAirfieldDialogue::dropFirstLostMate(float maxAgl)
{
    for (auto it = m_Mates.begin(); it != m_Mates.end(); ++it)
    {
        CPlane* mate = findPlane(*it);
        if (!mate || damagePartHealth(mate) < kMateHealth || mate->getTrueAltitude() > maxAgl)
        {
            m_Mates.erase(it);
            return true;
        }
    }
    return false;
}

// m_Mates is the leader's waiting list, filled when taxiStep first asks to taxi. As long as it
// holds anyone, the leader neither requests take-off nor reports airborne; each due timer sends
// the waiting mates their taxi clearance instead.
void CAirfieldDialogue::leaderTakeoff(double agl)
{
    if (!isDue(TIMER_TAKEOFF_REQUEST))
    {
        // The timer is not due here, so a value below 0 means idle. Lined up with mates still
        // waiting, the leader has to start it, or the walk over the mates below would not come
        // round.
        if (!m_bOnRoute && m_bAtLineUp && !hasFlag(DIALOGUE_TAKEOFF_REQUESTED) && !m_Mates.empty() &&
            timer(TIMER_TAKEOFF_REQUEST) < 0)
            setTimer(TIMER_TAKEOFF_REQUEST, kTimerRearm);
    }
    else
    {
        // Set idle first: the branch for a missing clearance then sets 5 s, and the check after it
        // finds an idle timer only when the take-off is already cleared.
        setTimer(TIMER_TAKEOFF_REQUEST, kTimerIdle);
        if (!hasFlag(DIALOGUE_TAKEOFF_CLEARED))
        {
            if (m_Mates.empty())
            {
                // The first request is spoken and sent with 0. Repeats follow every 5 s until the
                // clearance comes, silent and sent with 1.
                if (!hasFlag(DIALOGUE_TAKEOFF_REQUESTED))
                {
                    saySized(DialoguePhrase::kRequestTakeoff, false);
                    m_uFlags |= DIALOGUE_TAKEOFF_REQUESTED;
                    sendToAirfield(TOWER_TAKEOFF, m_pAircraft->getGID(), 0);
                }
                else
                    sendToAirfield(TOWER_TAKEOFF, m_pAircraft->getGID(), 1);
            }
            else
            {
                // The mates still on the ground are cleared to taxi again;
                // the first that is lost stops the walk and leaves the list.
                for (auto it = m_Mates.begin(); it != m_Mates.end(); ++it)
                {
                    CPlane* mate = findPlane(*it);
                    const float mateHealth = mate ? damagePartHealth(mate) : 0;
                    const double mateAgl = mate ? mate->getTrueAltitude() : 0;
                    if (!mate || mateHealth < kMateHealth || mateAgl > kMateOnGround)
                    {
                        m_Mates.erase(it);
                        break;
                    }
                    // Both comparisons are strict, so a mate at exactly 0.9 health or exactly 20 m
                    // stays in the list but gets no message this time.
                    if (mateHealth > kMateHealth && mateAgl < kMateOnGround)
                        sendToPilot(mate, TOWER_TAXI, 1, 0);
                }
            }
            setTimer(TIMER_TAKEOFF_REQUEST, kRequestRepeat);
        }
        if (timer(TIMER_TAKEOFF_REQUEST) < 0)
            setTimer(TIMER_TAKEOFF_REQUEST, kTimerRearm);
    }
    // A leader still taxiing is done here; the rest is for one that is lined up or off the route.
    if (m_bOnRoute && !m_bAtLineUp)
        return;

    // With nobody left to wait for, an idle timer is started, and about a second later the due
    // branch above makes the request.
    if (!hasFlag(DIALOGUE_TAKEOFF_REQUESTED) && m_Mates.empty())
    {
        if (isDue(TIMER_TAKEOFF_REQUEST))
            setTimer(TIMER_TAKEOFF_REQUEST, kTimerIdle);
        else if (timer(TIMER_TAKEOFF_REQUEST) < 0)
            setTimer(TIMER_TAKEOFF_REQUEST, kTimerRearm);
    }

    if (agl <= kAirborne)
        return;
    m_bAtLineUp = 0;
    // takeoffStep returns above 70 m, so the report is made between 50 m and 70 m, and only after
    // the last mate has left the list. The flag makes it a single report.
    if (m_Mates.empty() && !hasFlag(DIALOGUE_AIRBORNE_REPORTED))
    {
        saySized(DialoguePhrase::kAirborne, true);
        m_uFlags |= DIALOGUE_AIRBORNE_REPORTED;
        sendToAirfield(TOWER_MISSION_START, m_pAircraft->getGID(), 0);
        sendToSelf(TOWER_MISSION_START, -1, 0);
        endTakeoff();
    }
    else if (!m_Mates.empty())
        dropFirstLostMate(static_cast<float>(kAirborne));
}

// Asking changes the timer, so this belongs last in a condition: tested earlier, it would use up
// the turn while the engines are not ready. From idle, the first call returns true and sets 1.01,
// calls during the countdown return false, the due call returns false and sets idle, and the next
// returns true.
bool CAirfieldDialogue::passMateReadyGate()
{
    // The ready report repeats about once a second: sent when the timer is
    // idle, which arms it; nothing while it runs; idle again once it is due.
    if (isDue(TIMER_MATE_READY))
    {
        setTimer(TIMER_MATE_READY, kTimerIdle);
        return false;
    }
    if (timer(TIMER_MATE_READY) > 0)
        return false;
    setTimer(TIMER_MATE_READY, kTimerRearm);
    return true;
}

// The mate's half has three cases in order: it is airborne and reports once, its leader is already
// up and it clears itself, or it repeats its ready report until it leaves the ground.
void CAirfieldDialogue::mateTakeoff(double agl)
{
    CPlane* leader = getFlightLeader(m_pAircraft);
    const int32_t ownId = m_pAircraft->getGID();
    if (agl > kAirborne)
    {
        // Lowered on each step above 50 m, also after the report has been made.
        m_bAtLineUp = 0;
        if (!hasFlag(DIALOGUE_AIRBORNE_REPORTED))
        {
            sayToAll(DialoguePhrase::kMateAirborne);
            m_uFlags |= DIALOGUE_AIRBORNE_REPORTED;
            sendToPilot(leader, TOWER_MISSION_START, ownId, 0);
            sendToSelf(TOWER_MISSION_START, -1, 0);
            endTakeoff();
        }
        return;
    }
    if (leader && leader->getTrueAltitude() > kTakeoffOverWithAirfield && m_pAirfield)
    {
        // The mate follows a leader that is already up.
        m_uFlags |= DIALOGUE_TAXI_CLEARED;
        // Take-off is cleared only at the line-up place or off the route. With the leader at 80 m
        // and the mate still on the route, only the taxi flag is raised, so taxiStep goes on
        // guiding it; the take-off flag follows on a later step.
        if (!m_bOnRoute || m_bAtLineUp)
            m_uFlags |= DIALOGUE_TAKEOFF_CLEARED;
        return;
    }
    if (!hasFlag(DIALOGUE_TAKEOFF_CLEARED))
    {
        // Until the clearance comes, both the tower and the leader are told; afterwards only the
        // leader is.
        if (hasFlag(DIALOGUE_TAKEOFF_REQUESTED) && m_pAirfield && areEnginesReady(m_pAircraft) && passMateReadyGate())
        {
            sendToAirfield(TOWER_TAKEOFF, ownId, 1);
            sendToPilot(leader, FLIGHT_EVENT_MATE_READY, ownId, 0);
        }
    }
    else if (areEnginesReady(m_pAircraft) && passMateReadyGate())
        sendToPilot(leader, FLIGHT_EVENT_MATE_READY, ownId, 0);
}

// ---- taxi --------------------------------------------------------------------

int32_t CAirfieldDialogue::findNearestRoutePoint() const
{
    // Returns the index of the route point to head for, looking no further than the first runway
    // point. The result is -1 without an aircraft, and 0 also when no point beats the starting
    // distance; taxiStep drops nothing in either case.
    if (!m_pAircraft)
        return -1;
    const double* at = m_pAircraft->getPosition();
    // Points 10 km away or more are not picked.
    double best = 10000;
    if (m_CurrentPoint.type != ROUTE_PARKING_POINT && !m_Route.empty())
    {
        // Off the leg from the last point left behind to the first ahead.
        const double c[3] = {m_CurrentPoint.x, m_CurrentPoint.y, m_CurrentPoint.z};
        const double s[3] = {m_Route[0].x - c[0], m_Route[0].y - c[1], m_Route[0].z - c[2]};
        const double ss = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
        // The leg must be longer than 10 m, which also keeps the division by its squared length
        // away from zero.
        if (ss > 100)
        {
            const double w[3] = {at[0] - c[0], at[1] - c[1], at[2] - c[2]};
            // The share of the leg already covered, not limited to 0..1, so off is the distance to
            // the endless line. With a leg of (100, 0, 0) and the aircraft at (40, 0, 3) from its
            // start, t is 0.4 and off is 3 m. A route point must then be nearer than 3 m to be
            // chosen, so an aircraft on its leg does not skip ahead.
            const double t = (w[0] * s[0] + w[1] * s[1] + w[2] * s[2]) / ss;
            const double off[3] = {w[0] - t * s[0], w[1] - t * s[1], w[2] - t * s[2]};
            best = std::min(best, std::sqrt(off[0] * off[0] + off[1] * off[1] + off[2] * off[2]));
        }
    }
    int32_t result = 0;
    for (size_t i = 0; i < m_Route.size(); ++i)
    {
        const double d = distance3(at, m_Route[i]);
        if (d < best)
        {
            best = d;
            result = static_cast<int32_t>(i);
        }
        // Points behind the runway belong to the taxi in after landing and must not attract a
        // departing aircraft.
        if (m_Route[i].type == ROUTE_RUNWAY_POINT)
            break;
    }
    return result;
}

// Gives each flight member its own place on the runway, staggered along it and to both sides, and
// decides whether the aircraft has reached it. Needs m_pAircraft and a runway direction that is
// already built.
void CAirfieldDialogue::lineUpTarget(const TRoutePoint& runway, float capture)
{
    const float radius = m_pAircraft->getRadius(false);
    const float spacing = radius > 1 ? radius : 10;
    const int32_t n = getPositionInFlight(m_pAircraft);
    // Odd places stand on one side, even ones on the other, and an aircraft without a flight on
    // the centre line.
    const float side = n == 0 ? 0.0f : (n % 2 == 0 ? -1.0f : 1.0f);
    std::vector<uint32_t> mates;
    collectFlightMates(m_pAircraft, mates);
    // Lower places stand further along the runway. With a radius of 8 m and three mates, place 1
    // gets (3 - 1 + 2) * 8 * 3 = 96 m and place 4 gets 24 m; a lone aircraft gets 48 m.
    const float back = static_cast<float>(static_cast<int32_t>(mates.size()) - n + 2) * spacing * 3;
    const float* d = m_RunwayDirection;
    m_Target[0] = static_cast<float>(runway.x) + d[0] * back;
    m_Target[1] = static_cast<float>(runway.y) + d[1] * back;
    m_Target[2] = static_cast<float>(runway.z) + d[2] * back;
    // The horizontal perpendicular of the runway direction is (-z, x). For direction (1, 0, 0) and
    // a spacing of 8 m, place 1 moves 16 m towards +z and place 2 the same towards -z.
    m_Target[0] -= side * d[2] * 2 * spacing;
    m_Target[2] += side * d[0] * 2 * spacing;
    const double distance = distance3(m_pAircraft->getPosition(), m_Target);
    // m_bOnRoute follows the distance on each call, while m_bAtLineUp is only raised here and
    // stays up if the aircraft drifts out again.
    m_bOnRoute = distance > kLineUpTolerance * capture ? 1 : 0;
    if (distance < kLineUpTolerance * capture)
        m_bAtLineUp = 1;
    std::copy(std::begin(m_RunwayDirection), std::end(m_RunwayDirection), m_TargetDirection);
}

void CAirfieldDialogue::taxiStep()
{
    // The route is used up from the front: its first point is the one to reach next, and
    // m_CurrentPoint keeps the last one taken off on arrival or as a parking point. The step trims
    // the route, aims at the front point, and then makes the leader's taxi request or the mate's
    // ready call.
    if (!m_pBody || !m_pAircraft)
        return;
    if (m_Route.empty())
    {
        m_bOnRoute = 0;
        return;
    }
    const int32_t nearest = findNearestRoutePoint();
    // The nearest point becomes the front. It is itself in the route, so the route cannot become
    // empty here and front() below is valid.
    if (nearest > 0)
        m_Route.erase(m_Route.begin(), m_Route.begin() + nearest);
    // Taking off a parking point can use up the route, hence the second check for an empty one.
    if (m_Route.front().type == ROUTE_PARKING_POINT)
    {
        m_CurrentPoint = m_Route.front();
        m_Route.erase(m_Route.begin());
    }
    m_bOnRoute = m_Route.empty() ? 0 : 1;
    if (m_Route.empty())
        return;
    const float capture = isArtificial() ? 10.0f : (m_Route.front().type == ROUTE_RUNWAY_POINT ? 50.0f : 15.0f);
    const bool leading = leads();
    CPlane* leader = getFlightLeader(m_pAircraft);
    const int32_t ownId = m_pAircraft->getGID();

    if (!hasFlag(DIALOGUE_TAXI_CLEARED))
    {
        if (m_Route.front().type == ROUTE_RUNWAY_POINT)
        {
            // Starting on the runway: nothing to taxi.
            m_bOnRoute = 0;
            m_bAtLineUp = 1;
            m_uFlags |= DIALOGUE_TAXI_CLEARED | DIALOGUE_TAKEOFF_REQUESTED;
            // Just above 0, so the timer is due after the next countdown. As the request flag is
            // already up, a leader without waiting mates then sends the silent repeat form and
            // speaks no request.
            setTimer(TIMER_TAKEOFF_REQUEST, 0.01f);
            if (!leading && areEnginesReady(m_pAircraft))
                sendToPilot(leader, FLIGHT_EVENT_MATE_READY, ownId, 0);
            return;
        }
    }
    else
    {
        // m_Target still holds the goal of the previous step. A runway point is not taken off on
        // arrival, because lineUpTarget needs it at the front on every further step.
        if (distance3(m_pAircraft->getPosition(), m_Target) < capture && m_Route.front().type != ROUTE_RUNWAY_POINT)
        {
            m_CurrentPoint = m_Route.front();
            m_Route.erase(m_Route.begin());
            // Only the first point reached tells the leader that this aircraft is moving.
            if (!hasFlag(DIALOGUE_TAXI_PROGRESS_REPORTED))
            {
                m_uFlags |= DIALOGUE_TAXI_PROGRESS_REPORTED;
                sendToPilot(leader, FLIGHT_EVENT_TAXI_STARTED, ownId, 0);
            }
        }
        if (m_Route.empty())
            m_bOnRoute = 0;
        else if (m_Route.front().type == ROUTE_RUNWAY_POINT)
            lineUpTarget(m_Route.front(), capture);
        else
        {
            assign(m_Target, m_Route.front());
            // At the last point there is no next leg, and the previous direction is kept.
            if (m_Route.size() > 1)
            {
                m_TargetDirection[0] = static_cast<float>(m_Route[1].x - m_Route[0].x);
                m_TargetDirection[1] = static_cast<float>(m_Route[1].y - m_Route[0].y);
                m_TargetDirection[2] = static_cast<float>(m_Route[1].z - m_Route[0].z);
            }
        }
        setHorizontalUnit(m_TargetDirection);
    }

    if (leading && isDue(TIMER_TAXI_REQUEST))
    {
        setTimer(TIMER_TAXI_REQUEST, kTimerIdle);
        std::vector<uint32_t> mates;
        collectFlightMates(m_pAircraft, mates);
        // One engine not ready anywhere in the flight holds back the request, and the check is
        // made again a second later.
        bool ready = areEnginesReady(m_pAircraft);
        for (uint32_t id : mates)
            ready = ready && areEnginesReady(findPlane(id));
        if (!ready)
            setTimer(TIMER_TAXI_REQUEST, kEngineRecheck);
        else if (!hasFlag(DIALOGUE_TAXI_CLEARED))
        {
            if (!hasFlag(DIALOGUE_TAXI_REQUESTED))
            {
                saySized(DialoguePhrase::kRequestTaxi, false);
                m_uFlags |= DIALOGUE_TAXI_REQUESTED;
                // Only the first request fills the waiting list of leaderTakeoff; repeats leave it
                // alone, so mates already dropped do not return.
                m_Mates = mates;
                sendToAirfield(TOWER_TAXI, ownId, 0);
            }
            else
                sendToAirfield(TOWER_TAXI, ownId, 1);
            setTimer(TIMER_TAXI_REQUEST, kRequestRepeat);
        }
    }

    // A mate in place and within 5 degrees of the runway direction calls ready once. The flag
    // raised here stops further taxi steps from takeoffStep and starts the repeated reports in
    // mateTakeoff.
    if (!leading && hasFlag(DIALOGUE_TAXI_CLEARED) && (!m_bOnRoute || m_bAtLineUp) && areEnginesReady(m_pAircraft) &&
        !hasFlag(DIALOGUE_TAKEOFF_REQUESTED))
    {
        float heading[3];
        m_pAircraft->getHeadingVectorHorizontal(heading);
        if (std::fabs(signedAngleDeg(heading, m_RunwayDirection, kUp)) < kLineUpAngle)
        {
            m_uFlags |= DIALOGUE_TAKEOFF_REQUESTED;
            sendToPilot(leader, FLIGHT_EVENT_MATE_READY, ownId, 0);
            sayToAll(DialoguePhrase::kMateReadyForTakeoff);
        }
    }
}

// ---- landing -----------------------------------------------------------------

void CAirfieldDialogue::landingStep()
{
    // The arrival runs by distance and flags: return report beyond 10 km, approach request inside
    // it, landing request on final, landed report below 60 km/h, then the taxi in. Each stage is
    // opened by the flag of an earlier one.
    if (!m_pBody || !m_pAircraft)
        return;
    if (!m_pAirfield)
    {
        // With no tower to ask, the requests count as made and cleared, and the landing stops
        // being active.
        m_uFlags |= DIALOGUE_LANDING_REQUESTED | DIALOGUE_LANDING_CLEARED | DIALOGUE_APPROACH_REQUESTED;
        setTimer(TIMER_RTB_REPORT, kTimerIdle);
        m_bLandingActive = 0;
        return;
    }
    m_bOnRoute = 1;
    const double* at = m_pAircraft->getPosition();
    const double distance = distance3(at, m_pAirfield->getPosition());
    const int32_t ownId = m_pAircraft->getGID();
    if (leads())
    {
        if (isDue(TIMER_RTB_REPORT))
        {
            setTimer(TIMER_RTB_REPORT, kTimerIdle);
            if (!m_bRtbReported)
            {
                if (distance > kApproachRange)
                {
                    saySized(DialoguePhrase::kReturningToBase, false);
                    sendToAirfield(TOWER_RETURN_TO_BASE, ownId, 0);
                }
                // Set also inside 10 km, where nothing is said: the return report gets one chance.
                m_bRtbReported = 1;
            }
        }
        if (distance < kApproachRange && !hasFlag(DIALOGUE_APPROACH_REQUESTED))
        {
            // Once the approach is requested, a return report would come too late, so it is marked
            // as made.
            if (!m_bRtbReported)
            {
                m_bRtbReported = 1;
                setTimer(TIMER_RTB_REPORT, kTimerIdle);
            }
            saySized(DialoguePhrase::kRequestApproach, false);
            sendToAirfield(TOWER_APPROACH, ownId, 0);
            m_uFlags |= DIALOGUE_APPROACH_REQUESTED;
        }
    }

    if (distance < kApproachRange && hasFlag(DIALOGUE_APPROACH_REQUESTED))
    {
        const double agl = m_pAircraft->getTrueAltitude();
        float heading[3];
        m_pAircraft->getHeadingVectorHorizontal(heading);
        // Horizontal only: index 0 is x and index 1 is z. Its dot product with the heading is
        // negative once the runway point lies behind the aircraft.
        const double toRunway[2] = {m_RunwayPoint[0] - at[0], m_RunwayPoint[2] - at[2]};
        const double h2 = toRunway[0] * toRunway[0] + toRunway[1] * toRunway[1];
        const double h = std::sqrt(h2);
        const double along = heading[0] * toRunway[0] + heading[2] * toRunway[1];
        const bool behind = along < 0;
        if (!hasFlag(DIALOGUE_LANDING_REQUESTED))
        {
            // The world velocity at the aircraft's own position.
            float velocity[3];
            m_pAircraft->getVelocity_wcs(velocity);
            const float speed = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]);
            // Directly over the point there is no direction to compare; 0 then fails the alignment
            // test.
            const double alignment = h > 0 ? along / h : 0;
            // On final means near, aligned, low and sinking. At 1600 m the aircraft must be below
            // 200 m, and at 80 m/s it must sink faster than 5 m/s.
            if (h < kFinalRange && alignment > kFinalAlignment && agl < h * 0.125 && velocity[1] < 0 &&
                velocity[1] < -0.0625f * speed)
            {
                std::vector<uint32_t> mates;
                collectFlightMates(m_pAircraft, mates);
                double farthest = 0;
                for (uint32_t id : mates)
                    if (CPlane* mate = findPlane(id))
                        farthest = std::max(farthest, distance3(at, mate->getPosition()));
                // The aircraft leaves its group only when no mate found is more than 10 km away.
                // Otherwise a flight leader keeps its flag and the request below waits.
                if (mates.empty() || farthest <= kApproachRange)
                    if (CCommandMonitor* monitor = m_pAircraft->getCommandMonitor())
                        monitor->leaveGroup();
                // A flight leader asks on a later step, once it has left its flight.
                if (!(m_pAircraft->getInfoFlags() & kInfoFlightLeader))
                {
                    say(DialoguePhrase::kRequestLanding);
                    sendToAirfield(TOWER_LANDING, ownId, 0);
                    m_uFlags |= DIALOGUE_LANDING_REQUESTED;
                }
            }
        }
        else if (!hasFlag(DIALOGUE_LANDING_CLEARED))
        {
            // The runway point was passed before a clearance came: the request is withdrawn, so a
            // new final can ask again.
            if (behind)
            {
                m_uFlags &= ~DIALOGUE_LANDING_REQUESTED;
                sendToSelf(TOWER_LANDING, 0, 0);
            }
        }
        if (hasFlag(DIALOGUE_LANDING_CLEARED))
        {
            // All three conditions are needed: an aircraft rolling out on the ground is also past
            // the runway point, and must not be taken for one that has overflown it. At 1200 m
            // past and 80 m up the approach is given up.
            if (behind && h2 > kGoAroundRange * kGoAroundRange && agl > kAirborne)
            {
                m_uFlags &= ~DIALOGUE_LANDING_REQUESTED;
                sendToSelf(TOWER_LANDING, 0, 0);
            }
            float velocity[3];
            m_pAircraft->getVelocity_ocs(velocity);
            if (!hasFlag(DIALOGUE_LANDED_REPORTED) && velocity[0] * kMsToKmhF < kLandedSpeed)
            {
                say(DialoguePhrase::kLanded);
                sendToAirfield(TOWER_LANDING_CONFIRM, ownId, 0);
                m_uFlags |= DIALOGUE_LANDED_REPORTED;
                // -1 makes the taxi-in code below look up its starting point, still within this
                // step.
                m_iRouteIndex = -1;
            }
        }
    }

    if (!hasFlag(DIALOGUE_LANDED_REPORTED))
        return;
    // Taxi in along the route past the runway.
    const int32_t size = static_cast<int32_t>(m_Route.size());
    // Reads the index anew at each call, so it can be asked again after the index moves. Index 0
    // does not count as on the route.
    auto onRoute = [&] { return size > 0 && m_iRouteIndex >= 1 && m_iRouteIndex < size ? 1 : 0; };
    m_bOnRoute = static_cast<uint8_t>(onRoute());
    // Starts at the first runway point and steps over at most two in a row. With runway points at
    // 1 and 2 the taxi in begins at 3. Without one, the index is the route's size and the target
    // stays as it was.
    if (size > 0 && m_iRouteIndex < 0)
    {
        m_iRouteIndex = size;
        for (int32_t i = 0; i < size; ++i)
            if (m_Route[static_cast<size_t>(i)].type == ROUTE_RUNWAY_POINT)
            {
                m_iRouteIndex = i;
                break;
            }
        for (int step = 0; step < 2 && m_iRouteIndex < size &&
                           m_Route[static_cast<size_t>(m_iRouteIndex)].type == ROUTE_RUNWAY_POINT;
             ++step)
            ++m_iRouteIndex;
        if (m_iRouteIndex < size)
            assign(m_Target, m_Route[static_cast<size_t>(m_iRouteIndex)]);
    }
    const float capture = isArtificial() ? 15.0f : 100.0f;
    if (distance3(at, m_Target) >= capture)
        return;
    // Capped at the size, which marks the route as finished however often this is reached.
    m_iRouteIndex = std::min(m_iRouteIndex + 1, size);
    m_bOnRoute = static_cast<uint8_t>(onRoute());
    if (!m_bOnRoute)
        return;
    assign(m_Target, m_Route[static_cast<size_t>(m_iRouteIndex)]);
    if (m_iRouteIndex + 1 < size)
    {
        const TRoutePoint& next = m_Route[static_cast<size_t>(m_iRouteIndex + 1)];
        m_TargetDirection[0] = static_cast<float>(next.x) - m_Target[0];
        m_TargetDirection[1] = static_cast<float>(next.y) - m_Target[1];
        m_TargetDirection[2] = static_cast<float>(next.z) - m_Target[2];
    }
    else
    {
        // The last point has no successor, so the direction runs from it to where the aircraft is
        // now.
        for (int k = 0; k < 3; ++k)
            m_TargetDirection[k] = static_cast<float>(at[k]) - m_Target[k];
        auto* pilot = dynamic_cast<CBot*>(m_pBody);
        if (pilot && pilot->isPlayerControlled())
        {
            // A player's aircraft parks beside the last point.
            float side[3] = {m_TargetDirection[0], 0, m_TargetDirection[2]};
            // side is the unit direction itself; the shift uses its perpendicular (-z, x). For (0,
            // 0, 1) the target moves 30 m towards -x.
            setHorizontalUnit(side);
            m_Target[0] -= side[2] * kPlayerTaxiInOffset;
            m_Target[2] += side[0] * kPlayerTaxiInOffset;
        }
    }
    setHorizontalUnit(m_TargetDirection);
}
} // namespace SimulationSystem
