#pragma once
// The states of the vehicle AI's commander machine, which runs while a
// tank commander's orders rule the vehicle. They do not drive the
// regulators themselves (but for the road follower): they leave a steer
// direction and a speed cap for the navigation and drive controllers, plan
// the commander path, and set the commander brake demand. Orders arrive as
// request codes; each state translates them by one table
// (`nextCommanderState`).
#include "ai/ground/paths/FollowGeometry.h"
#include "ai/ground/vehicle/RequestedState.h"
#include "ai/ground/vehicle/VehicleAI.h"

#include <cstdint>

namespace AI
{
// Adds the six top-level states to the commander machine (the vehicle
// AI's maker of its commander states).
void addCommanderStates(CVehicleMachine& commander, CVehicleAI& owner);

// The next state of a top-level commander state with id own for the stored
// code (consumed when it leads to a listed id); own when the code stays.
int32_t nextCommanderState(int32_t& code, int32_t own, const CVehicleAI& ai);

// A top-level commander state that keeps the last code asked of it and
// chooses its next state by that table.
template <class Base> class TCommanderState : public TRequestedState<Base>
{
public:
    using TRequestedState<Base>::TRequestedState;
    int32_t getNextStateId() override
    {
        return nextCommanderState(this->m_iRequested, this->getId(), *this->getOwner());
    }
};

class CVehicleCommanderStateIdle : public TCommanderState<CVehicleMachine>
{
public:
    explicit CVehicleCommanderStateIdle(CVehicleAI* owner) : TCommanderState(VEHICLE_COMMANDER_STATE_IDLE, owner) {}
    void enter(int32_t previousId) override;
    void update(double dt) override;
};

class CVehicleCommanderStateMoveTo : public TRequestedState<CVehicleMachine>
{
public:
    // Updates after a change of the road flag or of the leader.
    static constexpr int32_t kSettleUpdates = 4;

    explicit CVehicleCommanderStateMoveTo(CVehicleAI* owner)
        : TRequestedState(VEHICLE_COMMANDER_STATE_MOVETO, owner)
    {
    }
    // Builds the sub-states (the four followers, a second FollowFormation
    // and a second Idle) and starts in that Idle.
    void reset() override;
    void enter(int32_t previousId) override;
    void update(double dt) override;
    int32_t getNextStateId() override;

private:
    uint8_t m_iRoadMemory = 0;
    bool m_bJustSwitched = false;
    int32_t m_iSwitchedCount = 0;
};

class CVehicleCommanderStateFollowDirection : public TCommanderState<CVehicleState>
{
public:
    explicit CVehicleCommanderStateFollowDirection(CVehicleAI* owner)
        : TCommanderState(VEHICLE_COMMANDER_STATE_FOLLOW_DIRECTION, owner)
    {
    }
    // Drives on along the heading it had when the order came.
    void enter(int32_t previousId) override;
    void exit(int32_t nextId) override;
    void update(double dt) override;
    const double* getDirection() const { return m_Direction; }

private:
    double m_Direction[3] = {1, 0, 0};
};

class CVehicleCommanderStateTurn : public TCommanderState<CVehicleState>
{
public:
    // The steer direction turns at most this far from the heading (radians).
    static constexpr double kMaxSteer = 1.5;

    explicit CVehicleCommanderStateTurn(CVehicleAI* owner) : TCommanderState(VEHICLE_COMMANDER_STATE_TURN, owner) {}
    // The reference: the leader's heading, or its own.
    void enter(int32_t previousId) override;
    void update(double dt) override;
    // After a release (stored code 2) the next order takes a new reference.
    void requestNextState(int32_t code) override;
    const double* getReference() const { return m_Reference; }
    // The turn still to go for the commanded angle m from the reference's
    // angle a already turned, wrapped by the side of m.
    static double remainingTurn(double m, double turned);

private:
    double m_Reference[3] = {1, 0, 0};
};

class CVehicleCommanderStateEngineOff : public TCommanderState<CVehicleState>
{
public:
    // Ticks between presses of the engine switch.
    static constexpr int32_t kSwitchPeriod = 120;

    explicit CVehicleCommanderStateEngineOff(CVehicleAI* owner)
        : TCommanderState(VEHICLE_COMMANDER_STATE_ENGINE_OFF, owner)
    {
    }
    void enter(int32_t previousId) override;
    void update(double dt) override;
};

// The steer target along the horizontal direction d.
void steerAlong(CVehicleAI& ai, const TVec3& d);

// Speed cap 0 and the commander brake: the vehicle stands at its goal.
void standAtGoal(CVehicleAI& ai);
// What every commander state does on a tick it stands still: it stands at
// its goal, and both commander regulators are fed 0.
void holdCommanderStill(CVehicleAI& ai, double dt);
} // namespace AI
