// The drive machine's MoveTo, Idle and Stop states.
#include "ai/ground/vehicle/VehicleDriveStates.h"

#include "ai/ground/vehicle/VehicleMath.h"

#include "vehicles/LandObject.h"

#include "objects/PhysicsBody.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace AI
{
using namespace SimulationSystem;

// --- Idle ---

void CVehicleStateIdle::enter(int32_t previousId)
{
    (void)previousId;
    // Clears what the regulator gathered in the former state, so that it does not carry over into
    // standing still.
    getOwner()->getForceRegulator().reset();
}

// Holds the vehicle on full brake. Both regulators are still fed zero each tick, so their outputs
// follow the new demand and do not keep an old one.
void CVehicleStateIdle::update(double dt)
{
    CVehicleAI& ai = *getOwner();
    ai.getBrakeDemand() = 1;
    ai.getTurnRegulator().update(0, static_cast<float>(dt));
    ai.getForceRegulator().update(0, static_cast<float>(dt));
    // updateHullAim runs only when an aim was requested. The manoeuvring flag is cleared when
    // there is no request or the update returns false; while it returns true the flag is left
    // alone.
    if (!ai.isHullAimRequested() || !ai.updateHullAim(static_cast<float>(dt)))
        ai.setManeuvering(false);
}

int32_t CVehicleStateIdle::getNextStateId()
{
    const bool move = m_iRequested == DriveRequest::kMoveTo || m_iRequested == DriveRequest::kResume;
    const int32_t next = move ? VEHICLE_STATE_MOVETO : followStateOfRequest(m_iRequested);
    // A request that leads to no state is kept, not cleared; one that is accepted is cleared so
    // that it acts once.
    if (next < 0)
        return VEHICLE_STATE_IDLE;
    m_iRequested = DriveRequest::kNone;
    return next;
}

// --- Stop ---

void CVehicleStateStop::enter(int32_t previousId)
{
    (void)previousId;
    CVehicleAI& ai = *getOwner();
    m_bStopped = false;
    m_FinalHeading[0] = 1;
    m_FinalHeading[1] = 0;
    m_FinalHeading[2] = 0;
    if (ai.getStopKind() == STOP_ON_HEADING)
    {
        // The angle runs from +x toward +z: 0 gives (1, 0, 0) and a quarter turn gives (0, 0, 1).
        const float theta = ai.getStopHeading();
        m_FinalHeading[0] = std::cos(theta);
        m_FinalHeading[2] = std::sin(theta);
    }
    else if (ai.getStopKind() == STOP_NEAR_HEADING)
    {
        double forward[3];
        ai.getHorizontalForward(forward);
        // In reverse the vehicle heads where its rear points, so the heading is flipped.
        if (ai.isReverse())
            for (double& c : forward)
                c = -c;
        for (int i = 0; i < 3; ++i)
            m_FinalHeading[i] = static_cast<float>(forward[i]);
        // A land object without a steering lock stops within 90 degrees of
        // where it heads now (land objects have no lock yet).
        if (dynamic_cast<const CLandObject*>(ai.getVehicle()) && ai.hasPhysicsRandom())
        {
            // The number is read as signed and scaled to -1 to 1: 1073741824 gives -0.5, a turn of
            // -45 degrees.
            const auto state = static_cast<int32_t>(ai.nextPhysicsRandom());
            const double u = std::clamp(-static_cast<double>(state) / 2147483648.0, -1.0, 1.0);
            VehicleMath::rotateAboutUp(m_FinalHeading, u * std::numbers::pi / 2);
        }
    }
}

// Creeps while turning to the final heading, then brakes. Once set, m_bStopped stays set until the
// state is entered again, so later drift does not restart the turn.
void CVehicleStateStop::update(double dt)
{
    CVehicleAI& ai = *getOwner();
    const auto step = static_cast<float>(dt);
    ai.resetAvoidance();
    if (m_bStopped)
    {
        ai.getTurnRegulator().update(0, step);
        ai.getForceRegulator().update(0, step);
    }
    else if (ai.getStopKind() == STOP_AT_ONCE)
        m_bStopped = true;
    else
    {
        // The creep speed is a third of the cruise speed: 5 for a cruise speed of 15.
        const float b = ai.getCruiseSpeed() / 3;
        const float speed = static_cast<float>(ai.getVehicleSpeed());
        double forward[3];
        ai.getHorizontalForward(forward);
        const double wanted[3] = {m_FinalHeading[0], m_FinalHeading[1], m_FinalHeading[2]};
        double m;
        float speedError;
        if (ai.isReverse())
        {
            const double back[3] = {-forward[0], -forward[1], -forward[2]};
            static const double up[3] = {0, 1, 0};
            m = VehicleMath::signedAngle(back, wanted, up);
            // The error changes sign in reverse so that the force pushes backward. At speed 3 with
            // a creep speed of 5 it is -2, clamped to -1; going forward it would be 2, clamped to
            // 1.
            speedError = speed - b;
        }
        else
        {
            static const double down[3] = {0, -1, 0};
            m = VehicleMath::signedAngle(forward, wanted, down);
            speedError = b - speed;
        }
        if (std::fabs(m) < kHeadingTolerance)
            m_bStopped = true;
        ai.getTurnRegulator().update(static_cast<float>(-(ai.getCoeff() * m)), step);
        ai.getForceRegulator().update(std::clamp(speedError, -1.0f, 1.0f), step);
    }
    if (m_bStopped)
    {
        // Also runs in the tick that reaches the heading, and discards the force just demanded, so
        // the engine does not push against the brake.
        ai.getForceRegulator().reset();
        ai.getBrakeDemand() = 1;
    }
}

// Only a resume request leaves this state. A repeated stop is used up without effect, and other
// requests stay pending.
int32_t CVehicleStateStop::getNextStateId()
{
    if (m_iRequested == DriveRequest::kStop)
    {
        m_iRequested = DriveRequest::kNone;
        return VEHICLE_STATE_STOP;
    }
    if (m_iRequested == DriveRequest::kResume)
    {
        m_iRequested = DriveRequest::kNone;
        return VEHICLE_STATE_MOVETO;
    }
    return VEHICLE_STATE_STOP;
}

// --- MoveTo ---

namespace
{
// Null until setFollowStatesMaker is called. It must be set before reset runs, or the inner
// machine gets the idle state alone.
TFollowStatesMaker s_pFollowStatesMaker = nullptr;
} // namespace

void setFollowStatesMaker(TFollowStatesMaker maker) { s_pFollowStatesMaker = maker; }

void CVehicleStateMoveTo::reset()
{
    deleteAllStates();
    if (s_pFollowStatesMaker)
        s_pFollowStatesMaker(*this);
    auto idle = std::make_unique<CVehicleStateIdle>(getOwner());
    // The plain pointer is taken before the move empties the owning one; it is still needed to
    // make idle the first state.
    CVehicleStateIdle* first = idle.get();
    addState(std::move(idle));
    setRequestedState(first);
    switchToRequested();
}

void CVehicleStateMoveTo::enter(int32_t previousId)
{
    (void)previousId;
    if (m_bSettle)
        return;
    const CVehicleState* current = getCurrentState();
    if (current && (current->getId() == VEHICLE_STATE_FOLLOW || current->getId() == VEHICLE_STATE_FOLLOW_ROAD))
        setForceSwitch(true);
}

void CVehicleStateMoveTo::update(double dt)
{
    step(dt);
    // Counts the updates since the lead choice last changed; while settling, enter does not force
    // a switch.
    if (m_bSettle && ++m_iSettleCount >= kSettleUpdates)
        m_bSettle = false;
}

// Does two jobs on each call: it passes the inner machine a request drawn from the leader and the
// movement mode, then answers the outer request. Without a leader the vehicle picks its own way;
// with one it follows in column or formation.
int32_t CVehicleStateMoveTo::getNextStateId()
{
    CVehicleAI& ai = *getOwner();
    const CControlled* leader = ai.getLeader();
    const CControlled* last = ai.getLastLeader();
    const bool leaderChanged = leader != last;
    const int32_t mode = ai.getMovementMode();
    int32_t code = DriveRequest::kNone;
    if (!leader)
    {
        if (mode == MOVEMENT_COLUMN_CROSS_COUNTRY || mode == MOVEMENT_FORMATION)
            code = DriveRequest::kFollow;
        else if (mode == MOVEMENT_COLUMN_ROAD)
            code = DriveRequest::kFollowRoad;
    }
    else if (mode == MOVEMENT_COLUMN_CROSS_COUNTRY || mode == MOVEMENT_COLUMN_ROAD)
        code = DriveRequest::kFollowColumn;
    else if (mode == MOVEMENT_FORMATION)
        code = DriveRequest::kFollowFormation;
    // A movement mode not listed above gives no code and leaves the inner machine alone.
    if (code != DriveRequest::kNone)
    {
        if (CVehicleState* current = getCurrentState())
            current->requestNextState(code);
        if (!leader)
        {
            const int32_t choice = code == DriveRequest::kFollowRoad ? 1 : 0;
            // The request goes out on each call, but a switch is forced only when the choice or
            // the leader changes. Going from cross-country to road turns the choice from 0 to 1
            // and starts settling again from zero.
            if (choice != m_iLeadChoice || leaderChanged)
            {
                m_iLeadChoice = choice;
                m_bSettle = true;
                m_iSettleCount = 0;
                setForceSwitch(true);
            }
        }
        else
        {
            // Followers keep their own remembered choice and do not start settling.
            const int32_t choice = code == DriveRequest::kFollowFormation ? 1 : 0;
            if (choice != m_iFollowChoice || leaderChanged)
            {
                m_iFollowChoice = choice;
                setForceSwitch(true);
            }
        }
    }

    switch (m_iRequested)
    {
    case DriveRequest::kIdle:
        m_iRequested = DriveRequest::kNone;
        return VEHICLE_STATE_IDLE;
    case DriveRequest::kStop:
    {
        m_iRequested = DriveRequest::kNone;
        const CVehicleState* current = getCurrentState();
        const int32_t sub = current ? current->getId() : 0;
        // When following in column or formation, an immediate stop is used up without leaving this
        // state; other stop kinds and inner states go to the stop state.
        if (ai.getStopKind() == STOP_AT_ONCE &&
            (sub == VEHICLE_STATE_FOLLOW_COLUMN || sub == VEHICLE_STATE_FOLLOW_FORMATION))
            return VEHICLE_STATE_MOVETO;
        return VEHICLE_STATE_STOP;
    }
    case DriveRequest::kResume:
        m_iRequested = DriveRequest::kNone;
        return VEHICLE_STATE_MOVETO;
    default:
        return VEHICLE_STATE_MOVETO;
    }
}
} // namespace AI
