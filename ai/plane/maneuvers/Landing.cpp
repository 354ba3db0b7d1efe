/*
 * Takes an aircraft from the landing circuit to the side of the runway, as a chain of
 * sub-maneuvers of which one is owned at a time. The landing's update() steps the current one and,
 * when it finishes, uses the phase to choose the next: the approach leads to a touch-down or a new
 * approach, the touch-down to taxiing aside. The wingman's maneuver sits one level above and swaps
 * between a holding circuit and a whole landing, depending on the aircraft ahead. Events are
 * passed down to whichever sub-maneuver runs.
 */
#include "ai/plane/maneuvers/Landing.h"

#include "ai/plane/maneuvers/AircraftSwitches.h"
#include "ai/plane/maneuvers/BoxLandingApproach.h"
#include "ai/plane/pilot/HorizontalMath.h"
#include "ai/plane/maneuvers/TakeOff.h"
#include "ai/plane/maneuvers/Taxiing.h"
#include "ai/plane/pilot/PilotMath.h"

#include "ai/plane/combat/TouchDown.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "ai/plane/controller/AirfieldDialogue.h"

#include "aircraft/Plane.h"

#include "objects/CommandMonitor.h"

#include "platform/core/Print.h"
#include "platform/physics/Aeroplane.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// The dialogue's field search for a landing (m).
constexpr float kSearchRadius = 2000;
// The end of the approach: flying at the threshold within the angle of this
// cosine, below the glide path of height = distance / kGlideRatio, slower
// than kSpeedMargin x "LandRoundCAS2".
constexpr float kAlignment = 0.965f, kGlideRatio = 7, kSpeedMargin = 1.2f;
// The touch-down runs toward a point this far along the runway (m).
constexpr float kRunwayAhead = 2000;
// A take-off after an interrupted landing (km/h; the second without an AI pilot).
constexpr float kTakeOffFirst = 20, kTakeOffSecondDefault = 50;
// The aircraft ahead flies at or above this height (m) or speed (m/s); the
// own one is too low for a new landing at or below kLowHeight.
constexpr double kFlyingHeight = 10;
// Compared with the length of the whole velocity vector, so a fast roll on the ground also counts
// as flying.
constexpr float kFlyingSpeed = 10;

} // namespace

CPlaneLanding::CPlaneLanding(CController* owner, int32_t priority, const float touchDown[3], float heading)
    : CPlaneManeuver(owner, priority), m_vTouchDown{touchDown[0], touchDown[1], touchDown[2]}, m_fHeading(heading)
{
    // The heading is kept in degrees for the approaches and converted to radians for the direction
    // and the field search. Heading 0 points along +x, heading 90 along -z.
    const float h = heading * kDegToRad;
    m_vRunway[0] = std::cos(h), m_vRunway[1] = 0, m_vRunway[2] = -std::sin(h);
    CPlaneAI* ai = getAI();
    if (ai)
        if (CAirfieldDialogue* dialogue = ai->getAirfieldDialogue())
        {
            dialogue->selectAirfield(m_vTouchDown, kSearchRadius, h);
            dialogue->setTaxiMode(false);
        }
    m_pSubManeuver = std::make_unique<CPlaneBoxLandingApproach>(owner, priority, m_vTouchDown, heading, false);
    if (ai)
        ai->dropPayloadBeforeLanding(false, false);
}

CPlaneLanding::~CPlaneLanding()
{
    if (CPlane* aircraft = getAircraft())
        switchLightsOff(*aircraft);
}

int32_t CPlaneLanding::status()
{
    // Without a sub-maneuver the landing still reports running. That covers the wait between the
    // end of the touch-down and the taxi speed, and the time after taxiing aside has ended.
    return m_pSubManeuver ? m_pSubManeuver->status() : MANEUVER_RUNNING;
}

void CPlaneLanding::handleEvent(uint32_t senderId, const SAIEvent& event)
{
    if (m_pSubManeuver)
        m_pSubManeuver->handleEvent(senderId, event);
}

void CPlaneLanding::onScheduled(CPlaneSchedule* schedule)
{
    CPlane* aircraft = getAircraft();
    // Being scheduled while still the current maneuver leaves the lights alone.
    if (schedule && aircraft && schedule->getCurrent() != this)
        switchLightsOff(*aircraft);
}

bool CPlaneLanding::isInApproach(const CPlaneLanding* landing)
{
    if (!landing)
        return false;
    // The cast of a null sub-maneuver gives null, so a landing between two sub-maneuvers counts as
    // not in approach.
    const CManeuver* sub = landing->m_pSubManeuver.get();
    return dynamic_cast<const CPlaneBoxLandingApproach*>(sub) || dynamic_cast<const CPlaneTouchDown*>(sub);
}

void CPlaneLanding::continueCircuit(int32_t corner)
{
    // Does nothing unless the box approach is the running sub-maneuver.
    if (auto* box = dynamic_cast<CPlaneBoxLandingApproach*>(m_pSubManeuver.get()))
        box->continueCircuit(corner);
}

