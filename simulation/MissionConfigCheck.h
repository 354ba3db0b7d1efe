#pragma once
// The check a mission start makes before it builds the mission's world: a
// placed object whose configuration cannot be read would be left out, and
// the mission flown without it, so such a mission does not start.
#include <string>

namespace MissionManagerSpace
{
class MissionManager;
}

namespace SimulationSystem
{
// "" when every placed object's configuration reads (through the
// configuration pool) and, for a mission with aircraft, the physics
// engine's aircraft types load; else the first fault, "<file>:<line>:
// <what>" as its reader gives it.
std::string findMissionConfigFault(MissionManagerSpace::MissionManager& manager);
} // namespace SimulationSystem
