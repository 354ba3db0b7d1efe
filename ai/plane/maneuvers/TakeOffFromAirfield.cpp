/*
 * Takes an aircraft from a cold start to its take-off run by keeping one sub-maneuver at a time
 * and choosing the next from the airfield dialogue's flags. Each update first settles once whether
 * there is a field, which fixes the branch for the rest of the departure. The field branch then
 * passes its gates in order: engines, taxi clearance, taxi legs, line-up, run. A sub-maneuver made
 * in one step gets its first update in the next. The sub-maneuver is not part of the state record,
 * so a restored departure builds a new one from the dialogue's flags.
 */
#include "ai/plane/maneuvers/TakeOffFromAirfield.h"

#include "ai/plane/maneuvers/AircraftSwitches.h"
#include "ai/plane/pilot/HorizontalMath.h"
#include "ai/plane/maneuvers/TakeOff.h"
#include "ai/plane/maneuvers/Taxiing.h"
#include "ai/plane/pilot/PilotMath.h"

#include "ai/plane/pilot/PlaneAI.h"

#include "ai/plane/controller/AirfieldDialogue.h"
#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/controller/StateFields.h"

#include "aircraft/Plane.h"

#include "objects/MathHelpers.h"

#include "platform/physics/Aeroplane.h"

#include "world/Airfield.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// The dialogue's field search (m, degrees).
constexpr float kSearchRadius = 1000, kSearchHeading = 0;
// Below this height (m) the tail wheel is unlocked for taxiing.
constexpr double kTaxiHeight = 200;
// Airborne already above this height (m): the run starts at once.
constexpr double kAirborneHeight = 5;
// Turned onto the runway within this angle (degrees), steady below this yaw rate (degrees a second).
constexpr float kLinedUp = 5, kSteady = 1, kTurnInPlaceRate = 5;
// The dialogue's taxi target counts as moved beyond this distance (squared, m²).
constexpr float kMovedTarget = 64;
} // namespace

CPlaneTakeOffFromAirfield::CPlaneTakeOffFromAirfield(CController* owner, int32_t priority, float firstSpeed,
                                                     float secondSpeed)
    : CPlaneIgnitionController(owner, priority), m_fFirstSpeed(firstSpeed), m_fSecondSpeed(secondSpeed)
{
}

CPlaneTakeOffFromAirfield::~CPlaneTakeOffFromAirfield() = default;

// The one list of carried fields, walked by both saving and restoring; a field added here is
// covered in both directions. Self and State take their constness from the caller, so saving
// cannot write to the maneuver.
template <class Self, class State, class Visit>
void CPlaneTakeOffFromAirfield::stateFields(Self& self, State& state, Visit visit)
{
    visit(self.m_fFirstSpeed, state.firstSpeed);
    visit(self.m_fSecondSpeed, state.secondSpeed);
    visit(self.m_bAirfieldSearched, state.airfieldSearched);
    visit(self.m_fAirfieldDistance, state.airfieldDistance);
    visit(self.m_pAirfield, state.airfield);
    visit(self.m_vLegTarget, state.legTarget);
    visit(self.m_fLightsTimer, state.lightsTimer);
}

void CPlaneTakeOffFromAirfield::saveState(STakeOffAirfieldState* state) const
{
    if (state)
        stateFields(*this, *state, SSaveState{});
}

// Replaces the constructor's speeds as well as the progress. A record whose search is already done
// keeps its result, so a null airfield in it leads straight to the branch without a field. A null
// record changes nothing.
void CPlaneTakeOffFromAirfield::restoreState(const STakeOffAirfieldState* state)
{
    if (state)
        stateFields(*this, *state, SRestoreState{});
}

