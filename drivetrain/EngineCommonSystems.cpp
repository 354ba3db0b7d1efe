// The engine with its systems: configuration, starting, the readers, the
// air around it and the boiling point.
#include "drivetrain/EngineCommonSystems.h"

#include "drivetrain/PhysPlatform.h"

#include "collision/bodies/DamageGroups.h"

#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Water's boiling point (degrees) over the pressure (Pa).
constexpr float kBoilTemperatures[5] = {60, 70, 80, 90, 100};
// Paired by index with the temperatures and strictly rising, because getBoilTemperature searches
// upwards and divides by the difference of neighbours.
constexpr float kBoilPressures[5] = {19900, 31000, 47300, 70100, 101300};

void readPair(const CFGREADER* block, const char* name, float out[2]) { block->GetVarFloatVector(out, 2, name); }
} // namespace

void CEngineCommonSystems::init(CFGREADER* block)
{
    CEngineCommon::init(block);
    CPhysPlatform* platform = getPlatform();
    const char* season = platform && platform->getOwner() ? platform->getOwner()->getSeasonPrefix() : "";
    // A prefix starting with "su" selects entry 0 of the antifreeze temperatures; any other
    // season, or a platform without an owner, selects entry 1.
    m_iSeason = season && std::strncmp(season, "su", 2) == 0 ? 0 : 1;
    if (block)
    {
        m_fOilDamagePerSpin = block->GetVarFloat("SecOilDamagePerRPM", 5e-6f) * kSpinToRpm;
        m_fFuelTankMaxLeak = block->GetVarFloat("FuelTankMaxLeak", 0.1f);
        // The key is per hour and per rpm, the field per second and per rad/s. The default 0.048
        // at 500 rpm comes to 24 an hour.
        m_fFuelPerSpin = block->GetVarFloat("HourFuelReducePerRPM", 0.048f) / 3600.0f * kSpinToRpm;
        m_fFuelCapacity = block->GetVarFloat("FuelTankCapacity", 500.0f);
        m_fRefuelSpeed = block->GetVarFloat("RefuelSpeed", 1.0f);
        m_fOilTankMaxLeak = block->GetVarFloat("OilTankMaxLeak", 0.1f);
        m_fOilPerSpin = block->GetVarFloat("HourOilReducePerRPM", 0.0004f) / 3600.0f * kSpinToRpm;
        m_fOilCapacity = block->GetVarFloat("OilTankCapacity", 40.0f);
        m_fOilRefuelSpeed = block->GetVarFloat("OilRefuelSpeed", 1.0f);
        m_fWaterBoiloutK = block->GetVarFloat("WaterBoiloutK", 1.0f);
        m_fWaterTankMaxLeak = block->GetVarFloat("WaterTankMaxLeak", 0.1f);
        m_fWaterCapacity = block->GetVarFloat("WaterTankCapacity", 50.0f);
        m_fWaterRefuelSpeed = block->GetVarFloat("WaterRefuelSpeed", 1.0f);
        m_fCylindersMass = block->GetVarFloat("CylindersMass", 50.0f);
        m_fCombustionHeat = block->GetVarFloat("CombustionHeat", 4.2e7f);
        m_fCylinderOilCond = block->GetVarFloat("CylinderOilCond", 0.2f);
        m_fCylinderWaterCond = block->GetVarFloat("CylinderWaterCond", 4.0f);
        m_fWaterOilCond = block->GetVarFloat("WaterOilCond", 4.0f);
        m_fPassiveAirCond = block->GetVarFloat("PassiveAirCond", 0.1f);
        m_fFireTanksK = block->GetVarFloat("FireTanksPK", 1.0f);
        m_fFireRootK = block->GetVarFloat("FireRootPK", 1.0f);
        m_fSpeedMul = block->GetVarFloat("SpeedMul", 1.0f);
        readPair(block, "WaterAmbCond", m_WaterAmbCond);
        readPair(block, "CoolantValveT", m_CoolantValveT);
        readPair(block, "OperatingOilP", m_OperatingOilP);
        readPair(block, "AntifreezeBoilT", m_AntifreezeBoilT);
        static const char* const keys[kSystemGroups] = {"DGFuelTank", "DGOilTank", "DGWaterTank", "DGGearbox"};
        for (int32_t i = 0; i < kSystemGroups; ++i)
        {
            const char* name = block->GetVarString(keys[i], "");
            // A group that is not named or not found stays null, and the readers below then treat
            // that system as undamaged.
            m_SystemGroups[i] = platform && name && *name ? platform->findByName(name) : nullptr;
            char rateKey[64];
            std::snprintf(rateKey, sizeof rateKey, "%sRep", keys[i]);
            const float rate = block->GetVarFloat(rateKey, 1.0f);
            // Stored as a reciprocal: a key of 4 gives 0.25. NaN needs its own test because clamp
            // would let it through; the limits keep the result between 0.001 and 10.
            m_RepairRates[i] = 1.0f / (std::isnan(rate) ? 1.0f : std::clamp(rate, 0.1f, 1000.0f));
        }
    }
    // Filled after the keys are read so that the configured capacities count; without a block the
    // default capacities are used.
    m_fFuel = m_fFuelCapacity;
    m_fOil = m_fOilCapacity;
    m_fWater = m_fWaterCapacity;
    // Must come before the three temperatures are set, which start from the air value found here.
    updateAmbient();
    setIndicator(CEI_ENGINE_T, m_fAmbientTemperature);
    setIndicator(CEI_OIL_T, m_fAmbientTemperature);
    setIndicator(CEI_COOLANT_T, m_fAmbientTemperature);
    // A full tank shows before the first step.
    setIndicator(CEI_FUEL, m_fFuel);
}

