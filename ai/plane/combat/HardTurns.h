#pragma once
// The hard turns: the maximum-load turn down to the best turn speed, the
// climbing reversal, the defensive turn square to an attacker with its
// vertical weave, and the break-away that runs from a target at full
// throttle until the distance is open.
#include "ai/plane/combat/FigureFrame.h"

namespace AI
{
class CPlaneForceTurn : public CPlaneFigure
{
public:
    CPlaneForceTurn(SimulationSystem::CController* owner, int32_t id, float referenceAltitude, int32_t direction)
        : CPlaneFigure(owner, id), m_iDirection(direction), m_fPhaseAltitude(referenceAltitude)
    {
    }
    int32_t status() override;
    void fly(const SFigureInputs& in, double dt) override;
    int32_t getPhase() const { return m_iPhase; }
    float getEndSpeed() const { return m_fEndSpeed; }

private:
    bool m_bStarted = false;
    int32_t m_iDirection;
    int32_t m_iPhase = 0;
    float m_fPhaseAltitude;
    float m_fEndSpeed = 0;
    float m_fNominalBank = 0;
    float m_fPreviousNy = 0;
    float m_fPreviousVp = 0;
    float m_fClock = 0;
};

class CPlaneMilTurn : public CPlaneFigure
{
public:
    // A negative speed: 1.3 times the optimal turn speed at the first step;
    // direction 0: the side of the roll then.
    CPlaneMilTurn(SimulationSystem::CController* owner, int32_t id, float speed, int32_t direction, int32_t targetId)
        : CPlaneFigure(owner, id), m_fSpeedThreshold(speed), m_iDirection(direction), m_iTargetId(targetId)
    {
    }
    int32_t status() override;
    void fly(const SFigureInputs& in, double dt) override;
    int32_t getPhase() const { return m_iPhase; }
    float getRollTarget() const { return m_fRollTarget; }
    float getReversalHeading() const { return m_fReversal; }
    float getSpeedThreshold() const { return m_fSpeedThreshold; }

private:
    bool m_bStarted = false;
    int32_t m_iPhase = 0;
    float m_fRollTarget = 0;
    float m_fReversal = 0;
    float m_fSpeedThreshold;
    int32_t m_iDirection;
    int32_t m_iTargetId;
};

class CPlaneDefTurn : public CPlaneFigure
{
public:
    CPlaneDefTurn(SimulationSystem::CController* owner, int32_t id, int32_t attackerId)
        : CPlaneFigure(owner, id), m_iAttackerId(attackerId)
    {
    }
    int32_t status() override { return MANEUVER_RUNNING; }
    void fly(const SFigureInputs& in, double dt) override;
    float getWeaveTimer() const { return m_fTimer; }
    // The wanted climb rate (m/s) of a weave timer.
    static float targetClimbRate(float timer);

private:
    bool m_bStarted = false;
    int32_t m_iAttackerId;
    float m_fTimer = 0;
};

class CPlaneBreakDistance : public CPlaneFigure
{
public:
    // Examined every this many ticks; ended after this many, and from this
    // many on when not opening fast enough.
    static constexpr int32_t kExamineTicks = 20;
    static constexpr int32_t kLongestTicks = 9000;
    static constexpr int32_t kOpeningTicks = 1500;
    // The aircraft type that runs to the far distance and climbs gently.
    static constexpr int32_t kLongRunType = 55;

    // Reads the aircraft and the target: the start tick and the direction
    // from the target to the aircraft. Speed in m/s.
    CPlaneBreakDistance(SimulationSystem::CController* owner, int32_t id, uint32_t targetId, float extensionSpeed);
    int32_t status() override;
    void fly(const SFigureInputs& in, double dt) override;
    bool hasStartTick() const { return m_bHasStart; }

protected:
    bool needsInstruments() const override { return false; }

private:
    void takeReference(const SimulationSystem::CPlane& aircraft, const SimulationSystem::CPlane& target);

    uint32_t m_uTargetId;
    float m_fExtensionSpeed;
    int32_t m_iStartTick = 0;
    bool m_bHasStart = false;
    float m_afReference[3] = {0, 0, 0};
};
} // namespace AI
