#pragma once
// How a formation member keeps its slot: it watches whether the leader
// drives straight, and while its slot lies behind it (or the leader turns)
// it holds a course parallel to the leader instead of turning back to the
// slot.
#include "ai/ground/paths/FollowGeometry.h"

namespace AI
{
// Whether the leader kept its direction over the last second: 1 when it
// did, falling to 0 as it turns; a turn counts sooner at speed.
class CLeaderTurnStability
{
public:
    // direction D (unit, horizontal), leaderSpeed V, the member's cruise
    // speed d; a physical platform leader is given twice the tolerance.
    double update(double dt, const TVec3& direction, double leaderSpeed, double cruiseSpeed, bool platformLeader);
    // No leader (or waiting): the memory is dropped, A is 1.
    void forget();
    double get() const { return m_dStability; }

private:
    TVec3 m_Remembered;
    double m_dTimer = 0.0;
    double m_dStability = 1.0;
};

// The hold-course sub-mode.
class CFormationHoldCourse
{
public:
    struct SLook
    {
        double slotDistance = 0.0; // F
        double ownDot = 0.0;       // q1: own heading . unit(slot - p)
        double leaderDot = 0.0;    // q2: leader direction . unit(slot - p)
        double stability = 1.0;    // A
        double offsetLength = 0.0; // |formation offset|
        double searchDist = 0.0;   // S
        bool platform = false;     // the member is a physical platform
    };
    // The look of a member heading h at its slot F away in the direction
    // dS, its leader driving along D.
    static SLook lookAt(double F, const TVec3& dS, const TVec3& h, const TVec3& D, double stability,
                        const float offset[2], double searchDist, bool platform);
    // Enters when the slot is near enough (under max(2.5 |offset|, 8 S))
    // and behind the member or the leader, or the leader turns; leaves once
    // the leader drives straight and the slot is ahead again, or far away.
    // True when the mode changed (the avoidance memory is then reset).
    bool update(const SLook& look);
    bool isHolding() const { return m_bHolding; }
    // Whether the member takes the approach speed to a steer point M away
    // (S the search distance, q1 its own heading's dot with the slot
    // direction): beyond S while facing it, within S, or while holding.
    bool approaches(double M, double S, double q1) const { return (M > S && q1 > 0.5) || M < S || m_bHolding; }
    void reset() { m_bHolding = false; }

    // Where the member steers and at what base speed: while holding course,
    // the search distance S ahead along the leader's direction D at the
    // hold-course speed (D then stands for the slot direction); otherwise
    // the slot at the member's own speed.
    struct SSteer
    {
        TVec3 point;
        TVec3 slotDirection;
        double speed = 0.0;
    };
    SSteer steer(const TVec3& slot, const TVec3& slotDirection, double baseSpeed, const TVec3& position,
                 const TVec3& direction, double searchDist, double leaderSpeed, const TVec3& heading) const;

    // One tick of a member at position p heading h toward its slot F away
    // (the look, the mode's update, the steer): `changed` when the mode
    // changed, ownDot the look's q1.
    struct STick
    {
        SSteer steer;
        double ownDot = 0.0;
        bool changed = false;
    };
    STick tick(const TVec3& slot, double F, const TVec3& p, const TVec3& h, const TVec3& direction, double stability,
               const float offset[2], double searchDist, bool platform, double baseSpeed, double leaderSpeed);
    // The member's speed after a tick: the approach speed to the steer
    // point from the tick's base speed (a third of it while the group's
    // pacing waits) when the member approaches, else `otherwise`.
    double tickSpeed(const STick& tick, const TVec3& p, double searchDist, bool paced, double otherwise) const;

private:
    bool m_bHolding = false;
};

// The speed while holding course: the leader's speed x (2 - D . h) x 0.475
// (0.475 of it driving parallel).
double holdCourseSpeed(double leaderSpeed, const TVec3& direction, const TVec3& heading);

// The member's speed from its base speed J and the distance M to its steer
// point: faster beyond the search distance S when the point lies ahead
// (q1 > 0.5), slower inside it.
double formationApproachSpeed(double baseSpeed, double steerDistance, double searchDist, double ownDot);
} // namespace AI
