// The flight controller's developer test mode: while "ShowAIDebugInfo" is
// on, the "test..." values of "CPlaneAI" replace one axis's errors by a
// step or sine signal so that a regulator's answer can be watched. The
// test-turn and military-turn tests (8 and 9) have no maneuvers to fly
// yet: they leave the normal errors.
#include "ai/plane/pilot/FlyInDirection.h"

#include "ai/plane/pilot/PilotMath.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneAIProfile.h"

#include "ai/regulator/Curves.h"

#include "aircraft/Plane.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{


// The test cycle's signal at clock t of a 4T cycle: b + v, b, b - v
// (b + v for the angle of attack), b; outside the cycle `outside`.
float testSignal(float b, float v, float t, float T, bool attack, bool sinus, float outside)
{
    // The sine for the angle of attack swings between b and b + v, never below b; the other
    // signals swing v to both sides of b.
    if (sinus)
        return attack ? b + v / 2 + v / 2 * std::sin(Math::kTwoPiF * t / (4 * T))
                      : b + v * std::sin(Math::kTwoPiF * t / (4 * T));
    // The clock counts down from 4T, so this last quarter of the range is flown first: with T = 5
    // it covers the clock from 20 to 15.
    if (t > 3 * T && t <= 4 * T)
        return b + v;
    if (t > 2 * T && t <= 3 * T)
        return b;
    if (t > T && t <= 2 * T)
        return attack ? b + v : b - v;
    if (t >= 0 && t <= T)
        return b;
    return outside;
}
} // namespace