// The sub-maneuver's type is checked because a taxi leg also reports finished, and that must not
// end the whole departure. The cast of an empty pointer gives null, so the gaps between
// sub-maneuvers count as running too.
int32_t CPlaneTakeOffFromAirfield::status()
{
    if (m_pAirfield)
        return dynamic_cast<CPlaneTakeoff*>(m_pSubManeuver.get()) ? m_pSubManeuver->status() : MANEUVER_RUNNING;
    return dynamic_cast<CPlaneTakeOffAgainstWind*>(m_pSubManeuver.get()) ? m_pSubManeuver->status()
                                                                         : MANEUVER_RUNNING;
}

// Events arriving while there is no sub-maneuver are dropped.
void CPlaneTakeOffFromAirfield::handleEvent(uint32_t senderId, const SAIEvent& event)
{
    if (m_pSubManeuver)
        m_pSubManeuver->handleEvent(senderId, event);
}

void CPlaneTakeOffFromAirfield::brakes(float all, float left, float right, float dt)
{
    driveWheelBrakes(*getAI(), all, left, right, dt);
}

void CPlaneTakeOffFromAirfield::chooseAirfield(CPlane& aircraft)
{
    CPlaneAI* ai = getAI();
    const SPlaneAIProfile& p = *ai->getProfile();
    CAirfieldDialogue* dialogue = ai->getAirfieldDialogue();
    const double* at = aircraft.getPosition();
    if (dialogue)
    {
        const float position[3] = {static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2])};
        dialogue->selectAirfield(position, kSearchRadius, kSearchHeading);
        m_pAirfield = dialogue->getAirfield();
        if (m_pAirfield)
        {
            // The distance is taken in three dimensions, so a height difference counts towards the
            // range.
            const double* field = m_pAirfield->getPosition();
            const double dx = field[0] - at[0], dy = field[1] - at[1], dz = field[2] - at[2];
            m_fAirfieldDistance = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
            dialogue->setTaxiMode(true);
        }
        // When no field was found the distance still holds its huge initial value, so this test
        // covers that case as well.
        if (m_fAirfieldDistance > kFieldRange)
            m_pAirfield = nullptr;
        // With no field to ask, the dialogue's take-off step still has to
        // run: finding no tower there either, it lets the aircraft leave
        // without one (all four clearances), or the run straight ahead
        // would hold on its brakes for a clearance nobody gives.
        if (!m_pAirfield)
            dialogue->setTaxiMode(true);
    }
    // Set whatever the outcome, or a failed search would be repeated on every step.
    m_bAirfieldSearched = 1;
    if (Kestrin::CAeroplane* aeroplane = aircraft.getAeroplane())
    {
        // The switch is a toggle, so it is thrown only when the present command differs from the
        // wanted one. An open canopy is closed if the profile taxies closed, with or without a
        // field; a closed one is opened only when there is a field to taxi on.
        const bool open = aircraft.getOpenCanopyCommand();
        if ((p.openCocpitWhileTaxi && m_pAirfield && !open) || (open && !p.openCocpitWhileTaxi))
            aeroplane->switchCanopyCommand();
    }
    switchLightsOn(aircraft, true, true);
}

// Engines are numbered from 1. One that already runs but is still in its start mode counts neither
// as stopped nor as ready, so the result stays false until that mode ends. With no engines at all
// the result is true.
bool CPlaneTakeOffFromAirfield::startEngines(CPlane& aircraft)
{
    const int32_t engines = aircraft.getNumEngines();
    int32_t running = 0;
    for (int32_t n = 1; n <= engines; ++n)
    {
        const bool runs = aircraft.getEngineState(n) == 1, starting = aircraft.getEngineAECSStartMode(n) != 0;
        if (!runs && !starting)
            markEngineStart(n);
        else if (runs && !starting)
            ++running;
    }
    return running == engines;
}

