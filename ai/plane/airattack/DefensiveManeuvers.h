#pragma once
// The small defensive maneuvers: the dodge and the fall-behind turn the
// horizontal heading onto a given direction with a banked turn (the dodge
// after repeated hits, the fall-behind to drop back from a flight member),
// and the sinus defence weaves left and right with random periods while an
// attacker sits behind. All three feed the AI pilot's regulators directly.
#include "ai/plane/pilot/Maneuver.h"

#include <cstdint>

namespace AI
{
class CPlaneHeadingTurn : public CPlaneManeuver
{
public:
    // direction: horizontal, world axes (its vertical part dropped).
    CPlaneHeadingTurn(SimulationSystem::CController* owner, int32_t priority, const float direction[3]);

    // Finished within 0.1 rad of the direction, or without an aircraft.
    int32_t status() override;
    // Bank toward the direction (at most 60 degrees), pull a little with it.
    void update(double dt) override;

    const float* getDirection() const { return m_vDirection; }
    // The bank wanted for a heading error a (degrees, signed as the
    // heading-to-direction angle) with the profile's cruise values.
    static float wantedRoll(float a, float refAngle, float refRollFactor, float refRoll);

private:
    float m_vDirection[3];
};

class CPlaneDodge : public CPlaneHeadingTurn
{
public:
    CPlaneDodge(SimulationSystem::CController* owner, const float direction[3]) : CPlaneHeadingTurn(owner, 0, direction)
    {
    }
};

class CPlaneFallBehind : public CPlaneHeadingTurn
{
public:
    using CPlaneHeadingTurn::CPlaneHeadingTurn;
    EManeuverKind getKind() const override { return EManeuverKind::FALL_BEHIND; }
};

class CPlaneSinusDefence : public CPlaneManeuver
{
public:
    // duration s; startRoll: the first bank target (degrees).
    CPlaneSinusDefence(SimulationSystem::CController* owner, int32_t priority, uint32_t targetId, float duration,
                       double startRoll);

    // Finished when the time is up, the attacker turned away (headings
    // more than 90 degrees apart), beyond 550 m, or below 0.1 health.
    int32_t status() override;
    void update(double dt) override;

    float getDuration() const { return m_fDuration; }
    double getWantedRoll() const { return m_dWantedRoll; }
    int32_t getStepsToReverse() const { return m_nStepsToReverse; }
    float getHeadingCos() const { return m_fHeadingCos; }
    float getDistance() const { return m_fDistance; }
    // Steps until the next reversal check for a distance, heading cosine
    // and a draw r in [0, 1).
    static int32_t reversalSteps(float distance, float headingCos, float r);

private:
    float m_fDuration;
    double m_dWantedRoll;
    int32_t m_nStepsToReverse = 0;
    uint32_t m_nTargetID;
    float m_fLastHealth = 1;
    float m_fHeadingCos = 1;
    float m_fDistance = 0;
};
} // namespace AI
