#pragma once
// The update groups of a step as the groups' pass formed them: groups 0, 1,
// 3 and 4 run on the pool, group 2 serially. A root body of a pool group
// steps with the bodies it carries (units); the marks tell the serial pass
// which registered bodies the pool steps. What the groups were last formed
// of (formed) lets a step keep them while nothing they depend on changed.
#include "simulation/FormedGroups.h"
#include "simulation/StepUnits.h"

#include <cstdint>
#include <vector>

namespace SimulationSystem
{
class CPhysicsBody;

struct SStepGroups
{
    static constexpr int32_t kSerialGroup = 2;
    std::vector<CPhysicsBody*> lists[5];
    std::vector<CPhysicsBody*> workerShare; // the part of a group the workers take
    // The part of groups 3 and 4 the stepping thread steps, a share of the
    // group's bodies (negative: not measured yet, a worker's part by count).
    double poolOwnShare[2] = {-1, -1};
    CStepUnits units;
    // By registration index: whether the pool steps the body, its group,
    // the roots' own groups (the others serial) and the root whose unit it
    // steps with (null: none).
    std::vector<uint8_t> marks;
    std::vector<int8_t> groups;
    std::vector<int8_t> rootGroups;
    std::vector<const CPhysicsBody*> roots;
    // The units formed before answer for the members in the roots' pass.
    bool unitsAnswer = false;
    SFormedGroups formed;
};
} // namespace SimulationSystem
