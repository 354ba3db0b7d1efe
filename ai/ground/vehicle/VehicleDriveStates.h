#pragma once
// The three states of the vehicle AI's drive machine: MoveTo drives to the
// mission's waypoint through the follow state its movement mode and leader
// choose (a machine of its own), Idle holds the vehicle still and turns the
// hull when a turret asks for it, Stop brings the vehicle to rest on a
// final heading. Mission orders reach them as request codes; a state keeps
// the last code until its getNextStateId consumes it.
#include "ai/ground/vehicle/RequestedState.h"
#include "ai/ground/vehicle/VehicleAI.h"

#include <cstdint>

namespace AI
{
class CVehicleStateIdle : public TRequestedState<CVehicleMachine>
{
public:
    CVehicleStateIdle(CVehicleAI* owner) : TRequestedState(VEHICLE_STATE_IDLE, owner) {}
    // The drive force regulator starts afresh.
    void enter(int32_t previousId) override;
    // Brake 1, both regulators fed 0; the maneuvering flag drops unless the
    // hull is being turned for a turret.
    void update(double dt) override;
    // 1 and 4 give MoveTo; 5 to 8 the follow states 4 to 7; else Idle.
    int32_t getNextStateId() override;
};

class CVehicleStateStop : public TRequestedState<CVehicleMachine>
{
public:
    // Stopped when the heading error is below this (radians).
    static constexpr float kHeadingTolerance = 0.2f;

    CVehicleStateStop(CVehicleAI* owner) : TRequestedState(VEHICLE_STATE_STOP, owner) {}
    // The final heading by the owner's stop kind.
    void enter(int32_t previousId) override;
    // Kind 1 stops at once; kinds 2 and 3 first turn at a third of the
    // cruise speed until the heading is within 0.2 rad; then brake 1.
    void update(double dt) override;
    // 4 (resume) gives MoveTo; everything else keeps Stop.
    int32_t getNextStateId() override;
    bool isStopped() const { return m_bStopped; }
    const float* getFinalHeading() const { return m_FinalHeading; }

private:
    float m_FinalHeading[3] = {1, 0, 0};
    bool m_bStopped = false;
};

class CVehicleStateMoveTo;
// Adds the follow states (ids 4 to 7) to a MoveTo state's machine. They
// live in the library above the drive machine, which sets the maker when
// the ground AI's classes are registered; without one MoveTo holds only
// its idle sub-state.
using TFollowStatesMaker = void (*)(CVehicleStateMoveTo& moveTo);
void setFollowStatesMaker(TFollowStatesMaker maker);

class CVehicleStateMoveTo : public TRequestedState<CVehicleMachine>
{
public:
    // Updates after a change of the follow state during which a new
    // waypoint does not re-enter it.
    static constexpr int32_t kSettleUpdates = 4;

    CVehicleStateMoveTo(CVehicleAI* owner) : TRequestedState(VEHICLE_STATE_MOVETO, owner) {}
    // Builds its sub-states and enters the idle one.
    void reset() override;
    // A follow state re-reads the (new) waypoint unless a change settles.
    void enter(int32_t previousId) override;
    // One step of its own machine; the settle count.
    void update(double dt) override;
    // Chooses the follow state by leader and movement mode; 2 gives Idle,
    // 3 Stop (not for stop kind 1 while following a column or formation).
    int32_t getNextStateId() override;
    bool isSettling() const { return m_bSettle; }

private:
    int32_t m_iLeadChoice = 0;   // 0 Follow, 1 FollowRoad
    int32_t m_iFollowChoice = 0; // 0 FollowColumn, 1 FollowFormation
    bool m_bSettle = false;
    int32_t m_iSettleCount = 0;
};
} // namespace AI
