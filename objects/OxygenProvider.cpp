#include "objects/OxygenProvider.h"

#include "objects/Controlled.h"

#include <atomic>
#include <typeinfo>

namespace SimulationSystem
{
void COxygenProvider::init(CPhysicsBody* owner, CFGREADER*) { m_pOwner = owner; }

namespace
{
// The class of the last root found to be no provider. The cast's answer
// depends on the class alone, so one class serves every provider; crew ask
// from their own steps, which may run on the workers.
std::atomic<const std::type_info*> noProviderType{nullptr};

COxygenProvider* crossCastRoot(CPhysicsBody* root)
{
    const std::type_info& type = typeid(*root);
    if (noProviderType.load(std::memory_order_relaxed) == &type)
        return nullptr;
    auto* provider = dynamic_cast<COxygenProvider*>(root);
    if (!provider)
        noProviderType.store(&type, std::memory_order_relaxed);
    return provider;
}
} // namespace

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
            rootProvider = crossCastRoot(root);
    }
    return rootProvider ? rootProvider->getSupply() : 0.0f;
}

int32_t COxygenProvider::addGasEmission(const void*, float) { return 0; }
} // namespace SimulationSystem
