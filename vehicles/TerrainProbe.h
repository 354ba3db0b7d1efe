#pragma once
// The cached terrain sampler of land objects, trains and ships. Sampling the
// landscape is costly, so a probe keeps the ground plane of its last query
// and answers from it until the point has moved away from it, a time has
// passed or a query is forced. A query that finds the ground higher than the
// cached plane predicted eases the height up to it along a parabola over
// 4 x sqrt(rise) seconds (rises counted up to 0.5 m); lower ground is taken
// at once, and so is every change of a fine probe.
//
// Coordinates: x, height y, z. A plane is a unit normal and a fourth value
// the landscape gives with it (ours gives 0).
#include <cstddef>
#include <cstdint>

namespace MissionManagerSpace
{
class DBLandscape;
}

namespace SimulationSystem
{
class ISimulationHost;

// Surface kinds (landscape query flags) of the land objects' probes.
constexpr int32_t SURFACE_MAIN_GROUND = 5;
constexpr int32_t SURFACE_SECOND_GROUND = 4; // probe 1, every 100 ticks
constexpr int32_t SURFACE_WATER = 6;         // the water surface
constexpr int32_t SURFACE_SOLID_BED = 129;   // the bed under the water
constexpr int32_t SURFACE_FOOTPRINT = 1153;  // under the footprint's corners
constexpr int32_t SURFACE_PLAIN = 0;         // where escaping crew may stand
constexpr int32_t SURFACE_HEIGHT_ONLY = -1;  // a plain height query, up normal

// 64-byte aligned so that what every step reads and writes fills exactly
// the first two lines: a truck steps several probes a tick, and the lines
// of many trucks do not stay in the cache from one tick to the next. The
// rest is read at a query, a reset or a bind only.
struct alignas(64) STerrainProbe
{
    // What every step reads and writes.
    float sinceQuery = 10; // seconds; the first step queries
    // The plane the smoothed plane last stood still for (settledPlane
    // below): smoothing toward it again changes nothing, so it is skipped
    // while the plane holds.
    uint8_t settled = 0;
    uint8_t queried = 0;
    uint8_t forceQuery = 0;
    // landscape != nullptr, kept by every bind and query: a step reads this
    // in place of the pointer, which lies with the query's fields.
    uint8_t hasLandscape = 0;
    double hitPoint[3] = {0, 0, 0};        // the last query's x and z, the queried height
    double hitVelocity[2] = {0, 0};        // x and z, of the hit point between the last two queries
    double hitAcceleration[2] = {0, 0};    // x and z, the change of hitVelocity between them
    float plane[4] = {0, 1, 0, 0};
    float settledPlane[4] = {0, 0, 0, 0};
    double height = 0;     // the result: ground height under the last step's point
    double stepOffset = 0; // how far the eased height still lies below the queried ground, <= 0
    float smoothedOut[4] = {0, 1, 0, 0}; // smoothedPlane below as a step hands it out
    // Read at a query, a reset or a bind only. The landscape is given
    // through bindTerrainProbe or followed by a reset.
    const MissionManagerSpace::DBLandscape* landscape = nullptr; // set lazily from the owner
    ISimulationHost* thread = nullptr; // set with the landscape
    int32_t surfaceKind = SURFACE_MAIN_GROUND; // the query's
    float previousPlane[4] = {0, 1, 0, 0};
    double queryPoint[3] = {0, 0, 0}; // the point of the last query
    double previousHitPoint[3] = {0, 0, 0};
    double smoothedPlane[4] = {0, 1, 0, 0}; // read while it moves toward the plane
    float tuning[4] = {0.08f, 1.0f, 0.2f, 5.0f};
};
static_assert(offsetof(STerrainProbe, landscape) == 128, "a step's fields fill the first two lines");

// One of a land object's ground contact points: an offset in the object's
// frame, its world point, the smoothed plane of its probe. What its step
// writes lies on the line in front of the probe's own fields, the flags in
// the room the offset leaves.
struct SGroundContactPoint
{
    float localOffset[3] = {0, 0, 0};
    uint8_t airborne = 0;
    // Whether the probe's surface kind is the water's: the kind, read at a
    // query only, is written when this changes.
    uint8_t probeInWater = 0;
    double worldPoint[3] = {0, 0, 0};
    float plane[4] = {0, 0, 0, 0}; // all zero until the probe is placed
    STerrainProbe probe;
};

// A landscape query at the probe's query point with the surface kind
// (SURFACE_HEIGHT_ONLY: the plain height, an up normal). Without a
// landscape the plane is up and the hit point is the query point.
void queryTerrainProbe(STerrainProbe& probe, int32_t surfaceKind);
// Places the probe at the point and queries at once; the probe is then at
// rest at the ground height.
void resetTerrainProbe(STerrainProbe& probe, double x, double y, double z, int32_t surfaceKind);
// One step at a new point; the height lands in probe.height and, when out is
// given, the smoothed plane in out. fine: the tighter query thresholds and
// no easing.
void stepTerrainProbe(STerrainProbe& probe, float timeStep, double x, double y, double z, float* out, bool fine);
// The probe takes the landscape and the host when it has none.
void bindTerrainProbe(STerrainProbe& probe, const MissionManagerSpace::DBLandscape* landscape, ISimulationHost* thread);
} // namespace SimulationSystem
