/*
 * Supplies what the combat figures share: the reading of the flight state, the safe-height band,
 * the limiters that shape errors, and angle helpers. A tick enters at update, which fills a fresh
 * SFigureInputs and calls the figure's fly only when that succeeds; fly then builds its errors
 * from the helpers and hands them to feed. The helpers in the figure namespace keep no state, so
 * their results depend on their arguments alone.
 */
#include "ai/plane/combat/FigureFrame.h"

#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "ai/regulator/Curves.h"

#include "aircraft/Plane.h"

#include "platform/physics/Aeroplane.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace figure
{
const float kUp[3] = {0, 1, 0};
const float kDown[3] = {0, -1, 0};


float reverseHeading(float yaw)
{
    const float reversed = yaw + 180;
    return reversed > 360 ? reversed - 360 : reversed;
}

float standardBankFactor(float roll) { return clamp01((std::fabs(roll) - 45) / 45); }
float steepBankFactor(float roll) { return clamp01(std::fabs(roll) / 45); }
float vpFactor(float vp) { return clamp01((vp + 40) / 40); }

SSafeBand safeBand(const SPlaneAIProfile& p, float c, float v)
{
    SSafeBand band;
    // The bank blends the two inner heights first, then the vertical path blends the result with
    // the VP height. With 1000 for VP, 200 and 400 for the others, c = 0.5 and v = 0.5 give 300,
    // then 650.
    band.hMin = lerp(p.minSafeAltitudeVP, lerp(p.minSafeAltitude0, p.minSafeAltitude45, c), v);
    band.hMax = lerp(p.maxSafeAltitudeVP, lerp(p.maxSafeAltitude0, p.maxSafeAltitude45, c), v);
    return band;
}

float bandRollLimit(float h, const SSafeBand& band)
{
    // For a band of 500 to 1000 m the limit is 45 degrees at 750 m, 90 at 1000 m and 135 at 1050
    // m. hMax must be above hMin and not zero, as both divide.
    const float w = clamp01((h - band.hMax) / (0.1f * band.hMax));
    return (1 - w) * clamp01((h - band.hMin) / (band.hMax - band.hMin)) * 90 + w * 180;
}

float rollBase(float e, float scale) { return scale * clamp01(std::fabs(e) / 15); }

float rollErrorLimit(float e, float base, float rollRate, float srr)
{
    const float w = clamp01((std::fabs(e) - 15) / 75);
    // The factor falls from 1 at 80 % of the stall roll rate to 0 at the full rate. An error of 45
    // with a base of 10 gives 0.6 * 10 + 0.4 * 45 = 24, and 12 at 90 %.
    const float f = 1 - clamp01((std::fabs(rollRate) - 0.8f * srr) / (0.2f * srr));
    return f * ((1 - w) * base + w * std::fabs(e));
}

float limitRoll(float e, float base, float rollRate, float srr)
{
    const float limit = rollErrorLimit(e, base, rollRate, srr);
    // std::clamp needs its lower bound not above the upper one, so the base must not be negative.
    return std::clamp(e, -limit, limit);
}

float loadFade(double ny, float f, float alert)
{
    // At an alert value of 8 and f = 0.9 the fade starts at 7.2 and is 0.5 at 7.6; f must stay
    // below 1.
    return 1 - clamp01(static_cast<float>((ny - f * alert) / ((1 - f) * alert)));
}

float groundAvoidance(float e, float vp, float h, float cas, float p, const SSafeBand& band)
{
    const float k = clamp01((h - band.hMin) / (band.hMax - band.hMin));
    // Sink rate, height and speed multiply, so each can cancel the extra pull: none when climbing
    // at 1 m/s or more, none at or below 150 km/h. Sinking at 49.5 m/s, 30 m up at 300 km/h, adds
    // 0.5 * 15 = 7.5 degrees.
    return e + (1 - clamp01((vp + 100) / 101)) * (1 - clamp01((h - 30) / (band.hMin - 30))) *
                   ((1 - k) * clamp01((cas - 150) / 150) * 15 + k * (e + p));
}

SShapedError altitudeHoldShape(float e, float l0, float refNoseAngle)
{
    const float q = clamp01(std::fabs(e) * 2 / refNoseAngle);
    SShapedError out;
    out.error = e * (2 * q + 0.25f * (1 - q));
    // Only the nose-up side has its own limit, 3 to 5 degrees as the shaped error grows from 2 to
    // 15; level or nose-down errors use the caller's l0.
    out.limit = out.error > 0 ? lerp(3, 5, clamp01((std::fabs(out.error) - 2) / 13)) : l0;
    return out;
}

float altitudeHold(float e, float l0, float refNoseAngle)
{
    const SShapedError shaped = altitudeHoldShape(e, l0, refNoseAngle);
    return clampTo(shaped.error, shaped.limit);
}

float altitudeTerm(float vp, float j)
{
    // Close to the altitude the vertical path counts double and the error a tenth; from 100 m off
    // the weights are 0.1 and 3, so the result soon meets the 45 degree bound.
    const float m = clamp01(std::fabs(j) / 40), o = clamp01(std::fabs(j) / 100);
    return std::clamp(((1 - m) * 2 + 0.1f * m) * vp + ((1 - o) * 0.1f + 3 * o) * j, -45.0f, 45.0f);
}

void horizontalDirection(const double a[3], const double b[3], float out[3])
{
    out[0] = static_cast<float>(b[0] - a[0]);
    out[1] = 0;
    out[2] = static_cast<float>(b[2] - a[2]);
    const float length = std::sqrt(out[0] * out[0] + out[2] * out[2]);
    if (length > 0)
        out[0] /= length, out[2] /= length;
}

float horizontalTrack(const float velocity[3], const float heading[3], float out[3])
{
    out[0] = velocity[0];
    out[1] = 0;
    out[2] = velocity[2];
    const float length = std::sqrt(out[0] * out[0] + out[2] * out[2]);
    if (length > 0)
        out[0] /= length, out[2] /= length;
    else
        std::copy(heading, heading + 3, out);
    return length;
}

float signedAngle(const float u[3], const float v[3], const float n[3])
{
    const float dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    // Rounding can push the dot product of unit vectors slightly past 1, where acos would return
    // NaN.
    float angle = dot > 1 ? 0.0f : (dot < -1 ? 180.0f : std::acos(dot) * kRadToDeg);
    float c[3];
    cross(u, v, c);
    const float triple = c[0] * n[0] + c[1] * n[1] + c[2] * n[2];
    // The sign runs against the right-hand rule about n: from x to z about the up axis gives +90.
    // Parallel and exactly opposite vectors both give 0.
    if (triple > 0)
        angle = -angle;
    else if (triple == 0)
        angle = 0;
    return angle;
}

float subtractingFold(float a) { return std::fabs(a) > 90 ? a - 180 * signOf(a) : a; }
float mirroringFold(float a) { return std::fabs(a) > 90 ? (180 - std::fabs(a)) * signOf(a) : a; }

float wrapHeading(float a)
{
    const float wrapped = std::fmod(a, 360.0f);
    return wrapped < 0 ? wrapped + 360 : wrapped;
}
float horizontalLength(const float v[3]) { return std::sqrt(v[0] * v[0] + v[2] * v[2]); }

float headingError(float wanted, float yaw)
{
    // Wanted 10 and yaw 350 give 20, returned as -20. An exact half turn comes out as +180.
    const float d = wrapHeading(wanted - yaw);
    return -(d >= 180 ? d - 360 : d);
}
} // namespace figure

