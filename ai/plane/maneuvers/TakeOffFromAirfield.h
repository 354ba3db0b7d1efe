#pragma once
// The departure from an airfield: the field within 2000 m is chosen through
// the airfield dialogue, the canopy set for taxiing, the lights and the
// engines switched on, taxi clearance asked for and waited for on the
// brakes, the tower's taxi targets driven leg by leg, the aircraft turned
// onto the runway axis and held there until cleared, and the take-off run
// started. Without a field near it takes off straight ahead once its
// engines run. The progress can be carried over to the next departure
// through its state record when the orders change on the way.
#include "ai/plane/pilot/Maneuver.h"

#include <memory>

namespace SimulationSystem
{
class CAirfield;
class CPlane;
} // namespace SimulationSystem

namespace AI
{
struct STakeOffAirfieldState
{
    float firstSpeed = 50;
    float secondSpeed = 100;
    uint8_t airfieldSearched = 0;
    float airfieldDistance = 100000000;
    SimulationSystem::CAirfield* airfield = nullptr; // valid inside the running simulation only
    float legTarget[3] = {0, 0, 0};
    float lightsTimer = -10;
};

class CPlaneTakeOffFromAirfield : public CPlaneIgnitionController
{
public:
    // Speeds km/h: the first (tail up) and the second (lift-off).
    CPlaneTakeOffFromAirfield(SimulationSystem::CController* owner, int32_t priority, float firstSpeed,
                              float secondSpeed);
    ~CPlaneTakeOffFromAirfield() override;

    // With a field: its take-off run's status; without one: the straight
    // take-off's; else running.
    int32_t status() override;
    void update(double dt) override;
    void handleEvent(uint32_t senderId, const SAIEvent& event) override;
    EManeuverKind getKind() const override { return EManeuverKind::TAKE_OFF_FROM_AIRFIELD; }

    void saveState(STakeOffAirfieldState* state) const;
    void restoreState(const STakeOffAirfieldState* state);

    // A field farther than this (m) is not taken.
    static constexpr float kFieldRange = 2000;

    SimulationSystem::CAirfield* getAirfield() const { return m_pAirfield; }
    CManeuver* getSubManeuver() const { return m_pSubManeuver.get(); }

private:
    void chooseAirfield(SimulationSystem::CPlane& aircraft);
    // Every engine that neither runs nor starts is started; true when all run.
    bool startEngines(SimulationSystem::CPlane& aircraft);
    void brakes(float all, float left, float right, float dt);
    void lineUp(SimulationSystem::CPlane& aircraft, float dt);
    void runLightsTimer(SimulationSystem::CPlane& aircraft, float dt);
    // The state record's fields beside the maneuver's, in record order.
    template <class Self, class State, class Visit> static void stateFields(Self& self, State& state, Visit visit);

    float m_fFirstSpeed;
    float m_fSecondSpeed;
    uint8_t m_bAirfieldSearched = 0;
    float m_fAirfieldDistance = 100000000;
    SimulationSystem::CAirfield* m_pAirfield = nullptr; // not owned
    std::unique_ptr<CManeuver> m_pSubManeuver;
    float m_vLegTarget[3] = {0, 0, 0};
    float m_fLightsTimer = -10;
};
} // namespace AI