std::unique_ptr<CManeuver> CPlaneLanding::makeWayForRoute(int32_t routePriority)
{
    // Null tells the caller that no take-off is put in between, as when the aircraft already
    // taxies aside.
    if (!isInApproach(this))
        return nullptr;
    CPlaneAI* ai = getAI();
    const SPlaneAIProfile* profile = ai ? ai->getProfile() : nullptr;
    return std::make_unique<CPlaneTakeOffAgainstWind>(getOwner(), routePriority, kTakeOffFirst,
                                                      profile ? profile->takeOffCAS : kTakeOffSecondDefault);
}

void CPlaneLanding::goRound(CPlane& aircraft, const char* why)
{
    CPlaneAI* ai = getAI();
    CGPrintf("AI %d (%s): go-round, %s\n", aircraft.getGID(), aircraft.getPlaneConfig().planeClass.c_str(), why);
    // Releasing the old sub-maneuver first makes its destructor run before the new approach is
    // constructed; a plain assignment would do it the other way round. Callers must not use the
    // old one after this.
    m_pSubManeuver.reset();
    m_pSubManeuver = std::make_unique<CPlaneBoxLandingApproach>(getOwner(), getPriority(), m_vTouchDown, m_fHeading, false);
    m_iPhase = PHASE_APPROACH;
    ++m_iGoRounds;
    ai->setFlapsDemand(0);
    setGearDown(aircraft, false);
    // The landing-light command is a toggle, so it is given only when the lights are on; otherwise
    // it would switch them on.
    if (Kestrin::CAeroplane* aeroplane = aircraft.getAeroplane(); aeroplane && aircraft.getLandingLights())
        aeroplane->switchLandingLightsCommand();
    switchLightsOn(aircraft, true, false);
}

void CPlaneLanding::endApproach(CPlane& aircraft)
{
    CPlaneAI* ai = getAI();
    const SPlaneAIProfile& p = *ai->getProfile();
    const CAirfieldDialogue* dialogue = ai->getAirfieldDialogue();
    float threshold[3];
    if (dialogue && dialogue->m_bPatternReady)
        std::copy(dialogue->m_RunwayPoint, dialogue->m_RunwayPoint + 3, threshold);
    else
        for (int i = 0; i < 3; ++i)
            threshold[i] = m_vTouchDown[i] - p.touchDownDistance * m_vRunway[i];
    const double* at = aircraft.getPosition();
    // Height is left out here and in the velocity, so the alignment compares ground tracks alone.
    const float offset[3] = {threshold[0] - static_cast<float>(at[0]), 0, threshold[2] - static_cast<float>(at[2])};
    const float d = std::hypot(offset[0], offset[2]);
    const auto velocity = aircraft.getAbsVelocity();
    const float v[3] = {velocity[0], 0, velocity[2]};
    float u[3], track[3];
    // The dot product of the direction to the threshold and the track is the cosine of the angle
    // between them; 0.965 allows about 15 degrees. If either vector has no horizontal length the
    // aircraft counts as not aligned.
    const bool aligned = horizontal::unit(offset, u) && horizontal::unit(v, track) &&
                         u[0] * track[0] + u[2] * track[2] > kAlignment;
    // At 700 m from the threshold the aircraft must be below 100 m, and its CAS below 1.2 times
    // landRoundCAS2. All three conditions have to hold, or the aircraft goes round.
    if (aligned && aircraft.getTrueAltitude() < d / kGlideRatio && ai->getCAS() < kSpeedMargin * p.landRoundCAS2)
    {
        m_iPhase = PHASE_TOUCH_DOWN;
        const float* runway = dialogue ? dialogue->m_RunwayDirection : m_vRunway;
        // The far point only gives the run a direction: 2000 m past the threshold along the
        // runway.
        float far[3];
        for (int i = 0; i < 3; ++i)
            far[i] = threshold[i] + kRunwayAhead * runway[i];
        setGearDown(aircraft, true);
        const float a[2] = {threshold[0], threshold[2]};
        m_pSubManeuver = std::make_unique<CPlaneTouchDown>(getOwner(), getPriority(), a, far);
        // A dialogue that has received no route makes the aircraft leave its group once it is
        // committed to the touch-down.
        if (dialogue && !dialogue->m_bRouteReceived)
            if (CCommandMonitor* monitor = aircraft.getCommandMonitor())
                monitor->leaveGroup();
        return;
    }
    goRound(aircraft, aligned ? "too high or too fast at the end of the approach"
                              : "not lined up at the end of the approach");
}

