#pragma once
// The commander machine's FollowFormation: a group member keeps its place
// behind the vehicle in front in a commander's column (kinds 0 and 1), or
// its slot around the leader in a commander's formation (kinds 2 to 5). It
// records the leader's track in the drive path agent and leaves a steer
// direction and a speed cap for the navigation controller.
#include "ai/ground/paths/FormationKeeping.h"
#include "ai/ground/vehicle/RequestedState.h"
#include "ai/ground/vehicle/VehicleAI.h"

#include <cstdint>

namespace AI
{
// The speed of a column member H metres (straight) from the vehicle in
// front, which drives at P m/s, for the column interval c; top is the speed
// to close a wide gap behind a standing predecessor. stop is set when the
// member is to stand and forget its avoidance.
double commanderColumnSpeed(double H, double P, double c, double alignment, double top, bool& resetAvoidance);

class CVehicleCommanderStateFollowFormation : public TRequestedState<CVehicleState>
{
public:
    // Seconds between looks for the vehicle in front (the first after 0.5 s).
    static constexpr float kPredecessorPeriod = 1.0f;
    // Points dropped from the track when the leader is destroyed.
    static constexpr int32_t kDroppedTrackPoints = 7;

    explicit CVehicleCommanderStateFollowFormation(CVehicleAI* owner)
        : TRequestedState(VEHICLE_COMMANDER_STATE_FOLLOW_FORMATION, owner)
    {
    }
    void enter(int32_t previousId) override;
    void update(double dt) override;
    int32_t getNextStateId() override;

    int32_t getLeaderId() const { return m_iLeaderId; }
    bool isRejoinPending() const { return m_bRejoinPending; }
    bool isHoldingCourse() const { return m_HoldCourse.isHolding(); }

private:
    void updateColumn(double dt);
    void updateFormation(double dt);

    int32_t m_iLeaderId = -1;
    int32_t m_iPredecessorId = -1;
    float m_fPredecessorTimer = 0.5f;
    int32_t m_iOwnIndex = 0;
    int32_t m_iGroupSize = 0;
    TVec3 m_RejoinPoint;
    bool m_bRejoinPending = false;
    CFormationHoldCourse m_HoldCourse;
    CLeaderTurnStability m_Stability;
    TVec3 m_Previous;
    TVec3 m_Last;
};
} // namespace AI
