/*
 * Flies the take-off from standstill to the done height. Each update() measures heading and line
 * errors, derives pitch and yaw demands from them, and then passes two gates, engines ready and
 * clearance given, before it works out speed and brakes and hands everything to the regulators. A
 * closed gate ends the step early with the brakes on. Once status() reports finished, the same
 * object steps its follow-up maneuver instead. The second class wraps this for a start along
 * whatever heading the aircraft has at its first step.
 */
#include "ai/plane/maneuvers/TakeOff.h"

#include "ai/plane/maneuvers/AircraftSwitches.h"
#include "ai/plane/maneuvers/Cruise.h"
#include "ai/plane/pilot/HorizontalMath.h"

#include "ai/plane/pilot/FlyAround.h"
#include "ai/plane/pilot/PilotMath.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneReadings.h"
#include "ai/plane/pilot/PlaneAIVision.h"

#include "ai/plane/controller/AirfieldDialogue.h"
#include "ai/regulator/Curves.h"

#include "aircraft/Plane.h"

#include "objects/Damage.h"
#include "objects/MathHelpers.h"

#include "platform/physics/Aeroplane.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// The follow-up circle over the start point: its altitude and radius (m).
constexpr float kCircleAltitude = 100;
// The circle's centre has a fixed vertical coordinate of 100, not 100 m over the start point.
constexpr float kCircleRadius = 300;
// The tail-wheel lock opens beyond this heading error and closes within the other (degrees).
constexpr float kUnlockError = 20, kLockError = 10;
// A nose-up demand that holds the tail down (degrees).
constexpr float kTailDown = 15;
// Full power from this true airspeed on (km/h); the speed wish of the climb-out.
constexpr float kFullPowerTAS = 100, kClimbOutSpeed = 500;
// From here to the lift-off speed the rudder steers ever more gently (km/h).
constexpr float kTightYawCAS = 120;
// Heights above the terrain (m): the clearance is waited for below kHoldHeight;
// the wheels are braked from kBrakeHeight and no more from kFreeHeight;
// gear up and lights off from kGearUpHeight.
constexpr double kHoldHeight = 5, kBrakeHeight = 3, kFreeHeight = 10, kGearUpHeight = 15;
// Several engines are ready when their revolutions differ less than this share.
constexpr float kRpmSpread = 0.02f;

} // namespace

CPlaneTakeoff::CPlaneTakeoff(CController* owner, int32_t priority, float firstSpeed, float secondSpeed,
                             const float direction[3])
    : CPlaneIgnitionController(owner, priority), m_fFirstSpeed(firstSpeed), m_fSecondSpeed(secondSpeed)
{
    // A direction without a horizontal part falls back to the x axis, so the run has a line to
    // follow.
    if (!horizontal::unit(direction, m_vDirection))
        m_vDirection[0] = 1;
    CPlaneAI* ai = getAI();
    CPlane* aircraft = getAircraft();
    const float start[3] = {aircraft ? positionOf(*aircraft, 0) : 0.0f, aircraft ? positionOf(*aircraft, 1) : 0.0f,
                            aircraft ? positionOf(*aircraft, 2) : 0.0f};
    for (int i = 0; i < 3; ++i)
    {
        m_vFarPoint[i] = start[i] + kRunLength * m_vDirection[i];
        // Points from the far end back to the start; update() projects the aircraft onto it to
        // find the centre line.
        m_vLine[i] = start[i] - m_vFarPoint[i];
    }
    // After its leader, or circling the start point until someone gives it work.
    const SPlaneAIProfile* profile = ai ? ai->getProfile() : nullptr;
    const float centre[3] = {start[0], kCircleAltitude, start[2]};
    if (ai && ai->pickLeaderOrTarget())
        m_pFollowUp = std::make_unique<CPlaneFlyFor>(owner, priority);
    else
        m_pFollowUp = std::make_unique<CPlaneFlyAround>(owner, priority, centre,
                                                        profile ? profile->minCruiseCAS : 0.0f, kCircleRadius);
    // The canopy command is a toggle, so it is given only when the canopy is commanded open.
    if (aircraft && aircraft->getAeroplane() && aircraft->getOpenCanopyCommand())
        aircraft->getAeroplane()->switchCanopyCommand();
}

