#pragma once
// The systems of an aircraft's type as set up by init and kept by the
// systems step: the engines' air wash and axial airflow, the classic fuel
// tanks, the radiators, the wheels, the armour of the parts and the fuel
// effects with their leak and fire. The aircraft reads these fields as its
// own.
#include "aircraft/FuelSystemBlocks.h"
#include "aircraft/PlanePartProtection.h"
#include "aircraft/PlaneTypeData.h"

#include <array>
#include <cstdint>

namespace SimulationSystem
{
// The engine effects' scratch of one step: the true airspeed and wind
// component at engines 1..4, each computed at most once (tas -1 until then).
struct SPlaneEngineAirspeeds
{
    std::array<double, kMaxPlaneEngines> tas;
    std::array<double, kMaxPlaneEngines> wind{};
    SPlaneEngineAirspeeds() { tas.fill(-1); }
};

struct SPlaneSystemsState
{
    // What the tick leaves, first: the radiators' convexes, the wheels and
    // the parts' armour (read on a hit or a contact). The rest, which the
    // tick reads, runs on into the weapons' record that follows.
    std::array<std::vector<std::string>, kPlaneRadiators> m_aOilRadiatorConvexes;
    std::array<std::vector<std::string>, kPlaneRadiators> m_aWaterRadiatorConvexes;
    SPlaneWheel m_aWheels[kPlaneWheels];
    bool m_bSpecialWheelSet = false;
    TPlanePartProtectionMap m_partProtection;

    SEngineAirWash m_aAirWash[kMaxPlaneEngines];
    SClassicFuelTank m_aFuelTanks[kClassicFuelTanks];
    SPlaneRadiatorSite m_aOilRadiators[kPlaneRadiators];
    SPlaneRadiatorSite m_aWaterRadiators[kPlaneRadiators];
    int32_t m_nWheels = 0;
    std::array<double, kMaxPlaneEngines> m_aEngineAxialAirflow{};
    TFuelEffects m_fuelEffects;
    bool m_bFuelLeak = false;
    bool m_bTankFire = false;
    double m_tankFireTime = 0;
    double m_burningTime = 0;
};
} // namespace SimulationSystem
