#pragma once
// A team of draft animals: its torque comes straight from a throttle map,
// with brakes and a static hold; no gearbox, no clutch. It works from the
// start unless its damage group fails.
#include "drivetrain/PhysEngine.h"

namespace SimulationSystem
{
class CEngineDraft : public TClonedDevice<CEngineDraft, CPhysEngine>
{
public:
    // Started, no brakes, the clutch engaged.
    explicit CEngineDraft(CPhysPlatform* platform);

    // The engine part, then "MaxTorque" (12000), "MaxRPM" (500 revolutions
    // a minute), "BrakeFriction" (0.2), "StatifFrictionMul" (1) and the
    // control map rows "ControlMapRow0" .. "ControlMapRow2".
    void init(CFGREADER* block) override;
    void simulate(float dt) override;
    const char* getClassName() const override { return "CEngineDraft"; }
    float getSpindleTorque() const override { return m_fTorque * m_fGearRatio; }
    bool isStaticBraking() const override { return m_bStaticHold; }
    float getCurrentThrottle() const override { return m_fCurrentThrottle; }
    float getLoad() const override { return m_fLoad; }
    // The control map over the axes.
    float getAxesThrottle() const override;

    float getTorque() const { return m_fTorque; }
    float getMaxSpin() const { return m_fMaxSpin; }
    float getBrakeForceLimit() const { return m_fBrakeForceLimit; }
    void setStaticHold(bool hold) { m_bStaticHold = hold; }

private:
    float m_fTorque = 0;
    float m_fMaxTorque = 12000;
    float m_fMaxSpin = 0;
    float m_fBrakeFriction = 0.2f;
    float m_fCurrentThrottle = 0;
    float m_fStaticFrictionMul = 1;
    float m_fLoad = 0;
    float m_fBrakeForceLimit = 0;
    bool m_bStaticHold = true;
    float m_ControlMap[3][3] = {};
};
} // namespace SimulationSystem