figure::SSafeBand SFigureInputs::standardBand() const
{
    return figure::safeBand(*profile, figure::standardBankFactor(R), figure::vpFactor(vp));
}

float SFigureInputs::lastPitchError() const { return ai->getPitchRegulator().getLastError(); }

float SFigureInputs::aMin() const
{
    if (!profile)
        return 0;
    return A(0.1f) < 0 ? profile->minNegativeAttackAngle : profile->minAttackAngle;
}

float SFigureInputs::aMax() const
{
    if (!profile)
        return 0;
    return A(0.1f) < 0 ? profile->maxNegativeAttackAngle : profile->maxAttackAngle;
}

bool CPlaneFigure::readInputs(CPlaneAI* ai, SFigureInputs& in, bool needInstruments)
{
    CPlane* aircraft = ai ? ai->getAircraft() : nullptr;
    if (!aircraft)
        return false;
    const Kestrin::SInstruments* instruments = aircraft->getInstruments();
    const SPlaneAIProfile* profile = ai->getProfile();
    // These checks come before the first write, so on failure the caller's structure is left
    // untouched.
    if ((needInstruments && !instruments) || !profile)
        return false;
    in.ai = ai;
    in.aircraft = aircraft;
    in.profile = profile;
    in.P = ai->predictPitch(), in.R = ai->predictRoll(), in.Y = ai->predictYaw();
    in.S = ai->predictSlipAngle();
    in.pitch = aircraft->getPitch(), in.roll = aircraft->getRoll(), in.yaw = aircraft->getYaw();
    in.pitchRate = aircraft->getPitchRate(), in.rollRate = aircraft->getRollRate();
    in.yawRate = aircraft->getYawRate();
    in.cas = ai->getCAS();
    in.aoa = ai->getAttackAngle(), in.aoaRate = ai->getMeanAttackAngleRate();
    in.ny = ai->getLoadFactor();
    in.na = ai->getAlertLoadFactor();
    const double* at = aircraft->getPosition();
    std::copy(at, at + 3, in.position);
    float v[3];
    aircraft->getTrueAirSpeed_wcs(v);
    in.vy = v[1];
    // The buffer is reused, so the vertical airspeed has to be taken out before this call
    // overwrites it.
    aircraft->getVelocity_wcs(v);
    in.groundVy = v[1];
    in.vp = in.pitchRate * profile->pitchLead + in.vy;
    in.h = static_cast<float>(aircraft->getTrueAltitude());
    aircraft->getHeadingVectorHorizontal(in.heading);
    const double* m = aircraft->getWorldTransform();
    float up[3] = {static_cast<float>(m[4]), 0, static_cast<float>(m[6])};
    const float length = std::sqrt(up[0] * up[0] + up[2] * up[2]);
    if (length > 0)
        up[0] /= length, up[2] /= length;
    std::copy(up, up + 3, in.bodyUp);
    return true;
}