void CPlaneTakeOffFromAirfield::update(double dt)
{
    CPlaneIgnitionController::update(dt);
    const auto [ai, aircraft, profile] = getAIPilot();
    if (!aircraft || !profile)
        return;
    const float step = static_cast<float>(dt);
    Kestrin::CAeroplane* aeroplane = aircraft->getAeroplane();
    if (!m_pAirfield && !m_bAirfieldSearched)
        chooseAirfield(*aircraft);
    const double height = aircraft->getTrueAltitude();
    // Limited to the time without a sub-maneuver, so that the lock a take-off run needs is not
    // undone here.
    if (!m_pSubManeuver && height < kTaxiHeight && aeroplane && aircraft->getTailWheelLockCommand())
        aeroplane->switchTailWheelLockCommand();

    if (!m_pAirfield)
    {
        // Straight ahead from where it stands, once the engines run.
        ai->setFlapsDemand(profile->takeOffFlapsAngle);
        // Called before the sub-maneuver's step too, so an engine that stops later is marked for
        // starting again.
        const bool allRunning = startEngines(*aircraft);
        if (m_pSubManeuver)
        {
            m_pSubManeuver->update(dt);
            return;
        }
        // The regulator takes a speed error, so this large negative value asks for no thrust while
        // the brakes hold.
        ai->getSpeedRegulator().update(-1000, step);
        brakes(1, 1, 1, step);
        if (allRunning)
        {
            switchLightsOn(*aircraft, true, true);
            m_pSubManeuver =
                std::make_unique<CPlaneTakeOffAgainstWind>(getOwner(), getPriority(), m_fFirstSpeed, m_fSecondSpeed);
        }
        return;
    }

    CAirfieldDialogue* dialogue = ai->getAirfieldDialogue();
    runTakeoffLightsTimer(*ai, *aircraft, m_fLightsTimer, step);
    if (startEngines(*aircraft))
    {
        armTakeoffLightsTimer(*aircraft, m_fLightsTimer);
        // Asks the tower for taxiing through the dialogue, every step until asked.
        CPhysicsBody* pilot = dialogue ? dialogue->getBody() : nullptr;
        if (pilot && !(dialogue->m_uFlags & DIALOGUE_TAXI_REQUESTED))
        {
            SObjectMessage request;
            request.m_uKind = FLIGHT_EVENT_START_TAKEOFF;
            pilot->sendMessage(pilot, request);
        }
    }
    // Everything below depends on this flag, including the steps of a sub-maneuver that already
    // exists.
    if (!dialogue || !(dialogue->m_uFlags & DIALOGUE_TAXI_CLEARED))
    {
        brakes(1, 1, 1, step);
        return;
    }
    if (m_pSubManeuver)
    {
        m_pSubManeuver->update(dt);
        // Only taxi legs are dropped and replaced; a take-off run stays once made. The limit is a
        // squared distance, 8 m: a target shifted by 6 m on two axes gives 72 and ends the leg, 5
        // m on both gives 50 and keeps it.
        if (dynamic_cast<CPlaneTaxiing*>(m_pSubManeuver.get()))
        {
            float moved = 0;
            for (int i = 0; i < 3; ++i)
                moved += (dialogue->m_Target[i] - m_vLegTarget[i]) * (dialogue->m_Target[i] - m_vLegTarget[i]);
            if (m_pSubManeuver->status() == MANEUVER_FINISHED || moved > kMovedTarget)
                m_pSubManeuver.reset();
        }
        return;
    }
    if (dialogue->m_bOnRoute && !dialogue->m_bAtLineUp)
    {
        const double* at = aircraft->getPosition();
        const float start[3] = {static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2])};
        m_pSubManeuver = std::make_unique<CPlaneTaxiing>(getOwner(), getPriority(), dialogue->m_Target,
                                                         dialogue->m_TargetDirection, profile->taxiSpeedD2D3,
                                                         profile->taxiD1, start);
        // Remembers the target this leg was made for; without the copy the next step would measure
        // the shift against an older target and could discard the leg at once.
        std::copy(dialogue->m_Target, dialogue->m_Target + 3, m_vLegTarget);
        return;
    }
    lineUp(*aircraft, step);
}

