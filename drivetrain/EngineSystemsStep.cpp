// The engine with its systems: its step, its indicator values, the thermal
// model and the player's notices.
#include "drivetrain/EngineCommonSystems.h"

#include "drivetrain/Limits.h"
#include "drivetrain/PhysPlatform.h"

#include "collision/bodies/DamageGroups.h"

#include "objects/MaintenanceLevels.h"

#include <algorithm>
#include <cmath>
#include "platform/math/Angles.h"
#include "platform/win/Rand.h"

namespace SimulationSystem
{
namespace
{
// The scale of every heat conductance, and the heat capacities: cylinders
// (1/897 per kg), oil (1/1530 per litre), water (1/4180.6 per litre), and
// water's heat of evaporation (1/2.26e6).
constexpr float kConductanceScale = 236.0f;
constexpr float kCylinderHeat = 0.0011148272f;
constexpr float kOilHeat = 0.0006535948f;
constexpr float kWaterHeat = 0.0002392001f;
constexpr float kEvaporation = 4.4247787e-07f;
// The share of the combustion heat that goes into the cylinders.
constexpr float kCylinderHeatShare = 0.21000001f;
// The maintenance word's refuel level.
constexpr int32_t kRefuelLevel = 3;


// The clamp bounds the product to ±10000 before rounding, so it fits the integer. Lives are
// compared as rounded tenths: 0.84 gives 8 and 0.76 also gives 8, while 0.74 gives 7.
int32_t tenthsOf(float life) { return static_cast<int32_t>(std::lround(std::clamp(life, -1000.0f, 1000.0f) * 10.0f)); }

// The fuel time class of t seconds left: 0 below 5 minutes, 1 below 10, 2
// below half an hour, 3 below an hour, else 4.
int32_t fuelTimeClass(float seconds)
{
    if (seconds < 300.0f)
        return 0;
    if (seconds < 600.0f)
        return 1;
    if (seconds < 1800.0f)
        return 2;
    if (seconds < 3600.0f)
        return 3;
    return 4;
}
} // namespace

// The order matters: repairs come first so that leaks use the repaired strength, then leaks,
// consumption and the fire draw lower the levels, refilling raises them, and the notices see the
// final levels of the step.
void CEngineCommonSystems::simulate(float dt)
{
    CEngineCommon::simulate(dt);
    CPhysPlatform* platform = getPlatform();

    for (int32_t i = 0; i < kSystemGroups; ++i)
        if (m_SystemGroups[i] && canRepairGroup(i, m_SystemGroups[i]))
            m_SystemGroups[i]->addLife(dt * m_RepairRates[i]);

    // A leak grows with the missing strength: at 0.75 the tank loses a quarter of its maximum leak
    // rate per second, and at zero or below the full rate.
    const float waterLife = groupStrength(SYSTEM_WATER_TANK);
    if (waterLife < 1.0f)
        m_fWater = std::max(m_fWater - (1.0f - clamp01(waterLife)) * m_fWaterTankMaxLeak * dt, 0.0f);

    const float fuelLife = groupStrength(SYSTEM_FUEL_TANK);
    const float oilLife = groupStrength(SYSTEM_OIL_TANK);
    // These stay zero while a tank is at full strength, so an intact tank adds nothing to the fire
    // chance below. A negative value means the tank lost strength since the last stored one.
    float fuelChange = 0.0f, oilChange = 0.0f;
    if (fuelLife < 1.0f)
    {
        fuelChange = fuelLife - m_fLastFuelTankLife;
        m_fLastFuelTankLife = fuelLife;
        m_fFuel = std::max(m_fFuel - (1.0f - clamp01(fuelLife)) * m_fFuelTankMaxLeak * dt, 0.0f);
    }
    if (oilLife < 1.0f)
    {
        oilChange = oilLife - m_fLastOilTankLife;
        m_fLastOilTankLife = oilLife;
        m_fOil = std::max(m_fOil - (1.0f - clamp01(oilLife)) * m_fOilTankMaxLeak * dt, 0.0f);
    }

    const float health = platform ? platform->getHealth() : 1.0f;
    const float bodyChange = health - m_fLastBodyHealth;
    m_fLastBodyHealth = health;

    if (isWorking())
    {
        const float flow = getSpin() * m_fFuelPerSpin;
        m_fFuel = std::max(m_fFuel - flow * dt, 0.0f);
        m_fOil = std::max(m_fOil - m_fSpin * m_fOilPerSpin * dt, 0.0f);
        if (m_fFuel <= 0.0f)
            setStarted(false);
        if (m_fOil <= 0.0f)
            if (SDamageGroup* engine = getDamageGroup())
                engine->applyDamage(-1, m_fSpin * m_fOilDamagePerSpin * dt);
        // The average moves by a fixed share per step, not per second, and rises ten times faster
        // than it falls. The fuel time estimate in postNotices therefore shortens soon after hard
        // running starts and recovers slowly.
        m_fFuelFlow += (flow - m_fFuelFlow) * (flow > m_fFuelFlow ? 0.005f : 0.0005f);
    }

    // The first update is left out because the changes would be measured against the fields'
    // starting values. After that a draw needs a fresh loss of hull health or tank strength in
    // this very step, so old damage alone starts nothing.
    if (platform && getUpdateCount() > 1 && !platform->isStalled() &&
        (bodyChange < 0.0f || fuelChange < 0.0f || oilChange < 0.0f))
    {
        const float m = std::min(oilLife, fuelLife);
        float chance = 0.0f;
        if (m < 1.0f)
        {
            // Both factors are negative when damage has just occurred, so their product is
            // positive: a weakest tank at 0.6 and a health loss of 0.1 give 0.04 times
            // m_fFireRootK. A gain in health turns the product negative and clamps to zero.
            const float root = clamp01((m - 1.0f) * bodyChange * m_fFireRootK);
            const float tank = clamp01((m - 1.0f) * std::min(fuelChange, oilChange) * m_fFireTanksK);
            chance = std::max(tank, root);
        }
        // The strict comparison keeps a chance of zero from firing even when the draw is zero.
        if (static_cast<float>(win::rand()) / 32767.0f < chance)
            platform->setStalled(true);
    }

    const float refill = platform ? decodeLogNibble(platform->getMaintenanceState(), kRefuelLevel) : 0.0f;
    struct STank
    {
        // The level and the flag are references, so the loop below changes the engine's own
        // members.
        float& level;
        float capacity;
        float speed;
        bool& flag;
        int32_t fullNotice;
    } tanks[3] = {{m_fFuel, m_fFuelCapacity, m_fRefuelSpeed, m_bRefuelling, GUI_FUEL_FULL},
                  {m_fWater, m_fWaterCapacity, m_fWaterRefuelSpeed, m_bRefillingWater, GUI_WATER_FULL},
                  {m_fOil, m_fOilCapacity, m_fOilRefuelSpeed, m_bRefillingOil, GUI_OIL_FULL}};
    for (STank& tank : tanks)
    {
        // Once the tank is full this test fails on the next step, which clears the flag and keeps
        // the full notice to the step that filled the tank, until the level drops again.
        if (refill * tank.speed > 0.0f && tank.level < tank.capacity)
        {
            tank.flag = true;
            tank.level = std::min(tank.level + refill * tank.speed * dt, tank.capacity);
            if (tank.level >= tank.capacity && isPlayerDriven())
                post(tank.fullNotice, 1.0f);
        }
        else
            tank.flag = false;
    }

    postNotices();
}

void CEngineCommonSystems::updateIndicators(float dt)
{
    const float gearRatio = meanOverEngineClients(&CPhysEngine::getGearRatio, 1.0f);

    // The phase advances at no less than 40 radians per second, even for a slow engine, and is
    // kept within one turn so that it does not lose precision over time.
    m_fPulsePhase = std::fmod(m_fPulsePhase + std::max(m_fSpin, 40.0f) * dt, Math::kTwoPiF);
    if (m_fPulsePhase < 0.0f)
        m_fPulsePhase += Math::kTwoPiF;
    // The pulse is faded out at a spin of 20 and below and has its full weight from 40. At 30 the
    // weight is 0.5 and the peak 0.5 / 31, about 0.016, which the RPMPULSE scale turns into a
    // swing of about 77 around the plain RPM value.
    m_fPulse = std::sin(m_fPulsePhase) / (m_fSpin + 1.0f) * clamp01((m_fSpin - 20.0f) * 0.05f);
    setIndicator(CEI_RPM, m_fSpin * kSpinToRpm);
    setIndicator(CEI_RPMPULSE, m_fPulse * 4774.648f + m_fSpin * kSpinToRpm);
    setIndicator(CEI_FUEL, m_fFuel);

    // Runs before updateThermal, which takes m_fAmbientTemperature as its air temperature.
    updateAmbient();
    updateThermal(dt);

    const bool pressurised = getOilFraction() > 0.3f && isWorking();
    const float pressure =
        pressurised ? m_OperatingOilP[0] + (m_OperatingOilP[1] - m_OperatingOilP[0]) * m_fSpin / m_fMaxSpin : 0.0f;
    // The gauge closes a tenth of the gap on each call, whatever dt is: from 0 towards 4 it shows
    // 0.4, then 0.76. It also sinks gradually when the engine stops or the oil fraction falls to
    // 0.3.
    setIndicator(CEI_OIL_P, getIndicator(CEI_OIL_P) + (pressure - getIndicator(CEI_OIL_P)) * 0.1f);

    setIndicator(CEI_THROTTLE, std::fabs(getControlThrottle()));
    setIndicator(CEI_CLUTCH, m_fClutch);
    setIndicator(CEI_BRAKE, m_fBrakes);
    setIndicator(CEI_SPEED, m_fSpeedMul * m_fFeedbackSpindleSpin / gearRatio);
    setIndicator(CEI_IGNITION, isStarting() || isWorking() ? 1.0f : 0.0f);
    setIndicator(CEI_AMBIENT_T, m_fAmbientTemperature);
    setIndicator(CEI_OIL, m_fOil);
    CPhysIndicators::update(dt);
}

// The indicators themselves hold the temperatures between steps: they are read here, advanced and
// written back. All heat flows are computed from the old temperatures before any of the three
// changes, so what the cylinders give up is exactly what the oil and water receive.
void CEngineCommonSystems::updateThermal(float dt)
{
    float engineT = getIndicator(CEI_ENGINE_T);
    float oilT = getIndicator(CEI_OIL_T);
    float waterT = getIndicator(CEI_COOLANT_T);
    const float airT = m_fAmbientTemperature;

    const float heat = isWorking() ? getSpin() * m_fFuelPerSpin : 0.0f;
    const float valveSpan = m_CoolantValveT[1] - m_CoolantValveT[0];
    // The valve opens linearly between its two temperatures. When both are equal the division is
    // skipped and the valve switches from shut to open at that temperature.
    const float valve = valveSpan != 0.0f ? clamp01((waterT - m_CoolantValveT[0]) / valveSpan)
                                          : (waterT >= m_CoolantValveT[1] ? 1.0f : 0.0f);
    float radiator = m_WaterAmbCond[0] + (m_WaterAmbCond[1] - m_WaterAmbCond[0]) * valve;
    // The radiator needs a nearly full system: it works fully at capacity, at half with 85 percent
    // of the water, and not at all at 70 percent or below.
    if (m_fWaterCapacity > 0.0f)
        radiator *= clamp01((m_fWater - 0.7f * m_fWaterCapacity) * 3.3333333f / m_fWaterCapacity);
    // These weights are the level itself limited to 1, so exchange with a liquid fades only over
    // its last unit of volume.
    const float w = clamp01(m_fWater);
    const float o = clamp01(m_fOil);

    const float cylinderToOil = o * m_fCylinderOilCond * (engineT - oilT) * kConductanceScale;
    const float cylinderToWater = w * m_fCylinderWaterCond * (engineT - waterT) * kConductanceScale;
    const float oilToWater = o * w * kConductanceScale * m_fWaterOilCond * (oilT - waterT);
    const float intoWater = oilToWater + cylinderToWater - (waterT - airT) * radiator * kConductanceScale;

    engineT += (heat * m_fCombustionHeat * kCylinderHeatShare - cylinderToOil - cylinderToWater -
                (engineT - airT) * m_fPassiveAirCond * kConductanceScale) *
               (kCylinderHeat / m_fCylindersMass) * dt;
    // The floor of 0.1 on the oil, and on the water below, keeps the division finite as a tank
    // runs dry.
    oilT += (cylinderToOil - oilToWater - (oilT - airT) * m_fPassiveAirCond * kConductanceScale) *
            (kOilHeat / std::max(m_fOil, 0.1f)) * dt;
    waterT += (kWaterHeat / std::max(m_fWater, 0.1f)) * intoWater * dt;

    const float boil = getBoilTemperature();
    // At the boiling point the heat flowing in removes water instead of raising the temperature,
    // which is held at the boiling value.
    if (waterT >= boil)
    {
        m_fWater = std::max(m_fWater - intoWater * kEvaporation * m_fWaterBoiloutK * dt, 0.0f);
        waterT = boil;
    }
    setIndicator(CEI_ENGINE_T, engineT);
    setIndicator(CEI_OIL_T, oilT);
    setIndicator(CEI_COOLANT_T, waterT);
    // Reads 0 from two degrees below boiling, 0.5 at one degree below and 1 at boiling, and fades
    // with the last of the water.
    setIndicator(CEI_COOLANT_BOIL, clamp01((waterT - boil) * 0.5f + 1.0f) * w);
}

// Standing conditions are held on each step, while changes are posted once against the remembered
// values. Those values are not updated while the player is not driving, so the first call after
// taking over compares with the older ones.
void CEngineCommonSystems::postNotices()
{
    if (!isPlayerDriven())
        return;
    if (getSystemGroupLife(SYSTEM_FUEL_TANK) < 1.0f && m_fFuel > 1.0f)
        hold(GUI_FUEL_TANK_LEAKING);
    if (m_fFuel <= 1.0f)
        hold(GUI_FUEL_EMPTY);
    if (getSystemGroupLife(SYSTEM_OIL_TANK) < 1.0f && m_fOil > 1.0f)
        hold(GUI_OIL_TANK_LEAKING);
    if (m_fOil <= 1.0f)
        hold(GUI_OIL_EMPTY);
    if (getSystemGroupLife(SYSTEM_WATER_TANK) < 1.0f && m_fWater > 1.0f)
        hold(GUI_WATER_TANK_LEAKING);
    if (m_fWater < 0.3f * m_fWaterCapacity)
        hold(GUI_WATER_LOW);

    // The small addend avoids a division by zero. Without any flow, fuel of 0.36 or more already
    // counts as an hour, which is class 4 and posts nothing.
    const int32_t timeClass = fuelTimeClass(m_fFuel / (m_fFuelFlow + 0.0001f));
    if (timeClass != m_iFuelTimeClass && timeClass < 4)
        post(GUI_FUEL_TIME, static_cast<float>(timeClass));
    m_iFuelTimeClass = timeClass;

    const SDamageGroup* engine = getDamageGroup();
    const float engineLife = engine ? engine->getLife() : 1.0f;
    if (engineLife <= 0.5f)
        hold(GUI_ENGINE_BADLY_DAMAGED);
    const int32_t engineTenths = tenthsOf(engineLife);
    // Only a drop to a lower tenth posts; a repair just raises the remembered value, so later
    // damage is reported again.
    if (engineTenths < m_iEngineDamageTenths)
        post(GUI_ENGINE_DAMAGED, 1.0f);
    m_iEngineDamageTenths = engineTenths;

    const float gearboxLife = getSystemGroupLife(SYSTEM_GEARBOX);
    const int32_t gearboxTenths = tenthsOf(gearboxLife);
    if (gearboxTenths < m_iGearboxDamageTenths)
        post(GUI_GEARBOX_DAMAGED, m_bHasClutch ? 1.0f : 2.0f);
    m_iGearboxDamageTenths = gearboxTenths;
    // Posts on the step where the life crosses below 0.25. The negated form also accepts a
    // previous life that is not a number.
    if (m_bHasClutch && gearboxLife < 0.25f && !(m_fLastGearboxLife < 0.25f))
        post(GUI_CLUTCH_FAILING, 1.0f);
    m_fLastGearboxLife = gearboxLife;
}
} // namespace SimulationSystem
