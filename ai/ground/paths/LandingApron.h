#pragma once
// A landing craft's apron: lowered once the craft has stopped at a
// waypoint on the beach, raised again as soon as anything of that no
// longer holds; the craft is held by its brake while the apron moves or is
// down.
#include "ai/ground/paths/FollowGeometry.h"

#include "vehicles/ships/LandingCraft.h"

#include <cstdint>

namespace AI
{
// What the apron needs of the ship (the ship's side of it lives with the
// ship).
using SimulationSystem::ILandingCraft;

struct SApronSituation
{
    bool pathSearched = false; // the drive path agent holds a path
    bool healthy = false;      // health above the minimum movement health
    TVec3 waypoint;
    float waypointDepth = 0.0f; // water depth at the waypoint; 0 or less on land
    // The ship has been under way (1 m/s or more) since its waypoint was
    // set: one that stands when the order comes has not come to the beach
    // yet and must not hold itself there with its apron down.
    bool underway = true;
};

struct SApronOutput
{
    // The ship is held: brake 1 and throttle 0 this step.
    bool hold = false;
    // The apron is down or going down: nothing else drives the ship.
    bool landing = false;
};

// One step of the apron.
SApronOutput stepLandingApron(ILandingCraft& ship, const SApronSituation& situation, double dt);
} // namespace AI
