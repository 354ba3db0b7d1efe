#pragma once
// The combustion engine with its support systems: fuel, oil and coolant
// tanks (capacity, use, leaks from damage, refilling at a maintenance
// point), a lumped thermal model of cylinders, oil and coolant with a
// thermostat, a radiator and boiling at the pressure's boiling point, fire
// from damage to the tanks or the body, a gearbox damage group, and the
// notices about all this that the player's vehicle shows. It fills the
// engine indicator values every step.
#include "drivetrain/EngineCommon.h"

namespace SimulationSystem
{
struct SDamageGroup;

// The player's notices of the engine systems.
enum EEngineNotice : int32_t
{
    GUI_FUEL_TANK_LEAKING = 665,
    GUI_FUEL_TIME = 666, // value: the fuel time class 0..3
    GUI_FUEL_EMPTY = 667,
    GUI_FUEL_FULL = 668,
    GUI_OIL_TANK_LEAKING = 669,
    GUI_OIL_EMPTY = 670,
    GUI_OIL_FULL = 671,
    GUI_WATER_TANK_LEAKING = 672,
    GUI_WATER_LOW = 673,
    GUI_WATER_FULL = 674,
    GUI_ENGINE_STARTED = 675, // value: 1 with the wiring intact, else 0
    GUI_ENGINE_START_FAILED = 676,
    GUI_ENGINE_STOPPED = 677,
    GUI_ENGINE_DAMAGED = 678,
    GUI_ENGINE_BADLY_DAMAGED = 679,
    GUI_GEARBOX_DAMAGED = 680, // value: 1 with a clutch, 2 without
    GUI_CLUTCH_FAILING = 681,
};

class CEngineCommonSystems : public TClonedDevice<CEngineCommonSystems, CEngineCommon>
{
public:
    // The system damage groups: fuel tank, oil tank, water tank, gearbox.
    static constexpr int32_t kSystemGroups = 4;
    static constexpr int32_t SYSTEM_FUEL_TANK = 0;
    static constexpr int32_t SYSTEM_OIL_TANK = 1;
    static constexpr int32_t SYSTEM_WATER_TANK = 2;
    static constexpr int32_t SYSTEM_GEARBOX = 3;

    explicit CEngineCommonSystems(CPhysPlatform* platform) : TClonedDevice(platform) {}

    // The common engine's keys, the season, the systems' keys and groups;
    // the tanks start full and the three temperatures at the ambient one.
    void init(CFGREADER* block) override;
    // The common engine's step (with the thermal model), repair, leaks,
    // consumption, the fire test, refilling and the notices.
    void simulate(float dt) override;
    // Needs fuel to switch on; tells the player what came of it.
    bool setStarted(bool on) override;
    const char* getClassName() const override { return "CEngineCommonSystems"; }
    // No system group is ever repaired here.
    virtual bool canRepairGroup(int32_t index, const SDamageGroup* group) const
    {
        (void)index;
        (void)group;
        return false;
    }

    // Each 0 with a capacity that is not positive.
    float getFuelFraction() const { return m_fFuelCapacity > 0.0f ? m_fFuel / m_fFuelCapacity : 0.0f; }
    float getOilFraction() const { return m_fOilCapacity > 0.0f ? m_fOil / m_fOilCapacity : 0.0f; }
    float getWaterFraction() const { return m_fWaterCapacity > 0.0f ? m_fWater / m_fWaterCapacity : 0.0f; }
    float getCoolantHeatRatio() const;
    // fuel := clamp(x, 0, 1) x capacity (NaN: empty).
    void setFuelFraction(float x);
    // The group, or none outside 0..3 or when the platform has no such group.
    SDamageGroup* getSystemGroup(int32_t index) const;
    // The group's life; 1 without it.
    float getSystemGroupLife(int32_t index) const;
    bool isRefuelling() const { return m_bRefuelling; }
    bool isRefillingWater() const { return m_bRefillingWater; }
    bool isRefillingOil() const { return m_bRefillingOil; }
    // Water's boiling point at the ambient pressure, times the season's
    // coolant boiling temperature / 100.
    float getBoilTemperature() const;
    // Pressure and temperature of the air at the platform's height.
    void updateAmbient();

    float getFuel() const { return m_fFuel; }
    float getOil() const { return m_fOil; }
    float getWater() const { return m_fWater; }
    float getFuelFlow() const { return m_fFuelFlow; }
    int32_t getFuelTimeClass() const { return m_iFuelTimeClass; }
    float getAmbientPressure() const { return m_fAmbientPressure; }
    float getAmbientTemperature() const { return m_fAmbientTemperature; }

    using CPhysIndicators::init;

protected:
    void updateIndicators(float dt) override;
    void updateThermal(float dt);
    void postNotices();
    bool isPlayerDriven() const;
    void post(int32_t id, float value) const;
    void hold(int32_t id) const;
    float groupStrength(int32_t index) const;

    float m_fPulsePhase = 0;
    float m_fPulse = 0;
    float m_fOilDamagePerSpin = 0;
    float m_fFuelTankMaxLeak = 0.1f;
    float m_fFuelPerSpin = 0;
    float m_fFuelCapacity = 500; // litres; the tanks start full
    float m_fFuel = 500;
    float m_fRefuelSpeed = 1;
    float m_fOilTankMaxLeak = 0.1f;
    float m_fOilPerSpin = 0;
    float m_fOilCapacity = 40;
    float m_fOil = 40;
    float m_fOilRefuelSpeed = 1;
    float m_fWaterBoiloutK = 1;
    float m_fWaterTankMaxLeak = 0.1f;
    float m_fWaterCapacity = 50;
    float m_fWater = 50;
    float m_fWaterRefuelSpeed = 1;
    float m_fCylindersMass = 50;
    float m_fCombustionHeat = 4.2e7f;
    float m_fCylinderOilCond = 0.2f;
    float m_fCylinderWaterCond = 4;
    float m_fWaterOilCond = 4;
    float m_fPassiveAirCond = 0.1f;
    float m_fLastFuelTankLife = 1;
    float m_fLastOilTankLife = 1;
    float m_fLastBodyHealth = 1;
    float m_fFireTanksK = 1;
    float m_fFireRootK = 1;
    float m_fAmbientPressure = 101300;
    float m_fAmbientTemperature = 15;
    float m_fFuelFlow = 0;
    float m_fSpeedMul = 1;
    int32_t m_iFuelTimeClass = 0;
    int32_t m_iEngineDamageTenths = 10;
    int32_t m_iGearboxDamageTenths = 10;
    float m_fLastGearboxLife = 1;
    float m_WaterAmbCond[2] = {2, 12};
    float m_CoolantValveT[2] = {70, 100};
    int32_t m_iSeason = 0;
    bool m_bRefuelling = false;
    bool m_bRefillingWater = false;
    bool m_bRefillingOil = false;
    float m_OperatingOilP[2] = {0, 10};
    float m_AntifreezeBoilT[2] = {100, 107};
    SDamageGroup* m_SystemGroups[kSystemGroups] = {}; // the platform's, not owned
    float m_RepairRates[kSystemGroups] = {1, 1, 1, 1};
};
} // namespace SimulationSystem
