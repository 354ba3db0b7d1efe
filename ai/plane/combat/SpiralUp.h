#pragma once
// The climbing spiral that keeps clear of the terrain: it banks 24.5 or 55
// degrees and, once a second, weighs the climb it can make (the aircraft's
// climb-time table) against the terrain along its circle and three others
// (the other direction, the other bank); it takes the best, and flies
// straight ahead while every circle runs into high ground and straight
// ahead is better. It never finishes by itself.
#include "ai/plane/combat/FigureFrame.h"

namespace AI
{
class CPlaneSpiralUp : public CPlaneFigure
{
public:
    // The banks flown, and those the circles are planned at.
    static constexpr float kShallowBank = 24.5f;
    static constexpr float kSteepBank = 55;
    static constexpr float kShallowPlanBank = 45;
    // The height (m) a probed terrain point is to be cleared by.
    static constexpr float kClearance = 50;
    static constexpr float kFarClearance = 70;
    static constexpr float kFarProbe = 250;

    CPlaneSpiralUp(SimulationSystem::CController* owner, int32_t id, int32_t direction)
        : CPlaneFigure(owner, id), m_iDirection(direction)
    {
    }
    int32_t status() override { return missingStatus() == MANEUVER_CANNOT_RUN ? MANEUVER_CANNOT_RUN : MANEUVER_RUNNING; }
    void fly(const SFigureInputs& in, double dt) override;

    // The planning radius (m) of a horizontal speed (m/s): at 45 or 55
    // degrees of bank.
    static float planningRadius(float speed, bool steep);

    // One circle's terrain conflict: 0 clear, the more the worse.
    struct SCircle
    {
        float normal[3];
        float speed;
        bool steep;
        float direction[3];
        float climbRate;
        float extraRadius;
    };
    float scoreCircle(const SFigureInputs& in, const SCircle& circle);

    int32_t getDirection() const { return m_iDirection; }
    float getRollTarget() const { return m_fRollTarget; }
    bool isSteep() const { return m_bSteep; }
    bool isStraight() const { return m_bStraight; }
    float getSteepHold() const { return m_fSteepHold; }
    float getStraightHold() const { return m_fStraightHold; }

protected:
    // The terrain's elevation (m) under a horizontal point: the height of
    // the point at y 0 above the terrain, negated.
    virtual float terrainElevation(const SFigureInputs& in, float x, float z);

private:
    void plan(const SFigureInputs& in);
    void planStraight(const SFigureInputs& in, float v, float radius, const float u[3], float climbRate, bool& far);
    float elevationAt(const SFigureInputs& in, const float u[3], float distance);
    // The time (s) to climb from here to z, with the margin, corrected by the
    // climb rate when above the threshold.
    float timeToClear(const SFigureInputs& in, float z, float margin, float threshold, float fallback,
                      float climbRate);
    // The correction by the climb rate of a time t against the time base.
    float correctByClimbRate(const SFigureInputs& in, float t, float base, float z, float fallback, float climbRate);
    float climbTime(const SFigureInputs& in, float z, float margin);

    bool m_bBankSet = false;
    bool m_bSteep = false;
    bool m_bStraight = false;
    int32_t m_iDirection;
    float m_fRollTarget = 0;
    float m_fReplan = 0;
    float m_fSpare = 0;
    float m_fSteepHold = 0;
    float m_fStraightHold = 0;
};
} // namespace AI
