#pragma once
// The position rules of "phase" statements, "phase; name; rule(args); set;":
// where a phase stands. "random" picks one of the database's locations that
// pass the phase's conditions; the others compute a new point from other
// phases' locations (or from the mission parameters, ServerPositions.h) and
// add it to the location manager. Each rule's orientation ends as the
// placement angle of its phase (degrees, 90 leaves the group unturned).
//
//     random()                         a database location the checks keep
//     at(base[,angle])                 on base's own location
//     ahead(base,angle[,offset])       offset metres along base's heading
//     azimuth(base,aspect[,range,azimuth])  range metres off base's heading
//     fractal(a,b[,angle,deviation,left|right])  beside the middle of a-b
//     line(a,b[,angle,range,deflection])  range metres from a towards b
//     random_at_range(base,range[,arc])   range metres, within arc
//     random_in_radius(base,radius[,arc]) 20 to 100 % of radius, within arc
//
// Angles are degrees; a negative angle or aspect draws one at random.
#include "missiongen/base/Keywords.h"
#include "missiongen/template/RuleFamilies.h"

#include <memory>
#include <string>
#include <vector>

namespace MissionGeneratorSpace
{
// base < 0: a random whole degree; otherwise bearing - base - 180, in [0, 360).
float nextOrientation(float base, float bearing);

class RandomGeneration : public Generation
{
public:
    const LocationRecord* generate(LocationManager& locations) override;
    int32_t getKind() const override { return KW_RANDOM; }
    const char* getKeyword() const override { return "random"; }
    size_t getCandidateCount() const { return m_candidates.size(); }

private:
    std::vector<const LocationRecord*> m_candidates;
};

// A rule that draws its bearing within an arc about the heading of a
// phase's location and places a point that far along it.
class ArcGeneration : public Generation
{
public:
    ArcGeneration(std::string phase, float distance, float arc);

protected:
    // The phase's location, or null; with it, theta the bearing (radians)
    // drawn within the arc.
    const LocationRecord* drawFrom(LocationManager& locations, float& theta) const;

    float m_fDistance; // the range, or the radius

private:
    std::string m_sPhase;
    float m_fArc;
};

class RandomAtRangeGeneration : public ArcGeneration
{
public:
    using ArcGeneration::ArcGeneration;
    const LocationRecord* generate(LocationManager& locations) override;
    int32_t getKind() const override { return KW_RANDOM_AT_RANGE; }
    const char* getKeyword() const override { return "random_at_range"; }
};

class RandomInRadiusGeneration : public ArcGeneration
{
public:
    using ArcGeneration::ArcGeneration;
    const LocationRecord* generate(LocationManager& locations) override;
    // Reports the kind of "random_at_range": the range micro-placement takes both.
    int32_t getKind() const override { return KW_RANDOM_AT_RANGE; }
    const char* getKeyword() const override { return "random_in_radius"; }
};

enum EFractalSide : int32_t
{
    FRACTAL_SIDE_RANDOM = 0,
    FRACTAL_SIDE_RIGHT = 1,
    FRACTAL_SIDE_LEFT = 2,
};

// A rule that places a point by the segment from one phase's location to
// another's, starting at the angle given and then facing the point from the
// segment's start.
class SegmentGeneration : public Generation
{
public:
    SegmentGeneration(std::string start, std::string end, float angle);

protected:
    // Both phases' locations (each phase asked, also when the first has
    // none); false when either is missing.
    bool resolveEnds(LocationManager& locations, const LocationRecord*& start, const LocationRecord*& end) const;
    // The point added at (x, y, z); the orientation turned to its bearing
    // from start.
    const LocationRecord* placeFrom(LocationManager& locations, const LocationRecord& start, float x, float y,
                                    float z);

    std::string m_sStart;
    std::string m_sEnd;
};

class FractalGeneration : public SegmentGeneration
{
public:
    FractalGeneration(std::string start, std::string end, float angle, float deviation, int32_t side);
    const LocationRecord* generate(LocationManager& locations) override;
    int32_t getKind() const override { return KW_FRACTAL; }
    const char* getKeyword() const override { return "fractal"; }

private:
    float m_fDeviation; // per cent of the segment's length
    int32_t m_iSide;
};

class AheadGeneration : public Generation
{
public:
    AheadGeneration(std::string phase, float relativeAngle, float offset);
    const LocationRecord* generate(LocationManager& locations) override;
    int32_t getKind() const override { return KW_AHEAD; }
    const char* getKeyword() const override { return "ahead"; }
    float getRelativeAngle() const { return m_fRelativeAngle; }

private:
    const LocationRecord* m_pResult = nullptr;
    std::string m_sPhase;
    float m_fOffset;
    float m_fRelativeAngle;
};

class AtGeneration : public Generation
{
public:
    AtGeneration(std::string phase, float angle);
    const LocationRecord* generate(LocationManager& locations) override;
    int32_t getKind() const override { return KW_AT; }
    const char* getKeyword() const override { return "at"; }
    float getAngle() const { return m_fAngle; }

private:
    const LocationRecord* m_pLocation = nullptr;
    float m_fAngle;
    std::string m_sPhase;
};

class AzimuthGeneration : public Generation
{
public:
    // An aspect below -2.5 takes aspect, range and azimuth from
    // "$azimuth_aspect", "$azimuth_range" and "$azimuth_azimuth".
    AzimuthGeneration(std::string phase, float aspect, float range, float azimuth);
    const LocationRecord* generate(LocationManager& locations) override;
    int32_t getKind() const override { return KW_AZIMUTH; }
    const char* getKeyword() const override { return "azimuth"; }

private:
    std::string m_sPhase;
    float m_fRange;
    float m_fAzimuth;
};

class LineGeneration : public SegmentGeneration
{
public:
    LineGeneration(std::string start, std::string end, float angle, float range, float deflection);
    const LocationRecord* generate(LocationManager& locations) override;
    int32_t getKind() const override { return KW_LINE; }
    const char* getKeyword() const override { return "line"; }

private:
    float m_fRange;
    float m_fDeflection;
};

// The position rule of a phase statement by its keyword code and the words
// of its call; null (with its usage line) for wrong words, null with
// "unknown generation type" on the standard output for a code that is no rule.
std::unique_ptr<Generation> createGeneration(int32_t kind, const Words& words);
} // namespace MissionGeneratorSpace
