// The turret's gun groups: triggers, safety locks, gun and ammunition-set
// selection, reloading, the group queries and the attack distances.
#include "turrets/Turret.h"

#include "characters/BotBody.h"

#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
TTurretGunMaker g_pGunMaker = nullptr;

// One kind of trigger of every gun: pulled while fire holds, on every gun
// when all fire, else on the selected one only.
void pullTriggers(const std::vector<std::unique_ptr<CTurretsGun>>& guns, bool fire, bool all,
                  const CTurretsGun* selected, void (CTurretsGun::*trigger)(bool))
{
    // Guns that should not fire are told false rather than skipped, so each call also releases
    // whatever was held before. With neither all nor a selected gun, every gun is released.
    for (const auto& gun : guns)
        ((*gun).*trigger)(fire && (all || gun.get() == selected));
}
} // namespace

void setTurretGunMaker(TTurretGunMaker maker)
{
    g_pGunMaker = maker;
}

TTurretGunMaker getTurretGunMaker()
{
    return g_pGunMaker;
}

std::vector<int32_t>& CTurret::getGroup(int32_t position)
{
    return m_PositionGuns[position];
}

CTurretsGun* CTurret::getGun(int32_t gunIndex) const
{
    // Any index outside the list, -1 included, gives null, so callers can pass an unchecked index
    // as long as they test the result.
    return gunIndex >= 0 && gunIndex < getGunCount() ? m_Guns[static_cast<size_t>(gunIndex)].get() : nullptr;
}

CTurretsGun* CTurret::getGunByIndex(int32_t n)
{
    // Two steps: n is a place in the current group, and the number stored there is the gun's index
    // in the turret. With a group of {2, 5}, place 1 gives gun 5 and place 2 gives null.
    const std::vector<int32_t>& group = getCurrentGroup();
    return n >= 0 && n < static_cast<int32_t>(group.size()) ? getGun(group[static_cast<size_t>(n)]) : nullptr;
}

const std::vector<SGunAnimation>& CTurret::getPositionGunAnimations(int32_t position) const
{
    // The method returns a reference, so a position without animations needs an empty list that
    // outlives the call.
    static const std::vector<SGunAnimation> kNone;
    const auto it = m_PositionGunAnimations.find(position);
    return it == m_PositionGunAnimations.end() ? kNone : it->second;
}

// The current gun is a place in the current group: the gun that fires
// alone is the one at that place, whatever its index in the turret.
void CTurret::setCannonTriggers(bool on)
{
    // -1 stands for all guns firing together. A place the current group does not have gives null
    // here, and then no gun fires.
    const CTurretsGun* selected = m_iCurrentGun == -1 ? nullptr : getGunByIndex(m_iCurrentGun);
    pullTriggers(m_Guns, on && m_bTriggersEnabled, m_iCurrentGun == -1, selected, &CTurretsGun::setCannonTrigger);
}

void CTurret::setMachineGunTriggers(bool on)
{
    const CTurretsGun* selected = m_iCurrentGun == -1 ? nullptr : getGunByIndex(m_iCurrentGun);
    pullTriggers(m_Guns, on && m_bTriggersEnabled, m_iCurrentGun == -1, selected, &CTurretsGun::setMachineGunTrigger);
}

void CTurret::toggleSafetyLocks()
{
    // Each lock is flipped by itself, so guns whose locks differ still differ afterwards.
    for (const auto& gun : m_Guns)
        gun->setSafetyLock(!gun->isSafetyLockOn());
}

void CTurret::selectNextGun()
{
    // The unload goes to the gun at the reloader's filter place, while the selected gun only
    // decides whether it is sent. This has to come before the place advances and the filter is
    // overwritten.
    if (m_iCurrentGun != -1)
        if (CTurretsGun* gun = getGunByIndex(m_iCurrentGun); gun && gun->unloadsIfSwitched())
            if (CTurretsGun* filtered = getGunByIndex(m_pReloader->m_iGunFilter))
                filtered->unloadCommand();
    const int32_t size = getGroupGunCount();
    // The place wraps round the group: from place 2 of 3 guns, (2 + 1) % 3 gives 0. Firing all
    // guns together (-1) is not left here, and the size test keeps the remainder from dividing by
    // zero.
    if (m_iCurrentGun != -1 && m_iCurrentPosition != -1 && size > 0)
        m_iCurrentGun = static_cast<int32_t>((static_cast<int64_t>(m_iCurrentGun) + 1) % size);
    // The filter must follow before the second unload, which looks its gun up through it. A value
    // of -1 makes the reloader take the whole group.
    m_pReloader->m_iGunFilter = static_cast<int16_t>(m_iCurrentGun);
    if (CTurretsGun* gun = getGunByIndex(m_iCurrentGun); gun && gun->unloadsIfSwitched())
        if (CTurretsGun* filtered = getGunByIndex(m_pReloader->m_iGunFilter))
            filtered->unloadCommand();
}

