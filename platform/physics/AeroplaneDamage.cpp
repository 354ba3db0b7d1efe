// The aeroplane's damage beyond its flight model: hits on its parts, the
// leaks of the fuel system, the oxygen and the cockpit, and the panels that
// break away.
#include "platform/physics/Aeroplane.h"
#include "platform/physics/PhysicsConstants.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Kestrin
{
namespace
{
// Damage (a round's behind protection, a blast's fragments together) that
// destroys a whole part.
constexpr double kItemStrength = 600;
constexpr double kSteelDensity = 7850; // kg/m³

// Turns NaN, infinite and negative amounts into 0, so that a bad damage value can neither raise a
// life nor make it NaN.
double positive(double v) { return std::isfinite(v) && v > 0 ? v : 0; }

std::atomic<uint32_t> g_uLivesChanged{0};
} // namespace

void CDamageModel::countLifeChange()
{
    // Relaxed order keeps the count itself exact but publishes nothing else: a thread that sees
    // the new count is not thereby sure to see the new life.
    g_uLivesChanged.fetch_add(1, std::memory_order_relaxed);
}

uint32_t CDamageModel::livesChanged()
{
    return g_uLivesChanged.load(std::memory_order_relaxed);
}

// Compares with the caller's snapshot and refreshes it in the same call, so a second call with the
// same snapshot returns false. Each user of the answer therefore keeps its own. The life count is
// shared by the whole program: a change on another aeroplane also returns true, which costs a
// recalculation but gives no wrong result.
bool CAeroplane::partsChangedSince(SPartsSeen& seen) const
{
    const uint32_t lives = livesChanged();
    const auto items = static_cast<size_t>(std::max(getNumberOfItems(), 0));
    static_assert(sizeof(bool) == 1);
    // The test for zero items keeps memcmp from being called with null pointers.
    if (seen.read && lives == seen.lives && seen.exists.size() == items &&
        (items == 0 || std::memcmp(seen.exists.data(), m_ItemExists.get(), items) == 0))
        return false;
    seen.read = true;
    seen.lives = lives;
    seen.exists.assign(m_ItemExists.get(), m_ItemExists.get() + items);
    return true;
}

// Recalculates only after a change and returns the cached member, which a later call may
// overwrite. Item 0 is left out, so firstDestroyed 0 means none. With item 1 gone, item 2 at life
// 0 and item 3 whole, broken is 2 and firstDestroyed is 2, as a missing part counts only as
// broken.
const CAeroplane::SPartsSummary& CAeroplane::partsSummary() const
{
    SPartsSummary& summary = m_PartsSummary;
    if (!partsChangedSince(summary.seen))
        return summary;
    summary.broken = 0;
    summary.firstDestroyed = 0;
    for (size_t i = 1; i < m_OwnedItems.size(); ++i)
    {
        const bool destroyed = m_OwnedItems[i]->getLife() <= 0;
        summary.broken += !m_ItemExists[i] || destroyed ? 1 : 0;
        if (m_ItemExists[i] && destroyed && summary.firstDestroyed == 0)
            summary.firstDestroyed = static_cast<int32_t>(i);
    }
    return summary;
}

// Treats the fragment as a solid steel sphere and returns its cross-section: 0.001 kg gives a
// radius of about 0.0031 m and an area of about 0.00003 m².
double CDamageModel::getSteelFragmentProjectionArea(double mass)
{
    // Written as a negation so that NaN is refused as well.
    if (!(mass > 0) || !std::isfinite(mass))
        return 0;
    const double radius = std::cbrt(3 * mass / (4 * kPi * kSteelDensity));
    return kPi * radius * radius;
}

int32_t CItem::directHit(int32_t zone, const SDirectHitToArmored& hit)
{
    (void)zone;
    ++m_nHits;
    const double damage = hit.m_iShell ? hit.m_fDamage2 : hit.m_fDamage;
    // Life is a fraction of the whole part: damage of 150 takes 150 / 600 = 0.25 of it.
    setLife(getLife() - positive(damage) / kItemStrength);
    return 0;
}

int32_t CItem::explosionHit(int32_t zone, const SExplosionHitToArmored& hit)
{
    (void)zone;
    ++m_nHits;
    // Blast 60 with 12 fragments of 20 each makes 300, half a life. A negative fragment count is
    // taken as 0, or it would repair the part.
    const double damage = positive(hit.m_fBlastDamage) + std::max(hit.m_iFragments, 0) * positive(hit.m_fFragmentDamage);
    setLife(getLife() - damage / kItemStrength);
    return 0;
}

void CItem::calcPosition_wcsByPosition_ics(const CDynamicBody& body, const double ics[3], double wcs[3]) const
{
    double acs[3];
    calcPosition_bcsByPosition_ocs(ics, acs);
    body.calcPosition_bcsByPosition_ocs(acs, wcs);
}

void CFuelSystem::hitHole(double leak)
{
    ++m_nHoles;
    // Leaks add up, so every further hole drains the fuel faster in leakStep.
    m_dLeak += positive(leak);
}

void CFuelSystem::leakStep(double dt)
{
    if (dt > 0 && m_dLeak > 0)
        setFuel(m_dFuel - m_dLeak * dt, true);
}

void CFuelSystem::explosion()
{
    m_bExploded = true;
    setFuel(0, true);
}

void CAeroplane::addCockpitDamage(int32_t zone, double damage)
{
    // Zones outside 0 to 3 are ignored here and read as 0 in getCockpitDamage.
    if (zone >= 0 && zone < 4)
        m_aCockpitDamage[zone] += positive(damage);
}

double CAeroplane::getCockpitDamage(int32_t zone) const
{
    return zone >= 0 && zone < 4 ? m_aCockpitDamage[zone] : 0;
}

int32_t CAeroplane::getLeafTrashPositionAndVelocity(int32_t door, double position[3], double velocity[3]) const
{
    (void)door;
    const double* p = m_Body.getPosition();
    const double* v = m_Body.getVelocity();
    std::copy(p, p + 3, position);
    std::copy(v, v + 3, velocity);
    return 0;
}

void CAeroplane::simulateDamage(double dt)
{
    for (const auto& engine : m_Engines)
        engine->simulateDamage(dt);
    if (m_bClassicFuel)
        m_Fuel.leakStep(dt);
    if (m_pOxygen)
        m_pOxygen->simulation(dt);
    // Runs after the engines, fuel and oxygen have been stepped, so that life lost there counts in
    // this step.
    limitLifeByParts();
    const bool tanksBurst = (m_bClassicFuel && m_Fuel.isExploded()) || (m_pPipeline && m_pPipeline->isTanksExploded());
    if (tanksBurst && !m_bExplosion)
    {
        putLife(0);
        explode();
    }
}

// Lowers the aeroplane's life to the least among its own, its base item's and, for a whole
// aeroplane, its vital parts'. It never raises it: 0.9 with a base at 0.7 gives 0.7, and a missing
// vital part gives 0.
void CAeroplane::limitLifeByParts()
{
    const uint32_t lives = livesChanged();
    constexpr size_t kMaskBits = 64;
    // Presence is packed one bit per vital part into 64 bits. With more parts the mask stays 0 and
    // the snapshot is stored as unread, so the fold runs on each call.
    const bool masked = m_VitalItems.size() <= kMaskBits;
    uint64_t present = 0;
    for (size_t k = 0; masked && k < m_VitalItems.size(); ++k)
        present |= static_cast<uint64_t>(m_ItemExists[m_VitalItems[k]] ? 1 : 0) << k;
    SVitalLivesSeen& seen = m_VitalLivesSeen;
    // Nothing the fold below reads has moved since the last one, which
    // left its answer as the life: the fold would give that life again.
    if (seen.read && seen.lives == lives && seen.present == present && seen.partItem == m_iPartItem)
        return;
    seen = SVitalLivesSeen{lives, present, m_iPartItem, masked};
    double life = getLife();
    if (const CItem* base = getPointerToBaseItem())
        life = std::min(life, base->getLife());
    // A whole aeroplane goes down with a wing or its tail: one shot away (off
    // the aeroplane) counts as destroyed.
    if (m_iPartItem == 0)
        for (const size_t i : m_VitalItems)
            life = std::min(life, m_ItemExists[i] ? m_OwnedItems[i]->getLife() : 0.0);
    putLife(life);
}

void CAeroplane::takeGroundStrikes()
{
    if (!m_Gear.hasStrikes())
        return;
    m_Gear.takeStrikes([this](int32_t item, double damage) {
        const double taken = damage * m_dVulnerability;
        // An item number outside the owned items charges the strike to the aeroplane itself.
        if (item < 0 || static_cast<size_t>(item) >= m_OwnedItems.size())
        {
            setLife(getLife() - taken);
            return;
        }
        CItem& part = *m_OwnedItems[static_cast<size_t>(item)];
        part.setLife(part.getLife() - taken);
        // A propeller struck to pieces: "Propeller<n>" is engine n's.
        int engine = 0;
        // Names count from 1 and engines from 0, so "Propeller2" leads to m_Engines[1]. A name
        // without a number fails the sscanf test.
        if (part.getLife() <= 0 && std::sscanf(part.getName().c_str(), "Propeller%d", &engine) == 1 && engine >= 1 &&
            engine <= static_cast<int>(m_Engines.size()) && m_Engines[static_cast<size_t>(engine - 1)])
            if (CAirscrew* airscrew = m_Engines[static_cast<size_t>(engine - 1)]->getPointerToAirscrew())
                airscrew->damageProp();
    });
    // Done once after all strikes, so that a vital part lost to the ground brings down the
    // aeroplane's life in this same call.
    limitLifeByParts();
}
} // namespace Kestrin
