/*
 * Flies the end of a landing, from the final descent through touch-down to the braked roll-out.
 * The first update() that has an aircraft and a profile fixes the aim point on the runway through
 * start(); from then on each tick read() gathers the flight state, compute() turns it into errors
 * and brake demands, controlEngine() sees to ignition and flaps, and the regulators get the
 * results. compute() measures everything against the stored aim point, so start() has to come
 * first. status() judges the end by itself, from speed and height.
 */
#include "ai/plane/combat/TouchDown.h"

#include "ai/plane/combat/FigureFrame.h"
#include "ai/plane/pilot/HorizontalMath.h"
#include "ai/plane/pilot/PilotMath.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "ai/regulator/Curves.h"

#include "aircraft/Plane.h"

#include "objects/SimulationHost.h"

#include "platform/math/Transform.h"
#include "platform/physics/Aeroplane.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// The height (m) the aim point's terrain is measured from.
constexpr float kProbeHeight = 1000;

using figure::horizontalLength;

using Math::dot;

// x within +-(k clamp01(|x| / 15)): small errors kept small.
float softLimit(float x, float k) { return clampTo(x, k * clamp01(std::fabs(x) / 15)); }

// 1 from the fuel's end, 0 with full tanks.
float fuelShare(float fuelLeft) { return clamp01(1 - fuelLeft); }
} // namespace

CPlaneTouchDown::CPlaneTouchDown(CController* owner, int32_t id, const float a[2], const float b[3])
    : CPlaneIgnitionController(owner, id)
{
    // The first point is a horizontal pair, x and z, while the second has its height in the
    // middle; mixing up the two layouts would turn the runway direction.
    m_afA[0] = a[0], m_afA[1] = a[1];
    std::copy(b, b + 3, m_afB);
    if (CPlaneAI* ai = getAI())
        if (const SPlaneAIProfile* p = ai->getProfile())
            ai->setFlapsDemand(p->landingFlapsAngle);
}

int32_t CPlaneTouchDown::status()
{
    const CPlane* aircraft = getAircraft();
    if (!aircraft)
        return MANEUVER_RUNNING;
    float v[3];
    aircraft->getVelocity_wcs(v);
    const double* m = aircraft->getWorldTransform();
    // The speed along the aircraft's own forward axis, so rolling backwards counts as slow too.
    // Height is tested as well, which keeps a slow aircraft still in the air from finishing.
    const float forward = static_cast<float>(v[0] * m[0] + v[1] * m[1] + v[2] * m[2]) / kKmhToMsF;
    return forward < kStopSpeed && aircraft->getTrueAltitude() < kStopHeight ? MANEUVER_FINISHED : MANEUVER_RUNNING;
}

float CPlaneTouchDown::windScaledDistance(float d, const float wind[3], const float heading[3])
{
    const float speed = std::sqrt(dot(wind, wind));
    const float k = clamp01(speed * 0.1f);
    // The cosine between wind and heading, 0 in a calm. A wind of 10 m/s or more straight from
    // behind stretches the distance to 1.5 d, one from ahead cuts it to 0.5 d, and a pure
    // crosswind leaves it alone; 5 m/s from behind gives 1.25 d.
    const float c = speed > 0 ? dot(wind, heading) / speed : 0;
    const float tail = clamp01(c), head = clamp01(-c);
    return d * ((1 - head) * (tail * (1.5f * k + (1 - k)) + (1 - tail)) + head * (0.5f * k + (1 - k)));
}

float CPlaneTouchDown::touchDownDistance(const SPlaneAIProfile& p, const STouchDownInputs& in)
{
    // With a quarter of the fuel left the distance lies three quarters of the way to the no-fuel
    // value.
    const float d = lerp(p.touchDownDistance, p.touchDownDistanceNoFuel, fuelShare(in.fuelLeft));
    return windScaledDistance(d, in.wind, in.heading);
}

