#pragma once
// The truck (GOT_VEHICLE): a ground vehicle that steers its front wheels
// (all of them with "AllWheelsTurn", halving its turning radius) up to
// "MaxWheelTurningAngle", with one transmission stage; a sunk truck does
// not drive. A network copy turns its wheels with the body's velocity and
// its steering from the yaw rate it sees.
#include "vehicles/DrivenVehicle.h"

namespace SimulationSystem
{
class CTruck : public CDrivenVehicle
{
public:
    CTruck(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CTruck"; }

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    // The workers' group (3) while canStepApart, else the serial one; the
    // tanks and the trains keep the serial group (a train's cars read each
    // other within the tick).
    int32_t getUpdateGroup() const override;
    void collectArgValues(TAnimationVals& list) override;
    void networkUpdate(float timeStep, float delay) override;
    void collectAnimArgs(TArgTable& table) override;
    void getCornerPoints(double corners[4][3]) const override;
    void getCornerHeights(double heights[4]) const override
    {
        footprintHeights(m_fLengthBetweenAxis, m_fLengthBetweenWheels, heights);
    }
    int32_t getVehicleKind() const override { return 2; }

    float getMaxWheelTurningAngle() const { return m_fMaxWheelTurningAngle; }
    float getStartEngineForce() const { return m_fStartEngineForce; }
    bool getAllWheelsTurn() const { return m_bAllWheelsTurn != 0; }
    // The turning radius of the current wheel angle (0 straight).
    float turningRadius() const;

private:
    void drive(float dt) override;

    float m_fLengthBetweenWheels = 1;
    float m_fMaxWheelTurningAngle = 0.34906585f;
    uint8_t m_bAllWheelsTurn = 0;
};
} // namespace SimulationSystem
