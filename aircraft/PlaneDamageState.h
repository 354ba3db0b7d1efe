#pragma once
// The damage of an aircraft as its own steps keep it: the radiators' hits,
// fires, sparks, the explosions of the aircraft and its tanks, the points
// of explosions near it and the crew's armour. The aircraft reads these
// fields as its own.
#include "aircraft/PlaneTypeData.h"

#include <array>
#include <cstdint>

namespace SimulationSystem
{
struct SPlaneDamageState
{
    std::array<SPlaneRadiatorDamage, kPlaneRadiators> m_aOilRadiatorDamage{};
    std::array<SPlaneRadiatorDamage, kPlaneRadiators> m_aWaterRadiatorDamage{};
    double m_dSparkTimer = 0;
    bool m_bEngineFire = false;
    bool m_bBurning = false;
    double m_burnThreshold = -1;
    bool m_bExplosion = false;
    bool m_bFuelTanksExploded = false;
    int32_t m_iExplosionKind = -1;
    double m_ExplosionVelocity[3] = {0, 0, 0};
    double m_explosionTime = -1;
    double m_explosionPoint[3] = {0, 0, 0};
    int32_t m_explosionCount = 0;
    bool m_bAirborneReported = false;
    double m_dRemovalCountdown = -1;
    uint8_t m_uCrewArmored = 0;
    bool m_bCrewArmoredKnown = false;
};
} // namespace SimulationSystem
