/*
 * Keeps the fluid within 0..capacity, whether filled, set or leaking.
 */
#include "platform/physics/InjectionSystem.h"

#include <algorithm>
#include <cmath>

namespace Kestrin
{
CInjectionSystem::CInjectionSystem(double capacity)
    : m_dCapacity(std::isfinite(capacity) && capacity > 0 ? capacity : 0), m_dFluid(m_dCapacity)
{
}

void CInjectionSystem::setFluid(double kg)
{
    m_dFluid = std::isfinite(kg) ? std::clamp(kg, 0.0, m_dCapacity) : 0;
}

void CInjectionSystem::simulation(double dt)
{
    // Negated so that a NaN dt returns too: std::max below would turn it into an empty tank.
    if (m_bUnlimited || !(dt > 0))
        return;
    m_dFluid = std::max(0.0, m_dFluid - m_nHoles * kLeakPerHole * dt);
}
} // namespace Kestrin
