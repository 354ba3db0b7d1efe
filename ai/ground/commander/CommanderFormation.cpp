// The commander's FollowFormation: the column behind the vehicle in front
// and the formation slot around the leader.
#include "ai/ground/commander/CommanderFormation.h"

#include "ai/ground/commander/CommanderStates.h"
#include "ai/ground/follow/FollowVehicle.h"
#include "ai/ground/paths/ColumnLaw.h"
#include "ai/ground/paths/ColumnTrack.h"
#include "ai/ground/paths/FollowRules.h"
#include "ai/ground/paths/FormationSlot.h"

#include "objects/Controlled.h"
#include "objects/Damage.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using SimulationSystem::CControlled;

namespace
{
// Keeps a group member in its place, either behind the vehicle in front or at a slot around the
// leader. Entering the state starts the leader's track in the drive path agent and decides whether
// the member must first wait at a rejoin point. That wait is ended in getNextStateId, and until
// then update only holds the vehicle. Afterwards the formation kind selects the column branch,
// which takes its speed from commanderColumnSpeed, or the slot branch, which takes course and
// speed from the hold course object. Both leave a steer target, a speed cap and the commander
// brake.
bool isColumnKind(int32_t kind) { return kind == 0 || kind == 1; }
} // namespace

// With c = 20 a member stands up to H = 18. Behind a predecessor at P = 5 it drives 5 beyond that,
// or 4.5 if the predecessor lies backwards along the track and H is under 40. Behind one at P =
// 0.4 it drives 0.2 up to 40 and top from 40 on.
double commanderColumnSpeed(double H, double P, double c, double alignment, double top, bool& resetAvoidance)
{
    resetAvoidance = false;
    if (H <= 0.9 * c)
    {
        resetAvoidance = true;
        return 0;
    }
    if (P > 0.5)
    {
        // Between 0.9 c and c the member follows only a predecessor faster than 1. Behind a slower
        // one it stands, but keeps its avoidance.
        if (H <= c)
            return P > 1 ? P : 0;
        return alignment < 0 && H < 2 * c ? P * 0.9 : P;
    }
    if (H >= 2 * c)
        return top;
    resetAvoidance = true;
    return P / 2;
}

void CVehicleCommanderStateFollowFormation::enter(int32_t previousId)
{
    CVehicleAI& ai = *getOwner();
    const CControlled* leader = ai.getLeader();
    MissionManagerSpace::CPathAgent* agent = ai.getPathAgent();
    SFollowVehicle vehicle;
    if (leader && agent && vehicle.read(ai))
    {
        // If the leader, agent or vehicle is missing, these fields keep their former values. On a
        // first entry the leader id is then -1, which makes updateColumn return at once.
        m_iLeaderId = leader->getGID();
        m_iOwnIndex = ai.getIndexInGroup();
        handOverTrack(*agent, previousId == VEHICLE_COMMANDER_STATE_FOLLOW_FORMATION);
        m_Previous = vehicle.position;
        m_Last = flatPosition(*leader);
        // The track starts with a straight piece from the vehicle to the leader, so there is
        // something to look ahead on before the leader has moved.
        agent->addSegment(toAgentPoint(m_Previous), toAgentPoint(m_Last));
        m_iGroupSize = ai.getGroupSize();
    }
    // A changed leader: wait at the rejoin point first.
    m_bRejoinPending = formationRejoin(ai, m_RejoinPoint);
}

int32_t CVehicleCommanderStateFollowFormation::getNextStateId()
{
    CVehicleAI& ai = *getOwner();
    // Once the wait is over it stays over until the state is entered again, because the pending
    // flag is tested first.
    m_bRejoinPending = m_bRejoinPending && isRejoinStillPending(ai, m_RejoinPoint);
    return nextCommanderState(m_iRequested, getId(), ai);
}

void CVehicleCommanderStateFollowFormation::update(double dt)
{
    CVehicleAI& ai = *getOwner();
    if (m_bRejoinPending)
    {
        // The force input opposes the present speed: at 5 it is -5.
        ai.getForceRegulator().update(static_cast<float>(-ai.getVehicleSpeed()), static_cast<float>(dt));
        ai.getBrakeDemand() = 1;
        // Commander mode drives by the speed cap and the commander brake: it waits there.
        holdCommanderStill(ai, dt);
        // The leader's turn history would have a gap after the wait, so it is started anew.
        m_Stability.forget();
        return;
    }
    if (isColumnKind(ai.getCommanderFormation()))
        updateColumn(dt);
    else
        updateFormation(dt);
}

