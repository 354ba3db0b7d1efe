#pragma once
// The follow states of a vehicle without a leader (it leads its group or
// is alone), sub-states of the drive machine's MoveTo: Follow drives
// across country along the drive path agent's path to the waypoint,
// FollowRoad along a road route the path agent searches. Both steer at the
// point one search distance ahead on the path, turn off it to the side the
// obstacle search gives, and feed the owner's turn and force regulators and
// its brake demand.
#include "ai/ground/paths/FollowRules.h"
#include "ai/ground/vehicle/VehicleDriveStates.h"

#include <cstdint>

namespace AI
{
// Adds Follow, FollowRoad, FollowColumn and FollowFormation to a MoveTo
// state's machine (the drive machine's maker of its follow states).
void addFollowStates(CVehicleStateMoveTo& moveTo);

class CVehicleStateFollow : public TRequestedState<CVehicleState>
{
public:
    explicit CVehicleStateFollow(CVehicleAI* owner) : TRequestedState(VEHICLE_STATE_FOLLOW, owner) {}

    // A fresh path to the waypoint: from a point one search distance ahead
    // or, when the leader changed this tick, from the rejoin point beyond
    // the old leader (the vehicle then leads, offset 0).
    void enter(int32_t previousId) override;
    void exit(int32_t nextId) override;
    void update(double dt) override;
    int32_t getNextStateId() override;

    bool isArrived() const { return m_bArrived; }
    bool isRejoinPending() const { return m_bRejoinPending; }
    const TVec3& getRejoinPoint() const { return m_RejoinPoint; }

private:
    TVec3 m_RejoinPoint;
    bool m_bRejoinPending = false;
    bool m_bArrived = false;
    double m_dLastDistance = kFollowFarDistance;
};

class CVehicleStateFollowRoad : public TRequestedState<CVehicleState>
{
public:
    explicit CVehicleStateFollowRoad(CVehicleAI* owner) : TRequestedState(VEHICLE_STATE_FOLLOW_ROAD, owner) {}

    // Searches the road route to the waypoint.
    void enter(int32_t previousId) override;
    void exit(int32_t nextId) override;
    void update(double dt) override;
    // Idle while there is no route.
    int32_t getNextStateId() override;

    bool isArrived() const { return m_bArrived; }

private:
    void searchRoute(const TVec3& from);

    CRerouteTimer m_Reroute;
    bool m_bArrived = false;
};
} // namespace AI
