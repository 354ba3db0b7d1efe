#pragma once
// The thread's contact registry: the body-pair registry of the collision
// library behind the interface the collision pass calls.
#include "simulation/SimulationNeighbours.h"

#include "collision/bodies/ContactRegistry.h"

namespace SimulationSystem
{
class CBodyPairContacts final : public IContactRegistry
{
public:
    void beginPass() override { m_Registry.nextTick(); }
    void endPass() override { m_Registry.purgeStale(); }
    int32_t filterContacts(CPhysicsBody* a, CPhysicsBody* b, SContactPoint* contacts, int32_t count,
                           int32_t capacity) override
    {
        return count > 0 ? m_Registry.mergeContacts(a, b, contacts, count, capacity) : 0;
    }
    void onBodyRemoved(CGameObject* object) override { m_Registry.onBodyRemoved(object); }

    CContactRegistry& registry() { return m_Registry; }

private:
    CContactRegistry m_Registry;
};
} // namespace SimulationSystem