void CPlaneTouchDown::aimPoint(const float a[2], const float b[3], float d, float groundHeight, float out[3])
{
    // Down the runway from the threshold: the aircraft touches down d past
    // A, on the runway, not short of it.
    const float dx = b[0] - a[0], dz = b[2] - a[1];
    const float length = std::sqrt(dx * dx + dz * dz);
    // With A at the origin, B at (300, 400) and d 100, the point is (60, 80). If A and B coincide
    // it stays on A instead of dividing by zero.
    out[0] = a[0] + (length > 0 ? d * dx / length : 0);
    out[1] = groundHeight;
    out[2] = a[1] + (length > 0 ? d * dz / length : 0);
}

void CPlaneTouchDown::fixAimPoint(const SPlaneAIProfile& p, const STouchDownInputs& in, float groundHeight)
{
    m_bStarted = true;
    // Without flaps a fixed distance is used, whatever the wind and fuel. The point is not moved
    // afterwards, though compute() works out the distance anew for its steering.
    aimPoint(m_afA, m_afB, in.noFlaps ? kNoFlapsDistance : touchDownDistance(p, in), groundHeight, m_afAim);
}

STouchDownInputs CPlaneTouchDown::read(CPlane& aircraft) const
{
    // Both pointers are used untested, so the caller must have made sure of the AI and its
    // profile.
    CPlaneAI& ai = *getAI();
    const SPlaneAIProfile& p = *ai.getProfile();
    STouchDownInputs in;
    in.fuelLeft = aircraft.getFuelCapacity();
    in.noFlaps = ai.isFlapsBlocked() || aircraft.getFlapsPosition() < 0.05f;
    const double* at = aircraft.getPosition();
    const double* m = aircraft.getWorldTransform();
    for (int k = 0; k < 3; ++k)
        in.wheel[k] = static_cast<float>(at[k] + kWheelAhead * m[k] - kWheelBelow * m[4 + k]);
    aircraft.getVelocity_wcs(in.velocity);
    aircraft.getHeadingVectorHorizontal(in.heading);
    aircraft.getWindSpeed_wcs(in.wind);
    in.forwardSpeed = static_cast<float>(in.velocity[0] * m[0] + in.velocity[1] * m[1] + in.velocity[2] * m[2]) /
                      kKmhToMsF;
    in.verticalSpeed = in.velocity[1];
    in.cas = ai.getCAS();
    in.predictedRoll = ai.predictRoll(), in.predictedPitch = ai.predictPitch();
    in.rollRate = aircraft.getRollRate(), in.pitchRate = aircraft.getPitchRate(), in.yawRate = aircraft.getYawRate();
    in.pitchLead = p.pitchLead, in.yawLead = p.yawLead;
    in.ny = ai.getLoadFactor();
    in.runwaySlope = ai.getRunwaySlope();
    // The mission does not register flights yet: the aircraft, which came
    // here on final, counts as in flight until it is down and slow.
    const float speed = std::sqrt(dot(in.velocity, in.velocity));
    in.inFlight = !(aircraft.getTrueAltitude() < 10 && speed < 10);
    return in;
}

void CPlaneTouchDown::start(CPlane& aircraft, const SPlaneAIProfile& p, const STouchDownInputs& in)
{
    const float probe[3] = {m_afA[0], kProbeHeight, m_afA[1]};
    // The ground height is the probe's height less its height above the terrain: 880 m above the
    // ground at 1000 m means ground at 120 m. It is set before the aeroplane is tested, so the aim
    // point exists even without one.
    fixAimPoint(p, in, kProbeHeight - static_cast<float>(aircraft.getTrueAltitude(probe)));

    Kestrin::CAeroplane* aeroplane = aircraft.getAeroplane();
    if (!aeroplane)
        return;
    // Each switch command is sent only while its lock or light is still off. Landing lights also
    // need a mission manager and daylight below one half.
    if (!aircraft.getTailWheelLockCommand())
        aeroplane->switchTailWheelLockCommand();
    ISimulationHost* host = aircraft.getOwner();
    if (!aircraft.getLandingLights() && host && host->getMissionManager() && host->getDaylightFactor() < 0.5f)
        aeroplane->switchLandingLightsCommand();
    if (!aircraft.getNavigationLights())
        aeroplane->switchNavigationLightsCommand();
}