CPlaneTakeoff::~CPlaneTakeoff()
{
    CPlaneAI* ai = getAI();
    if (!ai)
        return;
    ai->setFlapsDemand(0);
    if (CPlane* aircraft = ai->getAircraft())
        switchLightsOff(*aircraft);
}

bool CPlaneTakeoff::isDone(const CPlane& aircraft) const
{
    return aircraft.getTrueAltitude() > kDoneHeight;
}

// Not a pure query: above the done height each call also takes the flaps in, the gear up and the
// lights off. update() calls it too, so this is repeated while the follow-up flies.
int32_t CPlaneTakeoff::status()
{
    CPlaneAI* ai = getAI();
    CPlane* aircraft = getAircraft();
    if (!aircraft || !isDone(*aircraft))
        return MANEUVER_RUNNING;
    ai->setFlapsDemand(0);
    setGearDown(*aircraft, false);
    switchLightsOff(*aircraft);
    return MANEUVER_FINISHED;
}

float CPlaneTakeoff::weightedRate(const std::deque<float>& rates)
{
    const size_t n = rates.size();
    if (n == 0)
        return 0;
    float sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += static_cast<float>(i + 1) * rates[i];
    // The newest rate, at the back, weighs most. The divisor is n squared, not the sum of the
    // weights, which damps the result: a steady rate of 10 gives 10 with one sample, 7.5 with two,
    // and nears 5 with many.
    return sum / static_cast<float>(n * n);
}

float CPlaneTakeoff::groundYawLimit(float rateError, float cas, float first, float pidSpeed, float second)
{
    // The first limit falls from 15 at the first speed to 5 at pidSpeed; if both speeds are equal
    // it is 5.
    const float span = pidSpeed - first;
    const float slow = lerp(15, 5, span != 0 ? clamp01((cas - first) / span) : 1.0f);
    // The tight limit takes over from 120 km/h to the lift-off speed. An
    // aircraft that lifts off at 120 km/h or slower never gets there on the
    // ground: reversed, the ramp would hold it to a third of its rate error
    // from standstill on and leave the rudder too weak to hold the line.
    const float rotation = second > kTightYawCAS ? clamp01((cas - kTightYawCAS) / (second - kTightYawCAS)) : 0.0f;
    // With first 20, pidSpeed 150, second 180, a CAS of 150 and a rate error of 7.5, the slow
    // limit is 5, the tight one 2.5 and the rotation 0.5, which gives 3.75.
    return lerp(slow, 5 * clamp01(std::fabs(rateError) / 15), rotation);
}

void runTakeoffLightsTimer(CPlaneAI& ai, CPlane& aircraft, float& timer, float dt)
{
    if (timer < 0)
        return;
    // The marks are tested after the subtraction and with no upper bound, so a long step that
    // passes several of them still carries out each one.
    timer -= dt;
    if (timer <= 4.5f)
        switchLightsOn(aircraft, true, false);
    if (timer <= 3.5f)
        switchLightsOn(aircraft, false, true);
    if (timer < 1)
        if (const SPlaneAIProfile* profile = ai.getProfile())
            ai.setFlapsDemand(profile->takeOffFlapsAngle);
}

void armTakeoffLightsTimer(const CPlane& aircraft, float& timer)
{
    // The delay is 5 to 9 s by the object's id, for example 7 s for id 12, so a group does not
    // light up in one instant. A timer that has run out rests just under 0, above -5, and is
    // therefore not armed again.
    if (timer <= -5)
        timer = static_cast<float>(aircraft.getGID() % 5) + 5;
}

