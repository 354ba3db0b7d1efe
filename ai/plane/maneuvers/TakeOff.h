#pragma once
// The take-off run and the take-off straight ahead. The run starts the
// engines on the brakes, waits for the tower's clearance while on the
// ground, steers along the runway line (2000 m ahead of where it started)
// with rudder, wheel brakes and the tail-wheel lock, lifts the tail from
// the first speed and rotates from the middle one, brakes the wheels and
// raises the gear after lift-off and is finished above 200 m over the
// terrain; it then flies its follow-up (after its leader, or circling the
// start point) for as long as it stays the current maneuver. Nothing about the phase is
// stored: every step reads it from heights, speeds, engines and the
// dialogue's flags.
#include "ai/plane/pilot/Maneuver.h"

#include <cfloat>
#include <deque>
#include <memory>

namespace SimulationSystem
{
class CPlane;
}

namespace AI
{
class CPlaneAI;

class CPlaneTakeoff : public CPlaneIgnitionController
{
public:
    // Speeds in km/h (the second is the lift-off speed); direction: the run,
    // its vertical part dropped.
    CPlaneTakeoff(SimulationSystem::CController* owner, int32_t priority, float firstSpeed, float secondSpeed,
                  const float direction[3]);
    // Flaps up, lights off, the follow-up destroyed.
    ~CPlaneTakeoff() override;

    // Finished above 200 m over the terrain; each call that finds it so
    // sets the flaps demand to 0, raises the gear and switches the lights off.
    int32_t status() override;
    void update(double dt) override;
    EManeuverKind getKind() const override { return EManeuverKind::TAKE_OFF_AGAINST_WIND; }

    static constexpr float kDoneHeight = 200;
    static constexpr float kRunLength = 2000;
    static constexpr int32_t kRateSamples = 10;

    const float* getFarPoint() const { return m_vFarPoint; }
    const float* getDirection() const { return m_vDirection; }
    CManeuver* getFollowUp() const { return m_pFollowUp.get(); }
    float getLightsTimer() const { return m_fLightsTimer; }
    // The engines' readiness of the last step.
    bool areEnginesReady() const { return m_bReady; }

    // The mean the run predicts its heading error with: the rates weighted
    // 1 (oldest) to n (newest), over n².
    static float weightedRate(const std::deque<float>& rates);

    // The bound of the yaw-rate error while steering on the ground below the
    // PID speed: 15 to 5 from the first to the PID speed, and tighter (a third
    // of the error) from 120 km/h to the lift-off speed.
    static float groundYawLimit(float rateError, float cas, float first, float pidSpeed, float second);

private:
    bool isDone(const SimulationSystem::CPlane& aircraft) const;
    // The engines: started, and whether ready and whether starting.
    void handleEngines(SimulationSystem::CPlane& aircraft, float dt, bool& ready, bool& starting);

    float m_fFirstSpeed;
    float m_fSecondSpeed;
    float m_vDirection[3] = {1, 0, 0};
    float m_vFarPoint[3] = {0, 0, 0};
    float m_vLine[3] = {0, 0, 0};
    std::unique_ptr<CManeuver> m_pFollowUp;
    float m_fLastError = FLT_MAX;
    std::deque<float> m_Rates;
    float m_fEngineTimer = 0;
    float m_fLightsTimer = -10;
    bool m_bReady = false;
};

class CPlaneTakeOffAgainstWind : public CPlaneManeuver
{
public:
    CPlaneTakeOffAgainstWind(SimulationSystem::CController* owner, int32_t priority, float firstSpeed,
                             float secondSpeed);
    ~CPlaneTakeOffAgainstWind() override;

    // The take-off's status, 0 before it exists.
    int32_t status() override;
    // The first update makes the take-off along the present heading.
    void update(double dt) override;
    void handleEvent(uint32_t senderId, const SAIEvent& event) override;
    EManeuverKind getKind() const override { return EManeuverKind::TAKE_OFF_AGAINST_WIND; }

    CPlaneTakeoff* getTakeoff() const { return m_pTakeoff.get(); }

private:
    float m_fFirstSpeed;
    float m_fSecondSpeed;
    std::unique_ptr<CPlaneTakeoff> m_pTakeoff;
};

// The lights timer of a departure (-10 until armed, then counting down to
// just below 0): navigation lights at 4.5 s, landing lights at night at
// 3.5 s, the take-off flaps below 1 s.
void runTakeoffLightsTimer(CPlaneAI& ai, SimulationSystem::CPlane& aircraft, float& timer, float dt);
// Arms a timer that is still idle: 5 to 9 s by the aircraft's object id.
void armTakeoffLightsTimer(const SimulationSystem::CPlane& aircraft, float& timer);
} // namespace AI
