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

double squaredHorizontal(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dz = a[2] - b[2];
    return dx * dx + dz * dz;
}

void setUp(float* plane)
{
    plane[0] = 0;
    plane[1] = 1;
    plane[2] = 0;
    plane[3] = 0;
}

// The height of the cached plane under the query point: the plane through
// the hit point with the plane's normal.
double planeHeight(const STerrainProbe& probe)
{
    const float* n = probe.plane;
    if (!(std::fabs(n[1]) > 1e-6f))
        return probe.hitPoint[1];
    return probe.hitPoint[1] - (n[0] * (probe.queryPoint[0] - probe.hitPoint[0]) +
                                n[2] * (probe.queryPoint[2] - probe.hitPoint[2])) /
                                   n[1];
}

bool wantsQuery(const STerrainProbe& probe, bool fine)
{
    if (probe.forceQuery || !probe.landscape)
        return true;
    const SThresholds& limit = fine ? kFine : kCoarse;
    const double t = probe.sinceQuery;
    double predicted[3];
    for (int i = 0; i < 3; ++i)
        predicted[i] = probe.hitPoint[i] + probe.hitVelocity[i] * t + 0.5 * probe.hitAcceleration[i] * t * t;
    return squaredHorizontal(predicted, probe.queryPoint) > limit.extrapolated ||
           squaredHorizontal(probe.hitPoint, probe.queryPoint) > limit.cached || probe.sinceQuery > limit.age;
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
    probe.settled = std::memcmp(before, probe.smoothedPlane, sizeof before) == 0 ? 1 : 0;
    if (probe.settled)
        std::copy(probe.plane, probe.plane + 4, probe.settledPlane);
}
} // namespace

void bindTerrainProbe(STerrainProbe& probe, const MissionManagerSpace::DBLandscape* landscape, ISimulationHost* thread)
{
    if (probe.landscape)
        return;
    probe.landscape = landscape;
    probe.thread = thread;
}

void queryTerrainProbe(STerrainProbe& probe, int32_t surfaceKind)
{
    std::copy(probe.plane, probe.plane + 4, probe.previousPlane);
    std::copy(probe.hitPoint, probe.hitPoint + 3, probe.previousHitPoint);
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
        for (int i = 0; i < 3; ++i)
        {
            const double velocity = (probe.hitPoint[i] - probe.previousHitPoint[i]) / probe.sinceQuery;
            probe.hitAcceleration[i] = (velocity - probe.hitVelocity[i]) / probe.sinceQuery;
            probe.hitVelocity[i] = velocity;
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
    for (int i = 0; i < 3; ++i)
        probe.hitVelocity[i] = probe.hitAcceleration[i] = 0;
    for (int i = 0; i < 4; ++i)
        probe.smoothedPlane[i] = probe.plane[i];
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
    probe.queryPoint[0] = x;
    probe.queryPoint[1] = y;
    probe.queryPoint[2] = z;
    smoothPlane(probe);

    double height = planeHeight(probe);
    if (wantsQuery(probe, fine))
    {
        probe.queried = 1;
        probe.forceQuery = 0;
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
            out[i] = static_cast<float>(probe.smoothedPlane[i]);
}
} // namespace SimulationSystem
