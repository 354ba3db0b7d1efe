#pragma once
// A ground vehicle its driver drives, the tank's and the truck's common
// part: the drive state of the driver's three inputs, the engine and
// transmission parameters both read, the engine's sounds and what a
// network copy sees of its motion. Each kind runs its own drive step after
// the vehicle's step.
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleDrive.h"

namespace SimulationSystem
{
class CDrivenVehicle : public CVehicle
{
public:
    using CVehicle::CVehicle;

    // The vehicle's step, then the kind's drive step.
    void update(float timeStep) override;
    // The vehicle's sounds and the engine's.
    void initSound() override;
    // The vehicle's step, then the engine's sound variables.
    void simulateLocal(float timeStep) override;

    // Throttle (331), steering (332) and brake (334) from a controller.
    void setDriveInput(int32_t control, float value) { m_Drive.setInput(control, value); }
    // The driver's controller drives it the same way.
    void setDriveControl(int32_t controlId, float value) override { setDriveInput(controlId, value); }

    const SDriveState& getDrive() const { return m_Drive; }
    float getTurnAngle() const { return m_fTurnAngle; }
    float getWheelAngle() const { return m_fWheelAngle; }
    float getVisualSteer() const { return m_Observed.visualSteer; }

protected:
    // The kind's defaults of the keys both kinds read.
    struct SDriveDefaults
    {
        float maxEngineForce = 0;
        float cBraking = 0;
        float wheelRadius = 0;
        float turnShift = 0;
    };
    // "MaxEngineForce", "MaxTransmissionKoeff", "TransmissionTresholdSpeedK",
    // "Cbraking", "LengthBetweenAxis", "WheelRadius", "wheelsmokearg",
    // "DebugInfo", "turnShift" and "engineShift".
    void readDriveConfig(const CFGREADER& reader, const SDriveDefaults& defaults);
    // The factor of both transmission stages at a speed.
    float transmissionAt(float speed) const;
    virtual void drive(float dt) = 0;
    // The engine load argument, from the commands the local step read this
    // tick when it did.
    float engineLoadArgNow() const;

    // A copy's, read by a network copy only: in front of what the owner's
    // tick reads (the drive state and the parameters below, the engine's
    // command slots and the kind's own members behind them), so that those
    // share as few lines as they fill.
    SObservedMotion m_Observed;
    SDriveState m_Drive;
    float m_fTurnAngle = 0;
    float m_fWheelAngle = 0;
    float m_fWheelRadius = 0;
    float m_fLengthBetweenAxis = 3;
    float m_fStartEngineForce = 0;
    float m_fMaxEngineForce = 0;
    float m_fCBraking = 1;
    float m_fTransmissionK = 1.5f;
    float m_fTransmissionK2 = 1;
    float m_fThresholdK = 0.3f;
    float m_fThresholdK2 = 0.1f;
    uint8_t m_bDebugInfo = 0;
    int32_t m_iWheelSmokeArg = 61010;
    // Where commands 100 and 101 lie in the command table.
    CCommandSlots m_EngineSlots{CMD_ENGINE_RUNNING, CMD_ENGINE_LOAD - CMD_ENGINE_RUNNING + 1};

private:
    SEngineCommands m_EngineRead; // as the local step read them
    int32_t m_iEngineReadTick = -1;
};
} // namespace SimulationSystem
