#pragma once
// The store releases a route leg (the fly-to, the fly-for) makes of the
// flight tasks its flight sends, when the pilot's present order permits
// them: the bombs away, every store away in a salvo, the bomb doors
// toggled. Each becomes fire requests in the pilot's list.
#include "ai/plane/pilot/Maneuver.h"

#include <cstdint>

namespace SimulationSystem
{
class CPlane;
} // namespace SimulationSystem

namespace AI
{
class CPlaneAI;

namespace stores
{
// Height above the terrain (m) a release needs.
constexpr double kReleaseHeight = 50;

// The fire-request list takes a release: empty, or its first request a
// pause or the bomb doors.
bool isFireListFree(CPlaneAI& ai);
// Every store away: bombs - 1 presses of 0.1 s, one of 3.1 s, then the
// doors closed when the aircraft has doors and they are open.
void queueSalvo(CPlaneAI& ai, const SimulationSystem::CPlane& aircraft);
// The store-release tasks 0xFAAC0005, 0xFAAC0016, 0xFAAC0018 (the bombs),
// 0xFAAC0015 (the salvo, unless salvoToo is false) and 0xFAAC0014 (the
// doors toggled when they stand the other way than its first integer
// asks: 1 open, 0 closed; only while no request but a pause waits). The
// releases want a free list and more than 50 m above the terrain. Nothing
// without an aircraft or the order's permission. True when the event is
// one of these tasks.
bool handleReleaseTask(CPlaneAI& ai, const SAIEvent& event, bool salvoToo);
// The seconds until a wingman reaches its leader's present position, for a
// salvo in step: along the own velocity, at a closing speed of
// (2V - C)(1 + clamp01((V - C) / 15)); 0 when that is not above 0.1 m/s,
// at most 10.
float releaseDelay(const float toLeader[3], const float ownVelocity[3], float leaderSpeed);
} // namespace stores
} // namespace AI
