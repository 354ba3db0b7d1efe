#pragma once
// The mission's path agents: the route of one vehicle, found along the
// map's roads or straight across country, as a polyline the vehicle
// follows. Every point an agent takes or gives is a pair (world z, world x).
// An agent is registered with the mission's path manager before it is used
// and unregistered before it is deleted.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace MissionManagerSpace
{
class CPathManager;
class CRoadDatabase;
struct SRoadGraph;

// (world z, world x).
using TPathPoint = std::array<double, 2>;

class CPathAgent
{
public:
    CPathAgent() = default;
    // Leaves its manager when still registered.
    virtual ~CPathAgent();
    CPathAgent(const CPathAgent&) = delete;
    CPathAgent& operator=(const CPathAgent&) = delete;

    bool isRegistered() const { return m_pManager != nullptr; }
    // Whether it holds a path that a search or the caller finished (two
    // points or more).
    bool isPathSearched() const { return m_Path.size() >= 2; }
    // False once the point lies farther than farRadius from the path (or
    // there is no path); nearRadius is the band the caller counts as on it.
    bool isPosInPath(const TPathPoint& point, double nearRadius, double farRadius) const;
    void clearPath()
    {
        m_Path.clear();
        m_SegmentLengths.clear();
    }
    // Appends from (unless it is the path's last point already) and to.
    void addSegment(const TPathPoint& from, const TPathPoint& to);
    void addPoint(const TPathPoint& point);
    // Drops the last point; nothing on an empty path.
    void removePoint();
    // The route along the roads of the manager's map: from, the road point
    // nearest to it, the roads' points between, the road point nearest to
    // to, then to. False (the path cleared) without roads, without a
    // connection between the two, or unregistered.
    virtual bool searchRoadPath(const TPathPoint& from, const TPathPoint& to);
    // The route along the manager's road whose centre line passes nearest
    // to point, within radius: that road's points, in the order that runs
    // along direction. False (the path untouched) without such a road, for
    // a point that is not finite, or unregistered.
    bool placeOnRoad(const TPathPoint& point, const TPathPoint& direction, double radius);
    // The route across country: the straight segment. False (the path
    // cleared) for a point that is not finite.
    virtual bool searchPath(const TPathPoint& from, const TPathPoint& to);
    // The point distance metres (times scale) further along the path than
    // the path's point nearest to position, held at the path's end, and
    // the unit direction of the path there; false without a path. The two
    // flags choose nothing in this library.
    bool getPointAhead(double distance, const TPathPoint& position, double scale, TPathPoint& point,
                       TPathPoint& direction, bool flagA, bool flagB) const;
    void getPathPoints(std::vector<TPathPoint>& out) const { out = m_Path; }
    // How far along the path its point nearest to position lies (0 without a path).
    void getDistanceAlongPath(const TPathPoint& position, double& distance) const;
    // The last point; untouched without a path.
    void getPathEnd(TPathPoint& out) const;
    // The caller's notice that the track it follows has changed; the path
    // is kept.
    void markTrackChanged() { ++m_iTrackChanges; }
    int32_t getTrackChanges() const { return m_iTrackChanges; }
    int32_t getRoadType() const { return m_iRoadType; }

private:
    friend class CPathManager;
    // The length along the path of the point nearest to position, and that point.
    double project(const TPathPoint& position, TPathPoint* nearest) const;
    // The path's edits keep the segments' lengths beside it: a point added
    // or dropped with its segment, or the whole path measured anew.
    void appendPoint(const TPathPoint& point);
    void dropPoint();
    void measureSegments();

    CPathManager* m_pManager = nullptr; // not owned
    int32_t m_iRoadType = 0;
    int32_t m_iTrackChanges = 0;
    std::vector<TPathPoint> m_Path;
    // The length of the segment from each point to the next (one fewer
    // than the points): the vehicle asks for its point ahead every tick.
    std::vector<double> m_SegmentLengths;
};

// The agent of a ground vehicle.
class CVehiclePathAgent : public CPathAgent
{
};

class CPathManager
{
public:
    // Joins of two roads: their points within this many metres meet.
    static constexpr double kJoinDistance = 1.0;

    explicit CPathManager(const CRoadDatabase* roads = nullptr);
    ~CPathManager();
    CPathManager(const CPathManager&) = delete;
    CPathManager& operator=(const CPathManager&) = delete;

    // The agent searches on this map's roads of that type (1: roads).
    void registerAgent(CPathAgent* agent, int32_t roadType);
    void unregisterAgent(CPathAgent* agent);
    size_t getAgentCount() const { return m_Agents.size(); }
    const CRoadDatabase* getRoads() const { return m_pRoads; }
    // The network of the roads, built on the first search and again when
    // the map's roads have changed; null without roads.
    const SRoadGraph* getRoadGraph();

private:
    const CRoadDatabase* m_pRoads; // not owned
    std::set<CPathAgent*> m_Agents;
    std::unique_ptr<SRoadGraph> m_pGraph;
    const void* m_pGraphRoads = nullptr; // the roads the graph was built from
    size_t m_uGraphRoadCount = 0;
};
} // namespace MissionManagerSpace
