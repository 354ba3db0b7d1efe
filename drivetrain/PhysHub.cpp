// The control hub base.
#include "drivetrain/PhysHub.h"

#include "drivetrain/PhysPlatform.h"

#include "collision/bodies/DamageGroups.h"

#include "objects/SimulationHost.h"

#include <cmath>

namespace SimulationSystem
{
void CPhysHub::uninit()
{
    // A copy: a client that leaves during the walk must not disturb it.
    const std::vector<CPhysDevice*> clients = getClients();
    for (CPhysDevice* client : clients)
        if (client)
            client->onHubRemoved(this);
    CPhysDevice::uninit();
}

void CPhysHub::simulate(float dt)
{
    CPhysDevice::simulate(dt);
    CPhysPlatform* platform = getPlatform();
    const SDamageGroup* group = getDamageGroup();
    if (!platform || !group || !platform->isPlayerDriven())
        return;
    const float life = group->getLife();
    const int32_t tenths = life != 0.0f ? static_cast<int32_t>(std::lround(life * 10.0f)) : -1;
    if (tenths >= 0 && tenths < m_iLastDamageTenths && platform->getOwner())
        platform->getOwner()->postGuiMessage(GUI_HUB_DAMAGED, 1.0f, 0.0f);
    m_iLastDamageTenths = tenths;
}

void CPhysHub::setInput(int32_t index, float value)
{
    if (index >= 0 && index < kInputs)
        m_Inputs[index] = value;
}

float CPhysHub::getInput(int32_t index) const { return index >= 0 && index < kInputs ? m_Inputs[index] : 0.0f; }
} // namespace SimulationSystem