void CPlaneTakeOffFromAirfield::lineUp(CPlane& aircraft, float dt)
{
    CPlaneAI* ai = getAI();
    const SPlaneAIProfile& p = *ai->getProfile();
    const CAirfieldDialogue* dialogue = ai->getAirfieldDialogue();
    Kestrin::CAeroplane* aeroplane = aircraft.getAeroplane();
    float runway[3], heading[3];
    // Without a usable runway direction the own heading stands in, which makes the angle 0 and
    // counts as lined up.
    if (!horizontal::unit(dialogue->m_RunwayDirection, runway))
        aircraft.getHeadingVectorHorizontal(runway);
    aircraft.getHeadingVectorHorizontal(heading);
    const float o = signedAngleDeg(heading, runway, horizontal::kUp);
    const float yawRate = aircraft.getYawRate();
    // Damping only: the demand opposes the present turn. It stays in force when lined up, and when
    // the turn is already fast.
    float Y = -0.5f * yawRate;
    if (aeroplane && aircraft.getOpenCanopyCommand())
        aeroplane->switchCanopyCommand();
    if (aircraft.getTrueAltitude() > kAirborneHeight)
    {
        m_pSubManeuver = std::make_unique<CPlaneTakeoff>(getOwner(), getPriority(), m_fFirstSpeed, m_fSecondSpeed, runway);
        return;
    }
    float own[3];
    aircraft.getVelocity_ocs(own);
    const float forward = own[0] * kMsToKmhF;
    float v, all, left, right;
    // Slow turns are driven by angle and rate: 20 degrees off at 2 degrees a second gives -2 - 40
    // = -42. At 6 degrees a second the damping alone remains, -3.
    if (std::fabs(o) > kLinedUp)
    {
        // Turning in place onto the runway.
        if (std::fabs(yawRate) < kTurnInPlaceRate)
            Y = -yawRate - 2 * o;
        // The error towards a 10 km/h roll: 6 at 4 km/h, -2 at 12 km/h. Near standstill it is
        // raised to 40 to get the aircraft moving.
        v = 10 - forward;
        if (forward < 0.2f && v > 0)
            v = 40;
        if (p.differentialBrakes)
        {
            // The sign of the yaw demand picks the braked wheel. Below 2 km/h that brake is halved
            // and the common one released, so the aircraft can start rolling.
            left = Y > 0 ? 1.0f : 0.0f, right = Y < 0 ? 1.0f : 0.0f, all = 0.01f;
            if (v > 0 && forward < 2)
                left *= 0.5f, right *= 0.5f, all = 0;
        }
        else
            all = left = right = 1;
        if (aeroplane && aircraft.getTailWheelLockCommand())
            aeroplane->switchTailWheelLockCommand();
    }
    else
    {
        v = -1000, all = left = right = 1;
        // Being within the angle is not enough: the turn must have died down and the tower must
        // have cleared the take-off. Until then the aircraft stands on full brakes.
        if (std::fabs(o) < kLinedUp && std::fabs(yawRate) < kSteady && (dialogue->m_uFlags & DIALOGUE_TAKEOFF_CLEARED))
        {
            // Locked in the same step that makes the run, because update unlocks the wheel on each
            // low step without a sub-maneuver.
            if (aeroplane && !aircraft.getTailWheelLockCommand())
                aeroplane->switchTailWheelLockCommand();
            m_pSubManeuver =
                std::make_unique<CPlaneTakeoff>(getOwner(), getPriority(), m_fFirstSpeed, m_fSecondSpeed, runway);
        }
    }
    // Reached in the step that makes the run as well, so the brakes still hold until the run's own
    // first update.
    ai->getSpeedRegulator().update(v, dt);
    brakes(all, left, right, dt);
    ai->getPitchRegulator().update(15, dt);
    ai->getYawRegulator().update(Y, dt);
}
} // namespace AI
