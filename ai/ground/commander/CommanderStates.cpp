// The commander machine's top-level states: Idle, MoveTo (a machine of the
// four followers), FollowDirection, Turn and EngineOff, and the request
// table they share.
#include "ai/ground/commander/CommanderStates.h"

#include "ai/ground/commander/CommanderFollowStates.h"
#include "ai/ground/commander/CommanderFormation.h"
#include "ai/ground/follow/FollowVehicle.h"

#include "objects/Controlled.h"
#include "objects/PhysicsBody.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// Runs the commander's top-level states and decides which request may take effect in which state.
// Requests are stored as codes, and nextCommanderState turns a code into a state id, clearing it
// only when it applies. MoveTo is itself a machine: it picks a follower from the order, forces
// that follower to start again when the road flag or leader changes, and steps it in its own
// update. The states act through the steer target, the speed cap and the commander brake and
// regulators, mostly by way of the small helpers steerAlong, standAtGoal and holdCommanderStill.
constexpr double kTwoPi = 2 * std::numbers::pi;

// A zero vector stands for no steer direction.
const float kNoDirection[3] = {0, 0, 0};

// The vehicle's horizontal unit heading, reversed when it drives backwards.
TVec3 drivingHeading(const CVehicleAI& ai)
{
    double f[3];
    ai.getHorizontalForward(f);
    const TVec3 h(f[0], 0.0, f[2]);
    return ai.isReverse() ? -h : h;
}

} // namespace

void addCommanderStates(CVehicleMachine& commander, CVehicleAI& owner)
{
    addVehicleStates<CVehicleCommanderStateIdle, CVehicleCommanderStateMoveTo, CVehicleCommanderStateFollowDirection,
                     CVehicleCommanderStateTurn, CVehicleCommanderStateFollowFormation,
                     CVehicleCommanderStateEngineOff>(commander, &owner);
}

// A code that does not fit the present state returns own and stays stored, so it can still take
// effect after a later state change. A stop request while idle, for example, is not consumed.
int32_t nextCommanderState(int32_t& code, int32_t own, const CVehicleAI& ai)
{
    using namespace CommanderRequest;
    int32_t next = own;
    switch (code)
    {
    case kMoveTo:
        if (own == VEHICLE_COMMANDER_STATE_MOVETO)
            return own;
        next = VEHICLE_COMMANDER_STATE_MOVETO;
        break;
    case kRelease:
    case kStop:
        if (own != VEHICLE_COMMANDER_STATE_MOVETO)
            return own;
        next = code;
        break;
    // These have no test against own. FollowFormation, which also sits inside MoveTo, uses this
    // table and reaches the followers through these codes.
    case kFollowPoint:
    case kFollowPointRoad:
    case kFollowObject:
    case kFollowObjectRoad:
        next = code;
        break;
    case kFollowDirection:
        if (own == VEHICLE_COMMANDER_STATE_FOLLOW_DIRECTION)
            return own;
        next = code;
        break;
    case kTurn:
        // A member in formation does not leave it for a turn; the request stays stored meanwhile.
        if (own == VEHICLE_COMMANDER_STATE_TURN || own == VEHICLE_COMMANDER_STATE_FOLLOW_FORMATION)
            return own;
        next = code;
        break;
    case kFollowFormation:
        if (own == VEHICLE_COMMANDER_STATE_FOLLOW_FORMATION)
            return own;
        // With no leader the state stays the same, yet the request is consumed.
        next = ai.getLeader() ? VEHICLE_COMMANDER_STATE_FOLLOW_FORMATION : own;
        break;
    case kEngineOff:
        if (own == VEHICLE_COMMANDER_STATE_ENGINE_OFF)
            return own;
        next = code;
        break;
    case kEngineStart:
        // Engine start has a meaning only in EngineOff and leads to Idle, not back to the state
        // before.
        if (own != VEHICLE_COMMANDER_STATE_ENGINE_OFF)
            return own;
        next = VEHICLE_COMMANDER_STATE_IDLE;
        break;
    default:
        return own;
    }
    code = kNone;
    return next;
}

// Height is dropped, so the steer target is horizontal whatever direction is passed.
void steerAlong(CVehicleAI& ai, const TVec3& d)
{
    const float s[3] = {static_cast<float>(d.x()), 0.0f, static_cast<float>(d.z())};
    ai.setSteerTarget(s);
}

void standAtGoal(CVehicleAI& ai)
{
    ai.setSpeedCap(0);
    ai.getCommanderBrakeDemand() = 1;
}

