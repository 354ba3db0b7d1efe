/*
 * Turns position, heading and the profile's taxi limits into regulator errors and wheel brake
 * commands, one step per update. A leg measures its target and line, derives one steering angle,
 * and from that angle the yaw error, the wanted speed and the brakes; the tail wheel, a forecast
 * collision and the aircraft ahead may then override these before they reach the AI. The taxiing
 * aside owns at most one leg at a time and hands control to it until it finishes or the tower's
 * target moves. With no leg and no route it parks by a timer that restarts when a leg ends.
 */
#include "ai/plane/maneuvers/Taxiing.h"

#include "ai/plane/maneuvers/AircraftSwitches.h"

#include "ai/plane/pilot/FlightPicture.h"
#include "ai/plane/pilot/PilotMath.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "ai/plane/controller/AirfieldDialogue.h"
#include "ai/regulator/Curves.h"

#include "aircraft/Plane.h"

#include "objects/Bot.h"
#include "objects/MathHelpers.h"
#include "objects/SimulationHost.h"

#include "platform/core/TickRate.h"
#include "platform/math/Transform.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
constexpr float kUp[3] = {0, 1, 0};
constexpr float kDefaultRadius = 5;
// Below this forward speed (km/h) the nose is held up (or level with "TaxiingPitch").
constexpr float kPitchHoldSpeed = 72;
// The tail wheel locks beyond kLockDistance (m) within kLockAngle
// (degrees) and unlocks within kUnlockDistance or beyond kUnlockAngle.
constexpr float kLockDistance = 80, kLockAngle = 5, kUnlockDistance = 50, kUnlockAngle = 8;
// A collision forecast within this time (s) stops the aircraft.
constexpr float kStopForecast = 10;
// The dialogue's target counts as moved beyond this distance (squared, m²).
constexpr float kMovedTarget = 64;

using Math::length3;
// Horizontal unit vector from a to b, zero when they coincide.
void towards(const float a[3], const float b[3], float out[3])
{
    const float dx = b[0] - a[0], dz = b[2] - a[2], d = std::hypot(dx, dz);
    out[0] = d > 0 ? dx / d : 0, out[1] = 0, out[2] = d > 0 ? dz / d : 0;
}
float radiusOf(const CPhysicsBody& body)
{
    // A body without a collision image counts as 5 m, so the spacing to the aircraft ahead still
    // has a length.
    return body.getCollisionImage() ? body.getRadius(false) : kDefaultRadius;
}
} // namespace

CPlaneTaxiing::CPlaneTaxiing(CController* owner, int32_t priority, const float target[3], const float path[3],
                             float speed, float arrival, const float start[3])
    : CPlaneIgnitionController(owner, priority), m_vTarget{target[0], target[1], target[2]},
      m_vPath{path[0], path[1], path[2]}, m_fSpeed(speed), m_fArrival(arrival), m_vStart{start[0], start[1], start[2]}
{
}

CPlaneTaxiing::~CPlaneTaxiing()
{
    if (CPlaneAI* ai = getAI())
    {
        ai->updateFlightRegulators(0, 0, 0, -1, core::kTickSeconds);
    }
}

int32_t CPlaneTaxiing::status()
{
    const CPlane* aircraft = getAircraft();
    // A missing aircraft counts as still running, so it can't be mistaken for an arrival.
    if (!aircraft)
        return MANEUVER_RUNNING;
    const double* at = aircraft->getPosition();
    const float dx = m_vTarget[0] - static_cast<float>(at[0]), dz = m_vTarget[2] - static_cast<float>(at[2]);
    const float distance = std::hypot(dx, dz);
    float own[3], heading[3];
    aircraft->getVelocity_ocs(own);
    aircraft->getHeadingVectorHorizontal(heading);
    if (distance < m_fArrival && own[0] * kMsToKmhF < 1)
        return MANEUVER_FINISHED;
    // Overshooting ends the leg at any speed: with an arrival distance of 10 m, a target 15 m
    // behind the nose finishes it, while one 25 m behind keeps it running.
    const bool behind = dx * heading[0] + dz * heading[2] < 0;
    return behind && distance < 2 * m_fArrival ? MANEUVER_FINISHED : MANEUVER_RUNNING;
}

