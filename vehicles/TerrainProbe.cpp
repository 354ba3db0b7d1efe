#include "vehicles/TerrainProbe.h"

#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Query thresholds: squared horizontal distances (m^2) of the extrapolated
// and of the cached hit point from the query point, and the age (s).
struct SThresholds
{
    double extrapolated;
    double cached;
    float age;
};
constexpr SThresholds kCoarse = {0.25, 6.25, 3.0f};
constexpr SThresholds kFine = {0.0625, 0.25, 1.0f};
constexpr double kPlaneSmoothing = 0.3;
constexpr double kLongestRise = 0.5;   // a rise is eased as at most this
constexpr double kRiseTimeFactor = 4;  // seconds per square root of a metre
constexpr float kShortestQueryGap = 0.01f;

double squaredHorizontal(double ax, double az, double bx, double bz)
{
    const double dx = ax - bx, dz = az - bz;
    return dx * dx + dz * dz;
}

void setUp(float* plane)
{
    plane[0] = 0;
    plane[1] = 1;
    plane[2] = 0;
    plane[3] = 0;
}

// The height of the cached plane under the point (x, z): the plane through
// the hit point with the plane's normal.
double planeHeight(const STerrainProbe& probe, double x, double z)
{
    const float* n = probe.plane;
    if (!(std::fabs(n[1]) > 1e-6f))
        return probe.hitPoint[1];
    return probe.hitPoint[1] - (n[0] * (x - probe.hitPoint[0]) + n[2] * (z - probe.hitPoint[2])) / n[1];
}

// Whether the cache no longer answers for the point (x, z): the hit point
// carried on by its motion, or the hit point itself, lies too far from it,
// or the answer is too old.
bool wantsQuery(const STerrainProbe& probe, double x, double z, bool fine)
{
    if (probe.forceQuery || !probe.hasLandscape)
        return true;
    const SThresholds& limit = fine ? kFine : kCoarse;
    const double t = probe.sinceQuery;
    const double* hit = probe.hitPoint;
    const double predictedX = hit[0] + probe.hitVelocity[0] * t + 0.5 * probe.hitAcceleration[0] * t * t;
    const double predictedZ = hit[2] + probe.hitVelocity[1] * t + 0.5 * probe.hitAcceleration[1] * t * t;
    return squaredHorizontal(predictedX, predictedZ, x, z) > limit.extrapolated ||
           squaredHorizontal(hit[0], hit[2], x, z) > limit.cached || probe.sinceQuery > limit.age;
}

void handOut(STerrainProbe& probe)
{
    for (int i = 0; i < 4; ++i)
        probe.smoothedOut[i] = static_cast<float>(probe.smoothedPlane[i]);
}

// One step of the smoothed plane toward the plane, renormalised. The step
// depends on the two planes only: once it leaves the smoothed plane as it
// was (bit for bit), it is skipped until the plane changes.
void smoothPlane(STerrainProbe& probe)
{
    if (probe.settled && std::memcmp(probe.settledPlane, probe.plane, sizeof probe.plane) == 0)
        return;
    double before[4];
    std::copy(probe.smoothedPlane, probe.smoothedPlane + 4, before);
    double length = 0;
    for (int i = 0; i < 4; ++i)
    {
        probe.smoothedPlane[i] += kPlaneSmoothing * (probe.plane[i] - probe.smoothedPlane[i]);
        length += probe.smoothedPlane[i] * probe.smoothedPlane[i];
    }
    length = std::sqrt(length);
    if (length > 0)
        for (double& v : probe.smoothedPlane)
            v /= length;
    handOut(probe);
    probe.settled = std::memcmp(before, probe.smoothedPlane, sizeof before) == 0 ? 1 : 0;
    if (probe.settled)
        std::copy(probe.plane, probe.plane + 4, probe.settledPlane);
}
} // namespace

void bindTerrainProbe(STerrainProbe& probe, const MissionManagerSpace::DBLandscape* landscape, ISimulationHost* thread)
{
    if (probe.hasLandscape || probe.landscape)
        return;
    probe.landscape = landscape;
    probe.thread = thread;
    probe.hasLandscape = landscape ? 1 : 0;
}

