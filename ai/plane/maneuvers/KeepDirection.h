#pragma once
// Two heading holds on the flight controller. Keep direction flies a fixed
// horizontal direction, or the direction to another object turned by an
// angle, for a time, or (toward a target, with no time) until it is within
// 50 m of its altitude or no longer closes on it. Stabilize keeps the
// heading until the airspeed is back and blends into a given direction as
// it comes; a wingman keeps it at least as many seconds as its place.
#include "ai/plane/pilot/FlyInDirection.h"

namespace SimulationSystem
{
class CGameObject;
}

namespace AI
{
class CPlaneKeepDirection : public CPlaneFlyInDirection
{
public:
    // A fixed direction (its vertical part dropped) for time seconds.
    CPlaneKeepDirection(SimulationSystem::CController* owner, int32_t priority, float time, const float direction[3],
                        float angle, float altitude, float speed);
    // The direction to the target turned by angle degrees; time 0 keeps it
    // until the altitude is reached.
    CPlaneKeepDirection(SimulationSystem::CController* owner, int32_t priority, float time, uint32_t targetId,
                        float angle, float altitude, float speed);

    int32_t status() override;
    void update(double dt) override;

    void getTargetDirection(float out[3]) override;
    // The wanted altitude, at least 100 m above the highest terrain ahead.
    float getTargetAltitude() override;
    float getTargetSpeed() override { return m_fSpeed; }

    float getTime() const { return m_fTime; }
    bool isUntilAltitude() const { return m_bUntilAltitude; }
    float getHeightRate() const { return m_fHeightRate; }
    int32_t getSamples() const { return m_iSamples; }

private:
    // The target's body, or null (none named, or gone).
    SimulationSystem::CGameObject* target() const;

    float m_fTime;
    float m_vDirection[3] = {0, 0, 0};
    bool m_bUntilAltitude = false;
    uint32_t m_uTargetId;
    float m_fAngle;
    float m_fAltitude;
    float m_fSpeed;
    float m_fLastHeightDiff = 0;
    float m_fHeightRate = 0;
    int32_t m_iSamples = 0;
};

class CPlaneStabilize : public CPlaneFlyInDirection
{
public:
    // direction: its vertical part dropped; speed: km/h to regain.
    CPlaneStabilize(SimulationSystem::CController* owner, int32_t priority, const float direction[3], float speed);

    int32_t status() override;
    void update(double dt) override;

    void getTargetDirection(float out[3]) override;
    // 50 m below the present altitude at standstill, the present one with
    // the speed back; at least 100 m above the highest terrain ahead.
    float getTargetAltitude() override;
    float getTargetSpeed() override { return m_fSpeed + kSpeedMargin; }

    float getTime() const { return m_fTime; }

    // Seconds a stabilize runs at most once the place rule is met; the speed
    // asked for above the one to regain (km/h).
    static constexpr float kLongest = 15;
    static constexpr float kSpeedMargin = 50;

private:
    // The share of the speed regained, 0 to 1.
    float regained() const;

    float m_vDirection[3] = {0, 0, 0};
    float m_fSpeed;
    float m_fTime = 0;
};
} // namespace AI
