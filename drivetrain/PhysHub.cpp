// The control hub base.
#include "drivetrain/PhysHub.h"

#include "drivetrain/ControlMap.h"
#include "drivetrain/Limits.h"
#include "drivetrain/PhysPlatform.h"

#include "collision/bodies/DamageGroups.h"

#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"

#include <cmath>

namespace SimulationSystem
{
// Clients are told while the hub's device part is still intact, so the base uninit must stay last.
void CPhysHub::uninit()
{
    // A copy: a client that leaves during the walk must not disturb it.
    const std::vector<CPhysDevice*> clients = getClients();
    for (CPhysDevice* client : clients)
        if (client)
            client->onHubRemoved(this);
    CPhysDevice::uninit();
}

// Because of the zeroing, a row missing from the block ends up as zeros instead of keeping the
// caller's values, which is where this differs from readControlMap.
void readControlMapRows(const CFGREADER* block, const char* prefix, float map[3][3])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            map[r][c] = 0.0f;
    readControlMapKeys(block, prefix, map, 3);
}

// For example 0.5 s gives 25.5 and so 25 steps. The top value leaves room for a caller to add 1
// without overflow.
int32_t secondsToSteps(float seconds) { return limitToInt(seconds * 50.0 + 0.5, 0, INT32_MAX - 1, 0); }

void CPhysHub::simulate(float dt)
{
    CPhysDevice::simulate(dt);
    CPhysPlatform* platform = getPlatform();
    const SDamageGroup* group = getDamageGroup();
    // Leaving here keeps the stored tenths as they were, so the next player-driven step compares
    // with the last value seen under a player.
    if (!platform || !group || !platform->isPlayerDriven())
        return;
    const float life = group->getLife();
    // Rounded to the nearest tenth: 0.84 gives 8, and the notice comes when life reaches 0.74,
    // which gives 7. A fall over several tenths in one step posts one notice. A life of exactly 0
    // becomes -1, which the test below leaves out, so total loss posts nothing.
    const int32_t tenths = life != 0.0f ? static_cast<int32_t>(std::lround(life * 10.0f)) : -1;
    if (tenths >= 0 && tenths < m_iLastDamageTenths && platform->getOwner())
        platform->getOwner()->postGuiMessage(GUI_HUB_DAMAGED, 1.0f, 0.0f);
    // Stored on a rise as well, so after a repair the next loss is measured from the repaired
    // value.
    m_iLastDamageTenths = tenths;
}

void CPhysHub::setInput(int32_t index, float value)
{
    if (index >= 0 && index < kInputs)
        m_Inputs[index] = value;
}

float CPhysHub::getInput(int32_t index) const { return index >= 0 && index < kInputs ? m_Inputs[index] : 0.0f; }
} // namespace SimulationSystem