STouchDownOutputs CPlaneTouchDown::compute(const SPlaneAIProfile& p, const STouchDownInputs& in) const
{
    STouchDownOutputs out;
    const float f = fuelShare(in.fuelLeft);
    const float vtd = lerp(p.landingTouchDownCAS, p.landingTouchDownCASNoFuel, f);
    const float vapp = lerp(p.landingApproachCAS, p.landingApproachCASNoFuel, f);
    const float d = touchDownDistance(p, in);

    // The wheels against the aim point.
    const float wAlt = in.wheel[1] - m_afAim[1];
    const float a[3] = {m_afAim[0] - in.wheel[0], m_afAim[1] - in.wheel[1], m_afAim[2] - in.wheel[2]};
    const float o = horizontalLength(a);
    float toAim[3], vdir[3];
    horizontal::unit(a, toAim);
    horizontal::unit(in.velocity, vdir);
    const float speed = std::sqrt(dot(in.velocity, in.velocity));

    // Steering: to the aim point while far and well aligned, else along the
    // runway toward B.
    const float toB[3] = {m_afB[0] - in.wheel[0], 0, m_afB[2] - in.wheel[2]};
    float alongRunway[3];
    horizontal::unit(toB, alongRunway);
    const float e1 = figure::signedAngle(vdir, toAim, figure::kUp);
    const float e2 = figure::signedAngle(vdir, alongRunway, figure::kUp);
    // From twice the touch-down distance outward s is 1 and the aim point leads, less so the worse
    // the alignment: at 15 degrees off, m is 0.25, three quarters aim point and one quarter
    // runway. At the aim point m is 1 and the runway direction alone counts.
    const float s = clamp01(0.5f * o / d);
    const float m = (1 - s) + s * clamp01(std::fabs(e1) / 60);
    float psi = (1 - m) * e1 + m * e2;
    // Once the chosen direction lies behind, as after passing B, the aircraft holds its course
    // instead of turning back.
    if (std::fabs(psi) > 90)
        psi = 0;
    out.heading = psi;

    // Roll: wings level below 5 m, heading control from 30 m, nothing at
    // or below 50 km/h.
    const float rref = lerp(p.refRoll, p.maxRoll, clamp01(in.verticalSpeed / p.maxRollClimb));
    // Heading errors below 5 degrees are damped by a square, 2.5 degrees giving a quarter of the
    // bank, so the wings do not rock around the centre line.
    const float q0 = clamp01(std::fabs(psi) * 0.2f);
    const float demand = signOf(psi) * q0 * q0 *
                         std::pow(clamp01(std::fabs(psi) / p.refAngle), p.refRollFactor) * rref;
    // An error of 3 passes as 1, and 15 or more as 5.
    const float rollError = softLimit(demand - in.predictedRoll, 5);
    const float c = clamp01((wAlt - 5) * 0.04f);
    out.roll = ((1 - c) * -in.predictedRoll + c * rollError) * clamp01((in.cas - 50) * 0.02f);

    // Glide: the sink that reaches the aim point, fading to -0.5 m/s over
    // the last 100 m (a.y |v| / o, its 1 / o taken into the fade near 0).
    const float near = clamp01(o * 0.01f);
    // Thirty metres above the aim point, 600 m out at 60 m/s, this gives -3 m/s.
    const float glide = o > 1e-3f ? a[1] * speed * near / o : a[1] * speed * 0.01f;
    float tcr = glide * std::sqrt(clamp01(wAlt / p.touchDownAlignHeight)) - (1 - near) * 0.5f;
    const float vyP = in.verticalSpeed + in.pitchRate * in.pitchLead;
    // If the wheels are below the glide and a climb is wanted, the demand is drawn toward the
    // present vertical speed while the aircraft rolls or yaws, fully at a rate of 5, so it does
    // not pull up hard in the middle of a correction.
    if (tcr > 0 && p.touchDownCYRFactor > 0)
    {
        const float h = lerp(tcr, vyP, clamp01(p.touchDownCYRFactor));
        tcr = lerp(lerp(tcr, h, clamp01(std::fabs(in.rollRate) * 0.2f)), h, clamp01(std::fabs(in.yawRate) * 0.2f));
    }
    float e = tcr - vyP;
    // Without flaps small errors are strengthened and large ones capped: 1 becomes about 1.5, and
    // 5 or more gives 5.
    if (in.noFlaps)
        e = signOf(e) * std::pow(clamp01(std::fabs(e) * 0.2f), 0.75f) * 5;

    // Pitch: the touch-down attitude below "SmoothTouchDownHeight", the
    // glide above it; a constant 15 below half the pitch-up speed.
    const float g = clamp01(std::fabs(in.predictedRoll) / 7.5f);
    // 0 at approach speed and 1 at a tenth of it, so the attitude wanted moves up to 30 as speed
    // falls away. For an approach speed of 200, 110 is half way.
    const float sp = clamp01((in.cas - vapp) / (-0.9f * vapp));
    const float tp = lerp(p.touchDownPitch, p.touchDownPitchNoFuel, f);
    // The root keeps the glide in charge until late: with a smoothing height of 4.5 m, half of it
    // still counts at 1.5 m. From 0.5 m down the attitude alone decides.
    const float hs = std::sqrt(clamp01((wAlt - 0.5f) / (p.smoothTouchDownHeight - 0.5f)));
    float pitch = (1 - hs) * ((1 - g) * ((1 - sp) * tp + sp * 30) - in.predictedPitch) + hs * e;
    if (p.restrictAttackAngle && p.takeoffElevatorSafe)
    {
        const float n = p.structureAlertNy;
        // The pitch limit closes between 90 and 100 percent of the alert load: for an alert value
        // of 6 it is untouched up to 5.4 and zero at 6.
        const float limit = getAI()->limitByAttackAngle(5) *
                            (1 - clamp01(static_cast<float>((in.ny - 0.9 * n) / (0.1 * n))));
        pitch = clampTo(pitch, limit);
    }
    const float pitchUp = p.touchDownPitchUpSpeed;
    // From half the pitch-up speed to the whole of it the constant gives way to the computed
    // demand, which is held within 5 either way.
    out.pitch = lerp(15, std::clamp(pitch, -5.0f, 5.0f), clamp01((in.cas - 0.5f * pitchUp) / (0.5f * pitchUp)));

    // Yaw: rudder into the turn, against the roll near the ground, the
    // yaw rate damped; on the ground roll straight along the runway.
    const float ya = clamp01(std::fabs(psi) / 15), yn = clamp01(std::fabs(in.predictedRoll) / 45);
    const float yq = clamp01((in.cas - 40) * 0.025f) * clamp01(std::fabs(in.rollRate) / p.criticalTakeoffRoll);
    const float yl = clamp01((wAlt - 3) / 12);
    float yaw = ya * ya * -30 * signOf(psi) * (1 - yn) * (1 - yq) + in.rollRate * (1 - yl) * p.takeoffYawFactor * yq -
                in.yawRate * in.yawLead;
    // Replaces the airborne rudder law altogether: slow and with the wheels within a metre of the
    // runway, the rudder works on heading error and yaw rate alone.
    if (in.cas < 140 && wAlt < 1)
        yaw = -(in.yawRate + psi + in.yawRate * in.yawLead);
    // Rudder demand may reach 15 up to a speed of 60 and narrows to 5 from 120 on.
    out.yaw = clampTo(yaw, lerp(15, 5, clamp01((in.cas - 60) / 60)));

    // The speed schedule while the aim point lies ahead; then power off.
    float target = 0;
    const float ahead = a[0] * in.heading[0] + a[2] * in.heading[2];
    if (ahead > 1)
    {
        const float b1 = lerp(vtd, vapp, clamp01((wAlt - 4) * 0.25f)) + (in.noFlaps ? 5.0f : 0.0f);
        // The wanted speed runs out below 4 m: at 2 m half of it is left, which takes the power
        // off in the flare.
        float sched = lerp(b1, vtd, clamp01(-dot(toAim, vdir))) * clamp01(wAlt * 0.25f);
        const float b4 = lerp(sched, lerp(sched, vapp, clamp01((in.predictedPitch + 5) / 22)), clamp01(wAlt / 7));
        const float b6 = clamp01(wAlt * 0.2f);
        // How far the sink is excessive. From 5 m up it runs from 0 at -0.5 m/s to 1 at -5 m/s; at
        // the ground from 0 at level flight to 1 at -1 m/s. It brings in the approach-speed share
        // held in b4, adding power to slow the descent.
        const float sink = clamp01((in.verticalSpeed + 0.5f * b6) / (-3.5f * b6 - 1));
        sched = lerp(sched, b4, sink);
        target = lerp(sched, vapp, clamp01(std::fabs(in.predictedRoll) / 17.5f));
        if (p.takeoffSurfaceSlope)
            target = lerp(target, lerp(target, vapp, clamp01((in.cas - 0.5f * vtd) / (0.5f * vtd))),
                          clamp01(in.runwaySlope / p.takeoffCriticalSlope));
    }
    out.throttle = target - in.cas;

    // Wheel brakes from just above the runway while still in flight.
    if (wAlt < 1.4f && in.inFlight)
    {
        out.brakes = 1;
        // A rudder demand of 5 or more brakes one wheel fully and -5 the other, so the brakes help
        // to steer.
        out.brakeFirst = clamp01(0.2f * out.yaw);
        out.brakeSecond = clamp01(-0.2f * out.yaw);
        // Lets go when the aircraft has almost stopped but more speed is wanted, as it could not
        // move otherwise.
        if (out.throttle > 0 && in.cas < 2)
            out.brakes = 0;
        // The slope that releases the main brake shrinks with speed: at half the touch-down speed,
        // half the critical slope is enough.
        if (p.takeoffSurfaceSlope &&
            in.runwaySlope > (1 - clamp01(in.cas / p.landingTouchDownCAS)) * p.takeoffCriticalSlope)
            out.brakes = 0;
    }
    return out;
}