void queryTerrainProbe(STerrainProbe& probe, int32_t surfaceKind)
{
    std::copy(probe.plane, probe.plane + 4, probe.previousPlane);
    std::copy(probe.hitPoint, probe.hitPoint + 3, probe.previousHitPoint);
    probe.hasLandscape = probe.landscape ? 1 : 0;
    if (!probe.landscape)
    {
        setUp(probe.plane);
        std::copy(probe.queryPoint, probe.queryPoint + 3, probe.hitPoint);
        return;
    }
    const double x = probe.queryPoint[0], z = probe.queryPoint[2];
    double height;
    if (surfaceKind != SURFACE_HEIGHT_ONLY)
    {
        float normal[3] = {0, 1, 0};
        height = probe.landscape->getHeight(x, z, normal, surfaceKind);
        probe.plane[0] = normal[0];
        probe.plane[1] = normal[1];
        probe.plane[2] = normal[2];
        probe.plane[3] = 0; // the fourth value is the landscape's; ours has none
    }
    else
    {
        height = probe.landscape->getHeight(x, z, nullptr, 0);
        setUp(probe.plane);
    }
    probe.hitPoint[0] = x;
    probe.hitPoint[1] = height;
    probe.hitPoint[2] = z;
    if (probe.sinceQuery > kShortestQueryGap)
    {
        // Only the horizontal motion carries the hit point on (wantsQuery).
        for (int k = 0; k < 2; ++k)
        {
            const int i = 2 * k;
            const double velocity = (probe.hitPoint[i] - probe.previousHitPoint[i]) / probe.sinceQuery;
            probe.hitAcceleration[k] = (velocity - probe.hitVelocity[k]) / probe.sinceQuery;
            probe.hitVelocity[k] = velocity;
        }
        probe.sinceQuery = 0;
    }
}

void resetTerrainProbe(STerrainProbe& probe, double x, double y, double z, int32_t surfaceKind)
{
    probe.surfaceKind = surfaceKind;
    probe.queryPoint[0] = x;
    probe.queryPoint[1] = y;
    probe.queryPoint[2] = z;
    queryTerrainProbe(probe, surfaceKind);
    std::copy(probe.plane, probe.plane + 4, probe.previousPlane);
    std::copy(probe.hitPoint, probe.hitPoint + 3, probe.previousHitPoint);
    for (int k = 0; k < 2; ++k)
        probe.hitVelocity[k] = probe.hitAcceleration[k] = 0;
    for (int i = 0; i < 4; ++i)
        probe.smoothedPlane[i] = probe.plane[i];
    handOut(probe);
    probe.settled = 0;
    probe.height = probe.hitPoint[1];
    probe.stepOffset = 0;
    probe.sinceQuery = 0;
    probe.queried = 1;
    probe.forceQuery = 0;
}

void stepTerrainProbe(STerrainProbe& probe, float timeStep, double x, double y, double z, float* out, bool fine)
{
    probe.sinceQuery += timeStep;
    smoothPlane(probe);

    double height = planeHeight(probe, x, z);
    if (wantsQuery(probe, x, z, fine))
    {
        probe.queried = 1;
        probe.forceQuery = 0;
        probe.queryPoint[0] = x;
        probe.queryPoint[1] = y;
        probe.queryPoint[2] = z;
        queryTerrainProbe(probe, probe.surfaceKind);
        const double queried = probe.hitPoint[1];
        // Without a landscape the query point is its own ground.
        double offset = probe.landscape ? std::max(height - queried + probe.stepOffset, -kLongestRise) : 0.0;
        if (offset >= 0 || fine)
            offset = 0;
        probe.stepOffset = offset;
        height = queried;
    }
    // A rise still to come lifts the height along a parabola that reaches
    // the ground after k = 4 sqrt(|offset|) seconds.
    if (probe.stepOffset < 0)
    {
        const double k = kRiseTimeFactor * std::sqrt(-probe.stepOffset);
        if (timeStep < k)
        {
            const double left = k - timeStep;
            probe.stepOffset = -(left * left) / (kRiseTimeFactor * kRiseTimeFactor);
            height += probe.stepOffset;
        }
        else
            probe.stepOffset = 0;
    }
    probe.height = height;
    if (out)
        for (int i = 0; i < 4; ++i)
            out[i] = probe.smoothedOut[i];
}
} // namespace SimulationSystem
