// What an engine shows outside: its smoke, its fire, the air it moves, and
// the steam of boiling coolant.
#include "platform/physics/Engine.h"
#include "platform/physics/PhysicsConstants.h"

#include "platform/physics/Filters.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>

namespace Kestrin
{
namespace
{
// Smoke: oil on the engine smokes by 20 per unit of leak (share of the
// charge a second), at most 0.4; a mixture richer than wanted by more than
// 0.2 smokes by half the excess times the load.
constexpr double kOilSmokePerLeak = 20;
constexpr double kOilSmokeMost = 0.4;
constexpr double kRichMargin = 0.2;
constexpr double kRichSmoke = 0.5;
// A hit sets the engine on fire with twice the share of life it took
// (certainly from half of it); the fire starts at 0.1 and grows, or dies
// once cut from the fuel, by 0.05 a second.
constexpr double kIgnitionPerLife = 2;
constexpr double kFireStart = 0.1;
constexpr double kFireRate = 0.05;
// The coolant boils from 373.15 K (sea level; the system is sealed) and
// fully 10 K above.
constexpr double kBoilingPoint = 373.15;
constexpr double kSteamRange = 10;

// The speed of the air through a disc of that area (m²) that gives that
// thrust (N) at that airspeed (m/s): V + v, with v the induced speed
// (V + v) v = T / (2 rho A) of the momentum law.
double momentumAirFlow(double thrust, double airDensity, double area, double airspeed)
{
    const double v = std::isfinite(airspeed) ? airspeed : 0;
    if (!(thrust > 0) || !(airDensity > 0) || !(area > 0))
        return v;
    return v + 0.5 * (-v + std::sqrt(v * v + 2 * thrust / (airDensity * area)));
}
} // namespace

double SCoolingSystem::getSteam() const
{
    if (!(charge > 0))
        return 0;
    const double boiling = kBoilingPoint * getBoilingTemperatureCorrectionCoefficient();
    return CMathematics::limitValue((temperature - boiling) / kSteamRange, 0, 1);
}

double CEngine::getSmoke() const
{
    if (m_iState != STATE_RUNNING)
        return 0;
    const double wear = 1 - m_dLife;
    const double oil = m_Oil.charge > 0 ? std::min(m_Oil.leak * kOilSmokePerLeak, kOilSmokeMost) : 0;
    double rich = 0;
    if (const auto* piston = asPistonEngine())
        rich = std::max(piston->getMixture() - piston->getReferenceMixture() - kRichMargin, 0.0) * kRichSmoke *
               loadFraction();
    const double smoke = wear + oil + rich;
    return std::isfinite(smoke) ? CMathematics::limitValue(smoke, 0, 1) : 0;
}

void CEngine::updateAirFlow(double airDensity, double airspeed)
{
    const double radius = 0.5 * m_pSpec->propDiameter;
    m_dAirFlowSpeed = momentumAirFlow(m_dThrust, airDensity, kPi * radius * radius, airspeed);
    m_Airscrew.m_dAxisWind = m_dAirFlowSpeed;
}

void CEngine::igniteByHit(double lifeTaken)
{
    if (m_DamageModel.getFire() > 0 || !(lifeTaken > 0))
        return;
    if (CRandomizer::instance().isEvent(kIgnitionPerLife * lifeTaken))
        m_DamageModel.setFire(kFireStart);
}

void CEngine::simulateFire(double dt)
{
    const double fire = m_DamageModel.getFire();
    if (fire > 0)
        m_DamageModel.setFire(fire + (isFuelDisconnected() ? -kFireRate : kFireRate) * dt);
}
} // namespace Kestrin
