#include "objects/OxygenProvider.h"

#include "objects/Controlled.h"

namespace SimulationSystem
{
void COxygenProvider::init(CPhysicsBody* owner, CFGREADER*) { m_pOwner = owner; }

float COxygenProvider::getSupply()
{
    if (!m_pOwner || !m_pOwner->getParent())
        return 0.0f;
    // Always the root, never the direct parent: a gunner position on a
    // turret on an aircraft breathes the aircraft's oxygen. Only controlled
    // bodies carry a provider as a rule (their virtual base, found without
    // a cast); any other root goes the cross-cast.
    CPhysicsBody* root = m_pOwner->getRootBody();
    COxygenProvider* rootProvider = nullptr;
    if (root && root != m_pOwner)
    {
        if (CControlled* controlled = root->asControlled())
            rootProvider = controlled;
        else
            rootProvider = dynamic_cast<COxygenProvider*>(root);
    }
    return rootProvider ? rootProvider->getSupply() : 0.0f;
}

int32_t COxygenProvider::addGasEmission(const void*, float) { return 0; }
} // namespace SimulationSystem
