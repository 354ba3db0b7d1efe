// The path agents and their manager: routes along the map's roads
// (shortest over the roads' points, joined where two roads meet) and
// straight across country, and the questions a vehicle asks of its route.
#include "platform/mission/PathAgents.h"

#include "platform/mission/ForestData.h"

#include "platform/core/LimitedInt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <unordered_map>

namespace MissionManagerSpace
{
namespace
{
double distance(const TPathPoint& a, const TPathPoint& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

bool isFinite(const TPathPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]); }

} // namespace

// The road network: every road point a node (as a path point, z before x),
// edges along each road and between points of two roads that meet.
struct SRoadGraph
{
    std::vector<TPathPoint> nodes;
    std::vector<std::vector<std::pair<size_t, double>>> edges;

    explicit SRoadGraph(const CRoadDatabase& roads)
    {
        for (const SDBRoad& road : roads.getRoads())
        {
            const size_t first = nodes.size();
            for (const auto& point : road.points)
                nodes.push_back({point[1], point[0]});
            edges.resize(nodes.size());
            for (size_t i = first + 1; i < nodes.size(); ++i)
                link(i - 1, i);
        }
        // Points of two roads meet within the join distance: each point
        // is compared with those of its own and the eight cells around.
        std::unordered_map<int64_t, std::vector<size_t>> cells;
        // A road point is the landscape file's: a cell number far outside
        // any map is held to the 32-bit range, so that the key stays exact.
        auto cellOf = [](double v) {
            return static_cast<int64_t>(core::limitedInt<int32_t>(std::floor(v / CPathManager::kJoinDistance)));
        };
        auto key = [](int64_t i, int64_t j) { return i * 4000037 + j; };
        for (size_t n = 0; n < nodes.size(); ++n)
            cells[key(cellOf(nodes[n][0]), cellOf(nodes[n][1]))].push_back(n);
        for (size_t a = 0; a < nodes.size(); ++a)
        {
            const int64_t ci = cellOf(nodes[a][0]), cj = cellOf(nodes[a][1]);
            for (int64_t di = -1; di <= 1; ++di)
                for (int64_t dj = -1; dj <= 1; ++dj)
                {
                    auto found = cells.find(key(ci + di, cj + dj));
                    if (found == cells.end())
                        continue;
                    for (size_t b : found->second)
                        if (b > a && !linked(a, b) && distance(nodes[a], nodes[b]) <= CPathManager::kJoinDistance)
                            link(a, b);
                }
        }
    }
    bool linked(size_t a, size_t b) const
    {
        for (const auto& [next, length] : edges[a])
            if (next == b)
                return true;
        return false;
    }
    void link(size_t a, size_t b)
    {
        const double d = distance(nodes[a], nodes[b]);
        edges[a].emplace_back(b, d);
        edges[b].emplace_back(a, d);
    }
    size_t nearest(const TPathPoint& p) const
    {
        size_t best = 0;
        for (size_t i = 1; i < nodes.size(); ++i)
            if (distance(nodes[i], p) < distance(nodes[best], p))
                best = i;
        return best;
    }
    // The nodes from start to goal on the shortest way; empty without one.
    std::vector<size_t> route(size_t start, size_t goal) const
    {
        std::vector<double> cost(nodes.size(), std::numeric_limits<double>::infinity());
        std::vector<size_t> previous(nodes.size(), nodes.size());
        using TEntry = std::pair<double, size_t>;
        std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> open;
        cost[start] = 0;
        open.emplace(0.0, start);
        while (!open.empty())
        {
            const auto [c, node] = open.top();
            open.pop();
            if (c > cost[node])
                continue;
            if (node == goal)
                break;
            for (const auto& [next, length] : edges[node])
                if (c + length < cost[next])
                {
                    cost[next] = c + length;
                    previous[next] = node;
                    open.emplace(cost[next], next);
                }
        }
        if (!std::isfinite(cost[goal]))
            return {};
        std::vector<size_t> way;
        for (size_t node = goal; node != nodes.size(); node = previous[node])
            way.push_back(node);
        std::reverse(way.begin(), way.end());
        return way;
    }
};

CPathAgent::~CPathAgent()
{
    if (m_pManager)
        m_pManager->unregisterAgent(this);
}