bool CEngineCommonSystems::isPlayerDriven() const { return getPlatform() && getPlatform()->isPlayerDriven(); }

// Does nothing when the platform or its owner is absent, so callers need no check of their own.
void CEngineCommonSystems::post(int32_t id, float value) const
{
    if (getPlatform() && getPlatform()->getOwner())
        getPlatform()->getOwner()->postGuiMessage(id, value, 0.0f);
}

void CEngineCommonSystems::hold(int32_t id) const
{
    if (getPlatform() && getPlatform()->getOwner())
        getPlatform()->getOwner()->holdGuiMessage(id, 1.0f);
}

bool CEngineCommonSystems::setStarted(bool on)
{
    const bool player = isPlayerDriven();
    // Posted before the base call, while the engine still counts as working. A stall in the engine
    // step arrives here as well, so it is reported like a manual stop.
    if (player && !on && isWorking() && m_bStarted)
        post(GUI_ENGINE_STOPPED, 1.0f);
    if (on && m_fFuel <= 0.0f)
        return false;
    // Read before the base call, which may itself begin the starting phase. A repeated request
    // during that phase is then not reported as a failed start.
    const bool wasStarting = isStarting();
    const bool done = CEngineCommon::setStarted(on);
    if (!on || !player)
        return done;
    if (done)
        post(GUI_ENGINE_STARTED, isWiringIntact() ? 1.0f : 0.0f);
    else if (!wasStarting)
        post(GUI_ENGINE_START_FAILED, 1.0f);
    return done;
}

float CEngineCommonSystems::getCoolantHeatRatio() const
{
    return std::clamp(getIndicator(CEI_COOLANT_T) / m_AntifreezeBoilT[m_iSeason], 0.0f, 1.0f);
}

void CEngineCommonSystems::setFuelFraction(float x)
{
    // NaN fails the first comparison and so gives 0, which std::clamp would not do.
    const float fraction = x >= 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
    m_fFuel = fraction * m_fFuelCapacity;
}

SDamageGroup* CEngineCommonSystems::getSystemGroup(int32_t index) const
{
    return index >= 0 && index < kSystemGroups ? m_SystemGroups[index] : nullptr;
}

float CEngineCommonSystems::getSystemGroupLife(int32_t index) const
{
    const SDamageGroup* group = getSystemGroup(index);
    return group ? group->getLife() : 1.0f;
}

float CEngineCommonSystems::groupStrength(int32_t index) const
{
    const SDamageGroup* group = getSystemGroup(index);
    return group ? group->getStrength() : 1.0f;
}

float CEngineCommonSystems::getBoilTemperature() const
{
    const float p = m_fAmbientPressure;
    float boil = 0;
    // Written as a negated comparison so that a NaN pressure also takes the lowest temperature.
    if (!(p > kBoilPressures[0]))
        boil = kBoilTemperatures[0];
    else if (p >= kBoilPressures[4])
        boil = kBoilTemperatures[4];
    else
    {
        int segment = 0;
        // Stops at segment 3 at the latest, so segment + 1 stays inside the tables. A pressure of
        // 58700 lies halfway between 47300 and 70100, so t is 0.5 and the result 85.
        while (segment < 3 && kBoilPressures[segment + 1] <= p)
            ++segment;
        const float t = (p - kBoilPressures[segment]) / (kBoilPressures[segment + 1] - kBoilPressures[segment]);
        boil = kBoilTemperatures[segment] + (kBoilTemperatures[segment + 1] - kBoilTemperatures[segment]) * t;
    }
    // The antifreeze temperature acts as a percentage of water's: 85 with a value of 107 becomes
    // 90.95.
    return boil * m_AntifreezeBoilT[m_iSeason] * 0.01f;
}

void CEngineCommonSystems::updateAmbient()
{
    const Kestrin::CAtmosphere* air = Kestrin::CAtmosphere::instance();
    const CPhysPlatform* platform = getPlatform();
    // Without air or platform the previous pressure and temperature stay in force, at first the
    // defaults of the fields.
    if (!air || !platform)
        return;
    double world[16];
    platform->getCurrentWorldMatrix(world);
    float temperature = 0, pressure = 0, density = 0, soundSpeed = 0;
    // Element 13 of the world matrix is the platform's height. The temperature comes in kelvin, so
    // 288 is stored as 15 degrees.
    air->getAirState(world[13], temperature, pressure, density, soundSpeed);
    m_fAmbientPressure = pressure;
    m_fAmbientTemperature = temperature - 273.0f;
}
} // namespace SimulationSystem
