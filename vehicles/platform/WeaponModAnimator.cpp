/*
 * Reads mode and argument pairs in init, picks from them by mask in applyWeaponMods and adds the
 * picked arguments to the animation list in collectArgValues, so the three have to run in that
 * order.
 */
#include "vehicles/platform/WeaponModAnimator.h"

#include "platform/common/CfgReader.h"

#include <cstdlib>
#include <strings.h>

namespace SimulationSystem
{
void CWeaponModAnimator::init(const CFGREADER* config, CGameObject* owner)
{
    m_pModOwner = owner;
    m_ModeArgs.clear();
    if (!config)
        return;
    for (int i = 0; i < config->GetAllBlocks(); ++i)
    {
        const CFGREADER* block = config->GetBlock(i);
        if (!block || strcasecmp(block->GetName(), "weaponmode") != 0)
            continue;
        // atoi yields 0 for a parameter that is no number, which the test below drops.
        const int32_t mode = std::atoi(block->GetParam());
        const int32_t argument = block->GetVarInt("planemodarg", -1);
        if (mode > 0 && argument > 0)
            m_ModeArgs[mode] = argument;
    }
}

int32_t CWeaponModAnimator::applyWeaponMods(uint32_t mask)
{
    int32_t added = 0;
    // Modes 32 apart share a bit: mode 33 tests bit 1, as mode 1 does.
    for (const auto& [mode, argument] : m_ModeArgs)
        if ((mask >> (mode % 32)) & 1u)
        {
            m_ActiveArgs.push_back(argument);
            ++added;
        }
    return added;
}

void CWeaponModAnimator::collectArgValues(TAnimationVals& list)
{
    if (!m_pModOwner)
        return;
    for (const int32_t argument : m_ActiveArgs)
        addAnimationVal(list, argument, 1.0f, 3);
}
} // namespace SimulationSystem
