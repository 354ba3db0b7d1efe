#pragma once
// The command monitor of a balloon: the mission's waypoint, behaviour,
// damage and country commands applied to the balloon it commands.
#include "world/MissionCommand.h"

namespace SimulationSystem
{
class CAerostatMonitor : public CCommandMonitor
{
public:
    CAerostatMonitor(int32_t gid, ISimulationHost* owner) : CCommandMonitor(gid, owner, 0) {}
    ~CAerostatMonitor() override;

    // The monitor's own handling, then, when it commands a balloon, the
    // command's effect on it. message is an SMissionCommand.
    void onMissionCommand(int32_t sourceKey, const SScenarioMessage* message) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CAerostatMonitor"; }

    // The life a set-damage command of that level takes (flag set) or gives
    // back (flag clear, a negative amount); 0 for an unknown level.
    static float setDamageAmount(int32_t level, bool damage);
};
} // namespace SimulationSystem
