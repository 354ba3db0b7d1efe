#pragma once
// The figures of the vertical plane: the zoom climb (candle), the stall turn
// (hammerhead), the half loop and the split that reverse the course, and the
// climb of up to 45 degrees toward or beside a target.
#include "ai/plane/combat/FigureFrame.h"

namespace AI
{
// What the candle, the half loop and the split share: the target, the
// reference direction the lift vector is turned toward in the steep part.
class CPlaneVerticalFigure : public CPlaneFigure
{
public:
    CPlaneVerticalFigure(SimulationSystem::CController* owner, int32_t id, int32_t targetId)
        : CPlaneFigure(owner, id), m_iTargetId(targetId)
    {
    }
    const float* getReferenceDirection() const { return m_afReference; }

protected:
    // First step: the gear up, the horizontal direction from the target to
    // the aircraft (without target: against the heading).
    void start(const SFigureInputs& in);
    // In the steep part: toward the target while it is there.
    void aimAtTarget(const SFigureInputs& in);

    int32_t m_iTargetId;
    bool m_bStarted = false;
    float m_afReference[3] = {0, 0, 0};
};

class CPlaneCandle : public CPlaneVerticalFigure
{
public:
    using CPlaneVerticalFigure::CPlaneVerticalFigure;
    int32_t status() override;
    void fly(const SFigureInputs& in, double dt) override;
};

class CPlaneHammerHead : public CPlaneFigure
{
public:
    // The integer is not used (callers pass 0).
    CPlaneHammerHead(SimulationSystem::CController* owner, int32_t id, int32_t unused)
        : CPlaneFigure(owner, id)
    {
        (void)unused;
    }
    int32_t status() override;
    void fly(const SFigureInputs& in, double dt) override;
    int32_t getPhase() const { return m_iPhase; }
    int32_t getYawDirection() const { return m_iYawDirection; }

private:
    bool m_bStarted = false;
    int32_t m_iYawDirection = 0;
    int32_t m_iPhase = 0;
};

// The half loop and the split: phases and the heading they reverse to.
class CPlaneCourseReversal : public CPlaneVerticalFigure
{
public:
    using CPlaneVerticalFigure::CPlaneVerticalFigure;
    int32_t getPhase() const { return m_iPhase; }
    float getReversalHeading() const { return m_fReversal; }

protected:
    // The first step: phase 0, the reversed heading, the reference.
    void startReversal(const SFigureInputs& in);

    int32_t m_iPhase = 0;
    float m_fReversal = 0;
};

class CPlaneHalfLoop : public CPlaneCourseReversal
{
public:
    using CPlaneCourseReversal::CPlaneCourseReversal;
    // 1 in phase 5; never 2 (the aircraft is not asked for).
    int32_t status() override { return m_iPhase == 5 ? MANEUVER_FINISHED : MANEUVER_RUNNING; }
    void fly(const SFigureInputs& in, double dt) override;
};

class CPlaneSplit : public CPlaneCourseReversal
{
public:
    using CPlaneCourseReversal::CPlaneCourseReversal;
    int32_t status() override;
    void fly(const SFigureInputs& in, double dt) override;
};

class CPlaneClimb45 : public CPlaneFigure
{
public:
    CPlaneClimb45(SimulationSystem::CController* owner, int32_t id, int32_t targetId)
        : CPlaneFigure(owner, id), m_iTargetId(targetId)
    {
    }
    int32_t status() override;
    void fly(const SFigureInputs& in, double dt) override;
    float getDistance() const { return m_fDistance; }
    float getAdvantageGoal() const { return m_fAdvantageGoal; }
    // The heading error folded into the front half (mirroring).
    static float headingError(float alpha) { return figure::mirroringFold(alpha); }

private:
    int32_t m_iTargetId;
    bool m_bStarted = false;
    float m_fDistance = 100000;
    float m_fAdvantage = 0;
    float m_fAdvantageGoal = 1000;
};
} // namespace AI
