#pragma once
// Flies to a point: the wanted course turns toward it at 5 to 60 degrees a
// second (the nearer, the faster), the altitude follows a glide path that
// the climb rate allows and blends into the point's altitude once near it,
// a point within 500 m but well off the nose is reached by a turn-around
// over a point 1600 m ahead, a slow descent is stopped by a stabilize
// first, and below 2500 m terrain ahead that cannot be outclimbed in time
// is climbed over in a spiral (the flight told to do the same), the
// altitude held a while after it. Finished once the
// horizontal distance to the point is below the arrival radius, at any
// altitude.
#include "ai/plane/pilot/FlyInDirection.h"

#include <memory>

namespace AI
{
class CPlaneFlyTo : public CPlaneFlyInDirection
{
public:
    // point: world x, altitude, z; speed: calibrated, km/h; radius: m.
    CPlaneFlyTo(SimulationSystem::CController* owner, int32_t priority, const float point[3], float speed,
                float radius);
    ~CPlaneFlyTo() override;

    int32_t status() override;
    void update(double dt) override;
    // The flight task 0xFAAC0013 switches the weave on (first integer not 0)
    // or off; the store-release tasks release under an order that permits
    // it (`stores::handleReleaseTask`).
    void handleEvent(uint32_t senderId, const SAIEvent& event) override;
    EManeuverKind getKind() const override { return EManeuverKind::FLY_TO; }

    void getTargetDirection(float out[3]) override;
    // The glide altitude, blended into the point's one; at least 100 m
    // above the highest terrain ahead.
    float getTargetAltitude() override;
    float getTargetSpeed() override { return m_fSpeed; }
    // A new speed (km/h) from the next tick on: the return slows near its field.
    void setSpeed(float speed) { m_fSpeed = speed; }

    const float* getTarget() const { return m_vTarget; }
    const float* getCourse() const { return m_vCourse; }
    float getRadius() const { return m_fRadius; }
    float getGlideBlend() const { return m_fGlideBlend; }
    // 0 while terrain ahead stands above the aircraft (checked below 2500 m).
    float getTerrainClear() const { return m_fTerrainClear; }
    bool isTurnAround() const { return m_bTurnAround; }
    CManeuver* getSubManeuver() const { return m_pSubManeuver.get(); }

    // Degrees a second the course turns at a horizontal distance (m) from the point.
    static float courseTurnRate(float distance);

private:
    void startSubManeuvers(const SimulationSystem::CPlane& aircraft, float bearing, float distance);
    void checkTerrain(const SimulationSystem::CPlane& aircraft);
    void startSpiral(const SimulationSystem::CPlane& aircraft, const float obstacle[3]);
    void turnCourse(const SimulationSystem::CPlane& aircraft, float dt);

    float m_vTarget[3];
    float m_vCourse[3] = {1, 0, 0};
    float m_fSpeed;
    float m_fRadius;
    std::unique_ptr<CManeuver> m_pSubManeuver;
    bool m_bTurnAround = false;
    float m_fGlideBlend = 0;
    float m_fTerrainClear = 1;
    float m_vObstacle[3] = {0, 0, 0};
};
} // namespace AI
