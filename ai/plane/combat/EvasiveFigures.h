#pragma once
// The figures an attacked aircraft flies to spoil the attacker's aim: bank
// reversals (scissors), a held sideslip, a rolling weave with pauses
// (swing), the stall and snap roll repeated (stall barrel), the dive at -30
// degrees and the descending spiral. All but the dive and the spiral run
// until their holder replaces them (held figures).
#include "ai/plane/combat/FigureFrame.h"

namespace AI
{
// A fraction of the engine's randomizer, [0, 1).
float figureRandom();

class CPlaneScissors : public CPlaneHeldFigure
{
public:
    using CPlaneHeldFigure::CPlaneHeldFigure;
    void fly(const SFigureInputs& in, double dt) override;
    float getBankTarget() const { return m_fBankTarget; }
    float getReferenceAltitude() const { return m_fReferenceAltitude; }

private:
    float m_fBankTarget = 0;
    float m_fReferenceAltitude = 0;
};

class CPlaneSlip : public CPlaneHeldFigure
{
public:
    using CPlaneHeldFigure::CPlaneHeldFigure;
    void fly(const SFigureInputs& in, double dt) override;
    float getTargetSlip() const { return m_fTargetSlip; }
    // The bank wanted: the target heading less the yaw, within -180..180.
    static float headingError(float targetHeading, float yaw);

private:
    float m_fTargetHeading = 0;
    float m_fReferenceAltitude = 0;
    float m_fTargetSlip = 0;
};

class CPlaneSwing : public CPlaneHeldFigure
{
public:
    using CPlaneHeldFigure::CPlaneHeldFigure;
    void fly(const SFigureInputs& in, double dt) override;
    float getBankTarget() const { return m_fBankTarget; }
    float getPauseTimer() const { return m_fPause; }

private:
    float m_fBankTarget = 0;
    float m_fPause = 0;
};

class CPlaneStallBarrel : public CPlaneHeldFigure
{
public:
    // Above this indicated speed (km/h), with the roll stopped, it starts over.
    static constexpr float kRestartSpeed = 340;

    using CPlaneHeldFigure::CPlaneHeldFigure;
    void fly(const SFigureInputs& in, double dt) override;
    int32_t getRollDirection() const { return m_iRollDirection; }
    float getStopRoll() const { return m_fStopRoll; }
    // The roll a snap roll of this direction stops at: 45 degrees short of
    // a full turn, within (-180, 180].
    static float stopRollAngle(float roll, int32_t direction);

private:
    float m_fClock = 0;
    float m_fStopRoll = 0;
    int32_t m_iRollDirection = 0;
};

class CPlaneDive : public CPlaneFigure
{
public:
    CPlaneDive(SimulationSystem::CController* owner, int32_t id, int32_t randomRolls, int32_t targetId)
        : CPlaneFigure(owner, id), m_uRandomRolls(static_cast<uint8_t>(randomRolls)), m_iTargetId(targetId)
    {
    }
    // Finished beyond 1000 m from the target or below 1000 m above the
    // terrain.
    int32_t status() override;
    void fly(const SFigureInputs& in, double dt) override;
    float getRollOffset() const { return m_fRollOffset; }

private:
    bool m_bStarted = false;
    uint8_t m_uRandomRolls;
    int32_t m_iTargetId;
    float m_afHeading[3] = {0, 0, 0};
    float m_fRollOffset = 0;
    float m_fDistance = 0;
    float m_fHeight = 10000;
};

class CPlaneSpiralDown : public CPlaneFigure
{
public:
    // A duration of -1: none.
    CPlaneSpiralDown(SimulationSystem::CController* owner, int32_t id, int32_t direction, bool gentle, float duration)
        : CPlaneFigure(owner, id), m_bGentle(gentle), m_iDirection(direction), m_fDuration(duration),
          m_bTimed(duration != -1)
    {
    }
    int32_t status() override;
    void fly(const SFigureInputs& in, double dt) override;
    float getRollTarget() const { return m_fRollTarget; }
    // The bank the spiral flies at a load factor.
    static float bankMagnitude(bool gentle, double ny);

private:
    bool m_bStarted = false;
    bool m_bGentle;
    int32_t m_iDirection;
    float m_fRollTarget = 0;
    float m_fDuration;
    bool m_bTimed;
};
} // namespace AI
