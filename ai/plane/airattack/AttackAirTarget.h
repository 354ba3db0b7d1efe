#pragma once
// The attack on one aircraft. It flies nothing itself: every update it
// looks at the geometry between its aircraft and the target and keeps one
// sub-maneuver running, replacing it when the situation calls for another:
// the long-range interception, the head-on gun pass, the close-combat host,
// the dodge after repeated hits, the escape from a crowd, the break-away
// and its military turn, and the circle over a disabled target.
#include "ai/plane/pilot/Maneuver.h"

#include <cstdint>
#include <memory>
#include <string>

namespace SimulationSystem
{
class CPlane;
}

namespace AI
{
// What a new attack on the same target continues when an order comes in
// over a running one: the target, the counters of the dodge and the
// break-away, and the attack's priority.
struct SAirAttackState
{
    static constexpr int32_t kHitWindows = 3;
    uint32_t targetId = static_cast<uint32_t>(-1);
    bool exclusiveSub = false;
    float hitWindows[kHitWindows] = {0, 0, 0};
    float lastHealth = 1;
    int32_t lastBreakTick = -9000;
    int32_t priority = 0;
};

class CPlaneAttackAirTarget : public CPlaneManeuver
{
public:
    // Steps of the own aircraft between two break-aways.
    static constexpr int32_t kBreakAwayTicks = 9000;
    static constexpr int32_t kHitWindows = SAirAttackState::kHitWindows;
    static constexpr float kHitWindow = 5; // s

    // Both set the pilot's collision watch.
    CPlaneAttackAirTarget(SimulationSystem::CController* owner, int32_t priority, uint32_t targetId);
    // The initial maneuver (bringing the aircraft into position) runs alone
    // until it finishes.
    CPlaneAttackAirTarget(SimulationSystem::CController* owner, int32_t priority, uint32_t targetId,
                          std::unique_ptr<CPlaneManeuver> initial);
    ~CPlaneAttackAirTarget() override;

    // Finished once the target is gone, disabled or standing on the ground
    // (a gun pass still running is deleted first).
    int32_t status() override;
    void update(double dt) override;
    EManeuverKind getKind() const override { return EManeuverKind::ATTACK_AIR_TARGET; }

    uint32_t getTargetId() const { return m_nTargetID; }
    CPlaneManeuver* getSubManeuver() const { return m_pSubManeuver.get(); }
    bool isExclusiveSub() const { return m_bExclusiveSub; }
    const float* getHitWindows() const { return m_afHitWindow; }
    int32_t getLastBreakTick() const { return m_nLastBreakTick; }
    float getLastHealth() const { return m_fLastHealth; }

    // The attack's state into the record, and back out of one: the new
    // attack keeps its own priority and starts without a sub-maneuver (an
    // exclusive one carried over is taken as finished on the next update).
    // Nothing happens without a record.
    void saveState(SAirAttackState* state) const;
    void restoreState(const SAirAttackState* state);

    // The dodge's turn by skill (degrees): 180 novice, 90 normal, 60 high, 30 ace, else 0.
    static float dodgeAngle(int32_t skill);
    // The effective engage distance for the heading cosine of the two aircraft.
    static float effectiveEngageDistance(float engageDistance, float headingCos);

private:
    struct SGeometry;
    // The state record's fields beside the maneuver's (the priority, saved
    // only, aside), in record order.
    template <class Self, class State, class Visit> static void stateFields(Self& self, State& state, Visit visit);
    void replace(std::unique_ptr<CPlaneManeuver> next);
    // The hit windows and, past "HitRateToDodge", the dodge; true when it started.
    bool dodgeRule(SimulationSystem::CPlane& own, double dt);
    // The target class's "MaxSpeed" (km/h) at ace level, read once a class.
    float targetMaxSpeed(const SimulationSystem::CPlane& target);
    void replaceBreakAwayByMilTurn(const SimulationSystem::CPlane& target);
    std::unique_ptr<CPlaneManeuver> makeGunPass();

    std::unique_ptr<CPlaneManeuver> m_pSubManeuver;
    uint32_t m_nTargetID;
    bool m_bExclusiveSub = false;
    float m_afHitWindow[kHitWindows] = {0, 0, 0};
    float m_fLastHealth = 1;
    int32_t m_nLastBreakTick = -kBreakAwayTicks;
    std::string m_TargetClass;
    float m_fTargetMaxSpeed = 0;
    bool m_bTargetClassRead = false;
};
} // namespace AI
