/*
 * Turns the rule call of a phase statement into an object whose generate() finds where the phase
 * stands. createGeneration checks and reads the words; generate() later resolves the phases they
 * name through the LocationManager, computes a point, adds it there and returns its record, or
 * null when a phase has no location. The random rule narrows down existing locations instead, and
 * the at rule hands back its phase's own record. Several rules overwrite the angle they were
 * given, so one generate() call can change what the next starts from.
 */
#include "missiongen/rules/PositionRules.h"

#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/RandomDraw.h"
#include "missiongen/base/TextNumbers.h"
#include "missiongen/data/LocationManager.h"
#include "missiongen/rules/RuleWords.h"
#include "missiongen/rules/ServerPositions.h"
#include "platform/math/Angles.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace MissionGeneratorSpace
{
namespace
{
constexpr float kDegreesPerRadian = static_cast<float>(Math::kDegreesPerRadian);

float randomDegree()
{
    return static_cast<float>(win::rand() % 360);
}

// A bearing (radians) drawn in the arc (degrees) that starts half of it left
// of the location's orientation and spans half of it.
float drawnBearing(const LocationRecord& from, float arc)
{
    // An orientation of 90, an arc of 60 and a draw of 0.5 give 90 - 30 + 15 = 75 degrees. An arc
    // of 0 gives the orientation itself, whatever the draw.
    return (from.orientation - arc * 0.5f + arc * randomDraw() * 0.5f) * Math::kRadiansPerDegreeF;
}

// A new location that far from the location along the bearing (radians), at
// its height.
const LocationRecord* addAlongBearing(LocationManager& locations, const LocationRecord& from, float bearing,
                                      float distance, float orientation = 0.0f)
{
    // Sine goes to x and cosine to z, so bearing 0 runs along +z and 90 degrees along +x, matching
    // the atan2(dx, dz) calls below.
    return locations.addGeneratedLocation(from.x + std::sin(bearing) * distance, from.y,
                                          from.z + std::cos(bearing) * distance, orientation);
}

// The server's rules take no words at all.
template <class Rule>
std::unique_ptr<Generation> wordless(const Words& words, const char* usage)
{
    if (!words.empty())
    {
        mgen_Log("%s", usage);
        return nullptr;
    }
    return std::make_unique<Rule>();
}
} // namespace

float nextOrientation(float base, float bearing)
{
    // A base of 90 and a bearing of 45 give 45 - 90 - 180 = -225, which the second loop lifts to
    // 135. With base 0 the result is the bearing reversed.
    float result = base < 0.0f ? randomDegree() : bearing - base - 180.0f;
    while (result >= 360.0f)
        result -= 360.0f;
    while (result < 0.0f)
        result += 360.0f;
    return result;
}

const LocationRecord* RandomGeneration::generate(LocationManager& locations)
{
    size_t count = 0;
    bool first = true;
    for (Condition* condition : conditions())
    {
        // The first condition builds the list from the manager and the later ones see just its
        // survivors. Without any condition the count stays 0 and the rule yields null.
        if (first)
        {
            count = locations.collectLocations(*condition);
            const LocationRecord** selection = locations.getSelection();
            m_candidates.assign(selection, selection + count);
            first = false;
        }
        else if (condition->hasBulkFilter())
            count = condition->filter(m_candidates.data(), count, locations);
        else
            count = locations.filterLocations(*condition, m_candidates.data(), count);
        mgen_Log("  after %s check: %lu locations left\n", condition->getKeyword(), static_cast<unsigned long>(count));
    }
    // The filters return a count and leave the vector's size alone, with the survivors at its
    // front; cutting the tail makes getCandidateCount() report them alone.
    m_candidates.resize(count);
    if (count == 0)
        return nullptr;
    // The count is not 0 here, which the remainder needs. A single survivor is taken without using
    // up a random draw.
    const LocationRecord* picked =
        count == 1 ? m_candidates[0] : m_candidates[static_cast<size_t>(win::rand()) % count];
    m_fOrientation = picked->orientation;
    return picked;
}

ArcGeneration::ArcGeneration(std::string phase, float distance, float arc)
    : m_fDistance(distance), m_sPhase(std::move(phase)), m_fArc(arc)
{
}

const LocationRecord* ArcGeneration::drawFrom(LocationManager& locations, float& theta) const
{
    const LocationRecord* from = locations.resolvePhase(m_sPhase);
    // Without a location nothing is drawn and theta keeps the caller's value, so callers test the
    // result first.
    if (from)
        theta = drawnBearing(*from, m_fArc);
    return from;
}

const LocationRecord* RandomAtRangeGeneration::generate(LocationManager& locations)
{
    float theta = 0;
    const LocationRecord* from = drawFrom(locations, theta);
    if (!from)
        return nullptr;
    const LocationRecord* result = addAlongBearing(locations, *from, theta, m_fDistance);
    m_fOrientation = randomDegree();
    return result;
}

const LocationRecord* RandomInRadiusGeneration::generate(LocationManager& locations)
{
    float theta = 0;
    const LocationRecord* from = drawFrom(locations, theta);
    if (!from)
        return nullptr;
    // Draws below 0.2 are lifted to it, which keeps the point off the centre: with a radius of
    // 500, a draw of 0.1 gives 100.
    const float distance = m_fDistance * std::max(0.2f, randomDraw());
    return addAlongBearing(locations, *from, theta, distance);
}

SegmentGeneration::SegmentGeneration(std::string start, std::string end, float angle)
    : m_sStart(std::move(start)), m_sEnd(std::move(end))
{
    m_fOrientation = angle;
}

bool SegmentGeneration::resolveEnds(LocationManager& locations, const LocationRecord*& start,
                                    const LocationRecord*& end) const
{
    start = locations.resolvePhase(m_sStart);
    end = locations.resolvePhase(m_sEnd);
    return start && end;
}

const LocationRecord* SegmentGeneration::placeFrom(LocationManager& locations, const LocationRecord& start, float x,
                                                   float y, float z)
{
    const LocationRecord* result = locations.addGeneratedLocation(x, y, z, 0.0f);
    // The member is both input and output: the angle given before the first call, the turned one
    // after it. For angle 0 and a point due +x of start, the bearing is 90 and the result 270. A
    // point equal to start counts as bearing 0.
    m_fOrientation = nextOrientation(m_fOrientation, std::atan2(x - start.x, z - start.z) * kDegreesPerRadian);
    return result;
}

FractalGeneration::FractalGeneration(std::string start, std::string end, float angle, float deviation, int32_t side)
    : SegmentGeneration(std::move(start), std::move(end), angle), m_fDeviation(deviation), m_iSide(side)
{
}

const LocationRecord* FractalGeneration::generate(LocationManager& locations)
{
    const LocationRecord* start = nullptr;
    const LocationRecord* end = nullptr;
    if (!resolveEnds(locations, start, end))
        return nullptr;
    mgen_Log("%s(%4.4f, %4.4f, %4.4f) - %s(%4.4f, %4.4f, %4.4f)\n", m_sStart.c_str(), start->x, start->y, start->z,
             m_sEnd.c_str(), end->x, end->y, end->z);
    const float dx = end->x - start->x;
    const float dy = end->y - start->y;
    const float dz = end->z - start->z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The deviation is a percentage: a length of 1000, a deviation of 20 and a draw of 0.5 give
    // 100.
    const float offset = length * randomDraw() * m_fDeviation / 100.0f;
    // (-dz, dx) is the segment turned a quarter in the ground plane. The full length includes the
    // climb, so on a slope the vector is shorter than 1: 300 along and 400 up give 0.6. Coinciding
    // ends would divide by zero and get a zero vector.
    const float px = length == 0.0f ? 0.0f : -dz / length;
    const float pz = length == 0.0f ? 0.0f : dx / length;
    // The coin is tossed even when a side is fixed below, so each side uses up the same number of
    // random draws.
    float sign = (win::rand() & 1) ? 1.0f : -1.0f;
    if (m_iSide == FRACTAL_SIDE_RIGHT)
        sign = 1.0f;
    else if (m_iSide == FRACTAL_SIDE_LEFT)
        sign = -1.0f;
    const float x = (start->x + end->x) * 0.5f + px * offset * sign;
    const float z = (start->z + end->z) * 0.5f + pz * offset * sign;
    return placeFrom(locations, *start, x, (start->y + end->y) * 0.5f, z);
}

AheadGeneration::AheadGeneration(std::string phase, float relativeAngle, float offset)
    : m_sPhase(std::move(phase)), m_fOffset(offset), m_fRelativeAngle(relativeAngle)
{
}

const LocationRecord* AheadGeneration::generate(LocationManager& locations)
{
    // A point already computed is handed out again, which also keeps m_fRelativeAngle from being
    // turned a second time.
    if (m_pResult)
        return m_pResult;
    const LocationRecord* from = locations.resolvePhase(m_sPhase);
    if (!from)
    {
        mgen_Log("[generation]:error: no location for '%s'\n", m_sPhase.c_str());
        return nullptr;
    }
    // Here the cosine goes to x, so an orientation of 0 leads along +x, unlike in addAlongBearing.
    // The point is added at height 0, not at the base's.
    const float a = from->orientation * Math::kRadiansPerDegreeF;
    const float x = from->x + std::cos(a) * m_fOffset;
    const float z = from->z + std::sin(a) * m_fOffset;
    m_pResult = locations.addGeneratedLocation(x, 0.0f, z, 0.0f);
    if (!acceptsAll(m_pResult, locations))
        return nullptr;
    // The bearing runs from the new point back to the base. For orientation 0, offset 100 and
    // angle 0 it is -90, and the result is -270 + 360 = 90. It stays in m_fRelativeAngle;
    // m_fOrientation is not touched.
    m_fRelativeAngle = nextOrientation(m_fRelativeAngle, std::atan2(from->x - x, from->z - z) * kDegreesPerRadian);
    return m_pResult;
}

AtGeneration::AtGeneration(std::string phase, float angle) : m_fAngle(angle), m_sPhase(std::move(phase)) {}

const LocationRecord* AtGeneration::generate(LocationManager& locations)
{
    // Asked again on each call until the phase has a location, then kept.
    if (!m_pLocation)
        m_pLocation = locations.resolvePhase(m_sPhase);
    if (!acceptsAll(m_pLocation, locations))
        return nullptr;
    // The drawn angle replaces the negative one, so a repeated call keeps the same heading.
    if (m_fAngle < 0.0f)
        m_fAngle = randomDegree();
    return m_pLocation;
}

AzimuthGeneration::AzimuthGeneration(std::string phase, float aspect, float range, float azimuth)
    : m_sPhase(std::move(phase)), m_fRange(range), m_fAzimuth(azimuth)
{
    m_fOrientation = aspect;
}

const LocationRecord* AzimuthGeneration::generate(LocationManager& locations)
{
    // Negative aspects have two meanings: -1 makes nextOrientation draw a heading, while -3 takes
    // all three values from the mission parameters.
    if (m_fOrientation < -2.5f)
    {
        const PropertyNode* parameters = locations.getParameters();
        auto parameter = [parameters](const char* name) {
            return static_cast<float>(parameters ? parameters->getDouble(name) : 0.0);
        };
        m_fAzimuth = parameter("$azimuth_azimuth");
        m_fOrientation = parameter("$azimuth_aspect");
        m_fRange = parameter("$azimuth_range");
    }
    const LocationRecord* from = locations.resolvePhase(m_sPhase);
    if (!from)
    {
        mgen_Log("AzimuthGeneration: no location for '%s'\n", m_sPhase.c_str());
        return nullptr;
    }
    // An orientation of 90 and an azimuth of 30 give bearing 60.
    const float bearing = from->orientation - m_fAzimuth;
    const LocationRecord* result = addAlongBearing(locations, *from, bearing * Math::kRadiansPerDegreeF, m_fRange,
                                                   nextOrientation(m_fOrientation, bearing));
    if (!acceptsAll(result, locations))
        return nullptr;
    // Done after the checks, so a rejected point leaves the aspect unturned. With aspect 0 and
    // bearing 60 the result is 240, facing back to the base.
    m_fOrientation = nextOrientation(m_fOrientation, bearing);
    return result;
}

LineGeneration::LineGeneration(std::string start, std::string end, float angle, float range, float deflection)
    : SegmentGeneration(std::move(start), std::move(end), angle), m_fRange(range), m_fDeflection(deflection)
{
}

const LocationRecord* LineGeneration::generate(LocationManager& locations)
{
    const LocationRecord* start = nullptr;
    const LocationRecord* end = nullptr;
    if (!resolveEnds(locations, start, end))
        return nullptr;
    // With the end due +z of start, a deflection of 90 gives bearing -90, so the point lies along
    // -x. If both ends coincide, atan2 gives 0 and the deflection alone sets the direction.
    const float theta = (std::atan2(end->x - start->x, end->z - start->z) * kDegreesPerRadian - m_fDeflection) *
                        Math::kRadiansPerDegreeF;
    // The range is not limited by the segment: 1500 on a length of 1000 goes past the end.
    const float x = start->x + std::sin(theta) * m_fRange;
    const float z = start->z + std::cos(theta) * m_fRange;
    return placeFrom(locations, *start, x, start->y, z);
}

std::unique_ptr<Generation> createGeneration(int32_t kind, const Words& words)
{
    switch (kind)
    {
    case KW_RANDOM:
        return std::make_unique<RandomGeneration>();
    case KW_RANDOM_AT_RANGE:
        if (!enoughWords(words, 2, "error: expected random_at_range(phase,range)\n"))
            return nullptr;
        return std::make_unique<RandomAtRangeGeneration>(words[0], numberWord(words, 1, 0.0f), numberWord(words, 2, 0.0f));
    case KW_RANDOM_IN_RADIUS:
        if (!enoughWords(words, 2, "error: expected random_in_radius(phase,radius,[arc])\n"))
            return nullptr;
        return std::make_unique<RandomInRadiusGeneration>(words[0], numberWord(words, 1, 0.0f), numberWord(words, 2, 0.0f));
    case KW_FRACTAL:
    {
        if (!enoughWords(words, 2, "[generation]:error: expected fractal(startPhase,endPhase[,angle,deviation,type])\n"))
            return nullptr;
        int32_t side = FRACTAL_SIDE_RANDOM;
        // The fifth word is optional and matched exactly; any other spelling falls back to the
        // random side.
        if (words.size() > 4)
            side = words[4] == "left" ? FRACTAL_SIDE_LEFT : words[4] == "right" ? FRACTAL_SIDE_RIGHT : FRACTAL_SIDE_RANDOM;
        return std::make_unique<FractalGeneration>(words[0], words[1], numberWord(words, 2, 0.0f),
                                                   numberWord(words, 3, 1000.0f), side);
    }
    case KW_AHEAD:
        if (!enoughWords(words, 2, "error: expected ahead(phaseName,orient,offset)\n"))
            return nullptr;
        return std::make_unique<AheadGeneration>(words[0], numberWord(words, 1, 0.0f), numberWord(words, 2, 100.0f));
    case KW_AT:
        if (!enoughWords(words, 1, "[generation]:error: expected at(phaseName[,angle])\n"))
            return nullptr;
        return std::make_unique<AtGeneration>(words[0], numberWord(words, 1, 0.0f));
    case KW_AZIMUTH:
        if (!enoughWords(words, 2, "error: expected azimuth(phase[,aspect,range,azimuth])\n"))
            return nullptr;
        return std::make_unique<AzimuthGeneration>(words[0], numberWord(words, 1, 0.0f), numberWord(words, 2, 1000.0f),
                                                   numberWord(words, 3, 0.0f));
    case KW_LINE:
        if (!enoughWords(words, 2, "[generation]:error: expected line(startPhase,endPhase[,angle,range,deflection])\n"))
            return nullptr;
        return std::make_unique<LineGeneration>(words[0], words[1], numberWord(words, 2, 0.0f), numberWord(words, 3, 1000.0f),
                                                numberWord(words, 4, 0.0f));
    case KW_SERVER_SETPOS:
        return wordless<ServerSetPosGeneration>(words, "[generation]:error: expected server_setpos()\n");
    case KW_SERVER_WAYPOINT:
        return wordless<ServerWaypointGeneration>(words, "[generation]:error: expected server_waypoint()\n");
    case KW_SERVER_TARGETPOS:
        return wordless<ServerTargetPosGeneration>(words, "[generation]:error: expected server_targetpos()\n");
    default:
        std::fputs("unknown generation type\n", stdout);
        return nullptr;
    }
}
} // namespace MissionGeneratorSpace
