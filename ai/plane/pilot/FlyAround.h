#pragma once
// Circles a point at a radius: inside the radius the wanted direction runs
// along the circle, from three radii out it points at the centre. The
// standby maneuver of an AI pilot without orders. It never finishes.
#include "ai/plane/pilot/FlyInDirection.h"

namespace AI
{
class CPlaneFlyAround : public CPlaneFlyInDirection
{
public:
    // centre: world x, altitude, z; speed km/h; radius m.
    CPlaneFlyAround(SimulationSystem::CController* owner, int32_t priority, const float centre[3], float speed,
                    float radius);

    void update(double dt) override;
    // The flight task 0xFAAC0013 switches the weave on (its first integer
    // not 0) or off.
    void handleEvent(uint32_t senderId, const SAIEvent& event) override;
    EManeuverKind getKind() const override { return EManeuverKind::FLY_AROUND; }

    void getTargetDirection(float out[3]) override;
    // The centre's altitude, or 200 m above the highest terrain ahead when
    // the centre lies below it.
    float getTargetAltitude() override;
    float getTargetSpeed() override { return m_fSpeed; }

    const float* getCenter() const { return m_vCenter; }
    void setCenter(const float centre[3]);
    void setSpeed(float speed) { m_fSpeed = speed; }
    float getRadius() const { return m_fRadius; }
    float getTime() const { return m_fTime; }

private:
    float m_vCenter[3];
    float m_fSpeed;
    float m_fRadius;
    float m_fTime = 0;
};
} // namespace AI
