#pragma once
// Each registered body's enabled flag, by its place in the registered list,
// as the flags stood when they were last taken. The placement's pass over
// every body asks it here rather than read the flag, which lies on a line
// of the body the pass would otherwise not read for a body it leaves alone
// (one disabled or hanging on another), and so does the render copy's
// rotation (whose body's records lie on another line); it holds while the
// same bodies are registered and no body's enabled flag has moved since
// (CPhysicsBodyEnabled::changes).
//
// With it the placement's upkeep of the changed flags in single play: what
// takeChangedFlag keeps there (the enabled flag as it last took it) stands
// for every body while the same bodies are registered and no enabled flag
// has moved since a placement in single play took them all.
#include "simulation/BodyStamp.h"

#include <cstdint>
#include <vector>

namespace SimulationSystem
{
struct SBodyEnabled
{
    std::vector<uint8_t> flags;
    // The body list's and the enabled flags' changes they were taken at.
    SBodyStamp stamp;
    // Whether the flags answer for the pass now running (set by the
    // stepping thread before the pass; the shares only read it, and write
    // every body's flag when it is false).
    bool answer = false;

    // The changes the last placement in single play took the changed flags
    // at, and whether they still stand for the pass now running.
    SBodyStamp changedStamp;
    bool changedTaken = false;

    bool holds(uint64_t bodies, uint64_t enabled) const { return stamp.holds(bodies, enabled); }
    // Before a pass that reads the flags: they answer, or the pass takes
    // them anew (it writes every body's place).
    void prepare(size_t count, uint64_t bodies, uint64_t enabled)
    {
        answer = holds(bodies, enabled);
        if (answer)
            return;
        flags.resize(count);
        stamp.take(bodies, enabled);
    }
    // Before the placement: whether every body's changed flag stands taken.
    void prepareChanged(bool single, uint64_t bodies, uint64_t enabled)
    {
        changedTaken = single && changedStamp.holds(bodies, enabled);
    }
    // After a placement that took them (in single play) at these changes.
    void changedTakenAt(uint64_t bodies, uint64_t enabled) { changedStamp.take(bodies, enabled); }
};
} // namespace SimulationSystem