void CPlaneTakeoff::handleEngines(CPlane& aircraft, float dt, bool& ready, bool& starting)
{
    const int32_t engines = aircraft.getNumEngines();
    ready = starting = false;
    if (engines <= 0)
        return;
    // Set to 2.9 steps, the timer drops below zero on the third step after a pulse, so with a
    // steady dt the ignition is pulsed every third step.
    const float pulse = 2.9f * dt;
    if (engines == 1)
    {
        const bool running = aircraft.getEngineState(1) == 1;
        starting = aircraft.getEngineAECSStartMode(1) != 0;
        // While the engine runs or is starting the timer stands still and no pulse is sent.
        if (running || starting)
            ready = running && !starting;
        else if ((m_fEngineTimer -= dt) < 0)
        {
            m_fEngineTimer = pulse;
            pulseIgnition();
        }
        return;
    }
    bool all = true, some = false;
    float highest = 0, lowest = FLT_MAX;
    for (int32_t n = 1; n <= engines; ++n)
    {
        const bool running = aircraft.getEngineState(n) == 1;
        all = all && running;
        some = some || running;
        starting = starting || aircraft.getEngineAECSStartMode(n) != 0;
        const float rpm = aircraft.getEngineParameter(n);
        highest = std::max(highest, rpm), lowest = std::min(lowest, rpm);
    }
    if (all)
    {
        // 2000 and 1970 differ by 1.5 percent and are ready; 2000 and 1950 differ by 2.5 percent
        // and are not. The test for a highest value above 0 guards the division.
        ready = highest > 0 && (highest - lowest) / highest < kRpmSpread;
        return;
    }
    if (starting)
        return;
    if (some)
    {
        for (int32_t n = 1; n <= engines; ++n)
            if (aircraft.getEngineState(n) == 1 && aircraft.getEngineAECSStartMode(n) == 0)
                markEngineStart(n);
        m_fEngineTimer = 10 * dt;
    }
    else if ((m_fEngineTimer -= dt) < 0)
    {
        m_fEngineTimer = pulse;
        for (int32_t n = 1; n <= engines; ++n)
            if (aircraft.getEngineAECSStartMode(n) == 0)
                markEngineStart(n);
    }
}

