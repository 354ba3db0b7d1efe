#pragma once
// What the update groups and units were last formed of: the bodies (the
// count of their list's changes then), the roots' groups and the answers of
// the step before, so that the step forms them anew only when one of them
// changed. The pass that asks the answers tells whether any differs from
// those (written only by a share that finds one).
#include <atomic>
#include <cstdint>
#include <vector>

namespace SimulationSystem
{
class CPhysicsBody;

struct SFormedGroups
{
    uint64_t bodyChanges = 0;
    std::atomic<bool> rootGroupsMoved{false}, answersMoved{false};
    std::vector<int8_t> rootGroups; // by registration index
    std::vector<uint8_t> marks;
    std::vector<int8_t> groups;
    std::vector<const CPhysicsBody*> roots;
    bool formed = false; // false until the groups were first formed
};
} // namespace SimulationSystem
