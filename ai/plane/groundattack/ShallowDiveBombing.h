#pragma once
// The dive at the profile's "ShallowDiveAngle" on one ground object: the
// height held from where it began, then below 41 degrees a push-over on a
// straight run-in, from 41 degrees on a pass beside the target and a
// banked turn-in; the nose held on the aim point while the predicted
// impact is brought onto it, the bomb-bay doors opened, the release through
// the fire requests and the pull-out above the exit height. It feeds the
// AI pilot's roll, pitch, yaw and speed regulators every tick.
#include "ai/plane/groundattack/DiveBombing.h"

#include <cstdint>

namespace AI
{
class CPlaneAttackShallowDiveBombing : public CPlaneDiveBombing
{
public:
    // Its entry phases (the shared ones in EDivePhase).
    enum EPhase : int32_t
    {
        ENTRY = 1,
        ALIGNMENT = 3, // from 41 degrees on
    };
    // The dive angle from which the entry is a turn-in beside the target.
    static constexpr float kTurnInAngle = 41;

    CPlaneAttackShallowDiveBombing(SimulationSystem::CController* owner, int32_t priority, int32_t targetId,
                                   bool salvoAll, bool salvo2, bool salvo4);

    // 0 without aircraft; 1 in the pull-out or once the target is destroyed.
    int32_t status() override { return diveStatus(PULL_OUT); }
    // The post-release timer counts down first, then the step.
    void update(double dt) override;
    void fly(const SDiveInputs& in, double dt) override;

    // The slope factor of the push-over distance of a dive angle (degrees):
    // tan, times (2 - tan within 0..1), at least 0.1.
    static float slopeFactor(float theta);
    // The horizontal distance (m) at which a dive below 41 degrees pushes
    // over: ground speed gs m/s, height h above the target.
    static float pushOverDistance(float theta, float gs, float h, float slope, float enterKoef);

    float getSlopeFactor() const { return m_fSlopeFactor; }
    const float* getCourse() const { return m_vCourse; }
    const float* getEntryOffset() const { return m_vEntryOffset; }
    float getStartAltitude() const { return m_fStartAltitude; }
    float getReleaseTimer() const { return m_fReleaseTimer; }

private:
    void changePhase(const SDiveInputs& in, float hd, float gs, float h, float ah, float hA, float plTA,
                     const float hD[3], float c);

    float m_fReleaseTimer = -100;
    float m_fSlopeFactor = 1;
    float m_vCourse[3] = {0, 0, 0};
    float m_vEntryOffset[3] = {0, 0, 0};
    float m_fStartAltitude = 0;
};
} // namespace AI
