#pragma once
// The AI pilot's flight controller: each tick it turns three wishes (a
// direction, an altitude and a calibrated airspeed, which the subclass
// gives) into a bank error, a vertical-speed error, a sideslip error and
// an airspeed error, fed in that order to the pilot's roll, pitch, yaw and
// speed regulators. On the way it flattens a leader's turns and climbs
// while its wingmen are out of their places, weaves when asked, climbs
// over the highest terrain ahead in time, and keeps engine 1 running with
// ignition pulses (or cuts them to bleed speed when asked), and banks away
// from an aircraft it is about to collide with. It never
// finishes by itself: its owner ends it.
#include "ai/plane/pilot/Maneuver.h"

namespace SimulationSystem
{
class CPlane;
}

namespace AI
{
struct SPlaneAIProfile;

class CPlaneFlyInDirection : public CPlaneIgnitionController
{
public:
    CPlaneFlyInDirection(SimulationSystem::CController* owner, int32_t priority);

    int32_t status() override { return MANEUVER_RUNNING; }
    void update(double dt) override;

    // The wishes, asked once per update in the order direction, speed,
    // altitude: a unit direction in world axes, an altitude above sea
    // level (m), a calibrated airspeed (km/h).
    virtual void getTargetDirection(float out[3]) = 0;
    virtual float getTargetAltitude() = 0;
    virtual float getTargetSpeed() = 0;

    // A leader's look at its wingmen: how closely they hold their places
    // horizontally (p) and with height (q), 0 to 0.95, how far the close
    // ones are ahead of their places and how far all lag behind (m).
    struct SFormationAssessment
    {
        float p = 0, q = 0, ahead = 0, lag = 0;
    };
    static SFormationAssessment assessFormation(const CPlaneAI& ai, const SimulationSystem::CPlane& aircraft);

    // Set by subclasses and owners; the next update uses them.
    bool m_bWeave = false;
    float m_fWeaveFactor = 1;
    bool m_bIgnitionControl = false;
    bool m_bWaitForWingmen = true;
    float m_fHoldAltitude = 0;
    float m_fHoldAltitudeTime = 0;

    float getFormationTurn() const { return m_fFormationTurn; }
    float getFormationClimb() const { return m_fFormationClimb; }

    // The four errors in the order the regulators take them.
    struct SErrors
    {
        float roll, pitch, yaw, speed;
    };
    // The test mode (FlyInDirectionTest.cpp), asked while "ShowAIDebugInfo"
    // is on: "testFlag" 1 to 10 of "CPlaneAI" replaces the errors (8 and 9
    // leave them); false when it changed nothing.
    bool applyTestMode(CPlaneAI& ai, const SimulationSystem::CPlane& aircraft, const SPlaneAIProfile& profile,
                       float dt, SErrors& errors);
    float getTestClock() const { return m_fTestClock; }

    // The sideslip error: the slip taken out, at most 5 degrees, faded near
    // its limit (the formation hold's too).
    static float slipError(const CPlaneAI& ai);
    // The roll error turned away from an air collision forecast within 10 s
    // (the formation hold's too).
    static float evadeCollision(const CPlaneAI& ai, const SimulationSystem::CPlane& aircraft, float predictedRoll,
                                float rollError);

private:

    float m_fFormationTurn = 0;
    float m_fFormationClimb = 0;
    float m_fWeaveClock = 0;
    float m_fTestClock = -20;
    float m_fTestLast = 300;
    float m_fTestStartAltitude = -1000;
};
} // namespace AI