void CPlaneTouchDown::controlEngine(CPlane& aircraft, const SPlaneAIProfile& p, float throttleError,
                                    float forwardSpeed)
{
    if (p.approachIgnition && aircraft.getEngineAECSStartMode(1) == 0)
    {
        const bool running = aircraft.getEngineState(1) == 1;
        // A running engine gets the pulse while too fast and still rolling above 20 km/h; a
        // stopped one once its revolutions have fallen to the minimum or more speed is wanted.
        if (running ? forwardSpeed > 20 && throttleError < 0
                    : aircraft.getEngineParameter(1) <= p.minRPM || throttleError > 0)
            pulseIgnition();
    }
    if ((aircraft.getPilotAutomationSwitch3() != 0) != p.landingThrottleLimit)
        aircraft.setPilotAutomationSwitch3(p.landingThrottleLimit);
    // Overrides the landing flaps asked for by the constructor once the aircraft has slowed down.
    if (forwardSpeed < 75)
        getAI()->setFlapsDemand(0);
}

void CPlaneTouchDown::update(double dt)
{
    CPlaneAI* ai = getAI();
    CPlane* aircraft = getAircraft();
    if (!aircraft)
        return;
    // The base class runs before the profile test, so its part goes on even when there is no
    // profile to land by.
    CPlaneIgnitionController::update(dt);
    const SPlaneAIProfile* p = ai->getProfile();
    if (!p)
        return;
    ai->setVerticalSpeedMode(true);
    const STouchDownInputs in = read(*aircraft);
    if (!m_bStarted)
        start(*aircraft, *p, in);
    const STouchDownOutputs out = compute(*p, in);
    controlEngine(*aircraft, *p, out.throttle, in.forwardSpeed);
    const float step = static_cast<float>(dt);
    ai->updateFlightRegulators(out.roll, out.pitch, out.yaw, out.throttle, step);
    ai->getRegulator(CPlaneAI::REG_WHEEL_BRAKES).update(out.brakes, step);
    ai->getRegulator(CPlaneAI::REG_WHEEL_BRAKE_LEFT).update(out.brakeFirst, step);
    ai->getRegulator(CPlaneAI::REG_WHEEL_BRAKE_RIGHT).update(out.brakeSecond, step);
}
} // namespace AI
