#pragma once
// The follow states of a group member with a leader: FollowColumn drives
// along the leader's recorded track keeping the column interval to the
// vehicle in front of it; FollowFormation keeps a slot at the member's
// formation offset around the leader.
#include "ai/ground/paths/FormationKeeping.h"
#include "ai/ground/vehicle/VehicleDriveStates.h"

#include <cstdint>

namespace SimulationSystem
{
class CControlled;
} // namespace SimulationSystem

namespace AI
{
class CVehicleStateFollowColumn : public TRequestedState<CVehicleState>
{
public:
    explicit CVehicleStateFollowColumn(CVehicleAI* owner) : TRequestedState(VEHICLE_STATE_FOLLOW_COLUMN, owner) {}

    // Takes the leader and starts (or, re-entered, keeps) the track.
    void enter(int32_t previousId) override;
    void exit(int32_t nextId) override;
    void update(double dt) override;
    int32_t getNextStateId() override;

    int32_t getLeaderId() const { return m_iLeaderId; }
    int32_t getPredecessorId() const { return m_iPredecessorId; }
    float getCommandedSpeed() const { return m_fCommandedSpeed; }
    float getPathDistance() const { return m_fPathDistance; }

private:
    // The track starts afresh from the own position to the leader.
    void restartTrack(const TVec3& own, const TVec3& leader);
    // A controlled vehicle of the world by id (null: none).
    SimulationSystem::CControlled* findVehicle(int32_t id) const;

    int32_t m_iLeaderId = -1;
    int32_t m_iPredecessorId = -1;
    float m_fPredecessorTimer = 0.5f;
    TVec3 m_Previous;
    TVec3 m_Last;
    int32_t m_iGroupSize = 0;
    int32_t m_iOwnIndex = 0;
    float m_fCommandedSpeed = 0.0f;
    float m_fStallTimer = 0.0f;
    float m_fPathTimer = 10.0f;
    float m_fPathDistance = 0.0f;
};

class CVehicleStateFollowFormation : public TRequestedState<CVehicleState>
{
public:
    explicit CVehicleStateFollowFormation(CVehicleAI* owner)
        : TRequestedState(VEHICLE_STATE_FOLLOW_FORMATION, owner)
    {
    }

    // A changed leader: the member waits at the rejoin point.
    void enter(int32_t previousId) override;
    void update(double dt) override;
    int32_t getNextStateId() override;

    bool isRejoinPending() const { return m_bRejoinPending; }
    const TVec3& getRejoinPoint() const { return m_RejoinPoint; }
    bool isHoldingCourse() const { return m_HoldCourse.isHolding(); }

private:
    TVec3 m_RejoinPoint;
    bool m_bRejoinPending = false;
    CFormationHoldCourse m_HoldCourse;
    CLeaderTurnStability m_Stability;
    int32_t m_iTurnSide = 0;
};
} // namespace AI
