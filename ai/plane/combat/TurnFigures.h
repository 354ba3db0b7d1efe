#pragma once
// The turn family: the sustained level turn of a turning fight with its
// reversals and yo-yos, the two yo-yos, the test turn of the fly-in-direction
// test mode and the climbing turn toward a target above. The three turns
// share the roll-in of phases 0 to 3.
#include "ai/plane/combat/FigureFrame.h"

#include <memory>

namespace AI
{
namespace figure
{
// The level-turn bank of a load factor: acos(1 / ny), 30 at 1 g or below.
float levelTurnBank(double ny);
// The load factor of a level turn at a bank; "StructureAlertNy" from 89 on.
float levelLoadFactor(float roll, float structureAlertNy);
// The turn family's band (its V takes the pitch-rate lead twice) and its
// roll limit 90 clamp01(F); F is the band position.
struct STurnBand
{
    SSafeBand band;
    float position = 0;
    float rollLimit = 0;
};
STurnBand turnBand(const SFigureInputs& in);

// The roll-in: phase 0 rolls in from 30 degrees, 1 and 2 bank further, 3 is
// the steady turn.
struct SRollIn
{
    int32_t phase = 0;
    float rollTarget = 0;
    // The roll targets of phases 0 to 2 (dir x degrees).
    enum EVariant : int32_t
    {
        TURN,        // lerp(30, 60), lerp(60, 80), 80; reset beyond +-15 of pitch
        SPIRAL_UP,   // 60, 60, 87; no reset
    };
    // One tick: returns the phase entered, or -1.
    int32_t step(const SFigureInputs& in, int32_t dir, float rollLimit, EVariant variant);
};
} // namespace figure

class CPlaneYoYo;

class CPlaneTurn : public CPlaneFigure
{
public:
    // Target ids below 0 name none.
    CPlaneTurn(SimulationSystem::CController* owner, int32_t id, float referenceAltitude, float holdSpeed,
               int32_t direction, int32_t targetId);
    ~CPlaneTurn() override;

    int32_t status() override { return MANEUVER_RUNNING; }
    void fly(const SFigureInputs& in, double dt) override;
    bool isYoYoActive() const { return m_pSubFigure != nullptr; }

    int32_t getPhase() const { return m_RollIn.phase; }
    int32_t getDirection() const { return m_iDirection; }
    float getReferenceAltitude() const { return m_fReferenceAltitude; }
    float getReversalTimer() const { return m_fReversalTimer; }
    CPlaneManeuver* getSubFigure() const { return m_pSubFigure.get(); }
    // The timers of the two yo-yos (-10 stopped).
    float getHighYoYoTimer() const { return m_fHighTimer; }
    float getLowYoYoTimer() const { return m_fLowTimer; }

    // 20 to 60 s until the next reversal may come.
    static float drawReversalTime();
    static constexpr float kStopped = -10;

private:
    void raiseToSafeHeight(const SFigureInputs& in);
    // True when a yo-yo was started (the tick ends).
    bool decideYoYo(const SFigureInputs& in, const SimulationSystem::CPlane& target, float j, double dt);
    // Makes the yo-yo the running sub-figure, in this turn's direction from
    // the present altitude; true.
    bool startYoYo(std::unique_ptr<CPlaneYoYo> yoYo, bool low, const SFigureInputs& in);

    std::unique_ptr<CPlaneManeuver> m_pSubFigure;
    bool m_bSubIsLow = false;
    float m_fReferenceAltitude;
    figure::SRollIn m_RollIn;
    int32_t m_iDirection;
    int32_t m_iTargetId;
    float m_fHoldSpeed;
    float m_fHighTimer = kStopped, m_fLowTimer = kStopped;
    float m_fLastBearing = 0;
    float m_fReversalTimer;
    float m_fPhaseClock = 0;
    bool m_bStarted = false;
};

// The two yo-yos: a bank of 60 then 97 degrees (high) or 97 then 60 (low),
// 4 s and 10 s into the figure, the pitch holding the optimal turn speed.
class CPlaneYoYo : public CPlaneFigure
{
public:
    CPlaneYoYo(SimulationSystem::CController* owner, int32_t id, bool low);
    int32_t status() override;
    void fly(const SFigureInputs& in, double dt) override;
    void setDirection(int32_t direction) { m_iDirection = direction; }
    void setReferenceAltitude(float altitude) { m_fReferenceAltitude = altitude; }
    int32_t getDirection() const { return m_iDirection; }
    float getRollTarget() const { return m_fRollTarget; }
    float getClock() const { return m_fClock; }

private:
    bool m_bLow;
    bool m_bStarted = false;
    float m_fReferenceAltitude = 0;
    int32_t m_iDirection = 0;
    float m_fOptimalSpeed = 0;
    float m_fRollTarget = 0;
    float m_fClock = 0;
    int32_t m_iPhase = 0;
};

class CPlaneHiYoYo : public CPlaneYoYo
{
public:
    CPlaneHiYoYo(SimulationSystem::CController* owner, int32_t id) : CPlaneYoYo(owner, id, false) {}
};

class CPlaneLowYoYo : public CPlaneYoYo
{
public:
    CPlaneLowYoYo(SimulationSystem::CController* owner, int32_t id) : CPlaneYoYo(owner, id, true) {}
};

class CPlaneTestTurn : public CPlaneFigure
{
public:
    CPlaneTestTurn(SimulationSystem::CController* owner, int32_t id, float referenceAltitude, float holdSpeed,
                   int32_t direction);
    int32_t status() override { return MANEUVER_RUNNING; }
    void fly(const SFigureInputs& in, double dt) override;
    int32_t getPhase() const { return m_RollIn.phase; }
    float getReferenceAltitude() const { return m_fReferenceAltitude; }

private:
    float m_fReferenceAltitude;
    float m_fHoldSpeed;
    int32_t m_iDirection;
    figure::SRollIn m_RollIn;
    float m_fPhaseClock = 0;
    bool m_bStarted = false;
};

class CPlaneTurnSpiralUp : public CPlaneFigure
{
public:
    // Reads the aircraft: phase 1 when the nose is below 25 degrees and the
    // speed above the optimal turn speed, else 0.
    CPlaneTurnSpiralUp(SimulationSystem::CController* owner, int32_t id, int32_t direction, int32_t targetId);
    int32_t status() override;
    void fly(const SFigureInputs& in, double dt) override;
    int32_t getPhase() const { return m_RollIn.phase; }

private:
    int32_t m_iTargetId;
    int32_t m_iDirection;
    figure::SRollIn m_RollIn;
};
} // namespace AI
