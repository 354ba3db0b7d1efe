#pragma once
// Each registered body's enabled flag, by its place in the registered list,
// as the flags stood when they were last taken. The placement's pass over
// every body asks it here rather than read the flag, which lies on a line
// of the body the pass would otherwise not read for a body it leaves alone
// (one disabled or hanging on another); it holds while the same bodies are
// registered and no body's enabled flag has moved since
// (CPhysicsBodyEnabled::changes).
//
// With it the placement's upkeep of the changed flags in single play: what
// takeChangedFlag keeps there (the enabled flag as it last took it) stands
// for every body while the same bodies are registered and no enabled flag
// has moved since a placement in single play took them all.
#include <cstdint>
#include <vector>

namespace SimulationSystem
{
struct SBodyEnabled
{
    std::vector<uint8_t> flags;
    // The body list's and the enabled flags' changes they were taken at.
    uint64_t bodyChanges = 0;
    uint64_t enabledChanges = 0;
    bool taken = false;
    // Whether the flags answer for the pass now running (set by the
    // stepping thread before the pass; the shares only read it, and write
    // every body's flag when it is false).
    bool answer = false;

    // The changes the last placement in single play took the changed flags
    // at, and whether they still stand for the pass now running.
    uint64_t changedBodyChanges = 0;
    uint64_t changedEnabledChanges = 0;
    bool changedTakenOnce = false;
    bool changedTaken = false;

    bool holds(uint64_t bodies, uint64_t enabled) const
    {
        return taken && bodyChanges == bodies && enabledChanges == enabled;
    }
    // Before a pass that reads the flags: they answer, or the pass takes
    // them anew (it writes every body's place).
    void prepare(size_t count, uint64_t bodies, uint64_t enabled)
    {
        answer = holds(bodies, enabled);
        if (answer)
            return;
        flags.resize(count);
        bodyChanges = bodies;
        enabledChanges = enabled;
        taken = true;
    }
    // Before the placement: whether every body's changed flag stands taken.
    void prepareChanged(bool single, uint64_t bodies, uint64_t enabled)
    {
        changedTaken = single && changedTakenOnce && changedBodyChanges == bodies && changedEnabledChanges == enabled;
    }
    // After a placement that took them (in single play) at these changes.
    void changedTakenAt(uint64_t bodies, uint64_t enabled)
    {
        changedBodyChanges = bodies;
        changedEnabledChanges = enabled;
        changedTakenOnce = true;
    }
};
} // namespace SimulationSystem