void CPlaneTaxiing::update(double dt)
{
    CPlaneIgnitionController::update(dt);
    const auto [ai, aircraft, profileOrNull] = getAIPilot();
    if (!aircraft || !profileOrNull)
        return;
    const SPlaneAIProfile& p = *profileOrNull;
    const float step = static_cast<float>(dt);
    const double* at = aircraft->getPosition();
    const float P[3] = {static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2])};
    // Done at the first update and not in the constructor, so that a replaced start is where the
    // aircraft sets off. A start on the target has to be replaced too, since the line would have
    // no direction.
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        // Taken once, as the attitude to hold from kPitchHoldSpeed upwards; below that speed the
        // error is overridden further down.
        m_fReferencePitch = ai->predictPitch() * (p.taxiingPitch ? 0.5f : 1.0f);
        const float leg[3] = {m_vTarget[0] - m_vStart[0], m_vTarget[1] - m_vStart[1], m_vTarget[2] - m_vStart[2]};
        if (length3(m_vStart) < 0.1f || length3(leg) < 0.1f)
            std::copy(P, P + 3, m_vStart);
    }

    // Measurements: the heading leans toward the track as the speed comes.
    float own[3];
    aircraft->getVelocity_ocs(own);
    const float v = own[0] * kMsToKmhF;
    const float r = aircraft->getYawRate();
    float h[3];
    aircraft->getHeadingVectorHorizontal(h);
    if (v > 0)
    {
        float n[3];
        aircraft->getVelocity_wcs(n);
        normalize3f(n);
        // At most half of the direction comes from the velocity: at 15 km/h on a 30 km/h leg k is
        // 0.25. A leg speed of 0 takes the full half and avoids the division.
        const float k = 0.5f * clamp01(m_fSpeed > 0 ? v / m_fSpeed : 1.0f);
        for (int i = 0; i < 3; ++i)
            h[i] = lerp(h[i], n[i], k);
    }

    // The leg's geometry on the horizontal plane.
    const float R = m_fArrival;
    const float dist = std::hypot(m_vTarget[0] - P[0], m_vTarget[2] - P[2]);
    float uT[3];
    towards(P, m_vTarget, uT);
    const float ts[2] = {m_vTarget[0] - m_vStart[0], m_vTarget[2] - m_vStart[2]};
    const float tsSquared = ts[0] * ts[0] + ts[1] * ts[1];
    // A leg without length has no line: the foot is the target.
    float F[3] = {m_vTarget[0], 0, m_vTarget[2]};
    if (tsSquared > 0)
    {
        // Foot of the perpendicular from the aircraft onto the line. With the start at x 0, z 0,
        // the target at x 100, z 0 and the aircraft at x 40, z 30, k is 0.6, the foot x 40, z 0,
        // and L below becomes 30.
        const float k = (ts[0] * (m_vTarget[0] - P[0]) + ts[1] * (m_vTarget[2] - P[2])) / tsSquared;
        F[0] = m_vTarget[0] - k * ts[0], F[2] = m_vTarget[2] - k * ts[1];
    }
    const float L = std::hypot(F[0] - P[0], F[2] - P[2]);
    float uF[3];
    towards(P, F, uF);
    float uS[3];
    towards(m_vStart, m_vTarget, uS);
    // How well the line agrees with the path direction: the cosine of their angle for a unit path.
    // A longer path scales it up, so its uses below clamp it to 1.
    const float f = uS[0] * m_vPath[0] + uS[2] * m_vPath[2];

    // Steering: to the target and back onto the line while far, to the path direction near.
    float g = signedAngleDeg(h, uF, kUp);
    const float aside = clamp01(L / 15);
    // Weight of the pull back onto the line: none within 3 R of the target, full from 10 R, fading
    // out within 15 m of the line. A foot up to 45 degrees off the heading gets only a quarter of
    // it, one from 85 degrees all.
    const float w = clamp01(R > 0 ? (dist - 3 * R) / (7 * R) : 1.0f) * std::pow(aside, 2.25f) *
                    lerp(0.25f, 1, clamp01((std::fabs(g) - 45) / 40));
    const float near = clamp01(L / 10);
    // The foot lies square to the line, so steering straight at it would cross the line instead of
    // joining it. An angle of 90 degrees becomes 70 at 10 m or more from the line and 37.5 at 5 m.
    g = std::clamp(g + signOf(g) * (70 * near * near - 70), -70.0f, 70.0f);
    const float aT = signedAngleDeg(h, uT, kUp);
    const float m = signedAngleDeg(h, m_vPath, kUp);
    // At 1.5 R the angle is half towards the target and half along the path; at the target only
    // the path direction counts.
    const float A = lerp(m, lerp(aT, g, w), clamp01(R > 0 ? dist / (3 * R) : 1.0f));

    float pitchError = m_fReferencePitch - ai->predictPitch();
    if (v < kPitchHoldSpeed)
        pitchError = p.taxiingPitch ? 0.0f : 15.0f;

    // Yaw: the turn rate held within a limit that shrinks with speed.
    float t = r * p.yawLead - A;
    // Steering angles up to 1 degree act at a tenth and reach full strength at 5, which calms the
    // rudder on a nearly straight course.
    t *= lerp(0.1f, 1, clamp01((std::fabs(A) - 1) / 4));
    // The yaw rate limit: for angles from 40 degrees it is 40 up to 10 km/h and 15 from 40 km/h.
    // Angles up to 5.5 degrees keep an eighth, so the smallest value is 1.875 and u can be divided
    // by.
    const float u = lerp(0.125f, 1, clamp01((std::fabs(A) - 5.5f) / 34.5f)) * lerp(40, 15, clamp01((v - 10) / 30));
    // An error with the sign of the present yaw rate fades as that rate grows: it is gone at two
    // thirds of u and reversed at half strength from u on.
    if (signOf(r) == signOf(t))
        t *= 1 - 1.5f * clamp01(std::fabs(r) / u);
    const float yawError = std::clamp(t, -15.0f, 15.0f);

    // park() sends the same pulse while the state is not 0, so the state test is what tells
    // starting from stopping.
    if (aircraft->getEngineState(1) == 0 && aircraft->getEngineAECSStartMode(1) == 0)
        pulseIgnition();

    // Speed by distance bands, slower off the line and in sharp turns, shut within the braking distance.
    const float d2 = p.taxiD2 - R;
    // From R to taxiD2 the speed rises from taxiSpeedD1 to the leg's own; from taxiD3 to taxiD4 it
    // passes over to the far value, which sharp turns cut. At 50 degrees or more kA is 1 and half
    // of base remains there.
    const float base = lerp(p.taxiSpeedD1, m_fSpeed, clamp01(d2 != 0 ? (dist - R) / d2 : 1.0f));
    const float kA = clamp01((std::fabs(A) - 5) / 45);
    const float d34 = p.taxiD4 - p.taxiD3;
    const float j = clamp01(d34 != 0 ? (dist - p.taxiD3) / d34 : 0.0f);
    float V = lerp(base, (1 - kA) * p.taxiSpeedD4 + 0.5f * kA * base, j);
    if (std::fabs(A) > p.taxiMaxAngle || L > p.taxiMaxAside)
        V = p.taxiSpeedD1;
    const float half = 0.5f * m_fSpeed - 5;
    const float aH = clamp01(half != 0 ? (v - 5) / half : 1.0f);
    const float aG = clamp01((f - 0.1f) / 0.9f);
    // A leg that already runs along the path brakes from R. One that meets it across (f up to 0.1)
    // brakes from 1.1 R at 5 km/h, and from 5 R once at half the leg speed.
    const float braking = lerp(lerp(1.1f, 5, aH) * R, R, aG);
    const float aE = clamp01(braking > 0 ? dist / braking : 1.0f);
    // The demand goes negative before the target is reached: with a braking distance of 20 m and
    // 30 km/h wanted, 15 m gives 22.5 - 25 = -2.5.
    V = V * aE - 100 * (1 - aE);
    V *= 1 - clamp01(-0.4f * aircraft->getPitchRate() * p.pitchLead);
    float E = V - v;
    // Softens the throttle once rolling: an error of 20 km/h is passed on as 5, while errors up to
    // 5 and negative ones stay whole.
    if (v > 5)
        E *= 1 - 0.75f * clamp01((E - 5) / 15);
    // A standing aircraft gets a fixed error large enough to break away, unless it is already
    // within half the arrival distance.
    if (v < 0.2f && E > 0 && dist > 0.5f * R)
        E = 30;

    // Wheel brakes.
    const float BA = (1 - 0.5f * clamp01((v - 10) / 40)) * clamp01(std::fabs(A) / 15);
    // With differential brakes the common brake keeps only a tenth of the share for turning;
    // without them BA below adds braking by steering angle.
    float G = clamp01((std::fabs(A) - 7) / 53) * (p.differentialBrakes ? 0.1f : 1.0f);
    G = lerp(G, 1, clamp01(-E / 30));
    // Braking builds up from 4 R and is full at Hb, which is closer in when the leg agrees with
    // the path. With R 10 and f 1, Hb is 5, and at 22.5 m the brake is at least half on.
    const float Hb = lerp(2 * R, 0.5f * R, clamp01(f));
    const float Z = clamp01(4 * R - Hb != 0 ? (dist - Hb) / (4 * R - Hb) : 1.0f);
    G = (1 - Z) + G * Z;
    // Yawing beyond the limit brakes as well, fully at twice u.
    G = lerp(G, 1, clamp01(u > 0 ? (std::fabs(r) - u) / u : 0.0f));
    // They take opposite signs of the yaw error, so at most one is above 0; an error of 5 already
    // gives it in full.
    const float left = clamp01(0.2f * yawError), right = clamp01(-0.2f * yawError);
    float B = p.differentialBrakes ? G : std::max(G, BA);
    // Releases the common brake while pulling away, since the shares for turning and nearness
    // could otherwise hold the aircraft in place.
    if (E > 0 && v < 2)
        B = 0;

    if (Kestrin::CAeroplane* aeroplane = aircraft->getAeroplane())
    {
        // The command is a toggle, so its present state is read first. The gaps between 80 and 50
        // m and between 5 and 8 degrees keep it from flipping back and forth at one threshold.
        if (!aircraft->getTailWheelLockCommand() && dist > kLockDistance && std::fabs(A) < kLockAngle)
            aeroplane->switchTailWheelLockCommand();
        if (aircraft->getTailWheelLockCommand() && (dist < kUnlockDistance || std::fabs(A) > kUnlockAngle))
            aeroplane->switchTailWheelLockCommand();
    }
    if (aircraft->getTailWheelLockCommand() && p.taxiingPitch)
        pitchError = 15;

    if (IFlightTacticalPicture* picture = ai->getFlightTacticalPicture())
    {
        const SCollisionForecast forecast = picture->getNearestGroundCollision(1);
        if (forecast.namesObject() && forecast.time > 0)
        {
            // Past the stop limit the error is only scaled: 12 s leaves 8/11 of it, 15 s or more
            // all.
            if (forecast.time < kStopForecast)
                E = -100, B = 1;
            else
                E *= clamp01((forecast.time - 4) / 11);
        }
    }
    bool blocked = false;
    const int32_t ahead = ai->getStartRecord().memberAhead;
    ISimulationHost* host = aircraft->getOwner();
    if (ahead >= 0 && host)
        if (const auto* other = dynamic_cast<const CPlane*>(host->getObjectByGID(ahead)))
        {
            const float a = radiusOf(*aircraft), b = radiusOf(*other);
            const double* there = other->getPosition();
            const float J = static_cast<float>(std::hypot(there[0] - at[0], there[2] - at[2]));
            // With both radii 5 m, the aircraft stops at 20 m or less between centres and has its
            // full speed error from 50 m; at 35 m a positive error is multiplied by 0.65.
            const float N = 2 * a + 2 * b;
            const float span = 5 * (a + b) - N;
            if (E > 0)
                E *= lerp(0.3f, 1, clamp01(span != 0 ? (J - N) / span : 1.0f));
            if (J <= N)
                B = 1, E = -100, blocked = true;
        }
    // Braking one wheel to turn also slows the aircraft, so at low speed the throttle demand rises
    // with that brake.
    if (!blocked && B == 0 && E > 0 && v < p.taxiSpeedD1)
        E *= 1 + (left + right) * p.taxiBrakingThrottleUp;

    m_fSteering = A, m_fSpeedError = E, m_fBrake = B;
    ai->updateFlightRegulators(0, pitchError, yawError, E, step);
    driveWheelBrakes(*ai, B, left, right, step);
    ai->setTaxiing(true);
}

