/*
 * Builds the flags anew from the kept bit, so a flag whose condition has ended drops out: 0x1E
 * with zero health and no monitor becomes 0x10.
 */
#include "vehicles/GroundInfoFlags.h"

#include "objects/CommandMonitor.h"

namespace SimulationSystem::GroundInfoFlags
{
uint32_t refreshed(uint32_t current, float health, const CCommandMonitor* monitor)
{
    uint32_t flags = current & kKept;
    if (health > kAliveHealth)
        flags |= kAlive;
    if (monitor)
    {
        if (monitor->isGroupLeader())
            flags |= kGroupLeader;
        if (monitor->getSharedGroup())
            flags |= kInGroup;
    }
    return flags;
}
} // namespace SimulationSystem::GroundInfoFlags