void CPlaneTakeoff::update(double dt)
{
    CPlaneIgnitionController::update(dt);
    CPlaneAI* ai = getAI();
    CPlane* aircraft = getAircraft();
    // This comes before the null checks because status() reports running without an aircraft.
    if (status() == MANEUVER_FINISHED)
    {
        if (m_pFollowUp)
            m_pFollowUp->update(dt);
        return;
    }
    const SPlaneAIProfile* profileOrNull = ai ? ai->getProfile() : nullptr;
    if (!aircraft || !profileOrNull || !(dt > 0))
        return;
    const SPlaneAIProfile& p = *profileOrNull;
    const float step = static_cast<float>(dt);
    Kestrin::CAeroplane* aeroplane = aircraft->getAeroplane();

    // The first in the group waits for nobody.
    const CPlane* preceding = ai->getPositionInGroup() != 1 ? ai->getPrecedingGroupPlane() : nullptr;
    float heading[3];
    aircraft->getHeadingVectorHorizontal(heading);
    const double height = aircraft->getTrueAltitude();
    const float H = static_cast<float>(height);
    const float cas = ai->getCAS();
    const float tas = aircraft->getTAS() * kMsToKmhF;
    const float at[3] = {positionOf(*aircraft, 0), 0, positionOf(*aircraft, 2)};

    // The heading error to the far point, and its rate.
    const float toFarOffset[3] = {m_vFarPoint[0] - at[0], 0, m_vFarPoint[2] - at[2]};
    float toFar[3];
    horizontal::unit(toFarOffset, toFar);
    const float u = signedAngleDeg(heading, toFar, horizontal::kUp);
    if (aeroplane)
    {
        // Between 10 and 20 degrees the lock stays as it is, so an error wavering round one limit
        // does not toggle it back and forth.
        const bool locked = aircraft->getTailWheelLockCommand();
        if ((locked && std::fabs(u) > kUnlockError) || (!locked && std::fabs(u) < kLockError))
            aeroplane->switchTailWheelLockCommand();
    }
    runTakeoffLightsTimer(*ai, *aircraft, m_fLightsTimer, step);
    // No real angle is beyond 180 degrees, so such a stored value means there is no previous
    // error, and the first rate becomes 0.
    if (std::fabs(m_fLastError) > 180)
        m_fLastError = u;
    m_Rates.push_back((u - m_fLastError) / step);
    while (static_cast<int32_t>(m_Rates.size()) > kRateSamples)
        m_Rates.pop_front();
    // The error expected one step ahead, so that steering starts to ease off before the heading is
    // reached.
    const float predicted = u + weightedRate(m_Rates) * step;
    m_fLastError = u;

    // Back onto the centre line: up to 5 degrees from 15 m off it.
    const float lineSquared = m_vLine[0] * m_vLine[0] + m_vLine[2] * m_vLine[2];
    float foot[3] = {m_vFarPoint[0], 0, m_vFarPoint[2]};
    if (lineSquared > 0)
    {
        // k is -1 at the start point and 0 at the far point; subtracting k times the line from the
        // far point gives the nearest point on the centre line.
        const float k = (toFarOffset[0] * m_vLine[0] + toFarOffset[2] * m_vLine[2]) / lineSquared;
        foot[0] = m_vFarPoint[0] - k * m_vLine[0], foot[2] = m_vFarPoint[2] - k * m_vLine[2];
    }
    const float toFootOffset[3] = {foot[0] - at[0], 0, foot[2] - at[2]};
    float toFoot[3];
    const float offLine = std::hypot(toFootOffset[0], toFootOffset[2]);
    float a = 0;
    if (horizontal::unit(toFootOffset, toFoot))
    {
        const float side = signedAngleDeg(toFar, toFoot, horizontal::kUp);
        const float share = clamp01(offLine / 15);
        // The square keeps the correction soft near the line: 7.5 m off gives 1.25 degrees, a
        // quarter of the maximum.
        a = signOf(side) * 5 * share * share;
    }

    const float rollError = -ai->predictRoll();

    // Pitch: the tail held down, lifted from the first speed, the nose up toward the lift-off.
    const float predictedRoll = ai->predictRoll();
    const float pitch = ai->predictPitch();
    const CPlaneAI::CVision* vision = ai->getVision();
    const float slope = p.takeoffSurfaceSlope && vision ? vision->getSteepestSlope() : 0.0f;
    // An upward slope raises the pitch regarded as safe; a downward one does not lower it.
    const float safe = std::max(slope, 0.0f) + p.takeoffSafePitch;
    const float first = m_fFirstSpeed, second = m_fSecondSpeed, middle = first + (second - first) / 2;
    // 0 while the pitch is a degree or more under the safe one, 1 once it has reached it.
    const float q = clamp01(pitch - safe + 1);
    float attitude = 0;
    // From halfway between the two speeds the nose goes toward takeoffPitch. The exponent puts it
    // about 0.59 of the way there already at the middle speed, and fully there at the second
    // speed.
    if (cas >= middle)
        attitude = lerp(lerp(p.touchDownPitch, safe, q), p.takeoffPitch,
                        std::pow(clamp01((cas - first) / (second - first)), 0.75f));
    else if (cas > first)
        attitude = lerp(p.touchDownPitch, safe, q);
    // From 7.5 degrees of bank on only the safe pitch is asked for, so the nose is not raised
    // further while a wing is low.
    const float wanted = lerp(attitude, safe, clamp01(std::fabs(predictedRoll) / 7.5f));
    float e = wanted - pitch;
    const float c = middle > first ? (cas - first) / (middle - first) : 1.0f;
    const bool tailLocked = aircraft->getTailWheelLockCommand();
    // Up to the first speed c is clamped to 0: with taxiingPitch and an unlocked tail wheel there
    // is no pitch demand, otherwise the full nose-up one. From there to the middle speed the
    // computed error takes over.
    if (p.taxiingPitch && !tailLocked)
        e *= clamp01(c);
    else
        e = lerp(kTailDown, e, clamp01(c));
    // Without takeoffElevatorSafe a nose-down demand is dropped while the stick's pitch position
    // is above 0.
    if (!p.takeoffElevatorSafe && e < 0 && aeroplane && aeroplane->getPointerToControlSystem()->getStickPitchPosition() > 0)
        e = 0;
    // Small errors get a small limit, larger ones up to 5 degrees, reached at an error of 15.
    float o = ai->limitByAttackAngle(lerp(0.125f, 5, clamp01(std::fabs(e) / 15)));
    const float ny = static_cast<float>(ai->getLoadFactor()), alert = p.structureAlertNy;
    if (alert > 0)
        o *= 1 - clamp01((ny - 0.9f * alert) / (0.1f * alert));
    // Set after the reductions above so that it replaces them; the 15-degree demand holding the
    // tail down then passes in full.
    if (tailLocked && p.taxiingPitch)
        o = 15;
    const float pitchError = ai->limitByAttackAngle(clampTo(e, o));

    // Yaw: steering on the ground, the slip centred from 7 m up.
    const float steer = a + predicted;
    const float yawRate = aircraft->getYawRate();
    float yawError;
    // Above taxiingPIDSpeed the heading error is used directly: two thirds of it up to 15 degrees,
    // then a constant 10.
    if (cas > p.taxiingPIDSpeed)
    {
        const float k = clamp01(std::fabs(steer) / 15);
        yawError = clampTo(-steer, 10 * k);
    }
    else
    {
        const float r = lerp(1, 15, clamp01(c));
        // With first 20, second 180 and a CAS of 60, r is 8 and the highest wanted yaw rate about
        // 12.9. At 10 km/h or less it is 15.
        const float rMax = lerp(15, r, second > 10 ? clamp01((cas - 10) / (second - 10)) : 1.0f);
        // The closer the roll comes to criticalTakeoffRoll, the more the yaw demand answers the
        // roll instead of the heading. The roll term itself fades out between 1 and 15 m of
        // height.
        const float w = p.criticalTakeoffRoll > 0 ? clamp01(std::fabs(predictedRoll) / p.criticalTakeoffRoll) : 0.0f;
        const float rollTerm = predictedRoll * (1 - clamp01((H - 1) / 14)) * p.takeoffYawFactor * 0.125f;
        const float share = clamp01(std::fabs(steer) / 15);
        const float rateWanted = -(1 - w) * share * share * rMax * signOf(steer) + w * rollTerm;
        const float E = rateWanted - yawRate * (p.yawLead + 1) - a;
        yawError = clampTo(E, groundYawLimit(E, cas, first, p.taxiingPIDSpeed, second));
    }
    const float slip = ai->predictSlipAngle();
    const float centred = clampTo(-slip, 5 * clamp01(std::fabs(slip) / 15));
    // The change-over begins at 2 m and is half done at 4.5 m.
    yawError = lerp(yawError, centred, clamp01((H - 2) * 0.2f));

    bool ready = false, starting = false;
    handleEngines(*aircraft, step, ready, starting);
    // With several engines handleEngines() can report ready while a start is still in progress, so
    // both flags are needed.
    m_bReady = ready && !starting;
    if (m_bReady)
        armTakeoffLightsTimer(*aircraft, m_fLightsTimer);

    auto brakes = [ai, step](float all, float left, float right) { driveWheelBrakes(*ai, all, left, right, step); };
    // The measurements above have already run, so the rate history stays current while the
    // aircraft waits.
    if (!m_bReady)
    {
        brakes(1, 1, 1);
        return;
    }
    const CAirfieldDialogue* dialogue = ai->getAirfieldDialogue();
    const bool cleared = dialogue && (dialogue->m_uFlags & DIALOGUE_TAKEOFF_CLEARED) != 0;
    // Without a dialogue there is no clearance, and the aircraft waits as well. From 5 m up a
    // missing clearance no longer matters, since braking and cutting the power there would bring
    // it down.
    if (!cleared && height < kHoldHeight)
    {
        ai->getSpeedRegulator().update(-1, step);
        brakes(1, 1, 1);
        return;
    }

    // The speed wanted: slower while off the line, full power once going.
    float V = lerp(second, first, std::pow(clamp01(std::fabs(steer) / std::max(p.takeoffRefAngle, 0.001f)), 2.0f));
    if (tas > kFullPowerTAS)
        V = kClimbOutSpeed;
    if (p.takeoffSurfaceSlope && p.takeoffCriticalSlope > 0)
        V = lerp(V, lerp(first, V, middle > 0 ? clamp01(tas / middle) : 1.0f),
                 clamp01(std::fabs(slope) / p.takeoffCriticalSlope));
    V = lerp(V, kClimbOutSpeed, clamp01((H - 1) / 4));
    float own[3];
    aircraft->getVelocity_ocs(own);
    const float forward = own[0] * kMsToKmhF;
    // Holds a wingman still while a healthy aircraft ahead is slower than the threshold. Once it
    // rolls at 20 km/h or more it is not stopped again.
    if (preceding && CDamage::getBodyHealth(preceding) > 0.9f && forward < 20)
    {
        float theirs[3];
        preceding->getVelocity_ocs(theirs);
        if (theirs[0] * kMsToKmhF < ai->getSettings().seniourWingmanTOSpeedTreshold)
            V = 0;
    }
    V *= 1 + clamp01(H / 5);
    if (tas < 3 && p.engineWarming && !aircraft->isOilTemperatureReadyForTakeOff())
        V *= 2 - clamp01(cas * 100);

    // The speed error is measured in TAS at first and shifts to CAS as the aircraft accelerates;
    // with a first speed of 20 the shift is complete at 260 km/h.
    float U = lerp(V - tas, V - cas, clamp01((tas - first) / ((kClimbOutSpeed - first) / 2)));
    // The speeds would give an error of about 0 here; -1 is the same demand the wait for the
    // clearance uses.
    if (tas < 3 && V == 0)
        U = -1;
    // A yaw rate from 10 to 40, to either side, takes the speed demand away, so a swing is not fed
    // with power.
    U *= 1 - clamp01((std::fabs(yawRate) - 10) / 30);

    // Wheel brakes: steering on the inner wheel, all of them to slow down and after lift-off.
    const float hA = clamp01((std::fabs(steer) - 2) / 13), hB = clamp01((std::fabs(steer) - 10) / 30);
    // Being 30 km/h or more too fast brakes fully. Aircraft without differential brakes use the
    // stronger steering share on all wheels below.
    float B = lerp(hB, 1, clamp01(-U / 30));
    if (!p.differentialBrakes)
        B = std::max(hA, B);
    const float fade = 1 - clamp01((cas - 50) / 100);
    const float side = fade * hA;
    // Positive steer brakes the right wheel, negative the left.
    const float right = steer > 0 ? side : 0.0f, left = steer < 0 ? side : 0.0f;
    // Releases the wheels so the aircraft can start to roll.
    if (U > 0 && cas < 2)
        B = 0;
    // The fade from 50 to 150 km/h has to come before the height rules, or it would weaken the
    // full braking of the wheels after lift-off.
    B *= fade;
    if (height >= kBrakeHeight)
        B = 1;
    if (height >= kFreeHeight)
        B = 0;
    // Raises the braking in proportion to the yaw demand: with a maximum of 0.4 at 10 degrees, a
    // yaw error of 5 gives at least 0.2.
    if (ai->hasGroundGains() && B < p.takeOffBrakingMax)
    {
        if (std::fabs(yawError) >= p.takeOffBrakingAngle)
            B = std::max(B, p.takeOffBrakingMax);
        else if (p.takeOffBrakingAngle > 0.01f)
            B = std::max(B, p.takeOffBrakingMax * std::fabs(yawError) / p.takeOffBrakingAngle);
    }
    // Up to half as much power again makes up for the dragging brakes.
    if (U > 0)
        U *= 1 + B / 2;

    if (aircraft->getBodyTicks() % 5 == 0 && height >= kGearUpHeight)
    {
        setGearDown(*aircraft, false);
        switchLightsOff(*aircraft);
    }
    ai->updateFlightRegulators(rollError, pitchError, yawError, U, step);
    brakes(B, left, right);
}