bool CPlaneFlyInDirection::applyTestMode(CPlaneAI& ai, const CPlane& aircraft, const SPlaneAIProfile& p, float dt,
                                         SErrors& e)
{
    const CFGREADER* config = getAIConfig("CPlaneAI");
    if (!config)
        return false;
    const int32_t flag = config->GetVarInt("testFlag", 0);
    // Leaving here changes neither the errors nor the vertical-speed mode that update has set.
    if (flag < 1 || flag > 10 || flag == 8 || flag == 9)
        return false;
    const float T = config->GetVarFloat("testTimer", m_fTestClock);
    const float value = config->GetVarFloat("testValue", 0);
    const float speed = config->GetVarFloat("testSpeed", 300);
    const bool sinus = config->GetVarInt("testSinus", 0) != 0;
    const float basis = config->GetVarFloat("testBasis", 0);
    const float altitude = static_cast<float>(aircraft.getPosition()[1]);
    // A negative value marks the altitude as not yet taken; once taken at or above zero, it stays
    // for the life of the maneuver.
    if (m_fTestStartAltitude < 0)
        m_fTestStartAltitude = altitude;
    // update runs the clock down, and a negative clock starts the next cycle.
    if (m_fTestClock < 0)
        m_fTestClock = 4 * T;
    const float t = m_fTestClock;
    const float cas = ai.getCAS();
    const float signal = testSignal(basis, value, t, T, flag == 1, sinus, 0);
    // The default for the tests that leave the speed axis alone; 4 and 10 overwrite it.
    e.speed = speed - cas;
    bool verticalSpeed = false;
    switch (flag)
    {
    case 1:
        e.pitch = signal - ai.predictAttackAngle(0.1f), e.roll = e.yaw = 0;
        break;
    case 2:
        e.roll = signal - ai.predictRoll(), e.pitch = e.yaw = 0;
        break;
    case 3:
        e.yaw = signal - ai.predictSlipAngle(), e.roll = e.pitch = 0;
        break;
    case 4:
    {
        // Here the signal swings around the test speed instead of the basis.
        const float wanted = testSignal(speed, value, t, T, false, sinus, speed);
        // From 400 to 401 in 0.1 s the rate is 10 per second, so a speedLead of 2 compares the
        // wish with 421.
        const float rate = dt > 0 ? (cas - m_fTestLast) / dt : 0.0f;
        e.speed = wanted - (cas + rate * p.speedLead);
        m_fTestLast = cas;
        e.roll = -ai.predictRoll();
        e.yaw = -ai.predictSlipAngle();
        // The start altitude held on the reference climb, climbing only as
        // fast as the airspeed allows.
        const float error = m_fTestStartAltitude - altitude;
        float climb = error > 0 ? p.refClimb * std::pow(clamp01(error / p.refAltError), p.refClimbFactor)
                                : -p.refDive * std::pow(clamp01(-error / p.refAltError), p.refDiveFactor);
        // Climbing is cut to nothing at the landing approach speed and allowed in full at
        // maxSpeed; descents are untouched.
        if (climb > 0)
            climb *= std::sqrt(clamp01((cas - p.landingApproachCAS) / (p.maxSpeed - p.landingApproachCAS)));
        float air[3];
        aircraft.getTrueAirSpeed_wcs(air);
        const float raw = climb - air[1];
        const float limit = ai.limitByAttackAngle(5 * clamp01(std::fabs(raw) * 0.1f));
        e.pitch = clampWithin(raw, std::fabs(limit));
        verticalSpeed = true;
        break;
    }
    case 5:
        e.pitch = signal - ai.predictPitch(), e.roll = -ai.predictRoll(), e.yaw = 0;
        break;
    case 6:
    {
        float air[3];
        aircraft.getTrueAirSpeed_wcs(air);
        const float u = air[1];
        // m_fTestLast holds an airspeed in test 4 and a vertical speed here. A gap above 10 is
        // taken as a stale value and reset, or the first rate would be huge.
        if (std::fabs(u - m_fTestLast) > 10)
            m_fTestLast = u;
        e.pitch = signal - ((dt > 0 ? (u - m_fTestLast) / dt : 0.0f) * p.pitchLead + u);
        m_fTestLast = u;
        e.roll = -ai.predictRoll(), e.yaw = 0;
        verticalSpeed = true;
        break;
    }
    case 7:
    {
        const float roll = ai.predictRoll();
        e.roll = value - roll;
        e.yaw = slipError(ai);
        // The load factor of a level turn, 2 at 60 degrees of bank; it grows without bound towards
        // 90, so the structural alert value replaces it from 89.
        const float n = std::fabs(roll) >= 89 ? p.structureAlertNy : 1 / std::cos(roll * kDegToRad);
        e.pitch = n - static_cast<float>(ai.getLoadFactor()) - aircraft.getPitch();
        break;
    }
    default: // 10: the angle-of-attack limiting
    {
        e.yaw = slipError(ai);
        const float w = aircraft.getRollRate();
        // The cubic shape nearly ignores slow rolling: a rate of 4 gives -1, which the next line
        // cuts to -0.33.
        const float x = -w * std::pow(clamp01(std::fabs(w) / 8), 2.0f);
        e.roll = clampWithin(x, 5 * clamp01(std::fabs(x) / 15));
        // The step is 5 during the first half of the cycle and 0 during the second, as the clock
        // runs backwards.
        const float step = sinus ? 5 * std::sin(Math::kTwoPiF * t / (4 * T)) : (t > 2 * T && t <= 4 * T ? 5.0f : 0.0f);
        const float slip = ai.predictSlipAngle();
        // Fast rolling, sideslip and high airspeed each lower the angle where limiting starts;
        // with all three at their full effect, 0.75 * 0.75 * 0.5 leaves 0.28.
        const float m = (1 - 0.25f * clamp01(std::fabs(w) / 30)) * (1 - 0.25f * clamp01(std::fabs(slip) * 0.2f)) *
                        (1 - 0.5f * clamp01((cas - 300) * 0.005f));
        // The limits on the side of the predicted angle of attack.
        const auto minOf = [&](float lead) {
            return ai.predictAttackAngle(lead) > 0 ? p.minAttackAngle : p.minNegativeAttackAngle;
        };
        const auto maxOf = [&](float lead) {
            return ai.predictAttackAngle(lead) > 0 ? p.maxAttackAngle : p.maxNegativeAttackAngle;
        };
        const float lead = p.pitchLead;
        const float a = ai.predictAttackAngle(lead);
        const float minLead = minOf(lead), maxLead = maxOf(lead);
        const float g = clampWithin(minLead - a, 5 * clamp01(std::fabs(minLead - a) / 15));
        // Limiting starts as far below the minimum as the maximum lies above it. With limits 12
        // and 16 and m = 1 that is 8, so at an angle of 12 f is 0.5.
        const float v = (2 * minOf(0.1f) - maxOf(0.1f)) * m;
        float f = clamp01((a - v) / (maxLead - v));
        // The correction g may only hold the step back; where it would push further than the step,
        // the step stands alone.
        if ((a > 0 && g > step) || (a <= 0 && g < step))
            f = 0;
        e.pitch = (1 - f) * step + f * g;
        e.speed = 1000;
        verticalSpeed = ai.isVerticalSpeedMode();
        break;
    }
    }
    // Set on each tested tick, because update has just switched the mode on; only tests 4 and 6
    // ask for it, and 10 keeps it as it was.
    ai.setVerticalSpeedMode(verticalSpeed);
    return true;
}
} // namespace AI
