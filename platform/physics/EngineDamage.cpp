// Hits on engines and the leaks of their oil and coolant.
#include "platform/physics/Engine.h"

#include "platform/physics/PipelineSystem.h"

#include <algorithm>
#include <cmath>

namespace Kestrin
{
namespace
{
// Damage (of a round behind protection, or of all fragments) that seizes a
// whole engine.
constexpr double kEngineStrength = 400;
// An engine without oil seizes within this time, without coolant within the second.
constexpr double kDryOilLife = 20;
constexpr double kDryCoolantLife = 60;

// Negative, NaN and infinite values all count as 0, so a malformed hit can neither give life back
// nor spoil the running sums.
double finiteOrZero(double v) { return std::isfinite(v) && v > 0 ? v : 0; }
} // namespace

void SFluidSystem::addHole(double holeLeak)
{
    ++holes;
    leak += finiteOrZero(holeLeak);
}

void SFluidSystem::repair()
{
    charge = 1;
    leak = 0;
    holes = 0;
}

void SOilSystem::hitHole(double holeLeak, bool stopOnEmpty)
{
    (void)stopOnEmpty;
    addHole(holeLeak);
}

void SCoolingSystem::hitHole(double holeLeak)
{
    addHole(holeLeak);
}

int32_t CEngine::directHit(const SDirectHitToArmored& hit)
{
    ++m_nHits;
    const double before = m_dLife;
    setLife(m_dLife - finiteOrZero(hit.m_fDamage2) / kEngineStrength);
    // The loss is measured after the clamp in setLife: an engine with 0.1 life left loses 0.1
    // however hard the hit, and a dead one loses 0 and cannot catch fire.
    igniteByHit(before - m_dLife);
    return 0;
}

int32_t CEngine::explosionHit(const SExplosionHitToArmored& hit)
{
    ++m_nHits;
    // A negative fragment count adds nothing. Blast 100 with 10 fragments of 6 gives 160, which
    // takes 160 / 400 = 0.4 of the life.
    const double damage = finiteOrZero(hit.m_fBlastDamage) + std::max(hit.m_iFragments, 0) * finiteOrZero(hit.m_fFragmentDamage);
    const double before = m_dLife;
    setLife(m_dLife - damage / kEngineStrength);
    igniteByHit(before - m_dLife);
    return 0;
}

void CEngine::setLife(double life)
{
    m_dLife = std::isfinite(life) ? std::clamp(life, 0.0, 1.0) : 0;
}

void CEngine::simulateDamage(double dt)
{
    // Written as a negation so that a NaN step is refused too.
    if (!(dt > 0))
        return;
    simulateFire(dt);
    m_Oil.charge = std::max(0.0, m_Oil.charge - dt * m_Oil.leak);
    m_Cooling.charge = std::max(0.0, m_Cooling.charge - dt * m_Cooling.leak);
    // Only a running engine wears from dryness. A piston engine without both fluids loses 1/20 +
    // 1/60 = 1/15 a second, so full life lasts 15 s.
    if (m_iState == STATE_RUNNING)
    {
        if (m_Oil.charge <= 0)
            setLife(m_dLife - dt / kDryOilLife);
        if (m_Cooling.charge <= 0 && m_pSpec->kind == ENGINE_PISTON)
            setLife(m_dLife - dt / kDryCoolantLife);
    }
    // Hits only lower the life; a dead engine is stopped here, at the next step.
    if (m_dLife <= 0 && (m_iState == STATE_RUNNING || m_AECS.getStartMode() == CAECS::kStartModeCranking))
        stopEngine();
}

void CEngine::repairDamage()
{
    m_dLife = 1;
    m_nHits = 0;
    m_DamageModel.setFire(0);
    m_Oil.repair();
    m_Cooling.repair();
}
} // namespace Kestrin
