#pragma once
// The axle drives: CEngineCommonAxle takes its torque share from a named
// combustion engine and adds brakes with a static hold, spindle friction and
// after-gearbox friction (a tank has one per side; the track or wheel that
// carries it turns its spindle). CEngineCommonElectro is an electric traction
// motor on a generator engine, which follows the generator's running state.
#include "drivetrain/PhysEngine.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
class CEngineCommon;

// The brakes of axles and draft teams: the force limit per unit of weight is
// the brake friction; the grip is full from 50 degrees a second of spindle
// spin; the static hold engages at 30 degrees a second and holds with this
// force per unit of mass and ground speed (-9.8 / 6).
constexpr float kGravity = 9.8f;
constexpr float kHoldSpin = 0.5235988f;
constexpr float kHoldGain = -1.6333333f;
inline float brakeGrip(float spindleSpin) { return std::clamp(std::fabs(spindleSpin) * 1.1459156f, 0.0f, 1.0f); }

class CEngineCommonAxle : public TClonedDevice<CEngineCommonAxle, CPhysEngine>
{
public:
    // Not started, no brakes, the clutch engaged.
    explicit CEngineCommonAxle(CPhysPlatform* platform);

    // The engine part, then "SpindleFriction" (0), "BrakeFriction" (0.2),
    // "StatifFrictionMul" (1), "FrictionAfterGearboxMin"/"Max" (0, per
    // revolution a minute) and "CommonEngine": a device configured before
    // this one whose class begins with "CEngineCommon"; the axle joins its
    // clients.
    void init(CFGREADER* block) override;
    // The device part, then it leaves the common engine's clients.
    void uninit() override;
    void simulate(float dt) override;
    const char* getClassName() const override { return "CEngineCommonAxle"; }
    float getSpindleTorque() const override { return m_fTorque * m_fGearRatio; }
    bool isStaticBraking() const override { return m_bStaticHold; }
    // The common engine's, or 0.
    float getCurrentThrottle() const override;

    // The common engine goes away first.
    void forgetCommonEngine(const CEngineCommon* engine);
    CEngineCommon* getCommonEngine() const { return m_pCommonEngine; }
    float getTorque() const { return m_fTorque; }
    float getBrakeForceLimit() const { return m_fBrakeForceLimit; }
    void setStaticHold(bool hold) { m_bStaticHold = hold; }

protected:
    float m_fTorque = 0;
    float m_fSpindleFriction = 0;
    float m_fBrakeFriction = 0.2f;
    float m_fStaticFrictionMul = 1;
    float m_fBrakeForceLimit = 0;
    float m_fFrictionAfterMin = 0;
    float m_fFrictionAfterMax = 0;
    bool m_bStaticHold = true;
    CEngineCommon* m_pCommonEngine = nullptr; // a device of the same platform, not owned
};

class CEngineCommonElectro : public TClonedDevice<CEngineCommonElectro, CEngineCommonAxle>
{
public:
    using TClonedDevice::TClonedDevice;

    // The axle's keys, then "Kb" (1), "Ra" (0.2 ohm), "IndependZFlux" (5)
    // and "SerialZFluxAmp" (5).
    void init(CFGREADER* block) override;
    // The axle step; every 16th update it switches as its generator runs.
    void simulate(float dt) override;
    const char* getClassName() const override { return "CEngineCommonElectro"; }
    float getLoad() const override;
    bool hasEngineArguments() const override { return true; }

    // With the flux of both windings, F = independent + serial x current:
    float motorTorque(float current) const; // F x I x Kb x excitation / 2 pi
    float backEmf() const;                  // F x excitation x feedback spin / 2 pi x Kb
    // The smoothed current moves a fiftieth of the way to current.
    void setCurrent(float current) { m_fCurrent += 0.02f * (current - m_fCurrent); }
    void setExcitation(float excitation) { m_fExcitation = excitation; }
    float getExcitation() const { return m_fExcitation; }
    float getResistance() const { return m_fRa; }
    float getCurrent() const { return m_fCurrent; }

private:
    float flux() const { return m_fIndependentFlux + m_fSerialFluxGain * m_fCurrent; }

    float m_fKb = 1;
    float m_fRa = 0.2f;
    float m_fIndependentFlux = 5;
    float m_fSerialFluxGain = 5;
    float m_fExcitation = 1;
    float m_fCurrent = 0;
};
} // namespace SimulationSystem
