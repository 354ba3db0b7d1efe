#pragma once
// The long-range interception: the flight controller flown toward an
// aircraft far away, its direction led toward the intercept point (never
// more than "ForestallingAngle" off the line of sight), its altitude above
// the target while it is still far, at full speed. It never finishes: the
// air attack replaces it.
#include "ai/plane/pilot/FlyInDirection.h"

#include <cstdint>

namespace AI
{
class CPlaneLongRangeInterception : public CPlaneFlyInDirection
{
public:
    CPlaneLongRangeInterception(SimulationSystem::CController* owner, int32_t priority, uint32_t targetId);

    void getTargetDirection(float out[3]) override;
    float getTargetAltitude() override;
    // Full speed.
    float getTargetSpeed() override { return kFullSpeed; }

    uint32_t getTargetId() const { return m_nTargetID; }
    static constexpr float kFullSpeed = 999;

private:
    uint32_t m_nTargetID;
};
} // namespace AI
