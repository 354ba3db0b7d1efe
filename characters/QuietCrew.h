#pragma once
// Whether what hangs on a body is a crew that keeps to itself this tick:
// people and their heads only, none of them the player's, alive and in
// their seats, none with a script. Such a crew steps with its carrier on a
// worker of the update groups (it reads and writes the carrier and itself,
// nothing else).
#include <cstdint>
#include <span>

namespace SimulationSystem
{
class CBot;
class CPhysicsBody;

bool hasQuietCrew(const CPhysicsBody& carrier);
// The controls [first, last] by number.
struct SControlSpan
{
    int32_t first;
    int32_t last;
};
// Whether the person's active controller is an AI that holds none of the
// buttons of spans down and pressed none of them since the last step (every
// button when spans is empty): what it drives then acts on none of them this
// tick (a button may fire, drop, call or toggle).
bool aiHoldsNoButton(const CBot& person, std::span<const SControlSpan> spans = {});
} // namespace SimulationSystem
