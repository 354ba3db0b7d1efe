#include "ai/plane/pilot/ControlOutputs.h"

#include "ai/plane/pilot/PlaneAIControls.h"

#include "ai/regulator/Curves.h"

#include <algorithm>
#include <cmath>

namespace AI
{
namespace
{
float sanitise(float x) { return std::isfinite(x) ? x : 0.0f; }
// The position of an axis whose regulator output is no finite number is 0
// (and so is the last position the next step starts from), filter or not.
float positionOf(float output, float position) { return std::isfinite(output) ? sanitise(position) : 0.0f; }
float clampUnit(float x) { return std::clamp(x, -1.0f, 1.0f); }

// The change from last limited to +-limit (limit tripled when moving
// against the reference), within -1..1.
float rateLimited(float wanted, float last, float limit, bool against)
{
    if (against)
        limit *= 3;
    return clampUnit(last + std::clamp(wanted - last, -limit, limit));
}
} // namespace

float stickStepLimit(const SControlOutputInputs& in)
{
    const float s = clamp01((in.cas - in.minStickMoveCAS) / (in.maxStickMoveCAS - in.minStickMoveCAS));
    const float h = in.dt / 2;
    const float a = in.minStickMoveTime > 0 ? h / in.minStickMoveTime : 0.1f;
    const float b = in.maxStickMoveTime > 0 ? h / in.maxStickMoveTime : 0.015f;
    return (1 - s) * a + s * b;
}

SControlPositions computeControlOutputs(const SControlOutputInputs& in, const SControlPositions& last)
{
    SControlPositions out;
    const bool filtering = !in.groundGains && in.needFilter;
    const float q = stickStepLimit(in);

    float roll = clampUnit(in.roll / in.rollRange);
    if (filtering && !in.emergency)
        roll = rateLimited(roll, last.roll, 2 * q, signOf(in.rollRate) != signOf(roll - last.roll));
    out.roll = positionOf(in.roll, roll);

    // The yaw regulator's sign is reversed.
    float yaw = clampUnit(-in.yaw / in.yawRange);
    if (filtering && !in.emergency)
        yaw = rateLimited(yaw, last.yaw, 2 * q, signOf(last.yaw) != signOf(yaw - last.yaw));
    out.yaw = positionOf(in.yaw, yaw);

    // The elevator may move faster (up to 0.1 a step) away from an angle
    // of attack ahead that nears its limit; never doubled or tripled.
    float pitch = clampUnit(in.pitch / in.pitchRange);
    if (filtering)
    {
        float d = pitch - last.pitch;
        float limit = q;
        const float ahead = in.attackAngle + in.pitchLead * in.attackAngleRate;
        if (d < 0)
        {
            const float k = clamp01((ahead - in.minAttackAngle) / (in.maxAttackAngle - in.minAttackAngle));
            limit = (1 - k) * limit + k * 0.1f;
        }
        else if (d > 0)
        {
            const float k = clamp01((ahead - in.minNegativeAttackAngle) /
                                    (in.maxNegativeAttackAngle - in.minNegativeAttackAngle));
            limit = (1 - k) * limit + k * 0.1f;
        }
        d = std::clamp(d, -limit, limit);
        pitch = last.pitch + d;
    }
    out.pitch = positionOf(in.pitch, clampUnit(pitch));

    // The throttle: raised to its lower limit even past the upper one.
    const float f = clamp01(in.speed / in.speedRange);
    float throttle = f < in.throttleLower ? in.throttleLower : std::min(f, in.throttleUpper);
    if (in.throttleRateLimited)
        throttle = last.throttle + std::clamp(throttle - last.throttle, -0.05f, 0.02f);
    out.throttle = positionOf(in.speed, throttle);

    // The boost button toggles: pressed while the boost should change.
    if (!in.boostOn)
        out.boost = out.throttle > 0.9f && in.boostAllowed ? AIButton::kPressed : AIButton::kIdle;
    else
        out.boost = out.throttle < 0.6f || !in.boostAllowed ? AIButton::kPressed : AIButton::kIdle;

    // The wheel brakes are free with the tail down, held to "BrakeLimMin"
    // as the tail rises.
    const float predictedPitch = in.pitchAngle + in.pitchRate * in.pitchLead;
    const float e = clamp01((predictedPitch - in.brakePitchMin) / (in.brakePitchMax - in.brakePitchMin));
    const float limit = (1 - e) * in.brakeLimMin + e;
    out.brakes = sanitise(clamp01(sanitise(in.brakes) * limit));
    out.brakeLeft = sanitise(clamp01(sanitise(in.brakeLeft) * limit));
    out.brakeRight = sanitise(clamp01(sanitise(in.brakeRight) * limit));
    return out;
}
} // namespace AI
