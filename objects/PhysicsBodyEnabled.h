#pragma once
// Counts every move of a body's enabled flag, of any body: a pass that keeps
// what the bodies' flags were (by place in the registered list) knows them
// to stand while the count has not moved, and need not read each body's
// flag again.
#include <atomic>
#include <cstdint>

namespace SimulationSystem
{
class CPhysicsBodyEnabled
{
public:
    static uint64_t changes() { return s_uChanges.load(std::memory_order_relaxed); }
    static void noteChange() { s_uChanges.fetch_add(1, std::memory_order_relaxed); }

private:
    inline static std::atomic<uint64_t> s_uChanges{0};
};
} // namespace SimulationSystem
