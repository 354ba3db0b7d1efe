#pragma once
// The tank (GOT_TANK): a ground vehicle that steers like a tracked one,
// with a turning angle that grows with speed from "MaxTurningAngle"'s low
// to its high value, two transmission stages, track texture and road-wheel
// animation, and an engine that the turret AI may keep running. A network
// copy derives its tracks, wheels and steering from the motion it sees.
#include "vehicles/DrivenVehicle.h"

namespace SimulationSystem
{
class CTank : public CDrivenVehicle
{
public:
    CTank(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CTank"; }

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    void collectArgValues(TAnimationVals& list) override;
    void networkUpdate(float timeStep, float delay) override;
    void collectAnimArgs(TArgTable& table) override;
    void getCornerPoints(double corners[4][3]) const override;
    void getCornerHeights(double heights[4]) const override { footprintHeights(m_fLengthTrack, m_fWidthTrack, heights); }
    // False while the engine value is above 0.001, else whether the speed
    // is not above 0.01.
    bool isStopped() const override;
    int32_t getVehicleKind() const override { return 1; }

    // The turret AI asks the engine to keep running this step.
    void keepEngineRunning() { m_bKeepEngineRunning = 1; }

    float getTurnAngleLow() const { return m_fTurnAngleLow; }
    float getTurnAngleHigh() const { return m_fTurnAngleHigh; }
    float getSpeedLow() const { return m_fSpeedLow; }
    float getSpeedHigh() const { return m_fSpeedHigh; }
    float getTrackOffset() const { return m_fTrackOffset; }
    float getTransmission() const { return m_fTransmission; }
    float getLengthTrack() const { return m_fLengthTrack; }
    float getWidthTrack() const { return m_fWidthTrack; }
    // The turning angle at a speed, before the steering.
    float turningAngleAt(float speed) const;

private:
    void drive(float dt) override;

    float m_fTrackOffset = 0;
    float m_fTrackDistance = 0.3f;
    uint8_t m_bHasWheels = 0;
    uint8_t m_bKeepEngineRunning = 0;
    float m_ReplicaVelocity[3] = {0, 0, 0};
    float m_fWidthTrack = 3;
    float m_fLengthTrack = 5;
    float m_fTurnAngleLow = 0.34906585f;
    float m_fTurnAngleHigh = 0.5235988f;
    float m_fSpeedLow = 5;
    float m_fSpeedHigh = 5;
    float m_fTransmission = 1; // u x w of the last drive
};
} // namespace SimulationSystem
