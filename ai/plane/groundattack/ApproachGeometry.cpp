/*
 * Pure calculation for ground attacks, with no state kept between calls: profile values, positions
 * and a ground-height callback go in, modes, heights, frames and points come out. An approach
 * frame is chosen first, and both point functions then step back from the target along its
 * direction and sideways along its side. Heights are world y and distances are horizontal, so a
 * point's height is added to the target's own.
 */
#include "ai/plane/groundattack/ApproachGeometry.h"

#include "ai/plane/groundattack/DiveCommon.h"
#include "ai/plane/pilot/PilotMath.h"
#include "ai/plane/pilot/PlaneAIProfile.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace dive;

namespace
{
// An empty set lists nothing. The entries are widened to int for the comparison, so a negative
// variant or one above 255 matches none.
bool listed(const std::vector<uint8_t>& sets, int32_t variant)
{
    return std::any_of(sets.begin(), sets.end(), [variant](uint8_t set) { return set == variant; });
}

// The slope (degrees) of the ground from the target 250 m along a
// horizontal unit, positive when it rises.
float slopeAlong(const float T[3], const float unit[3], const TGroundHeight& ground)
{
    // Only the two end points are sampled, so a ridge between them goes unseen. A rise of 25 m
    // over the 250 m gives about 5.7 degrees.
    const float rise = ground(T[0] + 250 * unit[0], T[2] + 250 * unit[2]) - ground(T[0], T[2]);
    return std::atan2(rise, 250.0f) / kDegToRad;
}

SApproachFrame frameOf(const float T[3], const float heading[3], const TGroundHeight& ground)
{
    SApproachFrame f;
    hor(heading, f.direction);
    const float side[3] = {-f.direction[2], 0, f.direction[0]};
    unit(side, f.side);
    f.alongSlope = slopeAlong(T, f.direction, ground);
    f.sideSlope = slopeAlong(T, f.side, ground);
    return f;
}
} // namespace

SWeaponMode chooseWeaponMode(const SPlaneAIProfile& p, float timeLimit, int32_t variant, float climbSeconds)
{
    SWeaponMode mode;
    // The deep list is asked first, so a variant in both lists follows the time limit. A climb of
    // exactly the limit still dives deep.
    if (listed(p.deepDiveWeaponSet, variant))
    {
        if (climbSeconds > timeLimit)
            mode.shallow = true;
        else
            mode.deep = true;
    }
    else
        mode.shallow = listed(p.shallowDiveWeaponSet, variant);
    return mode;
}

float shallowEntryHeight(const SPlaneAIProfile& p)
{
    const float th = p.shallowDiveAngle * kDegToRad;
    const float S = p.minCruiseCAS + p.maxSpeed;
    // Both added terms vanish at a dive angle of 0, which leaves the exit altitude. The last one
    // grows with the square of the speed sum.
    return p.shallowExitAltitude + 0.5555556f * S * std::sin(th) +
           0.0019663735f * S * S * (1 - std::cos(th)) / (std::cos(th) + 0.9696195f);
}

float shallowStartHeight(float theta)
{
    // At 45 degrees k is 0.5 and the height 1200 m; angles outside 10 to 80 get the end values.
    const float k = std::clamp((theta - 10) / 70, 0.0f, 1.0f);
    return 400 * (1 - k) + 2000 * k;
}

float lateralOffset(float radius, bool rockets, int32_t slot)
{
    if (!rockets || slot < 1)
        return radius;
    // Slots 1 to 4 get the radius plus 0, -150, +300 and -450 m, so successive aircraft spread to
    // alternate sides.
    return radius + static_cast<float>(slot - 1) * (slot % 2 == 1 ? 150.0f : -150.0f);
}