// Adds to standAtGoal a zero input to both regulators. They are updated rather than reset, so they
// go on running with the tick's time.
void holdCommanderStill(CVehicleAI& ai, double dt)
{
    standAtGoal(ai);
    ai.getCommanderTurnRegulator().update(0.0f, static_cast<float>(dt));
    ai.getCommanderForceRegulator().update(0.0f, static_cast<float>(dt));
}

// --- Idle ---

void CVehicleCommanderStateIdle::enter(int32_t)
{
    CVehicleAI& ai = *getOwner();
    ai.getCommanderForceRegulator().reset();
    ai.setSteerTarget(kNoDirection);
    ai.setSpeedCap(0);
}

void CVehicleCommanderStateIdle::update(double dt)
{
    CVehicleAI& ai = *getOwner();
    if (ai.isCommanderMode())
        holdCommanderStill(ai, dt);
    // updateHullAim is called only when an aim is requested. While it returns true the maneuvering
    // flag is left alone; otherwise it is cleared.
    if (!ai.isHullAimRequested() || !ai.updateHullAim(static_cast<float>(dt)))
        ai.setManeuvering(false);
}

// --- MoveTo ---

void CVehicleCommanderStateMoveTo::reset()
{
    deleteAllStates();
    CVehicleAI* owner = getOwner();
    addCommanderFollowStates(*this, *owner);
    addState(std::make_unique<CVehicleCommanderStateFollowFormation>(owner));
    auto idle = std::make_unique<CVehicleCommanderStateIdle>(owner);
    // The raw pointer is taken before the move and stays valid, since moving the unique_ptr does
    // not move the state. The switch waits until the machine owns Idle.
    setRequestedState(idle.get());
    addState(std::move(idle));
    switchToRequested();
}

int32_t CVehicleCommanderStateMoveTo::getNextStateId()
{
    CVehicleAI& ai = *getOwner();
    // The follower the order asks for.
    const int32_t follower = ai.getCommanderTargetId() < 0
                                 ? CommanderRequest::kFollowPoint
                                 : (ai.isOnRoad() ? CommanderRequest::kFollowObjectRoad : CommanderRequest::kFollowObject);
    // The qualified call passes the follower to the inner machine. The request for leaving MoveTo
    // itself is the one in m_iRequested, read at the end.
    CVehicleMachine::requestNextState(follower);
    // A change of the road flag or of the leader re-enters the follower.
    const bool sameLeader = ai.getLeader() == ai.getLastLeader();
    const uint8_t wanted = ai.isOnRoad() ? 1 : 0;
    // The followers choose their route on entry, so a new road flag or leader needs a forced
    // re-entry even if the follower stays the same.
    if (m_iRoadMemory != wanted || !sameLeader)
    {
        m_iRoadMemory = wanted;
        m_bJustSwitched = true;
        m_iSwitchedCount = 0;
        setForceSwitch(true);
    }
    return nextCommanderState(m_iRequested, getId(), ai);
}

void CVehicleCommanderStateMoveTo::enter(int32_t)
{
    // During the settling time the follower has just been forced to start again, so a second
    // restart is skipped.
    if (m_bJustSwitched)
        return;
    const CVehicleState* current = getCurrentState();
    const int32_t id = current ? current->getId() : 0;
    // A new order must re-enter a running follower, because FollowPoint reads its goal only on
    // entry. The test relies on the follower ids being consecutive; id 0, used when there is no
    // current state, is meant to fall outside them.
    if (id >= VEHICLE_COMMANDER_STATE_FOLLOW_POINT && id <= VEHICLE_COMMANDER_STATE_FOLLOW_OBJECT_ROAD)
        setForceSwitch(true);
}

void CVehicleCommanderStateMoveTo::update(double dt)
{
    step(dt);
    // The count starts at 0 with each forced switch, so the flag drops on update number
    // kSettleUpdates.
    if (m_bJustSwitched && ++m_iSwitchedCount >= kSettleUpdates)
        m_bJustSwitched = false;
}

// --- FollowDirection ---

void CVehicleCommanderStateFollowDirection::enter(int32_t)
{
    CVehicleAI& ai = *getOwner();
    SFollowVehicle vehicle;
    if (!vehicle.read(ai))
        return;
    if (MissionManagerSpace::CPathAgent* agent = ai.getCommanderPathAgent())
    {
        agent->clearPath();
        agent->addSegment(toAgentPoint(vehicle.position),
                          toAgentPoint(vehicle.position + vehicle.heading * ai.getSearchDist()));
    }
    // The heading at entry is kept for the whole state, so later deviations are steered back to
    // it. The speed cap is likewise set only here.
    m_Direction[0] = vehicle.heading.x();
    m_Direction[1] = 0;
    m_Direction[2] = vehicle.heading.z();
    ai.setSpeedCap(ai.getCruiseSpeed());
}