void CPlaneFigure::update(double dt)
{
    SFigureInputs in;
    if (readInputs(getAI(), in, needsInstruments()))
        fly(in, dt);
}

CPlane* CPlaneFigure::findAircraft(const SFigureInputs& in, int32_t id)
{
    // A negative id must stop here, since the cast below would turn -1 into a large valid-looking
    // number.
    if (id < 0 || !in.aircraft)
        return nullptr;
    return CObjectRef(in.aircraft->getOwner(), static_cast<uint32_t>(id)).getPlane();
}

void CPlaneFigure::feed(const SFigureInputs& in, float roll, float pitch, float yaw, float throttle, double dt)
{
    const float step = static_cast<float>(dt);
    in.ai->updateFlightRegulators(roll, pitch, yaw, throttle, step);
}

float CPlaneFigure::coordinatedYaw(const SFigureInputs& in, float s, float k)
{
    const float limit = k * clamp01(std::fabs(s) / 15);
    // With k = 5 a slip error of 6 is held to 2, and from 15 on to 5.
    return in.ai->limitBySlipAngle(std::clamp(s, -limit, limit));
}

float CPlaneFigure::attackFade(const SFigureInputs& in, float a0)
{
    return 1 - clamp01((in.A(0.1f) - a0) / (in.aMin() - a0));
}

void CPlaneFigure::raiseGear(const SFigureInputs& in)
{
    Kestrin::CAeroplane* aeroplane = in.aircraft->getAeroplane();
    if (aeroplane && in.aircraft->getGearDnCommand())
        aeroplane->switchGearCommand();
}

int32_t CPlaneFigure::missingStatus() const
{
    const CPlaneAI* ai = getAI();
    return ai && ai->getAircraft() ? -1 : MANEUVER_CANNOT_RUN;
}
} // namespace AI
