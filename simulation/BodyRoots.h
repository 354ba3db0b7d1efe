#pragma once
// Each registered body's root (the body itself when it hangs on nothing),
// by its place in the registered list, as the parents stood when they were
// last taken. The passes over every body (the groups' and the placement's)
// ask it here rather than read the body's parent, which lies on a line of
// the body they would otherwise not read; it holds while the same bodies
// are registered and no body's parent was set or cleared since. With each
// root its place in the list: what was decided of the roots by place (the
// roots' groups, and so which head a unit) is read by it without a search.
#include "simulation/BodyStamp.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace SimulationSystem
{
class CPhysicsBody;
struct SBodyRoots
{
    std::vector<CPhysicsBody*> roots;
    // The root's place in the list (-1: a root not registered), once
    // indexed.
    std::vector<int32_t> rootPlaces;
    // The body list's and the parents' changes they were taken at.
    SBodyStamp stamp;
    // Whether the roots answer for the pass now running (set by the
    // stepping thread before the pass; the shares only read it).
    bool answer = false;
    bool indexed = false;

    bool holds(uint64_t bodies, uint64_t parents) const { return stamp.holds(bodies, parents); }
    // Taken anew by the pass that follows (it writes every body's place).
    void retake(size_t count, uint64_t bodies, uint64_t parents)
    {
        roots.resize(count);
        stamp.take(bodies, parents);
        answer = false;
        indexed = false;
    }
    // The places of the roots just taken, of bodies the list holds in order.
    template <class List> void index(const List& bodies)
    {
        const auto count = static_cast<size_t>(bodies.size());
        std::unordered_map<const CPhysicsBody*, int32_t> places;
        places.reserve(count);
        for (size_t i = 0; i < count; ++i)
            if (roots[i] == bodies[static_cast<int32_t>(i)])
                places.emplace(roots[i], static_cast<int32_t>(i));
        rootPlaces.resize(count);
        for (size_t i = 0; i < count; ++i)
        {
            const auto found = places.find(roots[i]);
            rootPlaces[i] = found == places.end() ? -1 : found->second;
        }
        indexed = true;
    }
};
} // namespace SimulationSystem