void CPathAgent::appendPoint(const TPathPoint& point)
{
    if (!m_Path.empty())
        m_SegmentLengths.push_back(distance(m_Path.back(), point));
    m_Path.push_back(point);
}

void CPathAgent::dropPoint()
{
    m_Path.pop_back();
    if (!m_SegmentLengths.empty())
        m_SegmentLengths.pop_back();
}

void CPathAgent::measureSegments()
{
    m_SegmentLengths.clear();
    for (size_t i = 0; i + 1 < m_Path.size(); ++i)
        m_SegmentLengths.push_back(distance(m_Path[i], m_Path[i + 1]));
}

void CPathAgent::addSegment(const TPathPoint& from, const TPathPoint& to)
{
    if (m_Path.empty() || m_Path.back() != from)
        appendPoint(from);
    appendPoint(to);
}

void CPathAgent::addPoint(const TPathPoint& point) { appendPoint(point); }

void CPathAgent::removePoint()
{
    if (!m_Path.empty())
        dropPoint();
}

bool CPathAgent::searchRoadPath(const TPathPoint& from, const TPathPoint& to)
{
    clearPath();
    const SRoadGraph* network = m_pManager && isFinite(from) && isFinite(to) ? m_pManager->getRoadGraph() : nullptr;
    if (!network || network->nodes.empty())
        return false;
    const SRoadGraph& graph = *network;
    const std::vector<size_t> way = graph.route(graph.nearest(from), graph.nearest(to));
    if (way.empty())
        return false;
    appendPoint(from);
    for (size_t node : way)
        if (m_Path.back() != graph.nodes[node])
            appendPoint(graph.nodes[node]);
    if (m_Path.back() != to)
        appendPoint(to);
    if (m_Path.size() < 2)
        appendPoint(to);
    return true;
}

bool CPathAgent::placeOnRoad(const TPathPoint& point, const TPathPoint& direction, double radius)
{
    const CRoadDatabase* roads = m_pManager ? m_pManager->getRoads() : nullptr;
    if (!roads || !isFinite(point) || !isFinite(direction))
        return false;
    const SDBRoad* best = nullptr;
    double bestDistance = radius;
    double bestAlong = 0; // the road's direction at its nearest segment, along direction
    for (const SDBRoad& road : roads->getRoads())
        for (size_t i = 0; i + 1 < road.points.size(); ++i)
        {
            // Segment a..b as path points (z before x).
            const TPathPoint a = {road.points[i][1], road.points[i][0]};
            const TPathPoint b = {road.points[i + 1][1], road.points[i + 1][0]};
            const double dz = b[0] - a[0], dx = b[1] - a[1];
            const double length2 = dz * dz + dx * dx;
            double t = length2 > 0 ? ((point[0] - a[0]) * dz + (point[1] - a[1]) * dx) / length2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            const double d = std::hypot(point[0] - (a[0] + t * dz), point[1] - (a[1] + t * dx));
            if (d <= bestDistance)
            {
                best = &road;
                bestDistance = d;
                bestAlong = dz * direction[0] + dx * direction[1];
            }
        }
    if (!best || best->points.size() < 2)
        return false;
    m_Path.clear();
    for (const auto& p : best->points)
        m_Path.push_back({p[1], p[0]});
    if (bestAlong < 0)
        std::reverse(m_Path.begin(), m_Path.end());
    measureSegments();
    return true;
}

bool CPathAgent::searchPath(const TPathPoint& from, const TPathPoint& to)
{
    clearPath();
    if (!isFinite(from) || !isFinite(to))
        return false;
    appendPoint(from);
    appendPoint(to);
    return true;
}

namespace
{
// Whether a point whose squared distance (summed as below) is squared lies
// surely farther than best: the sum is within a few units of the last
// place of the true square, std::hypot within one of the true distance, so
// a square this far beyond best's can never give a distance below it. Not
// sure (no best yet, a distance too small to square, not a number): false,
// and std::hypot decides.
constexpr double kSurelyFarther = 1 + 1e-9;
constexpr double kLeastSquared = 1e-200;

bool surelyFarther(double squared, double best)
{
    return best < std::numeric_limits<double>::infinity() && squared > kLeastSquared &&
           squared > best * best * kSurelyFarther;
}
} // namespace

