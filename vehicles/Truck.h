#pragma once
// The truck (GOT_VEHICLE): a ground vehicle that steers its front wheels
// (all of them with "AllWheelsTurn", halving its turning radius) up to
// "MaxWheelTurningAngle", with one transmission stage; a sunk truck does
// not drive. A network copy turns its wheels with the body's velocity and
// its steering from the yaw rate it sees.
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleDrive.h"

namespace SimulationSystem
{
class CTruck : public CVehicle
{
public:
    CTruck(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CTruck"; }

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    void update(float timeStep) override;
    // The workers' group (3) while canStepApart, else the serial one; the
    // tanks and the trains keep the serial group (a train's cars read each
    // other within the tick).
    int32_t getUpdateGroup() const override;
    void collectArgValues(TAnimationVals& list) override;
    void initSound() override;
    void simulateLocal(float timeStep) override;
    void networkUpdate(float timeStep, float delay) override;
    void collectAnimArgs(TArgTable& table) override;
    void getCornerPoints(double corners[4][3]) const override;
    int32_t getVehicleKind() const override { return 2; }

    void setDriveInput(int32_t control, float value) { m_Drive.setInput(control, value); }
    // The driver's controller drives it the same way.
    void setDriveControl(int32_t controlId, float value) override { setDriveInput(controlId, value); }

    const SDriveState& getDrive() const { return m_Drive; }
    float getTurnAngle() const { return m_fTurnAngle; }
    float getMaxWheelTurningAngle() const { return m_fMaxWheelTurningAngle; }
    float getWheelAngle() const { return m_fWheelAngle; }
    float getVisualSteer() const { return m_Observed.visualSteer; }
    float getStartEngineForce() const { return m_fStartEngineForce; }
    bool getAllWheelsTurn() const { return m_bAllWheelsTurn != 0; }
    // The turning radius of the current wheel angle (0 straight).
    float turningRadius() const;

private:
    void drive(float dt);

    SDriveState m_Drive;
    float m_fWheelAngle = 0;
    float m_fTurnAngle = 0;
    SObservedMotion m_Observed; // a copy's
    float m_fLengthBetweenAxis = 3;
    float m_fLengthBetweenWheels = 1;
    float m_fWheelRadius = 0.5f;
    float m_fMaxWheelTurningAngle = 0.34906585f;
    float m_fStartEngineForce = 500;
    float m_fMaxEngineForce = 5000;
    float m_fTransmissionK = 1.5f;
    float m_fTransmissionK2 = 1;
    float m_fThresholdK = 0.3f;
    float m_fThresholdK2 = 0.1f;
    float m_fCBraking = 2;
    uint8_t m_bDebugInfo = 0;
    uint8_t m_bAllWheelsTurn = 0;
    int32_t m_iWheelSmokeArg = 61010;
};
} // namespace SimulationSystem
