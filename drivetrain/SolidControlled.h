#pragma once
// The controlled body that moves as one solid piece: a crewed vehicle whose
// position, velocity, orientation and contacts come from its solid property
// (gravity, contacts with terrain, water and bodies). The device-driven
// platforms derive from it.
#include "collision/bodies/SolidOwner.h"

#include "objects/Controlled.h"

namespace SimulationSystem
{
class CSolidControlled : public TSolidOwner<CControlled>
{
public:
    CSolidControlled(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
        : TSolidOwner<CControlled>(gid, networkType, owner, typeCode)
    {
    }
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CSolidControlled"; }
};
} // namespace SimulationSystem
