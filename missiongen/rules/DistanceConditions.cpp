/*
 * Narrows a phase's candidate locations by their distance or bearing from the location of a
 * reference phase. Each condition has two ways in: accepts judges one record, while filter
 * rearranges an array so that the chosen records stand at its front, and returns their number.
 * Both need the reference resolved and give false or 0 when that fails. Distances are compared as
 * squares, which spares the roots, so positive limits are stored squared too.
 */
#include "missiongen/rules/DistanceConditions.h"

#include "missiongen/base/GeneratorLog.h"
#include "missiongen/data/LocationManager.h"
#include "platform/math/Angles.h"

#include <cmath>
#include <utility>

namespace MissionGeneratorSpace
{
namespace
{
constexpr float kDegreesPerRadian = static_cast<float>(Math::kDegreesPerRadian);
// The range search keeps at most this many candidates.
constexpr size_t kRangeMatches = 5;
// Differences from the range at or beyond this never count.
constexpr float kRangeDifferenceLimit = 1e25f;

float squaredDistance(const LocationRecord& a, const LocationRecord& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}
} // namespace

ReferenceCondition::ReferenceCondition(Phase& owner, std::string reference)
    : LocationCondition(owner), m_sReference(std::move(reference))
{
}

const LocationRecord* ReferenceCondition::reference(LocationManager& locations, bool keep)
{
    // Only a found location is kept: after a null the next call resolves again. Once kept, the
    // pointer no longer follows the phase, whereas keep = false asks the manager each time and
    // leaves the stored pointer alone.
    if (keep && m_pReference)
        return m_pReference;
    const LocationRecord* found = locations.resolvePhase(m_sReference);
    if (keep)
        m_pReference = found;
    return found;
}

void ReferenceCondition::reportUnresolved() const
{
    mgen_Log("[condition] failed to resolve location for '%s' phase\n", m_sReference.c_str());
}

RadiusCondition::RadiusCondition(Phase& owner, std::string reference, float radius)
    : ReferenceCondition(owner, std::move(reference)), m_fSquaredRadius(radius * radius)
{
}

bool RadiusCondition::accepts(const LocationRecord* location, LocationManager& locations)
{
    const LocationRecord* from = reference(locations, true);
    if (!from)
        return false;
    if (!location)
    {
        mgen_Log("[radiuscheck]:error: locations is not set\n");
        return false;
    }
    // A location exactly on the radius counts here: 3000 m in x and 4000 m in z give 25,000,000,
    // which a radius of 5000 still accepts.
    return m_fSquaredRadius >= squaredDistance(*location, *from);
}

// Swaps the matches to the front, so no candidate is lost but their order changes. When none lies
// inside, the nearest is returned alone: with a radius of 5000 and candidates at 7000 and 6000 m,
// the one at 6000. The result is 0 only for an unresolved reference or when no candidate besides
// the reference exists. Entries must not be null.
size_t RadiusCondition::filter(const LocationRecord** array, size_t count, LocationManager& locations)
{
    const LocationRecord* from = reference(locations, true);
    if (!from)
    {
        reportUnresolved();
        return 0;
    }
    mgen_Log("  radius: %lu locations to search\n", static_cast<unsigned long>(count));
    size_t matched = 0;
    size_t nearest = count; // none examined yet
    float nearestDistance = 0.0f;
    for (size_t i = 0; i < count; ++i)
    {
        // At distance 0 the reference itself would win the search for the nearest.
        if (array[i] == from)
            continue;
        const float distance = squaredDistance(*array[i], *from);
        if (nearest == count || distance < nearestDistance)
        {
            nearest = i;
            nearestDistance = distance;
        }
        if (m_fSquaredRadius > distance)
            std::swap(array[i], array[matched++]);
    }
    if (matched > 0)
        mgen_Log("  radius: %lu locations found\n", static_cast<unsigned long>(matched));
    else
    {
        if (nearest == count)
        {
            mgen_Log("  all locations failed checks\n");
            return 0;
        }
        mgen_Log("  radius: using best worse case '%s' (has: %lu)\n", array[nearest]->name.c_str(), 0ul);
        // nearest is still a valid index, because entries are swapped only on a match and there
        // was none.
        std::swap(array[nearest], array[0]);
        matched = 1;
    }
    mgen_Log("  radius: %lu locations match\n    ", static_cast<unsigned long>(matched));
    for (size_t i = 0; i < matched; ++i)
        mgen_Log(" %s", array[i]->name.c_str());
    return matched;
}

RangeCondition::RangeCondition(Phase& owner, std::string reference, bool closestOutOf, float range)
    : ReferenceCondition(owner, std::move(reference)), m_fRange(range > 0.0f ? range * range : range),
      m_bClosestOutOf(closestOutOf)
{
}

bool RangeCondition::accepts(const LocationRecord* location, LocationManager& locations)
{
    if (!location)
    {
        mgen_Log("[rangecheck]:error: locations is not set\n");
        return false;
    }
    const LocationRecord* from = reference(locations, true);
    if (!from)
        return false;
    // With "at", each location passes once the reference is known, since that form only ranks
    // candidates in filter.
    return !m_bClosestOutOf || squaredDistance(*location, *from) >= m_fRange;
}

size_t RangeCondition::filter(const LocationRecord** array, size_t count, LocationManager& locations)
{
    // The parameter's square replaces the negative value for good, so it is read once. Without
    // parameters the range becomes 0.
    if (m_fRange < 0.0f)
    {
        const PropertyNode* parameters = locations.getParameters();
        const auto range = static_cast<float>(parameters ? parameters->getDouble("$checkrange") : 0.0);
        m_fRange = range * range;
    }
    mgen_Log("  range: %lu locations to search\n", static_cast<unsigned long>(count));
    if (count == 0)
        return 0;
    const LocationRecord* from = reference(locations, true);
    if (!from)
    {
        reportUnresolved();
        return 0;
    }
    size_t placed = 0;
    // A selection sort that stops early: each pass moves the best remaining candidate to index
    // placed. Ranking goes by the difference of squares, which favours the near side: for 8000 m,
    // a location at 7000 differs by 15,000,000 and one at 9000 by 17,000,000, so the first wins
    // although both are 1000 m off.
    while (placed < count)
    {
        size_t best = count;
        float bestDifference = kRangeDifferenceLimit;
        for (size_t i = placed; i < count; ++i)
        {
            if (array[i] == from)
                continue;
            const float distance = squaredDistance(*array[i], *from);
            // A location exactly on the range is left out; it has to lie beyond.
            if (m_bClosestOutOf && !(distance > m_fRange))
                continue;
            const float difference = std::fabs(distance - m_fRange);
            if (difference < bestDifference)
            {
                best = i;
                bestDifference = difference;
            }
        }
        // No remaining candidate qualifies, so fewer than kRangeMatches may be returned.
        if (best == count)
            break;
        std::swap(array[best], array[placed++]);
        mgen_Log("  range check iteration ok (has: %lu)\n", static_cast<unsigned long>(placed));
        if (m_bClosestOutOf || placed == kRangeMatches)
            break;
    }
    if (placed == 0)
    {
        mgen_Log("  all locations failed checks\n");
        return 0;
    }
    mgen_Log("  range check match %lu\n   ", static_cast<unsigned long>(placed));
    for (size_t i = 0; i < placed && i < kRangeMatches; ++i)
        mgen_Log(" %s", array[i]->name.c_str());
    mgen_Log(" %s\n", placed > kRangeMatches ? "..." : "");
    return placed;
}

SectorCondition::SectorCondition(Phase& owner, std::string reference, float arc)
    : ReferenceCondition(owner, std::move(reference)), m_fHalfArc(arc * 0.5f)
{
}

bool SectorCondition::accepts(const LocationRecord* location, LocationManager& locations)
{
    const LocationRecord* from = reference(locations, false);
    if (!from || !location)
        return false;
    // With x as the first argument, 0 points along +z and 90 along +x. atan2 gives -180 to 180, so
    // a location straight towards -x comes out as -90 and is turned into 270.
    float bearing = std::atan2(location->x - from->x, location->z - from->z) * kDegreesPerRadian;
    if (bearing < 0.0f)
        bearing += 360.0f;
    else if (bearing >= 360.0f)
        bearing -= 360.0f;
    return m_fHalfArc > std::fabs(bearing - from->orientation);
}

size_t SectorCondition::filter(const LocationRecord** array, size_t count, LocationManager& locations)
{
    // Tested up front because accepts also answers false for an unresolved reference, and the
    // fallback below would then return all candidates.
    if (!reference(locations, false))
    {
        reportUnresolved();
        return 0;
    }
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
        if (accepts(array[i], locations))
            array[kept++] = array[i];
    // Without a match nothing was overwritten, so the array is intact and all candidates are
    // passed on. After a partial match the rejected entries may be gone, as kept ones are copied
    // over them.
    if (count == 0 || kept == 0)
    {
        mgen_Log("[condition] no location in sector, returning random\n");
        return count;
    }
    return kept;
}
} // namespace MissionGeneratorSpace
