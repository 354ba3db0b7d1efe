#pragma once
// What a train car does with the mission's path agent: the route along the
// rails as the agent holds it. Points and directions are pairs
// (world z, world x), as the agent takes them.
#include "platform/mission/PathAgents.h"

#include <cstdint>

namespace SimulationSystem::TrainTrack
{
using MissionManagerSpace::CPathAgent;
using MissionManagerSpace::TPathPoint;

// Whether the agent accepts to run from point heading direction: it holds
// a route and the point lies within 50 m of it. An agent without a route
// first takes the rails that pass within 50 m of the point, run along the
// direction.
bool place(CPathAgent& agent, const TPathPoint& point, const TPathPoint& direction);
// The route's point nearest to point and the route's direction there;
// false without a route.
bool nearest(const CPathAgent& agent, const TPathPoint& point, TPathPoint& out, TPathPoint& direction);
// The point distance metres further along the route (backwards when
// negative) than the route's point nearest to from, and the direction
// there. False without a route, and false for a non-zero distance that
// cannot be gone at all because the route ends there.
bool advance(const CPathAgent& agent, double distance, const TPathPoint& from, TPathPoint& out,
             TPathPoint& direction);
// The index of the route's segment nearest to point (-1 without a route):
// the edge the car runs on.
int32_t edgeAt(const CPathAgent& agent, const TPathPoint& point);
// to takes the route of from.
void copyRoute(CPathAgent& to, const CPathAgent& from);
} // namespace SimulationSystem::TrainTrack
