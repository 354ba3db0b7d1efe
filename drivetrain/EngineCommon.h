#pragma once
// The combustion engine (CEngineCommon) and the combustion engine with its
// support systems (CEngineCommonSystems), as the platform asks them: the
// engine indicator names, the construction defaults, the surface roughness
// the platform feeds in, and the tank fractions and system damage groups it
// reads. Their torque curve, start sequence, gears and support systems come
// with the engines; until then both are abstract bases.
#include "drivetrain/PhysEngine.h"
#include "drivetrain/PhysIndicators.h"

namespace SimulationSystem
{
struct SDamageGroup;

// The engine indicator ids, numbered from 1 in the order of the names
// "CEI_RPM, CEI_RPMPULSE, ..., CEI_GEN_CURRENT".
enum EEngineIndicator : int32_t
{
    CEI_RPM = 1,
    CEI_RPMPULSE,
    CEI_FUEL,
    CEI_OIL,
    CEI_OIL_P,
    CEI_OIL_T,
    CEI_COOLANT_T,
    CEI_COOLANT_BOIL,
    CEI_ENGINE_T,
    CEI_THROTTLE,
    CEI_CLUTCH,
    CEI_BRAKE,
    CEI_SPEED,
    CEI_IGNITION,
    CEI_AMBIENT_T,
    CEI_GEN_CURRENT,
};

class CEngineCommon : public CPhysEngine, public CClientsCollection, public CPhysIndicators
{
public:
    // No brakes, the clutch engaged, not started, with a clutch.
    explicit CEngineCommon(CPhysPlatform* platform);

    bool hasEngineArguments() const override { return true; }
    // 0..1; blends the after-gearbox frictions. The platform sets it every step.
    void setSurfaceRoughness(float roughness) { m_fSurfaceRoughness = roughness; }
    float getSurfaceRoughness() const { return m_fSurfaceRoughness; }

    using CPhysDevice::init;
    using CPhysIndicators::init;

private:
    float m_fSurfaceRoughness = 0;
};

class CEngineCommonSystems : public CEngineCommon
{
public:
    // The system damage groups: fuel tank, oil tank, water tank, gearbox.
    static constexpr int32_t kSystemGroups = 4;
    static constexpr int32_t SYSTEM_GEARBOX = 3;

    explicit CEngineCommonSystems(CPhysPlatform* platform) : CEngineCommon(platform) {}

    float getFuelFraction() const { return m_fFuel / m_fFuelCapacity; }
    float getOilFraction() const { return m_fOil / m_fOilCapacity; }
    // fuel := clamp(x, 0, 1) x capacity (NaN: empty).
    void setFuelFraction(float x);
    // The group, or none outside 0..3 or when the platform has no such group.
    SDamageGroup* getSystemGroup(int32_t index) const;
    // The group's life; 1 without it.
    float getSystemGroupLife(int32_t index) const;

protected:
    float m_fFuelCapacity = 500; // litres; the tanks start full
    float m_fFuel = 500;
    float m_fOilCapacity = 40;
    float m_fOil = 40;
    SDamageGroup* m_SystemGroups[kSystemGroups] = {}; // the platform's, not owned
};
} // namespace SimulationSystem
