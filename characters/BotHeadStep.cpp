/*
 * Computes head zoom, smoothing, box size and angles from plain arguments; only SHeadAngles holds
 * state between calls. headSmoothRate takes a zoom factor such as headZoomFactor returns, and its
 * result fits the rate of smooth. limitLook goes the other way: it reads the smoothed angles and
 * returns inputs that smooth would map back onto a direction inside the cone, so its formulas must
 * stay the inverse of target().
 */
#include "characters/BotHeadStep.h"

#include "objects/MathHelpers.h"

#include "platform/math/Angles.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{

float target(float input, float scale, float low, float high, bool display)
{
    // Headset input 0.5 with scale pi is 1.57, cut to a limit of 1.4. Without a headset the same
    // input lands three quarters of the way from low to high, 0.7 for -1.4..1.4, and input 0 gives
    // the middle of the limits.
    if (display)
        return std::clamp(input * scale, low, high);
    return low + (std::clamp(input, -1.0f, 1.0f) + 1.0f) * 0.5f * (high - low);
}

// 1 up to the first bound, falling linearly by slope to the floor.
float falloff(float v, float from, float slope, float floor)
{
    return v <= from ? 1.0f : std::max(floor, 1.0f - slope * (v - from));
}
} // namespace

float headZoomFactor(float zoom, bool inTurret)
{
    float d = std::clamp(1.0f - 0.7f * zoom, 0.1f, 1.0f);
    if (inTurret && zoom > -1.0f)
    {
        const float e = (zoom + 1.0f) * 0.5f;
        // The two lines meet at e = 0.25 (zoom -0.5), where both give 0.25; full zoom ends on the
        // floor of 0.015.
        d = e >= 0.25f ? std::clamp(0.25f - 0.31515f * (e - 0.25f), 0.015f, 1.0f) : std::clamp(1.0f - 3.0f * e, 0.015f, 1.0f);
    }
    return d;
}

float headSmoothRate(float smoothSetting, float zoomFactor, bool hasDisplay, bool localInput)
{
    if (hasDisplay || !localInput)
        return 1.0f;
    // The floor of 0.1 keeps the head moving even at the strongest smoothing. A setting of 0.75
    // with zoom factor 1 gives 0.5, half the remaining way per call.
    return std::sqrt(std::clamp(1.0f - smoothSetting, 0.1f, 1.0f) * zoomFactor);
}

float headBoxOpenFactor(float airspeedKmh, float heightAboveGround, float groundSpeedKmh)
{
    // At 700 km/h the last line below reaches 0, so the cap keeps the factor from turning negative
    // and the box from shrinking past the closed one.
    const float v = std::min(airspeedKmh, 700.0f);
    float g;
    if (v < 50.0f)
        g = 1.0f;
    else if (v < 100.0f)
        g = 1.0f - 0.015f * (v - 50.0f);
    else if (v < 200.0f)
        g = 0.25f;
    else
        g = 0.25f - 0.0005f * (v - 200.0f);
    const float height = falloff(heightAboveGround, 10.0f, 0.075f, 0.25f);
    const float ground = falloff(groundSpeedKmh, 30.0f, 0.0375f, 0.25f);
    return std::min({g, height, ground});
}

void headBoxBetween(const float closedMin[3], const float closedMax[3], const float openMin[3], const float openMax[3],
                    float canopyOpen, float openFactor, float outMin[3], float outMax[3])
{
    // The first half of the canopy travel opens nothing; 0.75 gives 0.5.
    const float u = canopyOpen >= 0.5f ? 2.0f * canopyOpen - 1.0f : 0.0f;
    const float o = std::min(openFactor, u);
    for (int i = 0; i < 3; ++i)
    {
        outMin[i] = closedMin[i] + (openMin[i] - closedMin[i]) * o;
        outMax[i] = closedMax[i] + (openMax[i] - closedMax[i]) * o;
    }
}

std::string snapFileName(const std::string& configPath)
{
    const size_t slash = configPath.find_last_of("\\/");
    std::string name = slash == std::string::npos ? configPath : configPath.substr(slash + 1);
    const size_t dot = name.find('.');
    if (dot == std::string::npos)
        return name + ".svc";
    // "plane.cfg" becomes "plane.svc"; a shorter ending is replaced up to the end of the name.
    return name.replace(dot, 4, ".svc");
}