void CVehicleCommanderStateFollowDirection::exit(int32_t)
{
    if (MissionManagerSpace::CPathAgent* agent = getOwner()->getCommanderPathAgent())
        agent->clearPath();
}

void CVehicleCommanderStateFollowDirection::update(double)
{
    CVehicleAI& ai = *getOwner();
    const TVec3 d(m_Direction[0], 0.0, m_Direction[2]);
    ai.getCommanderBrakeDemand() = 0;
    steerAlong(ai, ai.isReverse() ? -d : d);
}

// --- Turn ---

void CVehicleCommanderStateTurn::enter(int32_t)
{
    CVehicleAI& ai = *getOwner();
    TVec3 h;
    // The turn angle counts from the leader's heading if there is one, so members of a group turn
    // to a common direction, and otherwise from the vehicle's own.
    if (const CControlled* leader = ai.getLeader())
        h = ai.isReverse() ? -headingOf(*leader) : headingOf(*leader);
    else
        h = drivingHeading(ai);
    m_Reference[0] = h.x();
    m_Reference[1] = 0;
    m_Reference[2] = h.z();
    ai.setSpeedCap(ai.getCruiseSpeed());
}

void CVehicleCommanderStateTurn::requestNextState(int32_t code)
{
    // A release is not consumed by Turn and stays stored. The next request then takes a fresh
    // reference, so the old code must be tested before it is overwritten.
    if (m_iRequested == CommanderRequest::kRelease)
        enter(CommanderRequest::kRelease);
    m_iRequested = code;
}

// The angle already turned jumps by a full circle when it passes half a circle. For m = 3 and
// turned = -3 the difference is 6, which is folded to about -0.28: the vehicle has gone slightly
// too far. A difference of 3.5 is left as it is, so a long turn keeps its sense. An m of 0 is not
// folded.
double CVehicleCommanderStateTurn::remainingTurn(double m, double turned)
{
    double u = m - turned;
    if ((m > 0 && u > 3.926991) || (m < 0 && u > 2.35619455575943))
        u -= kTwoPi;
    if ((m > 0 && u < -2.3561945) || (m < 0 && u < -5.497787296772003))
        u += kTwoPi;
    return u;
}

void CVehicleCommanderStateTurn::update(double)
{
    CVehicleAI& ai = *getOwner();
    if (!ai.getVehicleBody())
        return;
    const TVec3 h = drivingHeading(ai);
    const TVec3 R = TVec3(m_Reference[0], 0.0, m_Reference[2]).normalized();
    const double u = remainingTurn(ai.getTurnAngle(), signedTurnAngle(R, h));
    ai.getCommanderBrakeDemand() = 0;
    // The target is the present heading turned by a limited step, not the final heading. With 3.5
    // left, more than half a circle, aiming at the final heading would turn the vehicle the short
    // way round.
    steerAlong(ai, turnAboutVertical(h, std::clamp(u, -kMaxSteer, kMaxSteer)));
}

// --- EngineOff ---

void CVehicleCommanderStateEngineOff::enter(int32_t)
{
    CVehicleAI& ai = *getOwner();
    ai.setSpeedCap(0);
    ai.getCommanderForceRegulator().reset();
    ai.setSteerTarget(kNoDirection);
}

void CVehicleCommanderStateEngineOff::update(double dt)
{
    CVehicleAI& ai = *getOwner();
    if (ai.isCommanderMode())
    {
        holdCommanderStill(ai, dt);
        // holdCommanderStill leaves the steer target alone, so it is cleared separately.
        ai.setSteerTarget(kNoDirection);
        ai.setEngineStop(true);
        // The switch is released every tick and pressed only on ticks divisible by kSwitchPeriod,
        // which gives single pulses. They end as soon as the engine no longer runs.
        ai.setCommanderEngineSwitch(0);
        const CPhysicsBody* body = ai.getVehicleBody();
        if (body && body->getBodyTicks() % kSwitchPeriod == 0 && ai.isEngineRunning())
            ai.setCommanderEngineSwitch(VehicleInput::kPressed);
    }
    ai.setManeuvering(false);
}
} // namespace AI