CPlaneTaxiingAside::CPlaneTaxiingAside(CController* owner, int32_t priority) : CPlaneIgnitionController(owner, priority)
{
    const auto [ai, aircraft, profile] = getAIPilot();
    if (!aircraft || !profile)
        return;
    const double* at = aircraft->getPosition();
    for (int i = 0; i < 3; ++i)
        m_vRemembered[i] = static_cast<float>(at[i]);
    // Without an atmosphere the air counts as calm.
    if (const Kestrin::CAtmosphere* atmosphere = Kestrin::CAtmosphere::instance())
    {
        const double probe[3] = {at[0], at[1] + 15, at[2]};
        float wind[3];
        atmosphere->getWind(probe, 0, wind);
        if (length3(wind) > profile->taxiWindLimit)
        {
            m_bWindy = true;
            return;
        }
    }
    // The first update() then builds the leg to the tower's target, starting from the position
    // remembered above.
    const CAirfieldDialogue* dialogue = ai->getAirfieldDialogue();
    if (dialogue && dialogue->m_bOnRoute)
        return;
    float h[3];
    aircraft->getHeadingVectorHorizontal(h);
    // The heading turned by a quarter on the horizontal plane: x 0, z 1 gives x 1, z 0.
    m_vSide[0] = h[2], m_vSide[1] = 0, m_vSide[2] = -h[0];
    normalize3f(m_vSide);
    const float target[3] = {m_vRemembered[0] + m_fSideDistance * m_vSide[0], 0,
                             m_vRemembered[2] + m_fSideDistance * m_vSide[2]};
    // The path is 75 long, not a unit vector, so f in the leg is clamped to 1 and the side leg
    // brakes late, from R.
    const float path[3] = {m_fSideDistance * m_vSide[0], 0, m_fSideDistance * m_vSide[2]};
    const float origin[3] = {0, 0, 0};
    m_pLeg = std::make_unique<CPlaneTaxiing>(owner, priority, target, path, profile->taxiSpeedD2D3, profile->taxiD1,
                                             origin);
}