void CTurret::nextAmmunitionSet()
{
    // Sets are changed only while all guns fire together, and only the gun at place 0 is switched.
    if (m_iCurrentGun != -1 || getGroupGunCount() == 0)
        return;
    CTurretsGun* first = getGunByIndex(0);
    if (!first)
        return;
    if (first->unloadsIfSwitched())
        first->unloadCommand();
    first->nextAmmunitionSet();
    if (first->unloadsIfSwitched())
        first->unloadCommand();
}

void CTurret::requestReload()
{
    // A request made while a change of crew position is pending is dropped, not kept for later.
    if (m_iPendingPosition == -1)
        m_pReloader->reload();
}

float CTurret::getMaxDeviationLevel()
{
    float level = 0;
    for (int32_t n = 0; n < getGroupGunCount(); ++n)
        if (const CTurretsGun* gun = getGunByIndex(n))
            level = std::max(level, gun->getDeviationLevel());
    return level;
}

bool CTurret::groupHasAmmo(int32_t set, bool full)
{
    for (int32_t n = 0; n < getGroupGunCount(); ++n)
        if (const CTurretsGun* gun = getGunByIndex(n); gun && gun->getRounds(full, set) > 0)
            return true;
    return false;
}

bool CTurret::allGunsHaveRoundsBeyond(int32_t n, int32_t position)
{
    if (m_Positions.empty())
        return false;
    for (const int32_t index : getGroup(position))
        if (const CTurretsGun* gun = getGun(index); gun && !gun->hasRoundsBeyond(n))
            return false;
    return true;
}

bool CTurret::needsRearm() const
{
    // One round short does not count: with a magazine of 100, 99 rounds in set 0 are enough and 98
    // ask for a re-arm. Guns without limited ammunition are passed over.
    for (const auto& gun : m_Guns)
        if (gun->isLimitAmmo() && gun->getRounds(true, 0) < gun->getMagazineCapacity() - 1)
            return true;
    return false;
}

void CTurret::setLimitAmmo(bool on)
{
    for (const auto& gun : m_Guns)
        gun->setLimitAmmo(on);
}

void CTurret::unloadGun(int32_t n)
{
    if (CTurretsGun* gun = getGunByIndex(n))
        gun->unloadCommand();
}

int32_t CTurret::getGunRounds(int32_t n, int32_t set)
{
    const CTurretsGun* gun = getGunByIndex(n);
    return gun ? gun->getRounds(false, set) : 0;
}

float CTurret::getAttackDistance(bool air, bool ground) const
{
    if (air && ground)
        return std::max(m_fAttackDistanceGround, m_fAttackDistanceAir);
    if (ground)
        return m_fAttackDistanceGround;
    if (air)
        return m_fAttackDistanceAir;
    return m_fAttackDistance;
}

float CTurret::getAttackDistanceForType(int32_t typeCode)
{
    switch (getTargetCategory(typeCode))
    {
    case TARGET_CATEGORY_AIR:
        return m_fAttackDistanceAir;
    case TARGET_CATEGORY_GROUND:
    case TARGET_CATEGORY_NAVAL:
        return m_fAttackDistanceGround;
    default:
        return m_fAttackDistance;
    }
}

void STurretReloader::reload()
{
    // Two passes: the first asks only the guns that need a reload now and have rounds for it. The
    // second, which asks any gun able to reload, runs only if the first asked none and automatic
    // recharge is off.
    CTurret& turret = *m_pOwner;
    const std::vector<int32_t> group = turret.getCurrentGroup();
    bool asked = false;
    for (int32_t place = 0; place < static_cast<int32_t>(group.size()); ++place)
    {
        // The filter is compared with the place in the group, not with the gun's index in the
        // turret.
        if (m_iGunFilter != -1 && place != m_iGunFilter)
            continue;
        CTurretsGun* gun = turret.getGun(group[static_cast<size_t>(place)]);
        if (gun && gun->getDamage() <= 0.99f && gun->needsReloadNow() && gun->getAmmunitionSetCount() > 0 &&
            gun->getRounds(true, gun->getCurrentAmmunitionSet()) > 0)
        {
            gun->requestReload();
            asked = true;
        }
    }
    if (asked)
    {
        const uint8_t type = turret.getTurretType();
        const CBot* bot = turret.getCrewMember();
        if (type >= TURRET_TYPE_RADIO_RELOAD_FIRST && type <= TURRET_TYPE_RADIO_RELOAD_LAST && bot &&
            bot->getHealth() > 0.00001f)
        {
            // A crew member without a bot body counts as conscious. The phrase is sent once per
            // call, however many guns were asked.
            const auto* body = botBodyOf(bot);
            if ((!body || body->getConsciousnessLoss() < 1.0f) && turret.getOwner())
                turret.getOwner()->sendRadioText(kRadioReloadText, bot->getGID());
        }
        return;
    }
    if (m_bAutoRecharge)
        return;
    for (int32_t place = 0; place < static_cast<int32_t>(group.size()); ++place)
    {
        if (m_iGunFilter != -1 && place != m_iGunFilter)
            continue;
        CTurretsGun* gun = turret.getGun(group[static_cast<size_t>(place)]);
        if (gun && gun->getDamage() <= 0.99f && gun->canReload())
            gun->requestReload();
    }
}
} // namespace SimulationSystem
