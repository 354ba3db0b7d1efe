// The cockpit messages of the guns, from the instrument block's gun
// readings: an overheating barrel (repeated every half second while it
// lasts), a damaged gun once, and a gun run out of ammunition.
#include "aircraft/Plane.h"

#include "aircraft/PlaneTechMessageIds.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Instruments.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
constexpr double kOverheat = 0.4;
constexpr double kOverheatRepeat = 0.5;
} // namespace

void CPlane::gunMessages()
{
    const Kestrin::SInstruments* instruments = m_pAeroplane->getPointerToInstruments();
    if (!instruments)
        return;
    SPlaneTechChat& memory = *m_TechChat;
    const int32_t guns = std::clamp(instruments->gunCount, 0, static_cast<int32_t>(memory.gunTimers.size()));
    for (int32_t g = 0; g < guns; ++g)
    {
        const auto i = static_cast<size_t>(g);
        if (instruments->gunHeat[g] > kOverheat)
        {
            // At once, then every half second of passes.
            double& timer = memory.gunTimers[i];
            if (!memory.gunHot[i])
            {
                memory.gunHot[i] = 1;
                timer = 0;
                postTechMessage(TechId::kGunOverheat, 1.0f);
            }
            else
            {
                timer += kTechChatPeriod;
                if (timer > kOverheatRepeat - 1e-9)
                {
                    timer = 0;
                    postTechMessage(TechId::kGunOverheat, 1.0f);
                }
            }
        }
        else if (memory.gunHot[i])
        {
            memory.gunHot[i] = 0;
            postTechMessage(TechId::kGunOverheat, 0.0f);
        }
        if (instruments->gunDamaged[g] && !memory.gunDamaged[i])
        {
            memory.gunDamaged[i] = 1;
            postTechMessage(TechId::kGunDamaged, 1.0f);
        }
        const bool empty = instruments->gunRounds[g] == 0;
        if (empty && !memory.gunEmpty[i] && m_uRearmState != kServiceRunning)
        {
            memory.gunEmpty[i] = 1;
            postTechMessage(TechId::kGunEmpty, 1.0f);
        }
        else if (!empty && memory.gunEmpty[i])
        {
            memory.gunEmpty[i] = 0;
            postTechMessage(TechId::kGunEmpty, 0.0f);
        }
    }
}
} // namespace SimulationSystem
