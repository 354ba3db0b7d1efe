/*
 * Decides where in a location's area a phase's group stands and which way it faces. createGeoMicro
 * turns a keyword into a placer, whose place method writes two offsets and an angle in degrees
 * into the phase and returns whether it succeeded. Offsets of 0 and 0 mean the centre of the area.
 * A false result does not mean the phase is untouched, since some values are written before the
 * last test. GeoRange and GeoAlongRange also depend on the phase's range check and its reference
 * location.
 */
#include "missiongen/rules/MicroPlacement.h"

#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/RandomDraw.h"
#include "missiongen/data/LocationManager.h"
#include "missiongen/rules/DistanceConditions.h"
#include "platform/math/Angles.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace MissionGeneratorSpace
{
namespace
{
constexpr size_t kTestPoints = 4;
// A discriminant this close to 0 is one touching point.
constexpr double kTouching = 0.0001;

// The "random" offsets: the group's diagonal circle anywhere inside the
// area; both 0 and false when it does not fit.
bool randomOffsets(const LocationRecord& location, Phase& phase)
{
    // The diagonal is the group's largest extent, so the group fits at any angle. A 30 by 40 group
    // has e = 50; in an area 200 long, offset 0 runs from 25 - 100 = -75 for a draw of 0 to 75 for
    // a draw of 1, which leaves half the diagonal free at each end.
    const float e = std::sqrt(phase.width * phase.width + phase.length * phase.length);
    const float a = location.length;
    const float b = location.width;
    // An exact fit counts and leaves 0 as the only offset on that axis.
    if (a - e >= 0.0f && b - e >= 0.0f)
    {
        phase.offsets[0] = randomDraw() * (a - e) + e / 2.0f - a / 2.0f;
        phase.offsets[1] = randomDraw() * (b - e) + e / 2.0f - b / 2.0f;
        return true;
    }
    phase.offsets[0] = 0.0f;
    phase.offsets[1] = 0.0f;
    return false;
}

struct Point
{
    float x;
    float z;
};

// A side of the test-point polygon: origin, unit direction, length.
struct Edge
{
    Point origin;
    Point direction;
    float length;
};

Edge makeEdge(const Point& from, const Point& to)
{
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // Two equal points have no direction, and dividing by their distance would give NaN.
    if (length == 0.0f)
        return {from, {0.0f, 0.0f}, 0.0f};
    return {from, {dx / length, dz / length}, length};
}

// Where the edge crosses the circle, between its two ends; none when it
// does not.
std::optional<Point> crossing(const Edge& edge, const Point& centre, float radius)
{
    const double ox = double(edge.origin.x) - centre.x;
    const double oz = double(edge.origin.z) - centre.z;
    // With a unit direction, the distance t along the edge to the circle solves t*t + 2*half*t +
    // rest = 0, so t is -half plus or minus the root of the discriminant. For an edge heading
    // straight for a centre 10 away and a radius of 6, half is -10, rest 64 and the discriminant
    // 36, so t is 4 or 16; an edge 12 long crosses only at 4.
    const double half = edge.direction.x * ox + edge.direction.z * oz;
    const double rest = ox * ox + oz * oz - double(radius) * radius;
    const double discriminant = half * half - rest;
    std::array<double, 2> along{};
    size_t candidates = 0;
    if (std::fabs(discriminant) < kTouching)
        along[candidates++] = -half;
    else if (discriminant > 0.0)
    {
        const double root = std::sqrt(discriminant);
        along[candidates++] = -half - root;
        along[candidates++] = -half + root;
    }
    // The smaller distance is tried first, so of two valid crossings the one nearer the edge's
    // origin is returned.
    for (size_t i = 0; i < candidates; ++i)
        if (along[i] >= 0.0 && along[i] <= edge.length)
            return Point{static_cast<float>(edge.origin.x + along[i] * edge.direction.x),
                         static_cast<float>(edge.origin.z + along[i] * edge.direction.z)};
    return std::nullopt;
}

// The phase's range check, logged when it has none.
RangeCondition* rangeCheck(const Phase& phase, LocationManager& locations)
{
    // The cast also covers a missing check, because dynamic_cast of a null pointer gives null.
    auto* range = dynamic_cast<RangeCondition*>(locations.getTemplate().findCheck(&phase, KW_RANGE));
    if (!range)
        mgen_Log("[geomicro]:error: no range condition.\n");
    return range;
}

// The range check's reference location, logged when it has none.
const LocationRecord* rangeReference(const RangeCondition& range, LocationManager& locations)
{
    // Resolved anew by name; the pointer the condition may have kept is not used.
    const LocationRecord* from = locations.resolvePhase(range.getReferenceName());
    if (!from)
        mgen_Log("[geomicro]:error: from location is NULL.\n");
    return from;
}
} // namespace

bool GeoCloneLocation::place(const LocationRecord& location, Phase& phase, LocationManager& /*locations*/)
{
    phase.offsets[0] = 0.0f;
    phase.offsets[1] = 0.0f;
    phase.placementAngle = location.orientation;
    return true;
}

bool GeoRandom::place(const LocationRecord& location, Phase& phase, LocationManager& /*locations*/)
{
    const bool fits = randomOffsets(location, phase);
    // Whole degrees from 0 to 359, set even when the group does not fit.
    phase.placementAngle = static_cast<float>(win::rand() % 360);
    return fits;
}

bool GeoRandomPos::place(const LocationRecord& location, Phase& phase, LocationManager& /*locations*/)
{
    const int r = win::rand();
    const bool fits = randomOffsets(location, phase);
    // The remainder is 0 to 59, so the angle lies between 29 degrees below the location's heading
    // and 30 above it: a heading of 90 gives 61 to 120.
    phase.placementAngle = location.orientation + 30.0f - static_cast<float>(r % 60);
    return fits;
}

bool GeoRearBoard::place(const LocationRecord& location, Phase& phase, LocationManager& /*locations*/)
{
    // Puts the group against one border of the area: with an area width of 100 and a group length
    // of 20 the offset is -40, and the half length of 10 reaches exactly to -50.
    phase.offsets[1] = (phase.length - location.width) * 0.5f;
    phase.placementAngle = location.orientation;
    if (location.length - phase.width > 0.0f)
    {
        phase.offsets[0] = randomDraw() * (location.length - phase.width);
        return true;
    }
    phase.offsets[1] = 0.0f;
    return false;
}

bool GeoRange::place(const LocationRecord& location, Phase& phase, LocationManager& locations)
{
    const Generation* generation = phase.getGeneration();
    // Other kinds are refused before anything is written, so the phase keeps its earlier offsets
    // and angle.
    if (!generation || (generation->getKind() != KW_RANDOM && generation->getKind() != KW_RANDOM_AT_RANGE))
    {
        mgen_Log("[geomicro]:error: invalid generation type, ignored.\n");
        return false;
    }
    const RangeCondition* range = rangeCheck(phase, locations);
    if (!range)
        return false;
    // Set before the reference is resolved, so the heading holds even when the method fails after
    // this.
    phase.placementAngle = location.orientation;
    const LocationRecord* from = rangeReference(*range, locations);
    if (!from)
        return false;
    const Point centre{from->x, from->z};
    // A positive range is stored squared, so 64,000,000 gives a radius of 8000. A negative one has
    // no root; the range condition's filter must have replaced it before this runs.
    const float radius = std::sqrt(range->getRangeValue());

    const float heading = location.orientation * Math::kTwoPiF / 360.0f;
    const float reach = std::sqrt(location.length * location.length + location.width * location.width);
    std::array<Point, kTestPoints> points{};
    std::array<bool, kTestPoints> inside{};
    size_t insideCount = 0;
    // The number of test points inside the range circle selects the case: with 0 or 4 the circle
    // does not separate them, with 1 to 3 some lie on either side of it.
    for (size_t i = 0; i < kTestPoints; ++i)
    {
        const float angle = heading + static_cast<float>(i) * Math::kPiF / 4.0f;
        points[i] = {location.x + std::cos(angle) * reach, location.z + std::sin(angle) * reach};
        const float dx = points[i].x - centre.x;
        const float dz = points[i].z - centre.z;
        inside[i] = std::sqrt(dx * dx + dz * dz) < radius;
        insideCount += inside[i] ? 1 : 0;
    }
    // Cleared first, so both early cases, which count as success, and a failed crossing leave the
    // group at the centre.
    phase.offsets[0] = 0.0f;
    phase.offsets[1] = 0.0f;
    if (insideCount == 0)
    {
        mgen_Log("[geomicro]:georange: too far case.\n");
        return true;
    }
    if (insideCount == kTestPoints)
    {
        mgen_Log("[geomicro]:georange: too close case.\n");
        return true;
    }

    // The corner the two edges start from: the lone inside (or outside)
    // point, or the first inside one of two.
    const bool lookFor = insideCount != 3;
    // insideCount is 1 to 3 here, so both values occur in the array and the search finds an index
    // below kTestPoints.
    const size_t corner = static_cast<size_t>(std::find(inside.begin(), inside.end(), lookFor) - inside.begin());
    auto at = [&points](size_t i) { return points[i % kTestPoints]; };
    // Adding kTestPoints - 1 steps one point back without taking the unsigned index below 0. With
    // points 1 and 2 inside, corner is 1 and the edges run from 1 to 0 and from 2 to 3; with only
    // point 2 inside, they run from 2 to 1 and from 2 to 3.
    const Edge first = makeEdge(at(corner), at(corner + kTestPoints - 1));
    const Edge second =
        insideCount == 2 ? makeEdge(at(corner + 1), at(corner + 2)) : makeEdge(at(corner), at(corner + 1));
    const std::optional<Point> a = crossing(first, centre, radius);
    const std::optional<Point> b = crossing(second, centre, radius);
    if (!a || !b)
    {
        mgen_Log("[geomicro]:error: failed to resolve interception point.\n");
        return false;
    }
    // A direction from the location's centre between the two crossings, at
    // the test points' distance, turned into the area's own axes.
    const float angleA = std::atan2(a->z - location.z, a->x - location.x);
    const float angleB = std::atan2(b->z - location.z, b->x - location.x);
    const float low = std::min(angleA, angleB);
    const float direction = low + randomDraw() * (std::max(angleA, angleB) - low);
    const float dx = std::cos(direction) * reach;
    const float dz = std::sin(direction) * reach;
    // Turning by the heading keeps the length of the shift. At heading 0, offset 0 is dz and
    // offset 1 is dx; at 90 degrees, offset 0 is -dx and offset 1 is dz.
    phase.offsets[0] = -dx * std::sin(heading) + dz * std::cos(heading);
    phase.offsets[1] = dx * std::cos(heading) + dz * std::sin(heading);
    return true;
}

bool GeoAlongRange::place(const LocationRecord& location, Phase& phase, LocationManager& locations)
{
    // Called for its offsets; its result is dropped, so the angle below can be set even when it
    // fails. It has to run first, because it writes the location's heading into placementAngle and
    // would overwrite that angle.
    GeoRange().place(location, phase, locations);
    const RangeCondition* range = rangeCheck(phase, locations);
    if (!range)
        return false;
    const LocationRecord* from = rangeReference(*range, locations);
    if (!from)
        return false;
    float dx = from->x - location.x;
    float dz = from->z - location.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // A reference at the location's own position has no direction; dx and dz stay 0 and the angle
    // becomes 0.
    if (length != 0.0f)
    {
        dx /= length;
        dz /= length;
    }
    // The direction from the location to the reference, counted from +x towards +z. A reference
    // straight towards -z gives -90 degrees, which is stored as 270.
    float angle = std::atan2(dz, dx);
    if (angle < 0.0f)
        angle += Math::kTwoPiF;
    phase.placementAngle = angle * Math::kDegreesPerRadianF;
    return true;
}

// The caller owns the placer and has to test it, since other keywords give null.
std::unique_ptr<GeoMicro> createGeoMicro(int32_t kind)
{
    switch (kind)
    {
    case KW_RANDOM:
        return std::make_unique<GeoRandom>();
    case KW_CLONE_LOCATION:
        return std::make_unique<GeoCloneLocation>();
    case KW_REAR_BOARD:
        return std::make_unique<GeoRearBoard>();
    case KW_RANDOM_POS:
        return std::make_unique<GeoRandomPos>();
    case KW_IN_RANGE:
        return std::make_unique<GeoRange>();
    case KW_ALONG_RANGE:
        return std::make_unique<GeoAlongRange>();
    default:
        return nullptr;
    }
}
} // namespace MissionGeneratorSpace
