#pragma once
// The base of the two dive-bombing runs: the target (an object, or a point
// with its bomb reference), the phase, the last miss of the predicted
// impact, the angle offset kept while the prediction is near, the exit
// altitude, the release and the salvo of the weapon set, and the demands
// of the last step. A gun burst still running when a dive ends stops.
#include "ai/plane/groundattack/DiveCommon.h"
#include "ai/plane/pilot/FireRequest.h"

#include <cstdint>

namespace AI
{
class CPlaneDiveBombing : public CPlaneManeuver
{
public:
    // The phases every dive shares; each dive numbers its own entry phases
    // between the approach and the dive.
    enum EDivePhase : int32_t
    {
        APPROACH = 0,
        DIVE = 4,
        PULL_OUT = 5,
        CLIMB_OUT = 6,
        DONE = 7,
    };

    CPlaneDiveBombing(SimulationSystem::CController* owner, int32_t priority, int32_t targetId, bool salvoAll,
                      bool salvo2, bool salvo4);
    ~CPlaneDiveBombing() override;

    void update(double dt) override;
    // One step on a read flight state.
    virtual void fly(const SDiveInputs& in, double dt) = 0;

    int32_t getPhase() const { return m_nPhase; }
    void setPhase(int32_t phase) { m_nPhase = phase; }
    int32_t getTargetId() const { return m_nTargetID; }
    float getExitAltitude() const { return m_fExitAltitude; }
    bool isReleased() const { return m_bReleased; }
    const SDiveDemands& getDemands() const { return m_Demands; }
    const float* getAimPoint() const { return m_vAim; }
    float getMiss() const { return m_fMiss; }

protected:
    // 0 without aircraft, 1 in the done phase, else by the target: 1 once
    // the object is destroyed, or for a point once a bomb of the reference
    // count has gone (at once while the reference is 0).
    int32_t diveStatus(int32_t donePhase);
    // The aim point: the target led along its horizontal track (m).
    void aimAt(const SDiveInputs& in, float lead);
    // The drop: the bombs queued by the salvo, the flight told for a point.
    void releaseBombs(const SDiveInputs& in);

    int32_t m_nPhase = 0;
    int32_t m_nTargetID;
    float m_vTargetPoint[3] = {0, 0, 0};
    int32_t m_nBombsReference = 0;
    int32_t m_nReleaseKind = FIRE_DROP_BOMBS;
    float m_vLastMiss[3] = {0, 0, 0};
    float m_fTargAngleOffset = 0;
    float m_fExitAltitude = -100;
    bool m_bReleased = false;
    bool m_bSalvoAll, m_bSalvo2, m_bSalvo4;
    SDiveDemands m_Demands;
    float m_vAim[3] = {0, 0, 0};
    float m_fMiss = 0;
};
} // namespace AI
