#pragma once
// The flight controller with its three wishes fixed: a direction, an
// altitude and an airspeed, for the tests that fly an AI aircraft straight.
#include "ai/plane/pilot/FlyInDirection.h"

#include <algorithm>

class CHoldCourse : public AI::CPlaneFlyInDirection
{
public:
    CHoldCourse(SimulationSystem::CController* owner, const float direction[3], float altitude, float speed)
        : CPlaneFlyInDirection(owner, 0), m_fAltitude(altitude), m_fSpeed(speed)
    {
        std::copy(direction, direction + 3, m_Direction);
    }
    void getTargetDirection(float out[3]) override { std::copy(m_Direction, m_Direction + 3, out); }
    float getTargetAltitude() override { return m_fAltitude; }
    float getTargetSpeed() override { return m_fSpeed; }

private:
    float m_Direction[3];
    float m_fAltitude, m_fSpeed;
};