CPlaneTaxiingAside::~CPlaneTaxiingAside() = default;

void CPlaneTaxiingAside::update(double dt)
{
    CPlaneIgnitionController::update(dt);
    const auto [ai, aircraft, profile] = getAIPilot();
    if (!aircraft || !profile)
        return;
    const float step = static_cast<float>(dt);
    m_fParkingTimer += step;
    if (m_bWindy)
    {
        ai->getSpeedRegulator().update(-100, step);
        driveWheelBrakes(*ai, 1, 1, 1, step);
        park(step, kWindyRemovalTime);
        return;
    }
    const CAirfieldDialogue* dialogue = ai->getAirfieldDialogue();
    if (m_pLeg)
    {
        m_pLeg->update(dt);
        // A new target of the tower replaces the leg. (Only a pending one:
        // the target a dialogue keeps from before would end the side leg at
        // once.)
        float moved = 0;
        // Squared distance, so the limit of 64 means 8 m. It is measured from where the aircraft
        // stood at construction, and later from the tower target last taken over.
        if (dialogue && dialogue->m_bOnRoute)
            for (int i = 0; i < 3; ++i)
                moved += (dialogue->m_Target[i] - m_vRemembered[i]) * (dialogue->m_Target[i] - m_vRemembered[i]);
        if (m_pLeg->status() == MANEUVER_FINISHED || moved > kMovedTarget)
        {
            // Destroying the leg puts its controls to rest. The next update() builds another leg
            // or begins to park, and parking has to count from 0.
            m_pLeg.reset();
            m_fParkingTimer = 0;
        }
        return;
    }
    if (dialogue && dialogue->m_bOnRoute)
    {
        // The remembered point serves as the new leg's start, so it may be overwritten with the
        // new target only after the leg is built.
        m_pLeg = std::make_unique<CPlaneTaxiing>(getOwner(), getPriority(), dialogue->m_Target,
                                                 dialogue->m_TargetDirection, profile->taxiSpeedD2D3, profile->taxiD1,
                                                 m_vRemembered);
        std::copy(dialogue->m_Target, dialogue->m_Target + 3, m_vRemembered);
        return;
    }
    park(step, kRemovalTime);
}

// Relies on update() having found the AI and its aircraft, as neither is checked here. Lights and
// engine are tested before each toggle, so a step already done is not undone.
void CPlaneTaxiingAside::park(float dt, float removalTime)
{
    CPlane* aircraft = getAI()->getAircraft();
    Kestrin::CAeroplane* aeroplane = aircraft->getAeroplane();
    const float t = m_fParkingTimer;
    if (t > 1 && aircraft->getEngineState(1) != 0)
        pulseIgnition();
    if (aeroplane && t >= 3 && aircraft->getLandingLights())
        aeroplane->switchLandingLightsCommand();
    if (aeroplane && t >= 5 && aircraft->getNavigationLights())
        aeroplane->switchNavigationLightsCommand();
    // No canopy state is tested, so the window is one step wide: the timer grows by dt and falls
    // into it once.
    if (aeroplane && t >= 6 && t < 6 + dt)
        aeroplane->switchCanopyCommand();
    // Removal needs a pilot who is found and is not a player; otherwise the aircraft stays parked.
    if (t > removalTime)
        if (const CBot* pilot = CAirfieldDialogue::pilotOf(aircraft); pilot && !pilot->isPlayerControlled())
            aircraft->markForRemoval(true);
}
} // namespace AI
