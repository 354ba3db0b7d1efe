#pragma once
// The area attack: the AI pilot circles over the area's centre (a wingman
// follows its leader instead), attacks what its flight reports, takes a
// cover order, and, told to bomb the area, attacks the ground below the
// centre once. It never finishes: the pilot's orders remove it.
#include "ai/plane/pilot/Maneuver.h"

#include <cstdint>
#include <memory>

namespace AI
{
class CPlaneAttackArea : public CPlaneManeuver
{
public:
    // timeLimit s (the largest float for none); centre world x, height, z;
    // radius m.
    CPlaneAttackArea(SimulationSystem::CController* owner, int32_t priority, float timeLimit, const float centre[3],
                     float radius, bool firstFlag, bool groundTargets, bool areaBombing);
    ~CPlaneAttackArea() override;

    int32_t status() override { return MANEUVER_RUNNING; }
    void update(double dt) override;
    void handleEvent(uint32_t senderId, const SAIEvent& event) override;
    EManeuverKind getKind() const override { return EManeuverKind::ATTACK_AREA; }

    // A reported target: the attack that fits it, the area bombing given up.
    void engageTarget(const SAIEvent& event);

    CManeuver* getSubManeuver() const { return m_pSubManeuver.get(); }
    bool isAreaBombing() const { return m_bAreaBombing; }
    bool isFirstFlag() const { return m_bFirstFlag; }
    bool isGroundTargets() const { return m_bGroundTargets; }
    float getTimeLeft() const { return m_fTimeLeft; }
    float getRadius() const { return m_fRadius; }
    // The time of the keep-direction leg that starts an offset approach: 0
    // for none (within 200 m), else at least 2 s.
    static float offsetLegTime(float distance, float targetForward, float ownForward);

private:
    void replace(std::unique_ptr<CManeuver> next) { m_pSubManeuver = std::move(next); }

    float m_fRadius;
    float m_fTimeLeft;
    float m_fTimeLimit;
    bool m_bFirstFlag;
    bool m_bGroundTargets;
    bool m_bAreaBombing;
    float m_vCentre[3];
    std::unique_ptr<CManeuver> m_pSubManeuver;
};
} // namespace AI
