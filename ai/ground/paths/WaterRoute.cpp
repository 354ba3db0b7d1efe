/*
 * Builds a ship's route by halving the straight line from start to end and moving midpoints that
 * lie in shallow water sideways. The legs form a binary tree: the builder splits them, marks the
 * ones that contain a detour, and the hand-over walks the tree in travel order to add segments to
 * the agent. Halves without a detour serve only for probing and are merged back into one segment.
 * A node budget shared by the whole tree bounds the work, and using it up fails the route.
 */
#include "ai/ground/paths/WaterRoute.h"

#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace AI
{
float CLandscapeWaterDepth::getWaterDepth(double x, double z) const { return m_Landscape.getWaterDepth(x, z); }

bool CPathCreateWater::isNavigable(const TVec3& point) const
{
    return m_Depth.getWaterDepth(point.x(), point.z()) > kMinDepth;
}

namespace
{
// One leg of the route while it is being built.
struct SRouteNode
{
    TVec3 from;
    TVec3 to;
    bool detour = false;
    // A plain back pointer: children are owned by their parent, and the root stays in place on the
    // stack of `buildWaterRoute`, so it holds as long as the tree does. Nodes must not be moved
    // once split.
    SRouteNode* parent = nullptr;
    std::unique_ptr<SRouteNode> left;
    std::unique_ptr<SRouteNode> right;
};

class CRouteBuilder
{
public:
    CRouteBuilder(const CPathCreate& water, double splitLength, double sideLimit)
        : m_Water(water), m_fSplitLength(splitLength), m_fSideLimit(sideLimit)
    {
    }

    int32_t getBudget() const { return m_iBudget; }

    void subdivide(SRouteNode& node)
    {
        // Each visited node costs one, including the visit that is refused, which takes the budget
        // to -1 and stops the right-hand branches on the way back up.
        if (m_iBudget-- < 1)
            return;
        const TVec3 leg = horizontal(node.to - node.from);
        if (leg.length() >= m_fSplitLength)
        {
            const TVec3 mid = horizontal(node.from) + leg * 0.5;
            const TVec3 side = turnAboutVertical(leg.normalized(), std::numbers::pi / 2.0);
            // Tries the midpoint itself first, then ever wider offsets, the positive side before
            // the negative. If none is navigable below the side limit, the leg stays whole.
            for (double o = 0.0; o < m_fSideLimit; o += SWaterRouteLimits::kSideStep)
            {
                TVec3 candidate = mid + side * o;
                if (!m_Water.isNavigable(candidate))
                    candidate = mid - side * o;
                if (!m_Water.isNavigable(candidate))
                    continue;
                // An offset of 0 splits the leg without bending it, so it is no detour.
                split(node, candidate, o > 0.0);
                break;
            }
        }
        if (node.left)
            subdivide(*node.left);
        if (node.right && m_iBudget >= 0)
            subdivide(*node.right);
    }

private:
    static void split(SRouteNode& node, const TVec3& point, bool detour)
    {
        node.left = std::make_unique<SRouteNode>(SRouteNode{node.from, point, false, &node, nullptr, nullptr});
        node.right = std::make_unique<SRouteNode>(SRouteNode{point, node.to, false, &node, nullptr, nullptr});
        // The mark goes up to the root because the hand-over descends only through marked nodes.
        // If only the second half of the route bends, the first half remains a single segment.
        if (detour)
            for (SRouteNode* n = &node; n; n = n->parent)
                n->detour = true;
    }

    const CPathCreate& m_Water;
    double m_fSplitLength;
    double m_fSideLimit;
    int32_t m_iBudget = SWaterRouteLimits::kNodeBudget;
};

void handOver(MissionManagerSpace::CPathAgent& agent, const SRouteNode& node)
{
    if (node.detour && node.left && node.right)
    {
        handOver(agent, *node.left);
        handOver(agent, *node.right);
        return;
    }
    agent.addSegment(toAgentPoint(node.from), toAgentPoint(node.to));
}
} // namespace

bool buildWaterRoute(MissionManagerSpace::CPathAgent& agent, const CPathCreate& water, const TVec3& start,
                     const TVec3& end)
{
    const double length = horizontalDistance(end, start);
    // Catches NaN and infinite coordinates before they reach the length comparisons and the split.
    if (!std::isfinite(length))
    {
        agent.clearPath();
        return false;
    }
    SRouteNode root{horizontal(start), horizontal(end), false, nullptr, nullptr, nullptr};
    // The split length grows with the route, so a long route is not cut into ever more legs; the
    // sideways search reaches no farther than the route is long.
    CRouteBuilder builder(water,
                          std::max(SWaterRouteLimits::kMinSplitLength, length / SWaterRouteLimits::kSplitDivisor),
                          std::min(length, SWaterRouteLimits::kMaxSideways));
    builder.subdivide(root);
    // A budget of exactly 0 also counts as used up.
    if (builder.getBudget() <= 0)
    {
        agent.clearPath();
        return false;
    }
    handOver(agent, root);
    return true;
}
} // namespace AI