CPlaneTakeOffAgainstWind::CPlaneTakeOffAgainstWind(CController* owner, int32_t priority, float firstSpeed,
                                                   float secondSpeed)
    : CPlaneManeuver(owner, priority), m_fFirstSpeed(firstSpeed), m_fSecondSpeed(secondSpeed)
{
}

CPlaneTakeOffAgainstWind::~CPlaneTakeOffAgainstWind() = default;

int32_t CPlaneTakeOffAgainstWind::status()
{
    // Running until the first update has created the take-off.
    return m_pTakeoff ? m_pTakeoff->status() : MANEUVER_RUNNING;
}

void CPlaneTakeOffAgainstWind::update(double dt)
{
    const CPlane* aircraft = getAircraft();
    if (!aircraft)
        return;
    // Built at the first step and not in the constructor, so the run follows the heading the
    // aircraft has when the maneuver really begins.
    if (!m_pTakeoff)
    {
        float heading[3];
        aircraft->getHeadingVectorHorizontal(heading);
        m_pTakeoff = std::make_unique<CPlaneTakeoff>(getOwner(), getPriority(), m_fFirstSpeed, m_fSecondSpeed, heading);
    }
    m_pTakeoff->update(dt);
}

void CPlaneTakeOffAgainstWind::handleEvent(uint32_t senderId, const SAIEvent& event)
{
    // Events that arrive before the first update are dropped.
    if (m_pTakeoff)
        m_pTakeoff->handleEvent(senderId, event);
}
} // namespace AI
