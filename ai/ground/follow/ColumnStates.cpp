/*
 * Keeps a group member behind its leader, either on the leader's recorded track at an interval
 * from the vehicle in front, or at an offset slot around the leader. A tick reads the vehicle,
 * finds a point to steer for, lets obstacle avoidance replace that point, cuts the wished speed
 * step by step, and ends in the turn regulator, the force regulator and the brake demand. The
 * column state lays its track in the AI's path agent and needs a leader id taken on entry before
 * its update gets past the leader test. The formation state ends its wait at the rejoin point in
 * the next-state query, so that query has to run along with the updates.
 */
#include "ai/ground/follow/ColumnStates.h"

#include "ai/ground/follow/FollowVehicle.h"
#include "ai/ground/paths/ColumnLaw.h"
#include "ai/ground/paths/ColumnTrack.h"
#include "ai/ground/paths/FollowRules.h"
#include "ai/ground/paths/FormationSlot.h"

#include "objects/Controlled.h"
#include "objects/Damage.h"
#include "objects/SimulationHost.h"
#include "objects/StepRandom.h"
#include "objects/TypeCodes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace AI
{
using SimulationSystem::CControlled;

namespace
{
constexpr double kSmallTurn = 0.08726647; // 5 degrees
// A draw of 0..32767 scaled to 0 .. 0.2 s and 0 .. 2.5 s.
constexpr double kPathRefreshJitter = 6.103702e-6;
constexpr double kStallJitter = 7.629627e-5;

double columnIntervalOf(const CVehicleAI& ai)
{
    const SColumnIntervals intervals{ai.getColumnIntervalDense(), ai.getColumnIntervalSafe(),
                                     ai.getColumnIntervalLoose()};
    return columnInterval(ai.getFormationDensity(), intervals);
}
} // namespace

// --- FollowColumn ---

CControlled* CVehicleStateFollowColumn::findVehicle(int32_t id) const { return vehicleById(*getOwner(), id); }

// Appends to whatever path the agent holds and does not clear it. A caller that wants only the new
// straight leg calls clearPath first. The two remembered points are set even without an agent.
void CVehicleStateFollowColumn::restartTrack(const TVec3& own, const TVec3& leader)
{
    m_Previous = own;
    m_Last = leader;
    if (MissionManagerSpace::CPathAgent* agent = getOwner()->getPathAgent())
        agent->addSegment(toAgentPoint(m_Previous), toAgentPoint(m_Last));
}

// With no leader, no agent or an unreadable vehicle the leader id becomes -1, and update then
// gives up at its leader test until the state is entered again. The path timer is not reset here:
// its initial 10 makes the first full update measure the path at once.
void CVehicleStateFollowColumn::enter(int32_t previousId)
{
    CVehicleAI& ai = *getOwner();
    m_fCommandedSpeed = 0.0f;
    const CControlled* leader = ai.getLeader();
    MissionManagerSpace::CPathAgent* agent = ai.getPathAgent();
    SFollowVehicle vehicle;
    if (!leader || !agent || !vehicle.read(ai))
    {
        m_iLeaderId = -1;
        return;
    }
    m_iLeaderId = leader->getGID();
    m_iOwnIndex = ai.getIndexInGroup();
    const TVec3 l = flatPosition(*leader);
    const bool again = previousId == VEHICLE_STATE_FOLLOW_COLUMN;
    handOverTrack(*agent, again);
    if (again)
    {
        agent->addPoint(toAgentPoint(l));
        m_Last = l;
        // The track is kept, so only its last leg needs a direction: the previous point is put 8
        // units from the leader towards this vehicle. With the leader at x = 100 and the vehicle
        // at x = 60 it lies at x = 92.
        m_Previous = l + unitHorizontal(vehicle.position - l) * 8.0;
    }
    else
        restartTrack(vehicle.position, l);
    m_iGroupSize = ai.getGroupSize();
}

void CVehicleStateFollowColumn::exit(int32_t nextId)
{
    MissionManagerSpace::CPathAgent* agent = getOwner()->getPathAgent();
    if (!agent || !agent->isRegistered())
        return;
    // The flag mirrors the one in enter: true only when the same state follows, the case in which
    // enter goes on with the existing track.
    handOverTrack(*agent, nextId == VEHICLE_STATE_FOLLOW_COLUMN);
}

int32_t CVehicleStateFollowColumn::getNextStateId()
{
    return takeFollowRequest(m_iRequested, VEHICLE_STATE_FOLLOW_COLUMN);
}

void CVehicleStateFollowColumn::update(double dt)
{
    CVehicleAI& ai = *getOwner();
    MissionManagerSpace::CPathAgent* agent = ai.getPathAgent();
    SFollowVehicle vehicle;
    if (!vehicle.readStep(ai, dt, agent != nullptr))
        return;
    const double S = ai.getSearchDist(), k = ai.getCoeff(), r = ai.getWaypointRadius();
    const bool reverse = ai.isReverse();
    const TVec3 p = vehicle.position, h = vehicle.heading;
    // Only the cross-country column mode takes the plain cruise speed; every other mode gets the
    // road one.
    const double R = ai.getMovementMode() == MOVEMENT_COLUMN_CROSS_COUNTRY ? ai.getCruiseSpeed() : ai.getCruiseSpeedRoad();
    if (ai.getGroupSize() != m_iGroupSize)
    {
        m_iOwnIndex = ai.getIndexInGroup();
        m_iGroupSize = ai.getGroupSize();
    }

    // 2, 3: the leader, replaced at once when it is destroyed.
    CControlled* leader = m_iLeaderId >= 1 ? findVehicle(m_iLeaderId) : nullptr;
    if (!leader)
        return;
    // Written as a negated test so that a health that is not a number counts as destroyed too.
    if (!(SimulationSystem::CDamage::getBodyHealth(leader) > 0.0f))
    {
        leader = ai.getLeader();
        if (!leader)
        {
            m_iLeaderId = -1;
            return;
        }
        m_iLeaderId = leader->getGID();
        // The old track is not cleared: the new leader's position is added to it, and then a leg
        // from this vehicle to that leader.
        agent->addPoint(toAgentPoint(flatPosition(*leader)));
        restartTrack(p, flatPosition(*leader));
    }

    // 4: the vehicle in front.
    CControlled* predecessor = nullptr;
    // The AI is asked for the predecessor about once a second; in between it is looked up by the
    // stored id, so a vehicle that has vanished is noticed on the next tick. The timer starts at
    // 0.5, which delays the first query by half a second.
    if (m_fPredecessorTimer <= 0.0f)
    {
        predecessor = ai.getPredecessor();
        m_iPredecessorId = predecessor ? predecessor->getGID() : -1;
        m_fPredecessorTimer = 1.0f;
    }
    else
        predecessor = findVehicle(m_iPredecessorId);
    m_fPredecessorTimer -= static_cast<float>(dt);
    if (!predecessor)
        return;

    // 5: the leader's track.
    const TVec3 Lp = flatPosition(*leader);
    recordLeaderTrack(*agent, m_Previous, m_Last, Lp);

    // 6: the look-ahead.
    TVec3 A = p, dA = h;
    // A and dA go in holding the own position and heading, which remain in force if nothing is
    // written to them.
    roadPointAhead(*agent, S, p, A, dA);

    // 7: the distance to the predecessor along the path.
    const TVec3 q = flatPosition(*predecessor);
    double H = m_fPathDistance;
    m_fPathTimer += static_cast<float>(dt);
    if (m_fPathTimer > 1.0f)
    {
        // The random restart value brings the next measurement after 0.8 to 1 s, so that members
        // of a column do not all walk their paths on the same tick. Between measurements H is the
        // stored distance.
        m_fPathTimer = static_cast<float>(SimulationSystem::stepRand() * kPathRefreshJitter);
        std::vector<MissionManagerSpace::TPathPoint> points;
        agent->getPathPoints(points);
        if (points.size() >= 2)
        {
            std::vector<TVec3> path;
            path.reserve(points.size());
            for (const auto& point : points)
                path.push_back(fromAgentPoint(point));
            H = columnPathDistance(path, p, q);
            m_fPathDistance = static_cast<float>(H);
        }
        else
        {
            // Fewer than two points give no path to measure along. The track starts again as one
            // straight leg, and the straight distance serves as H for this tick.
            agent->clearPath();
            restartTrack(p, Lp);
            H = horizontalDistance(p, q);
        }
    }

    // 8: speeds.
    const double u = horizontal(vehicle.velocity).length();
    const TVec3 predecessorVelocity = velocityOf(*predecessor);
    const double P = predecessorVelocity.length(), Lv = velocityOf(*leader).length();
    const TVec3 predecessorHeading = headingOf(*predecessor);
    const TVec3 toPredecessor = unitHorizontal(q - p);
    const double c = columnIntervalOf(ai);

    // 9: avoidance.
    SAvoidance avoidance;
    TVec3 steer = A;
    const double position[3] = {p.x(), 0.0, p.z()}, look[3] = {dA.x(), 0.0, dA.z()};
    const bool active = ai.avoidObstacles(position, look, 2.0 * S, false, avoidance) != 0;
    if (active)
    {
        double B = wrapSide(-signedTurnAngle(h, A - p));
        if (!applyAvoidanceSide(B, avoidance.side, avoidance.unobstructed, avoidance.wayOpen))
        {
            m_fCommandedSpeed = 0.0f;
            stopForTick(ai, dt, kBrakeSlow);
            return;
        }
        // The predecessor is meant to be ahead, so it is no reason to swerve while the gap is over
        // 0.4 of the interval (over 8 for an interval of 20). This holds if the vehicle is nearly
        // standing, if the predecessor is not slower, or if both go the same way at speeds less
        // than 1 apart.
        if (avoidance.obstacleId == predecessor->getGID() && H > 0.4 * c &&
            (u < 1.0 || P >= u - 0.01 ||
             (predecessorHeading.dot(h) > 0.5 && toPredecessor.dot(h) > 0.5 && std::fabs(u - P) < 1.0)))
            B = 0.0;
        // Behind an obstacle while the predecessor is ahead, aligned within about 45 degrees and
        // moving, the swerve is 36 degrees instead of 72, which keeps the vehicle nearer its
        // track.
        const bool gentle = avoidance.obstacleId >= 0 && u > 1.0 && predecessorHeading.dot(h) > 0.7 &&
                            toPredecessor.dot(h) > 0.7 && P > 0.4 * u;
        const double magnitude = (gentle ? 0.2 : 0.4) * std::numbers::pi;
        steer = p + dA + turnAboutVertical(dA, signOf(B) * magnitude) * S;
    }
    const TVec3 s = unitHorizontal(steer - p);
    bool blocked = avoidance.blocked != 0;

    // 11: the commanded speed.
    SColumnSituation situation;
    situation.distance = H;
    situation.interval = c;
    situation.predecessorSpeed = P;
    situation.topSpeed = ai.getMovementMode() == MOVEMENT_COLUMN_ROAD ? ai.getMaxSpeedRoad() : ai.getMaxSpeed();
    situation.cruiseSpeed = R;
    // Behind is judged against the path direction at the look-ahead point, not against the own
    // heading, so a bend does not confuse it.
    situation.predecessorBehind = toPredecessor.dot(dA) < 0.0;
    situation.obstacleReported = active;
    const SColumnSpeed law = columnSpeed(situation);
    double I = law.speed;
    bool hold = law.hold;
    // Settling lifts the blocked state for the rest of the tick. The other avoidance results stay
    // as reported and can still cap the speed at 3 below.
    if (law.settle)
    {
        ai.resetAvoidance();
        blocked = false;
    }
    // Wanting to move while the leader stands adds to the stall timer. The timer is not cleared
    // when this stops, so separate stretches add up to the 10 s. After that, a vehicle off its
    // path gets a fresh straight track and a wished speed of 0 for this tick.
    if (I > 0.1 && Lv < 0.1)
    {
        m_fStallTimer += static_cast<float>(dt);
        if (m_fStallTimer > 10.0f)
        {
            m_fStallTimer = static_cast<float>(SimulationSystem::stepRand() * kStallJitter);
            if (!agent->isPosInPath(toAgentPoint(p), r * 0.5, r * 2.0))
            {
                agent->clearPath();
                restartTrack(p, Lp);
                I = 0.0;
            }
        }
    }
    if (I <= 0.1)
    {
        ai.resetAvoidance();
        blocked = false;
    }

    // 12: an obstacle other than the predecessor.
    if (avoidance.obstacleId >= 0 && avoidance.obstacleId != predecessor->getGID())
    {
        I *= 0.75;
        if (const CControlled* other = findVehicle(avoidance.obstacleId))
        {
            const TVec3 o = flatPosition(*other);
            const double d = horizontalDistance(o, p);
            const double qDot = unitHorizontal(o - p).dot(h);
            // Slows hard for a near obstacle ahead that goes another way at under half the own
            // speed. At a distance of 4.5 and qDot 0.9 the factors are 5.5 / 11 = 0.5 and 0.2 /
            // 0.7 = 0.29, which with the 0.75 above leaves about 0.11 of the speed.
            if (d < 10.0 && qDot > 0.7 && headingOf(*other).dot(h) < 0.7 && velocityOf(*other).length() < 0.5 * u)
                I *= ((d + 1.0) / 11.0) * ((1.1 - qDot) / 0.7);
        }
    }
    // 13, 14, 15.
    if (ai.updateDriveSpeed())
        I *= 0.5 * ai.getDriveSpeedFactor() + 0.5;
    if (hasTrackChanged(m_Previous, m_Last, Lp))
        agent->markTrackChanged();
    // The stored speed is taken before the turn factor and the cap of 3, so getCommandedSpeed can
    // report more than the regulators are asked for.
    m_fCommandedSpeed = static_cast<float>(blocked ? 0.5 * I : I);
    if (Lv < 0.1 && P < 0.1 && m_fCommandedSpeed < 0.1f && !blocked)
        ai.setManeuvering(false);

    // 16: the output.
    const bool eligible = vehicle.slowsForTurns();
    const double w = horizontal(vehicle.velocity).dot(h);
    // In reverse the angle is measured from the tail, the end that leads. The speed w stays
    // measured along the nose, so it is negative when reversing normally.
    const double a = reverse ? signedTurnAngle(-h, s) : signedTurnAngle(h, s);
    if (eligible && !blocked)
        I *= vehicle.turnSpeedFactor(a);
    if (avoidance.avoiding || blocked || !avoidance.unobstructed)
        I = std::min(I, 3.0);
    double N = 0.0, O = 0.0;
    if (!reverse)
    {
        // Holds the vehicle when it rolls against its drive direction, or when it should stand on
        // a slope where it could roll away.
        hold = hold || w < 0.0 || (std::fabs(I) < 0.1 && !vehicle.isLevel());
        N = a * k;
        O = I - w;
    }
    else
    {
        hold = hold || w > 0.0 || (std::fabs(I) < 0.1 && !vehicle.isLevel());
        N = -a * k;
        // Backing on a slope, a turn command smaller than the tilt angle is dropped: with a tilt
        // of 0.2 rad a command of 0.1 becomes 0. The clamp keeps acos defined when rounding takes
        // upY just past 1.
        if (!vehicle.isLevel() && std::acos(std::clamp(vehicle.upY, -1.0, 1.0)) > std::fabs(N))
            N = 0.0;
        // The wished velocity along the nose is -I here: for I = 5 and w = -3 the error is -2, a
        // push further backwards.
        O = -I - w;
    }
    // A blocked vehicle is pushed the opposite way to back off. Forward with I = 3 and w = 1, the
    // error 2 becomes -2.
    if (blocked)
        O = -O;

    // 17: regulators and brake.
    SColumnBrake brake;
    brake.distance = H;
    brake.interval = c;
    brake.predecessorSpeed = P;
    brake.commandedSpeed = I;
    brake.speedError = O;
    brake.turnCommand = N;
    brake.reverse = reverse;
    brake.blocked = blocked;
    brake.hold = hold;
    bool moving = true;
    ai.getBrakeDemand() = columnBrakeDemand(brake, &moving);
    if (moving)
    {
        // An error against the drive direction is left to the brake demand, and the force
        // regulator gets 0. When blocked that error is the wanted backing push, so it passes
        // through, with the turn at 0.
        const bool slowing = reverse ? O > 0.0 : O < 0.0;
        ai.getTurnRegulator().update(static_cast<float>(blocked ? 0.0 : N), static_cast<float>(dt));
        ai.getForceRegulator().update(static_cast<float>(slowing && !blocked ? 0.0 : O), static_cast<float>(dt));
    }
    else
    {
        ai.resetAvoidance();
        ai.setManeuvering(false);
        ai.getTurnRegulator().update(0.0f, static_cast<float>(dt));
        ai.getForceRegulator().update(0.0f, static_cast<float>(dt));
    }
}

// --- FollowFormation ---

void CVehicleStateFollowFormation::enter(int32_t)
{
    CVehicleAI& ai = *getOwner();
    m_iTurnSide = 0;
    m_bRejoinPending = formationRejoin(ai, m_RejoinPoint);
}

int32_t CVehicleStateFollowFormation::getNextStateId()
{
    // Once the wait has ended it stays ended until the next enter, because the stored flag is
    // tested first.
    m_bRejoinPending = m_bRejoinPending && isRejoinStillPending(*getOwner(), m_RejoinPoint);
    return takeFollowRequest(m_iRequested, VEHICLE_STATE_FOLLOW_FORMATION);
}

void CVehicleStateFollowFormation::update(double dt)
{
    CVehicleAI& ai = *getOwner();
    SFollowVehicle vehicle;
    if (!vehicle.readStep(ai, dt))
        return;
    const double S = ai.getSearchDist(), k = ai.getCoeff(), r = ai.getWaypointRadius();
    const bool reverse = ai.isReverse();
    const TVec3 p = vehicle.position, forward = vehicle.heading;
    // Unlike in the column state, h is the direction of travel here, thus the tail in reverse;
    // forward remains the nose.
    const TVec3 h = reverse ? -forward : forward;
    const double cruise = ai.getCruiseSpeed();
    double d = cruise;
    float offset[2] = {0.0f, 0.0f};
    ai.getFormationOffset(offset);
    const double ownSpeed = horizontal(vehicle.velocity).length();

    // 2, 3: waiting for the new leader at the rejoin point, or no leader.
    if (m_bRejoinPending)
    {
        // The wait brakes and feeds the speed back negated. The leader's turning history is
        // dropped so that the new leader is not judged by it.
        ai.getForceRegulator().update(static_cast<float>(-ownSpeed), static_cast<float>(dt));
        ai.getBrakeDemand() = kBrakeSlow;
        m_Stability.forget();
        return;
    }
    const CControlled* leader = ai.getLeader();
    if (!leader)
    {
        m_Stability.forget();
        return;
    }

    // 4 to 7: the leader, its steadiness and the slot.
    const TVec3 leaderHeading = headingOf(*leader);
    const TVec3 D = reverse ? -leaderHeading : leaderHeading;
    const TVec3 leaderVelocity = velocityOf(*leader);
    const double V = formationLeaderSpeed(leaderVelocity, D);
    const bool platformLeader = leader->getType() == GOT_PHYS_PLATFORM;
    const double A = m_Stability.update(dt, D, V, cruise, platformLeader);
    const TVec3 slot = formationSlot(flatPosition(*leader), leaderHeading, D, V, offset[0], offset[1]);
    const double F = horizontalDistance(slot, p);
    // Returns before the hold-course tick, so the hold-course state is left untouched while the
    // vehicle sits in its slot.
    if (isAtFormationSlot(slot, p))
    {
        stopForTick(ai, dt, kBrakeHold);
        return;
    }

    // 8, 9: hold course or steer for the slot.
    const bool platform = vehicle.type == GOT_PHYS_PLATFORM;
    const CFormationHoldCourse::STick course =
        m_HoldCourse.tick(slot, F, p, h, D, A, offset, S, platform, cruise, leaderVelocity.length());
    if (course.changed)
        ai.resetAvoidance();
    TVec3 steer = course.steer.point;
    TVec3 dS = course.steer.slotDirection;
    // Kept because avoidance may move steer; the standing-leader test below has to measure to the
    // original goal.
    const TVec3 target = steer;

    // 10: the speed.
    d = m_HoldCourse.tickSpeed(course, p, S, ai.updateDriveSpeed(), d);

    // 11: the side and the avoidance.
    double B = wrapSide(-signedTurnAngle(h, dS));
    SAvoidance avoidance;
    const TVec3 look = platform ? (reverse ? -dS : dS) : forward;
    const double position[3] = {p.x(), 0.0, p.z()}, heading[3] = {look.x(), 0.0, look.z()};
    if (ai.avoidObstacles(position, heading, 2.0 * S, false, avoidance))
    {
        if (!applyAvoidanceSide(B, avoidance.side, avoidance.unobstructed, avoidance.wayOpen))
        {
            stopForTick(ai, dt, kBrakeHold);
            return;
        }
        if (avoidance.side > 0.0f && !avoidance.unobstructed)
            d *= 0.5;
        constexpr double kAvoidTurn = 0.4 * std::numbers::pi;
        if (ai.isNaval())
            steer = p + h + turnAboutVertical(h, signOf(B) * kAvoidTurn) * S;
        else
            steer = p + dS + turnAboutVertical(dS, signOf(B) * kAvoidTurn) * S;
        // The turn angle below is measured to dS, so it must follow the swerve.
        dS = unitHorizontal(steer - p);
    }

    // 12: an obstacle near ahead.
    if (avoidance.obstacleId >= 0)
        if (const CControlled* other = vehicleById(ai, avoidance.obstacleId))
        {
            // No vehicle is exempt here, not even the leader. A speed of 10 falls to 7.5, and to
            // 1.5 if the obstacle is within 10 units and about 53 degrees of the travel direction.
            d *= 0.75;
            const TVec3 o = flatPosition(*other);
            if (horizontalDistance(o, p) < 10.0 && unitHorizontal(o - p).dot(h) > 0.6)
                d *= 0.2;
        }
    // 13: a standing leader close by.
    if (std::min(V, 10.0) < 1.0 && horizontalDistance(target, p) < std::max(0.2 * r, 2.0))
    {
        // The distance allowed is a fifth of the waypoint radius but at least 2: a radius of 30
        // gives 6, a radius of 5 gives 2.
        ai.getBrakeDemand() = kBrakeSlow;
        ai.resetAvoidance();
        d = 0.0;
    }

    // 14, 15: the output.
    const bool blocked = avoidance.blocked != 0;
    bool toHold = false;
    double x = 0.0, e = 0.0;
    const bool eligible = vehicle.slowsForTurns();
    if (!reverse)
    {
        x = signedTurnAngle(h, dS);
        if (eligible && !blocked)
            d *= vehicle.turnSpeedFactor(x);
    }
    else
        x = -signedTurnAngle(-h, dS);
    const double w = (blocked || !avoidance.unobstructed || avoidance.avoiding) ? std::min(d, 3.0) : d;
    if (!reverse)
    {
        if (vehicle.isLevel())
            m_iTurnSide = 0;
        else
        {
            // Keeps the steering from flipping from side to side on a slope. The dead zone is z, a
            // quarter of the tilt, on the side last steered to and z / 2 on the other. With a tilt
            // of 0.4, z is 0.1: on side 1 an x of 0.08 or -0.04 becomes 0, while -0.06 changes the
            // side to -1 and is steered. Level ground forgets the side.
            const double z = std::acos(std::clamp(vehicle.upY, -1.0, 1.0)) * 0.25;
            if (m_iTurnSide == -1)
            {
                if (x > -z && x < z / 2.0)
                    x = 0.0;
                else if (x > z / 2.0)
                    m_iTurnSide = 1;
            }
            else if (m_iTurnSide == 1)
            {
                if (x > -z / 2.0 && x < z)
                    x = 0.0;
                else if (x < -z / 2.0)
                    m_iTurnSide = -1;
            }
            else
                m_iTurnSide = x >= 0.0 ? 1 : -1;
        }
        // Unblocked, e ends at 0 or above, so a vehicle that is too fast gets no drive. Blocked,
        // the sign turns: w = 3 at speed 1 gives -2, a push back, and w = 3 at speed 5 gives 0.
        e = w - ownSpeed;
        if (blocked)
            e = std::min(-e, 0.0);
        else if (e <= 0.0)
        {
            e = 0.0;
            if (V < 0.2 && std::fabs(w) < 0.2)
            {
                toHold = true;
                x = 0.0;
            }
        }
        toHold = toHold || horizontal(vehicle.velocity).dot(h) < 0.0 || (std::fabs(w) < 0.1 && !vehicle.isLevel());
    }
    else
    {
        // The mirror of the forward case: a negative e drives backwards, so w = 4 at speed 1 gives
        // -3.
        e = ownSpeed - w;
        if (blocked)
            e = std::max(-e, 0.0);
        else if (e >= 0.0)
        {
            e = 0.0;
            if (V < 0.2 && std::fabs(w) < 0.2)
            {
                toHold = true;
                x = 0.0;
            }
        }
    }

    // 16: regulators and brake.
    if (V >= 0.5 || F >= 50.0 || std::fabs(x) >= kSmallTurn)
    {
        ai.getTurnRegulator().update(static_cast<float>(blocked ? 0.0 : std::clamp(x * k, -1.5, 1.5)),
                                     static_cast<float>(dt));
        ai.getForceRegulator().update(static_cast<float>(std::clamp(e, -3.0, 3.0)), static_cast<float>(dt));
        // Unblocked, e never opposes the travel direction after the steps above, so the slow brake
        // comes from blocked ticks only.
        const bool slowing = reverse ? (e > 0.0 || (blocked && e < 0.0)) : (e < 0.0 || (blocked && e > 0.0));
        ai.getBrakeDemand() = toHold ? kBrakeHold : (slowing ? kBrakeSlow : kBrakeRelease);
        return;
    }
    // Reached when the leader is slower than 0.5, the slot is nearer than 50 and the turn is under
    // 5 degrees: the member rests instead of making small corrections. The maneuvering flag falls
    // only once the leader is slower than 0.1.
    ai.getBrakeDemand() = toHold ? kBrakeHold : kBrakeSlow;
    ai.resetAvoidance();
    if (V < 0.1)
        ai.setManeuvering(false);
    ai.getTurnRegulator().update(0.0f, static_cast<float>(dt));
    ai.getForceRegulator().update(0.0f, static_cast<float>(dt));
}
} // namespace AI
