#pragma once
// Counts of the changes of any body that passes over every body keep the
// outcome of: a pass that keeps what the bodies' parents were (their roots,
// by place in the registered list), or their enabled flags, knows them to
// stand while the count has not moved, and need not read each body again.
#include <atomic>
#include <cstdint>

namespace SimulationSystem
{
template <class Tag> class TPhysicsBodyChanges
{
public:
    static uint64_t changes() { return s_uChanges.load(std::memory_order_relaxed); }
    static void noteChange() { s_uChanges.fetch_add(1, std::memory_order_relaxed); }

private:
    inline static std::atomic<uint64_t> s_uChanges{0};
};

// Every setting and clearing of a body's parent.
using CPhysicsBodyParents = TPhysicsBodyChanges<struct SPhysicsBodyParentsTag>;
// Every move of a body's enabled flag.
using CPhysicsBodyEnabled = TPhysicsBodyChanges<struct SPhysicsBodyEnabledTag>;
} // namespace SimulationSystem