SApproachFrame chooseApproachFrame(const float T[3], const float motion[3], float windValue, const float wind[3],
                                   bool followWind, const TGroundHeight& ground)
{
    const bool moving = motion[0] != 0 || motion[2] != 0;
    // A moving target in wind of 10 or more falls through to the wind branch; the scan is left for
    // a standing target in near calm.
    if (moving && windValue < 10)
        return frameOf(T, motion, ground);
    if (windValue > 0.1f)
    {
        const float k = followWind ? 1.0f : -1.0f;
        const float into[3] = {k * wind[0], 0, k * wind[2]};
        return frameOf(T, into, ground);
    }
    SApproachFrame best;
    for (int k = 0; k < 72; ++k)
    {
        const float a = static_cast<float>(k) * 5 * kDegToRad;
        const float heading[3] = {std::cos(a), 0, std::sin(a)};
        const SApproachFrame f = frameOf(T, heading, ground);
        // Both slopes must be strictly smaller to replace the best, so on flat ground the first
        // heading, +x, stays.
        if (k == 0 || (std::fabs(f.alongSlope) < std::fabs(best.alongSlope) &&
                       std::fabs(f.sideSlope) < std::fabs(best.sideSlope)))
            best = f;
    }
    return best;
}

SSightGeometry sightGeometry(const double at[3], const float T[3], const float heading[3])
{
    SSightGeometry g;
    g.hT = static_cast<float>(at[1] - T[1]);
    const float d[3] = {static_cast<float>(T[0] - at[0]), 0, static_cast<float>(T[2] - at[2])};
    g.r = std::hypot(d[0], d[2]);
    // Straight above the target u stays zero, which avoids a division by zero and makes the cosine
    // 0.
    if (g.r > 0)
        g.u[0] = d[0] / g.r, g.u[2] = d[2] / g.r;
    g.c = dot(g.u, heading);
    g.b = sAng(heading, g.u, kUp);
    return g;
}

void legApproachPoint(const SApproachInputs& in, float out[3])
{
    const float* T = in.target;
    const float* dir = in.frame.direction;
    const float* side = in.frame.side;
    const float m = in.deep ? 3.0f : 1.0f;
    const float L = lateralOffset(in.radius, in.rockets, in.slot);
    out[0] = T[0] - in.distance * m * dir[0] + L * side[0];
    out[2] = T[2] - in.distance * m * dir[2] + L * side[2];
    out[1] = std::max(T[1] + in.approachHeight + 200, in.ownHeight);
    // With a bombing altitude of 3000 m and the target at 100 m, an aircraft at 3350 m keeps its
    // height, while one at 3200 m gets 3150 m.
    if (in.deep)
        out[1] = in.ownHeight > T[1] + in.diveBombAltitude + 200 ? in.ownHeight : T[1] + in.diveBombAltitude + 50;
    else if (in.shallow)
    {
        // The shallow dive replaces all three coordinates and drops the rocket offset. At 45
        // degrees the point lies 1200 m plus the approach distance back.
        const float hs = shallowStartHeight(in.theta);
        const float back = std::tan(in.theta * kDegToRad) * hs + in.distance;
        out[0] = T[0] - back * dir[0] + in.radius * side[0];
        out[2] = T[2] - back * dir[2] + in.radius * side[2];
        out[1] = T[1] + 50 + (in.theta > 41 ? in.entryHeight : hs);
    }
    else if (in.cluster)
        out[1] = T[1] + in.approachHeight;
}

void newApproachPoint(const SApproachInputs& in, float out[3])
{
    const float* T = in.target;
    const float* dir = in.frame.direction;
    const float* side = in.frame.side;
    const float L = lateralOffset(in.radius, in.rockets, in.slot);
    out[0] = T[0] - in.distance * dir[0] + L * side[0];
    out[2] = T[2] - in.distance * dir[2] + L * side[2];
    out[1] = T[1] + in.approachHeight;
    // Unlike the leg's point, this one has no tripled deep distance, height margins or regard for
    // the aircraft's own height.
    if (in.shallow)
    {
        const float hs = shallowStartHeight(in.theta);
        const float back = std::tan(in.theta * kDegToRad) * hs + in.distance;
        out[0] = T[0] - back * dir[0] + in.radius * side[0];
        out[2] = T[2] - back * dir[2] + in.radius * side[2];
        out[1] = T[1] + (in.theta > 41 ? in.entryHeight : hs);
    }
}
} // namespace AI