void SHeadAngles::smooth(float rollInput, float pitchInput, float yawInput, float rate, bool display, const SNeckLimits& limits)
{
    roll += (target(rollInput, Math::kPiF, limits.minRoll, limits.maxRoll, display) - roll) * rate;
    pitch += (target(pitchInput, Math::kPiF * 0.5f, limits.minPitch, limits.maxPitch, display) - pitch) * rate;
    // The yaw on the circle: 0..1 for -pi..pi, the shorter way round.
    const float h = target(yawInput, Math::kPiF, limits.minYaw, limits.maxYaw, display) / Math::kTwoPiF + 0.5f;
    float g = yaw / Math::kTwoPiF + 0.5f;
    // More than half a circle apart, the way across the back is shorter: from 0.95 to 0.05 g rises
    // by about 0.1 rather than falling by 0.9.
    if (std::fabs(h - g) <= 0.5f)
        g += (h - g) * rate;
    else if (h < g)
        g += (h + 1.001f - g) * rate;
    else
        g -= (g + 1.001f - h) * rate;
    // Crossing the seam leaves 0..1; this wraps it back, 1.02 to 0.02 and -0.02 to 0.98.
    g -= std::floor(g);
    yaw = Math::kTwoPiF * g - Math::kPiF;
}

bool limitLook(const SHeadAngles& head, const float axis[3], float coneAngle, bool display, const SNeckLimits& limits,
               float& pitchInput, float& yawInput)
{
    pitchInput = yawInput = 0.0f;
    const float cp = std::cos(head.pitch);
    float d[3] = {std::cos(head.yaw) * cp, -std::sin(head.pitch), std::sin(head.yaw) * cp};
    const float along = d[0] * axis[0] + d[1] * axis[1] + d[2] * axis[2];
    if (!(std::acos(std::clamp(along, -1.0f, 1.0f)) > coneAngle))
        return false;
    float perp[3], length = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        perp[i] = d[i] - axis[i] * along;
        length += perp[i] * perp[i];
    }
    length = std::sqrt(length);
    // Keeping the part along the axis and resizing the part across it sets the angle: with a cone
    // of 0.5 rad the direction lands 0.495 rad off the axis, just inside, so a head that gets
    // there passes the test above.
    const float radius = std::tan(0.99f * coneAngle) * std::fabs(along);
    float n = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        d[i] = axis[i] * along + (length > 0.0f ? perp[i] / length * radius : 0.0f);
        n += d[i] * d[i];
    }
    n = std::sqrt(n);
    if (!(n > 0.0f))
        return false;
    const float elevation = std::asin(std::clamp(d[1] / n, -1.0f, 1.0f));
    const float azimuth = std::atan2(d[2], d[0]);
    if (display)
    {
        pitchInput = -elevation * 2.0f / Math::kPiF;
        yawInput = azimuth / Math::kPiF;
    }
    else
    {
        const float pitchRange = limits.maxPitch - limits.minPitch, yawRange = limits.maxYaw - limits.minYaw;
        // Inverse of the mapping in target(): for limits of -0.52..0.52 an elevation of 0.26 gives
        // -0.5, negative because positive pitch looks down. An empty range would divide by zero
        // and gives 0.
        pitchInput = pitchRange > 0.0f ? 2.0f * (-elevation - limits.minPitch) / pitchRange - 1.0f : 0.0f;
        yawInput = yawRange > 0.0f ? 2.0f * (azimuth - limits.minYaw) / yawRange - 1.0f : 0.0f;
    }
    pitchInput = std::clamp(pitchInput, -1.0f, 1.0f);
    yawInput = std::clamp(yawInput, -1.0f, 1.0f);
    return true;
}
void relativeRotation(const double frame[9], const double* bodyWorld, float q[4])
{
    float relative[9];
    // Each element is the dot product of a frame axis and a body axis, so equal axes give the
    // identity; the stride of 4 skips the last column of the body's transform.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            relative[r * 3 + c] = static_cast<float>(frame[r * 3] * bodyWorld[c * 4] +
                                                     frame[r * 3 + 1] * bodyWorld[c * 4 + 1] +
                                                     frame[r * 3 + 2] * bodyWorld[c * 4 + 2]);
    quaternionFromRotation3f(relative, q);
}
} // namespace SimulationSystem
