// Propeller strikes: the arc a propeller sweeps, its breaking and wear, the
// engine's damage model and the strike a part takes from a propeller.
#include "platform/physics/Aeroplane.h"
#include "platform/physics/Engine.h"

#include <cmath>

namespace Kestrin
{
namespace
{
constexpr double kTickSeconds = 0.02;
constexpr double kDegreesPerRevolution = 360.0;
constexpr double kStrikeLifeShare = 0.01;
} // namespace

double CAirscrew::calcPropArc() const
{
    return std::fabs(m_dRPM) / 60.0 * kDegreesPerRevolution * kTickSeconds;
}

void CAirscrew::damageProp()
{
    m_bBroken = true;
    m_dLife = 0;
    m_dRPM = 0;
}

void CAirscrew::collisionDamage(double amount)
{
    if (amount > 0)
        m_dCollisionDamage += amount;
}

void CEngineDamageModel::damage(double amount)
{
    if (amount > 0)
        m_Engine.setLife(m_Engine.getLife() - amount);
}

int32_t CItem::airRamming(int32_t partCode, bool piercing, double strength)
{
    (void)partCode;
    ++m_nRamHits;
    if (strength > 0)
        setLife(getLife() - strength * kStrikeLifeShare * (piercing ? 2.0 : 1.0));
    return 0;
}
} // namespace Kestrin
