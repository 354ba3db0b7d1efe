#pragma once
// A ship's route to its waypoint across the water: the straight leg is
// split at its midpoint, and where the midpoint lies on land it is moved
// sideways in 50 m steps until it lies in water deep enough; only the legs
// of a detour are handed to the path agent piece by piece, an open leg
// goes whole.
#include "ai/ground/paths/FollowGeometry.h"

namespace MissionManagerSpace
{
class DBLandscape;
} // namespace MissionManagerSpace

namespace AI
{
// Whether a ship can pass a point; the route planner asks it.
class CPathCreate
{
public:
    virtual ~CPathCreate() = default;
    // point: world x and z (y ignored).
    virtual bool isNavigable(const TVec3& point) const = 0;
};

// The water depth of the mission's landscape (metres; 0 or less on land).
class IWaterDepth
{
public:
    virtual ~IWaterDepth() = default;
    virtual float getWaterDepth(double x, double z) const = 0;
};

class CLandscapeWaterDepth : public IWaterDepth
{
public:
    explicit CLandscapeWaterDepth(const MissionManagerSpace::DBLandscape& landscape) : m_Landscape(landscape) {}
    float getWaterDepth(double x, double z) const override;

private:
    const MissionManagerSpace::DBLandscape& m_Landscape;
};

// Navigable where the water is deeper than 1.5 m.
class CPathCreateWater : public CPathCreate
{
public:
    static constexpr float kMinDepth = 1.5f;

    explicit CPathCreateWater(const IWaterDepth& depth) : m_Depth(depth) {}
    bool isNavigable(const TVec3& point) const override;

private:
    const IWaterDepth& m_Depth;
};

struct SWaterRouteLimits
{
    static constexpr double kMinSplitLength = 400.0; // M is at least this
    static constexpr double kSplitDivisor = 60.0;    // M is at least L / 60
    static constexpr double kSideStep = 50.0;        // sideways step of a moved midpoint
    static constexpr int32_t kNodeBudget = 128;
    // The sideways search goes as far as the leg is long, but never beyond
    // this (m): a leg longer than any map would otherwise search for ever.
    static constexpr double kMaxSideways = 100000.0;
};

// Builds the route from start to end into the agent (points as the agent
// takes them). A route that needs more nodes than the budget allows fails:
// the agent's path is dropped and false returned. A leg whose midpoints
// are all on land, as far sideways as the leg is long (at most 100 km),
// stays straight.
bool buildWaterRoute(MissionManagerSpace::CPathAgent& agent, const CPathCreate& water, const TVec3& start,
                     const TVec3& end);
} // namespace AI
