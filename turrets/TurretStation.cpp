// What the gunner station asks of the turret: the main and secondary
// triggers it holds, the gun switch, and whether the turret can fight and
// fire.
#include "turrets/Turret.h"

namespace SimulationSystem
{
void CTurret::setTrigger(bool on)
{
    m_bMainTrigger = on && m_bTriggersEnabled;
    markTriggers();
    setCannonTriggers(m_bMainTrigger != 0);
}

void CTurret::setSecondaryTrigger(bool on)
{
    m_bSecondaryTrigger = on && m_bTriggersEnabled;
    markTriggers();
    setMachineGunTriggers(m_bSecondaryTrigger != 0);
}

void CTurret::refreshGunSwitch()
{
    // The gun switched away from stops; a trigger still held fires the new one.
    setCannonTriggers(m_bMainTrigger != 0);
    setMachineGunTriggers(m_bSecondaryTrigger != 0);
}

bool CTurret::isOperational()
{
    return !m_Guns.empty() && coversAllowAiming() && !allGroupGunsDestroyed();
}

bool CTurret::isReadyToFire()
{
    if (isChangePending() || m_FireBlocked[0] || m_FireBlocked[1] || m_Guns.empty())
        return false;
    if (m_iCurrentGun != -1)
    {
        const CTurretsGun* gun = getGunByIndex(m_iCurrentGun);
        return gun && gun->getDamage() < 1.0f;
    }
    return !allGroupGunsDestroyed();
}
} // namespace SimulationSystem
