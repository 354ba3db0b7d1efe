#pragma once
// Each registered body's root (the body itself when it hangs on nothing),
// by its place in the registered list, as the parents stood when they were
// last taken. The passes over every body (the groups' and the placement's)
// ask it here rather than read the body's parent, which lies on a line of
// the body they would otherwise not read; it holds while the same bodies
// are registered and no body's parent was set or cleared since.
#include <cstdint>
#include <vector>

namespace SimulationSystem
{
class CPhysicsBody;
struct SBodyRoots
{
    std::vector<CPhysicsBody*> roots;
    // The body list's and the parents' changes they were taken at.
    uint64_t bodyChanges = 0;
    uint64_t parentChanges = 0;
    bool taken = false;
    // Whether the roots answer for the pass now running (set by the
    // stepping thread before the pass; the shares only read it).
    bool answer = false;

    bool holds(uint64_t bodies, uint64_t parents) const
    {
        return taken && bodyChanges == bodies && parentChanges == parents;
    }
    // Taken anew by the pass that follows (it writes every body's place).
    void retake(size_t count, uint64_t bodies, uint64_t parents)
    {
        roots.resize(count);
        bodyChanges = bodies;
        parentChanges = parents;
        taken = true;
        answer = false;
    }
};
} // namespace SimulationSystem