void CPlaneLanding::update(double dt)
{
    CPlaneAI* ai = getAI();
    CPlane* aircraft = getAircraft();
    if (!aircraft || !ai->getProfile())
        return;
    if (m_pSubManeuver)
    {
        m_pSubManeuver->update(dt);
        if (m_pSubManeuver->status() != MANEUVER_FINISHED)
        {
            const CAirfieldDialogue* dialogue = ai->getAirfieldDialogue();
            // The clearance is watched during the touch-down alone. A landing that was not
            // requested in the dialogue carries on without one.
            if (dynamic_cast<CPlaneTouchDown*>(m_pSubManeuver.get()) && dialogue &&
                (dialogue->m_uFlags & DIALOGUE_LANDING_REQUESTED) && !(dialogue->m_uFlags & DIALOGUE_LANDING_CLEARED))
                goRound(*aircraft, "no landing clearance from the tower");
            // goRound() may just have replaced the sub-maneuver; the new one gets its first step
            // in the next update.
            return;
        }
        // Finished sub-maneuvers are dropped before the phase is looked at, so the branches below
        // start with an empty slot.
        m_pSubManeuver.reset();
    }
    if (m_iPhase == PHASE_APPROACH)
    {
        endApproach(*aircraft);
        return;
    }
    if (m_iPhase == PHASE_TOUCH_DOWN)
    {
        float own[3];
        aircraft->getVelocity_ocs(own);
        // own[0] is the forward speed in m/s; 55 km/h is about 15.3 m/s. While the aircraft is
        // faster the phase stays, and this test is repeated in each update with no sub-maneuver
        // running.
        if (own[0] * kMsToKmhF >= kTaxiAsideSpeed)
            return;
        m_iPhase = PHASE_TAXIING_ASIDE;
        // The lock command is a toggle too, so it is given only while the lock is on, which
        // releases it before taxiing.
        if (Kestrin::CAeroplane* aeroplane = aircraft->getAeroplane(); aeroplane && aircraft->getTailWheelLockCommand())
            aeroplane->switchTailWheelLockCommand();
        m_pSubManeuver = std::make_unique<CPlaneTaxiingAside>(getOwner(), getPriority());
    }
}

CPlaneLandAfterTarget::CPlaneLandAfterTarget(CController* owner, int32_t priority, const float touchDown[3],
                                             float heading)
    : CPlaneManeuver(owner, priority), m_vTouchDown{touchDown[0], touchDown[1], touchDown[2]}, m_fHeading(heading)
{
    CPlaneAI* ai = getAI();
    const CPlane* aircraft = getAircraft();
    // Low down or on the ground, at 50 m or less, the payload is kept.
    if (aircraft && aircraft->getTrueAltitude() > 50)
        ai->dropPayloadBeforeLanding(false, false);
}

CPlaneLandAfterTarget::~CPlaneLandAfterTarget() = default;

void CPlaneLandAfterTarget::handleEvent(uint32_t senderId, const SAIEvent& event)
{
    if (m_pSubManeuver)
        m_pSubManeuver->handleEvent(senderId, event);
}

void CPlaneLandAfterTarget::update(double dt)
{
    CPlaneAI* ai = getAI();
    CPlane* aircraft = getAircraft();
    if (!aircraft)
        return;
    m_fCheckTimer -= static_cast<float>(dt);
    // The timer starts at 0, so the first step already checks. Later the aircraft ahead is looked
    // at every 0.25 s, or at once when no sub-maneuver runs.
    if (m_fCheckTimer < 0 || !m_pSubManeuver)
    {
        m_fCheckTimer = kCheckPeriod;
        const CPlane* ahead = ai->getPrecedingGroupPlane();
        // With no aircraft ahead this stays false, and the landing may start immediately.
        bool flying = false;
        if (ahead)
        {
            float v[3];
            ahead->getVelocity_ocs(v);
            flying = ahead->getTrueAltitude() >= kFlyingHeight ||
                     std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) >= kFlyingSpeed;
        }
        const bool high = aircraft->getTrueAltitude() > kFlyingHeight;
        // When the aircraft ahead flies again, for example after going round, a landing already
        // begun is given up for the circuit, as long as the own aircraft is above 10 m. At 10 m or
        // lower a running sub-maneuver is left to carry on, and without one status() stays
        // finished.
        if (flying && high)
        {
            if (!dynamic_cast<CPlaneBoxLandingApproach*>(m_pSubManeuver.get()))
            {
                m_pSubManeuver.reset();
                m_pSubManeuver =
                    std::make_unique<CPlaneBoxLandingApproach>(getOwner(), getPriority(), m_vTouchDown, m_fHeading, true);
            }
        }
        else if (high && !dynamic_cast<CPlaneLanding*>(m_pSubManeuver.get()))
        {
            // Holding in the pattern: the landing goes on round it from there.
            const auto* hold = dynamic_cast<const CPlaneBoxLandingApproach*>(m_pSubManeuver.get());
            // The corner has to be read before the reset below destroys the circuit it comes from;
            // -1 means there is nothing to resume.
            const int32_t corner = hold && hold->hasAirfieldData() ? hold->getPointIndex() : -1;
            m_pSubManeuver.reset();
            // The landing builds its own box approach in its constructor, so the corner can be
            // handed over right away, before the first step.
            auto landing = std::make_unique<CPlaneLanding>(getOwner(), getPriority(), m_vTouchDown, m_fHeading);
            if (corner >= 0)
                landing->continueCircuit(corner);
            m_pSubManeuver = std::move(landing);
        }
    }
    if (m_pSubManeuver)
    {
        m_pSubManeuver->update(dt);
        // Dropping the finished sub-maneuver is what turns this maneuver's own status to finished.
        if (m_pSubManeuver->status() == MANEUVER_FINISHED)
            m_pSubManeuver.reset();
    }
}
} // namespace AI
