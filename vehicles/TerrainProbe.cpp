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
[[gnu::always_inline]] inline bool wantsQuery(const STerrainProbe& probe, double x, double z, bool fine)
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

// Whether the smoothed plane stood still for the plane as it is now.
bool settledFor(const STerrainProbe& probe)
{
    return probe.settled && std::memcmp(probe.settledPlane, probe.plane, sizeof probe.plane) == 0;
}

// One step of the smoothed plane toward the plane, renormalised. The step
// depends on the two planes only: once it leaves the smoothed plane as it
// was (bit for bit), it is skipped until the plane changes.
void smoothPlane(STerrainProbe& probe)
{
    if (settledFor(probe))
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

namespace
{
// A step's query at (x, y, z), where the cached plane gave the height: the
// queried height, with the rise still to come toward it. Most steps answer
// from the cache; out of line, the query's registers and code stay out of
// theirs.
[[gnu::noinline, gnu::cold]] double requery(STerrainProbe& probe, double x, double y, double z, bool fine,
                                            double height)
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
    return queried;
}

void handOutTo(const STerrainProbe& probe, float* out)
{
    if (out)
        for (int i = 0; i < 4; ++i)
            out[i] = probe.smoothedOut[i];
}

// A step from the cached plane's height under the point: a query where the
// cache no longer answers (query), then a rise still to come lifts the
// height along a parabola that reaches the ground after k = 4 sqrt(|offset|)
// seconds.
[[gnu::noinline]] void stepHeight(STerrainProbe& probe, float timeStep, double x, double y, double z, float* out,
                                  bool fine, double height, bool query)
{
    if (query)
        height = requery(probe, x, y, z, fine, height);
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
    handOutTo(probe, out);
}

// A step whose smoothed plane still moves toward the plane.
[[gnu::noinline]] void stepUnsettled(STerrainProbe& probe, float timeStep, double x, double y, double z, float* out,
                                     bool fine)
{
    smoothPlane(probe);
    const double height = planeHeight(probe, x, z);
    stepHeight(probe, timeStep, x, y, z, out, fine, height, wantsQuery(probe, x, z, fine));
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
    // Most steps find the plane settled, the cache answering and no rise to
    // come: they end here, without a call. The others take the whole step
    // out of line (as tail calls, so that this path keeps no registers).
    if (!settledFor(probe))
        return stepUnsettled(probe, timeStep, x, y, z, out, fine);
    const double height = planeHeight(probe, x, z);
    const bool query = wantsQuery(probe, x, z, fine);
    if (query || probe.stepOffset < 0)
        return stepHeight(probe, timeStep, x, y, z, out, fine, height, query);
    probe.height = height;
    handOutTo(probe, out);
}
} // namespace SimulationSystem
