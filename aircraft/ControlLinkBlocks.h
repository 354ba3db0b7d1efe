#pragma once
// The reader of the damageable links of an aircraft's flight-control system
// (every top-level "CONTROL_SYSTEM_DM" block): one internal block per
// control surface, named after it, its title the surface's id, and one
// "Link" line per link: group id, line id, the hit convex it runs through,
// the cable's diameter (mm), the share of the surface's travel it carries
// and the strength a hit leaves it (both in per cent).
#include "aircraft/NamedPlaneParts.h"

class CFGREADER;

namespace Kestrin
{
class CControlSystem;
}

namespace SimulationSystem
{
// Adds every valid link of config to controls; every fault is reported and
// the faulty block or link left out.
void readControlSystemLinks(const CFGREADER& config, Kestrin::CControlSystem& controls,
                            const TPlaneCollisionMap& collisionMap);
} // namespace SimulationSystem
