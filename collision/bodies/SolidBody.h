#pragma once
// The plain physics body that moves as one rigid piece under the solid
// property's dynamics: the body's placement, velocity, contacts and render
// state all go to and come from the solid property.
#include "collision/bodies/SolidOwner.h"

namespace SimulationSystem
{
class CSolidBody : public TSolidOwner<CPhysicsBody>
{
public:
    CSolidBody(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode);
    ~CSolidBody() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CSolidBody"; }
};
} // namespace SimulationSystem