void CVehicleCommanderStateFollowFormation::updateColumn(double dt)
{
    CVehicleAI& ai = *getOwner();
    MissionManagerSpace::CPathAgent* agent = ai.getPathAgent();
    SFollowVehicle vehicle;
    if (m_iLeaderId < 1 || !agent || !vehicle.read(ai))
        return;
    const TVec3 p = vehicle.position;
    CControlled* leader = vehicleById(ai, m_iLeaderId);
    // Written as a negated comparison, so a health that is not a number also counts as destroyed.
    if (leader && !(SimulationSystem::CDamage::getBodyHealth(leader) > 0.0f))
    {
        leader = ai.getLeader();
        // With no new leader the id becomes -1, and the column update does nothing until the state
        // is entered again.
        m_iLeaderId = leader ? leader->getGID() : -1;
        for (int32_t i = 0; i < kDroppedTrackPoints; ++i)
            agent->removePoint();
        if (leader)
        {
            m_Previous = p;
            m_Last = flatPosition(*leader);
            // The track is joined up again by a straight piece from the vehicle to the new leader.
            agent->addSegment(toAgentPoint(m_Previous), toAgentPoint(m_Last));
        }
    }
    // The vehicle in front, looked up again every second.
    CControlled* predecessor = nullptr;
    m_fPredecessorTimer -= static_cast<float>(dt);
    if (m_fPredecessorTimer <= 0.0f)
    {
        predecessor = ai.getPredecessor();
        // Only the id is kept between looks and is resolved again each tick, so no pointer to a
        // vehicle is held from one tick to the next.
        m_iPredecessorId = predecessor ? predecessor->getGID() : -1;
        m_fPredecessorTimer = kPredecessorPeriod;
    }
    else
        predecessor = vehicleById(ai, m_iPredecessorId);
    // Without a leader or predecessor the steer target, speed cap and brake stay as the last tick
    // left them.
    if (!leader || !predecessor)
        return;

    const TVec3 Lp = flatPosition(*leader);
    // The leader's newest position is recorded before the look-ahead, so the track direction read
    // next can take it into account.
    recordLeaderTrack(*agent, m_Previous, m_Last, Lp);
    const double S = ai.getSearchDist();
    MissionManagerSpace::TPathPoint ahead{}, direction{};
    agent->getPointAhead(S, toAgentPoint(p), 1.0, ahead, direction, true, false);
    const TVec3 dA = unitHorizontal(fromAgentPoint(direction));

    const TVec3 q = flatPosition(*predecessor);
    const double H = horizontalDistance(q, p);
    const TVec3 dP = unitHorizontal(q - p);
    const double P = horizontal(velocityOf(*predecessor)).length();
    const SColumnIntervals intervals{ai.getColumnIntervalDense(), ai.getColumnIntervalSafe(),
                                     ai.getColumnIntervalLoose()};
    const double c = columnInterval(ai.getFormationDensity(), intervals);
    const double top = ai.getMovementMode() == MOVEMENT_COLUMN_ROAD ? ai.getMaxSpeedRoad() : ai.getMaxSpeed();
    bool forget = false;
    // The dot product is negative when the predecessor lies backwards along the track. The member
    // steers straight at the predecessor, so the track serves only for this test.
    const double b = commanderColumnSpeed(H, P, c, dP.dot(dA), top, forget);
    if (forget)
        ai.resetAvoidance();
    steerAlong(ai, dP);
    ai.setSpeedCap(static_cast<float>(b));
    ai.getCommanderBrakeDemand() = b > 0 ? 0.0 : 1.0;
}

void CVehicleCommanderStateFollowFormation::updateFormation(double dt)
{
    CVehicleAI& ai = *getOwner();
    SFollowVehicle vehicle;
    const CControlled* leader = ai.getLeader();
    if (!leader || !vehicle.read(ai))
    {
        m_Stability.forget();
        return;
    }
    const double S = ai.getSearchDist();
    const double u = ai.getCruiseSpeed();
    const TVec3 p = vehicle.position;
    const TVec3 h = ai.isReverse() ? -vehicle.heading : vehicle.heading;
    float offset[2] = {0.0f, 0.0f};
    ai.getFormationOffset(offset);

    // The leader's direction: where it drives, or where it faces.
    const TVec3 leaderVelocity = horizontal(velocityOf(*leader));
    const double leaderSpeed = leaderVelocity.length();
    const bool platformLeader = leader->getType() == GOT_PHYS_PLATFORM;
    const TVec3 leaderHeading = headingOf(*leader);
    TVec3 D = ai.isReverse() ? -leaderHeading : leaderHeading;
    // A nearly standing leader has no dependable direction of motion, so its heading is used until
    // it exceeds 1 for a platform, or a hundredth of the cruise speed otherwise: 0.1 at a cruise
    // speed of 10.
    if (leaderSpeed > (platformLeader ? 1.0 : 0.01 * u))
        D = leaderVelocity.normalized();
    // This runs before the slot test, so the leader's turns are still followed while the member
    // stands in its slot.
    const double A = m_Stability.update(dt, D, leaderSpeed, u, platformLeader);
    const TVec3 slot = formationSlot(flatPosition(*leader), leaderHeading, D, leaderSpeed, offset[0], offset[1]);
    const double F = horizontalDistance(slot, p);
    if (F < kFormationSlotReach)
    {
        // Both the drive regulators and the commander ones are fed 0, so neither set keeps an old
        // demand while the member stands.
        ai.getTurnRegulator().update(0.0f, static_cast<float>(dt));
        ai.getForceRegulator().update(0.0f, static_cast<float>(dt));
        ai.getBrakeDemand() = 1;
        holdCommanderStill(ai, dt);
        return;
    }

    const CFormationHoldCourse::STick course =
        m_HoldCourse.tick(slot, F, p, h, D, A, offset, S, vehicle.type == GOT_PHYS_PLATFORM, u, leaderVelocity.length());
    // A detour chosen for the former course does not fit the new one.
    if (course.changed)
        ai.resetAvoidance();
    const double speed = m_HoldCourse.tickSpeed(course, p, S, ai.updateDriveSpeed(), u);
    steerAlong(ai, course.steer.slotDirection);
    ai.setSpeedCap(static_cast<float>(speed));
    ai.getCommanderBrakeDemand() = 0;
}
} // namespace AI