double CPathAgent::project(const TPathPoint& position, TPathPoint* nearest) const
{
    // A vehicle asks every tick; std::hypot is asked only of the segments
    // whose nearest point may still be the path's.
    double best = std::numeric_limits<double>::infinity(), along = 0, walked = 0;
    for (size_t i = 0; i + 1 < m_Path.size(); ++i)
    {
        const TPathPoint& a = m_Path[i];
        const TPathPoint& b = m_Path[i + 1];
        const double dz = b[0] - a[0], dx = b[1] - a[1];
        const double length2 = dz * dz + dx * dx;
        const double t =
            length2 > 0 ? std::clamp(((position[0] - a[0]) * dz + (position[1] - a[1]) * dx) / length2, 0.0, 1.0)
                        : 0.0;
        const TPathPoint on = {a[0] + dz * t, a[1] + dx * t};
        const double ez = on[0] - position[0], ex = on[1] - position[1];
        if (!surelyFarther(ez * ez + ex * ex, best))
        {
            const double d = distance(on, position);
            if (d < best)
            {
                best = d;
                along = walked + std::sqrt(length2) * t;
                if (nearest)
                    *nearest = on;
            }
        }
        walked += std::sqrt(length2);
    }
    return along;
}

bool CPathAgent::isPosInPath(const TPathPoint& point, double nearRadius, double farRadius) const
{
    (void)nearRadius;
    if (!isPathSearched() || !isFinite(point))
        return false;
    TPathPoint nearest = point;
    project(point, &nearest);
    return distance(nearest, point) <= farRadius;
}

bool CPathAgent::getPointAhead(double ahead, const TPathPoint& position, double scale, TPathPoint& point,
                               TPathPoint& direction, bool, bool) const
{
    if (!isPathSearched() || !isFinite(position))
        return false;
    double remaining = project(position, nullptr) + ahead * scale;
    for (size_t i = 0; i + 1 < m_Path.size(); ++i)
    {
        const TPathPoint& a = m_Path[i];
        const TPathPoint& b = m_Path[i + 1];
        const double length = m_SegmentLengths[i];
        const bool last = i + 2 == m_Path.size();
        if (length <= 0 && !last)
            continue;
        if (remaining <= length || last)
        {
            const double t = length > 0 ? std::clamp(remaining / length, 0.0, 1.0) : 1.0;
            point = {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t};
            direction = length > 0 ? TPathPoint{(b[0] - a[0]) / length, (b[1] - a[1]) / length} : TPathPoint{0, 0};
            return true;
        }
        remaining -= length;
    }
    return false;
}

void CPathAgent::getDistanceAlongPath(const TPathPoint& position, double& out) const
{
    out = isPathSearched() && isFinite(position) ? project(position, nullptr) : 0.0;
}

void CPathAgent::getPathEnd(TPathPoint& out) const
{
    if (!m_Path.empty())
        out = m_Path.back();
}

CPathManager::CPathManager(const CRoadDatabase* roads) : m_pRoads(roads) {}

const SRoadGraph* CPathManager::getRoadGraph()
{
    if (!m_pRoads || m_pRoads->getRoads().empty())
        return nullptr;
    const std::vector<SDBRoad>& roads = m_pRoads->getRoads();
    if (!m_pGraph || m_pGraphRoads != roads.data() || m_uGraphRoadCount != roads.size())
    {
        m_pGraph = std::make_unique<SRoadGraph>(*m_pRoads);
        m_pGraphRoads = roads.data();
        m_uGraphRoadCount = roads.size();
    }
    return m_pGraph.get();
}

CPathManager::~CPathManager()
{
    // Agents that outlive the manager keep no link to it.
    for (CPathAgent* agent : m_Agents)
        agent->m_pManager = nullptr;
}

void CPathManager::registerAgent(CPathAgent* agent, int32_t roadType)
{
    if (!agent)
        return;
    if (agent->m_pManager && agent->m_pManager != this)
        agent->m_pManager->unregisterAgent(agent);
    agent->m_pManager = this;
    agent->m_iRoadType = roadType;
    m_Agents.insert(agent);
}

void CPathManager::unregisterAgent(CPathAgent* agent)
{
    if (!agent || m_Agents.erase(agent) == 0)
        return;
    agent->m_pManager = nullptr;
}
} // namespace MissionManagerSpace
