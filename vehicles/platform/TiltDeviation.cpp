/*
 * Adds gravity to the change of velocity, projects the sum on the body's horizontal heading and
 * side axes and moves both tilts towards the results. The caller holds the state between steps:
 * last, dirTilt and sideTilt are read and written on each call, so every view or figure needs its
 * own set.
 */
#include "vehicles/platform/TiltDeviation.h"

#include "cameras/HeadShake.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr float kGravity = 9.8f;
constexpr float kShakeLevelScale = 1.0526316f;

// The horizontal part of a matrix row, normalised (left as it is when it
// has no length).
void horizontal(const double* row, float out[3])
{
    out[0] = static_cast<float>(row[0]);
    out[1] = 0.0f;
    out[2] = static_cast<float>(row[2]);
    const float length = std::sqrt(out[0] * out[0] + out[2] * out[2]);
    if (length > 0.0f)
    {
        out[0] /= length;
        out[2] /= length;
    }
}

// NaN gives 0, which leaves the tilt where it is.
float smoothing(float k) { return k == k ? std::clamp(k, 0.0f, 1.0f) : 0.0f; }
} // namespace

void stepTiltDeviation(float dt, const float velocity[3], const double world[16], bool firstTick, CHeadShake* shake,
                       const STiltGains& gains, float last[3], float& dirTilt, float& sideTilt)
{
    const float* v = velocity;
    const float speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const float gx = kGravity * static_cast<float>(world[1]);
    const float gz = gains.verticalSign * kGravity * static_cast<float>(world[9]);

    float shakeDir = 0, shakeSide = 0;
    if (shake)
    {
        const float p = gains.prioritySpeed != 0.0f ? gains.prioritySpeed : 1.0f;
        // The level rises from 0 at 5% of the priority speed to 1 at the full speed: with 20 it is
        // 0 at 1, 0.5 at 10.5 and 1 at 20.
        const float level = std::clamp((speed - 0.05f * p) * (kShakeLevelScale / p), 0.0f, 1.0f);
        shake->setFrequency(level);
        shake->update(dt);
        float offset[3];
        shake->getOffset(offset);
        shakeDir = (offset[1] + gx) * gains.shakeScale * level;
        shakeSide = (offset[2] + gz) * gains.shakeScale * level;
    }

    // Equal velocities give no difference, so the first step does not jolt.
    if (firstTick)
        std::copy(v, v + 3, last);
    const float step = dt > 0.0f ? dt : 0.02f;
    const float a[3] = {(v[0] - last[0]) / step + gx, (v[1] - last[1]) / step, (v[2] - last[2]) / step + gz};
    std::copy(v, v + 3, last);
    const float magnitude = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    float along = 0, side = 0;
    if (magnitude != 0.0f)
    {
        float forward[3], across[3];
        horizontal(world, forward);
        horizontal(world + 8, across);
        // Multiplying by the magnitude makes the tilt grow with the square of the acceleration: 2
        // straight ahead on a level body gives 4 x dirK, 4 gives 16 x dirK.
        along = (a[0] * forward[0] + a[2] * forward[2]) * magnitude * gains.dirK;
        side = -(a[0] * across[0] + a[2] * across[2]) * magnitude * gains.sideK;
    }
    // A smoothing beyond 0 .. 1 would overshoot: the tilt stays within -1 .. 1.
    dirTilt += (std::clamp(along + shakeDir, -1.0f, 1.0f) - dirTilt) * smoothing(gains.dirSmooth);
    sideTilt += (std::clamp(side + shakeSide, -1.0f, 1.0f) - sideTilt) * smoothing(gains.sideSmooth);
}
} // namespace SimulationSystem
