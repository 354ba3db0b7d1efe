#pragma once
// The engine base: a device with the engine's control inputs and running
// state (SPhysEngineData), answering what the platform, the hubs, the wheels
// and scripts ask of any engine, with the tilt and air-intake checks every
// engine shares. The concrete engines derive from it.
#include "drivetrain/PhysDevice.h"

#include "platform/math/Angles.h"

namespace SimulationSystem
{
// Revolutions a minute to rad/s, and back.
constexpr float kRpmToSpin = Math::kTwoPiF / 60.0f;
constexpr float kSpinToRpm = 60.0f / Math::kTwoPiF;
// A configured spin we divide by is kept at least this (rad/s).
constexpr float kMinConfiguredSpin = 0.01f;

// The control map rows "ControlMapRow0" .. "ControlMapRow2" (three values
// each) of a block; a row that is absent stays as it was.
void readControlMap(const CFGREADER* block, float map[3][3]);

// The control inputs and running state of an engine. Scripts read these
// members by name and offset: keep them in this order.
struct SPhysEngineData
{
    float m_afControlAxis[2] = {0, 0}; // [0] steering, [1] throttle, each -1..1; written by the platform every step
    float m_fBrakes = 1.0f;            // brake demand 0..1
    float m_fClutch = 0.0f;            // clutch engagement 0..1
    float m_fFeedbackSpin = 0;         // wheel spin at the engine side of the gear (spindle spin x gear ratio)
    float m_fFeedbackSpindleSpin = 0;  // spin of the output spindle
    float m_fFeedbackSpindleTorque = 0; // reaction torque at the spindle
    float m_fGearRatio = 1.0f;         // engine spin per spindle spin
    float m_fGroundSpinRatio = 1.0f;   // rolling radius of the owning wheel, m
    float m_fMinOperatingTiltCos = 0;  // cosine of the largest tilt the engine works at
    int32_t m_iOperatingTiltSteps = 0; // steps it may run tilted beyond that
    bool m_bStarted = true;
    bool m_bUnderWater = false;        // the air intake was under water at the last check
    bool m_bHasClutch = false;
    float m_vAirIntake[3] = {0, 0, 0}; // body frame; all zero: no intake check
    int32_t m_iTiltSteps = 0;          // steps spent tilted beyond the limit
};

class CPhysEngine : public CPhysDevice, public SPhysEngineData
{
public:
    // Its script context's "thisptr" is of the script type "CPhysEngine".
    explicit CPhysEngine(CPhysPlatform* platform);

    // The device part, then "OperatingTiltTime" (1 s), "MaxOperatingTilt"
    // (90 degrees: no tilt check), "gearsratio" (1, kept to 0.01..100) and
    // "AirIntakePos".
    void init(CFGREADER* block) override;
    // The device step; every 128th update of a working engine the air
    // intake check (and off when it cannot run); then the tilt counter.
    void simulate(float dt) override;

    // Output torque x gear ratio.
    virtual float getSpindleTorque() const = 0;
    virtual void setBrakes(float brakes) { m_fBrakes = brakes; }
    virtual void setClutch(float clutch) { m_fClutch = clutch; }
    // False while tilted too long, with the intake under water, or with a
    // damage group whose total life is gone.
    virtual bool canRun() const;
    virtual bool canStart() const { return canRun(); }
    virtual float getBrakes() const { return m_fBrakes; }
    virtual bool isStaticBraking() const { return false; }
    virtual float getClutch() const { return m_fClutch; }
    virtual void setFeedbackSpindleSpin(float spin);
    virtual float getGearRatio() const { return m_fGearRatio; }
    virtual float getCurrentThrottle() const = 0;
    virtual float getLoad() const { return 0.0f; }
    virtual float getSpin() const { return m_fFeedbackSpin; }
    // Switching on fails (nothing changed) when the engine cannot start;
    // switching off always succeeds.
    virtual bool setStarted(bool on);
    // Started and, with a damage group, its total life above 0.1.
    virtual bool isWorking() const;
    virtual bool isStarting() const { return false; }
    virtual bool isStopping() const { return false; }
    // 0 when not working; else the hub's throttle for this engine, or the
    // throttle of the driver's axes without a hub.
    virtual float getControlThrottle() const;
    // The driver's axes as a throttle: the throttle axis; an engine with a
    // control map maps both axes.
    virtual float getAxesThrottle() const { return m_afControlAxis[1]; }
    // Engines answering true have their running state, revolutions, load and
    // damage in the platform's sound variables.
    virtual bool hasEngineArguments() const { return false; }

    float getFeedbackSpin() const { return m_fFeedbackSpin; }
    float getFeedbackSpindleTorque() const { return m_fFeedbackSpindleTorque; }
    // index 0 steering, 1 throttle; another index reads 0 and writes nothing.
    float getControl(int32_t index) const { return index == 0 || index == 1 ? m_afControlAxis[index] : 0.0f; }
    void setControl(int32_t index, float value)
    {
        if (index == 0 || index == 1)
            m_afControlAxis[index] = value;
    }
    void setFeedbackSpindleTorque(float torque) { m_fFeedbackSpindleTorque = torque; }
    void setGearRatio(float ratio) { m_fGearRatio = ratio; }
    void setGroundSpinRatio(float ratio) { m_fGroundSpinRatio = ratio; }
};
} // namespace SimulationSystem
