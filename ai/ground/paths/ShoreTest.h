#pragma once
// A ship's look at the water ahead of it: the depth at the point it looks
// ahead to and on either side of it, so that it turns away from a shore
// before it runs aground. The obstacle search of the vehicles comes first;
// the shore is looked at only when that search has just run and found
// nothing.
#include "ai/ground/paths/FollowGeometry.h"
#include "ai/ground/paths/WaterRoute.h"

namespace AI
{
class CShoreTest
{
public:
    // Deeper than this counts as water a ship can pass.
    static constexpr float kPassable = 1.0f;
    // A waypoint above this height whose depth is above it lies on the
    // water or at the waterline: no shore to keep off.
    static constexpr float kWaterline = -0.5f;
    static constexpr int32_t kRounds = 4;
    static constexpr double kShrink = 0.65;

    struct SLook
    {
        TVec3 position;  // P
        TVec3 direction; // D, unit, horizontal
        double lookAhead = 0.0; // L
        TVec3 waypoint;
    };
    // The flags the shore test may change; the obstacle search's outputs
    // on entry.
    struct SFlags
    {
        bool avoiding = false;
        bool wayOpen = true;
        bool unobstructed = true;
        bool blocked = false;
        // Set when the goal lies on the water: the owner's stuck counter
        // and progress record are to be cleared.
        bool clearProgress = false;
    };

    // Looks at the shore and updates the flags; returns the avoiding flag.
    bool look(const IWaterDepth& depth, const SLook& look, SFlags& flags);
    // The side to turn to, away from the shallow side: -1, 0 or +1; kept
    // from the last look.
    float getTurnSign() const { return m_fTurnSign; }

private:
    float m_fTurnSign = 0.0f;
};
} // namespace AI
