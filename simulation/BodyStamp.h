#pragma once
// The counts a pass's kept answers about every body were taken at: the body
// list's changes and one count of changes of any body (its parents, its
// enabled flags). The answers hold while both counts stand.
#include <cstdint>

namespace SimulationSystem
{
struct SBodyStamp
{
    uint64_t bodyChanges = 0;
    uint64_t changes = 0;
    bool taken = false;

    bool holds(uint64_t bodies, uint64_t other) const { return taken && bodyChanges == bodies && changes == other; }
    void take(uint64_t bodies, uint64_t other)
    {
        bodyChanges = bodies;
        changes = other;
        taken = true;
    }
};
} // namespace SimulationSystem
