#pragma once
// The two small controllers that drive a vehicle in commander mode. The
// commander states leave a wanted direction (the steer target) and a speed
// cap in the vehicle AI; each control step the navigation controller turns
// them, with the commander path on roads or the obstacle search, into a
// speed demand and a wanted heading, and the drive controller turns those
// into the throttle and steering demands the output stage writes.
#include <cstdint>

namespace AI
{
class CVehicleAI;

class CVehicleNavigationController
{
public:
    // Seconds of steering toward the drive point after a back-off.
    static constexpr float kBackOffHold = 7.0f;
    // The stuck or attempt count at which the vehicle backs off.
    static constexpr int32_t kBackOffCount = 20;

    explicit CVehicleNavigationController(CVehicleAI* owner) : m_pOwner(owner) {}
    virtual ~CVehicleNavigationController() = default;
    CVehicleNavigationController(const CVehicleNavigationController&) = delete;
    CVehicleNavigationController& operator=(const CVehicleNavigationController&) = delete;

    // The wanted direction, normalised (a zero vector stays zero).
    void setTarget(const float direction[3]);
    void update(float dt);
    const float* getHeading() const { return m_Heading; }
    float getSpeedDemand() const { return m_fSpeedDemand; }
    const float* getSteerDirection() const { return m_Steer; }
    float getHoldTimer() const { return m_fHoldTimer; }
    bool isBacking() const { return m_bBacking != 0; }
    float getFineTurnMemory() const { return m_fFineTurn; }

    // The turn of the wanted heading for a turn angle o while driving
    // forward at the speed demand v: a small angle near standstill is made
    // large enough to turn the hull, a tiny one becomes a brake (brake is
    // set to 0 or 1 where the rule says so, else left).
    float fineTurn(float o, float v, double& brake);
    // The steering limit and gain at speed s for the road top speed S and
    // the configured gain k.
    static void steeringLimit(double s, double S, double k, double& limit, double& gain);

private:
    CVehicleAI* m_pOwner; // not owned
    float m_Steer[3] = {0, 0, 0};
    float m_fSpeedDemand = 0;
    float m_Heading[3] = {0, 0, 0};
    float m_fHoldTimer = 0;
    uint8_t m_bBacking = 0;
    float m_fFineTurn = 0;
};

// One loop of the drive controller: a PID that counts control steps.
struct SDriveLoop
{
    float accumulator = 0;
    float lastError = 0;
    float previousAccumulator = 0;
    uint8_t firstStep = 1;
    float kP = 0, kI = 0, kD = 0;
    float T = 1;

    void setGains(float p, float i, float d)
    {
        kP = p;
        kI = i;
        kD = d;
        T = 1;
    }
    // One step with the error x; the output.
    float step(float x);
};

class CVehicleDriveController
{
public:
    // Below this (degrees) the heading error counts as none.
    static constexpr double kDeadBandDegrees = 0.5;

    explicit CVehicleDriveController(CVehicleAI* owner) : m_pOwner(owner) {}
    virtual ~CVehicleDriveController() = default;
    CVehicleDriveController(const CVehicleDriveController&) = delete;
    CVehicleDriveController& operator=(const CVehicleDriveController&) = delete;

    void setSpeedGains(float kP, float kI, float kD) { m_Speed.setGains(kP, kI, kD); }
    void setTurnGains(float kP, float kI, float kD) { m_Turn.setGains(kP, kI, kD); }
    void setSpeed(float speed) { m_fWantedSpeed = speed; }
    // Normalised on store.
    void setHeading(const float direction[3]);
    void update(float dt);
    float getSteer() const { return m_fSteer; }
    float getSpeedOutput() const { return m_fSpeedOutput; }
    const SDriveLoop& getSpeedLoop() const { return m_Speed; }
    const SDriveLoop& getTurnLoop() const { return m_Turn; }

private:
    CVehicleAI* m_pOwner; // not owned
    SDriveLoop m_Speed;
    SDriveLoop m_Turn;
    float m_fWantedSpeed = 0;
    float m_Heading[3] = {0, 0, 0};
    float m_fSpeedOutput = 0;
    float m_fSteer = 0;
};
} // namespace AI
