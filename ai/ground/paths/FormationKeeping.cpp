/*
 * Turns a member's slot and its leader's motion into a steer point and a speed. The turn memory
 * rates how straight the leader drives, and `tick` takes such a rating as `stability`. From it and
 * the slot's bearing `tick` updates the holding flag and then picks the steer point. `tickSpeed`
 * works on the result of a tick and reads the same flag, so it belongs after that tick and before
 * the next.
 */
#include "ai/ground/paths/FormationKeeping.h"

#include <algorithm>
#include <cmath>

namespace AI
{
double CLeaderTurnStability::update(double dt, const TVec3& direction, double leaderSpeed, double cruiseSpeed,
                                    bool platformLeader)
{
    m_dTimer += dt;
    // The direction is sampled only once more than a second has built up; calls in between return
    // the last rating, so a turn shows up to about a second late.
    if (m_dTimer > 1.0)
    {
        // A zero vector marks an empty memory: the first sample after `forget` has nothing to
        // compare with and rates 1.
        if (m_Remembered.length() > 0.1)
        {
            double tolerance = leaderSpeed >= 0.5 * cruiseSpeed ? 0.01 : 0.1;
            double gain = leaderSpeed >= 0.5 * cruiseSpeed ? 100.0 : 10.0;
            if (platformLeader)
            {
                tolerance *= 2.0;
                gain *= 0.5;
            }
            // Tolerance times gain is 1 in all four cases, so the rating runs from 1 (same
            // direction) to 0 (dot at or below 1 - tolerance). A slow leader with dot 0.95 gives
            // (0.95 - 0.9) x 10 = 0.5; a fast one reaches 0.5 already at dot 0.995.
            m_dStability = (std::max(direction.dot(m_Remembered), 1.0 - tolerance) - (1.0 - tolerance)) * gain;
        }
        else
            m_dStability = 1.0;
        m_Remembered = direction;
        m_dTimer = 0.0;
    }
    return m_dStability;
}

void CLeaderTurnStability::forget()
{
    m_Remembered = TVec3();
    m_dTimer = 0.0;
    m_dStability = 1.0;
}

CFormationHoldCourse::SLook CFormationHoldCourse::lookAt(double F, const TVec3& dS, const TVec3& h, const TVec3& D,
                                                        double stability, const float offset[2], double searchDist,
                                                        bool platform)
{
    SLook look;
    look.slotDistance = F;
    look.ownDot = h.dot(dS);
    look.leaderDot = D.dot(dS);
    look.stability = stability;
    look.offsetLength = std::hypot(offset[0], offset[1]);
    look.searchDist = searchDist;
    look.platform = platform;
    return look;
}

bool CFormationHoldCourse::update(const SLook& l)
{
    // With an offset of 20 m and S = 5 this is max(50, 40) = 50 m.
    const double far = std::max(2.5 * l.offsetLength, 8.0 * l.searchDist);
    if (!m_bHolding)
    {
        if (l.slotDistance < far && ((l.ownDot < 0.0 && !l.platform) || l.leaderDot < 0.0 || l.stability < 0.9))
            return m_bHolding = true;
        return false;
    }
    // The limits for leaving are stricter than those for entering (0.99 against 0.9, dots well
    // above 0 instead of below it), so the mode does not flip at a border value. Distance alone
    // does not end it: the leader must drive straight too.
    if (l.stability > 0.99 && ((l.ownDot > 0.5 && l.leaderDot > 0.2) || l.slotDistance > far))
    {
        m_bHolding = false;
        return true;
    }
    return false;
}

CFormationHoldCourse::SSteer CFormationHoldCourse::steer(const TVec3& slot, const TVec3& slotDirection, double baseSpeed,
                                                         const TVec3& position, const TVec3& direction,
                                                         double searchDist, double leaderSpeed,
                                                         const TVec3& heading) const
{
    if (!m_bHolding)
        return {slot, slotDirection, baseSpeed};
    return {position + direction * searchDist, direction, holdCourseSpeed(leaderSpeed, direction, heading)};
}

CFormationHoldCourse::STick CFormationHoldCourse::tick(const TVec3& slot, double F, const TVec3& p, const TVec3& h,
                                                       const TVec3& direction, double stability, const float offset[2],
                                                       double searchDist, bool platform, double baseSpeed,
                                                       double leaderSpeed)
{
    const TVec3 dS = unitHorizontal(slot - p);
    const SLook look = lookAt(F, dS, h, direction, stability, offset, searchDist, platform);
    STick out;
    out.ownDot = look.ownDot;
    // The update precedes the steer so that a mode change already decides this tick's steer point.
    out.changed = update(look);
    out.steer = steer(slot, dS, baseSpeed, p, direction, searchDist, leaderSpeed, h);
    return out;
}

double CFormationHoldCourse::tickSpeed(const STick& tick, const TVec3& p, double searchDist, bool paced,
                                       double otherwise) const
{
    const double J = paced ? tick.steer.speed / 3.0 : tick.steer.speed;
    const double M = horizontalDistance(tick.steer.point, p);
    // While holding, the steer point lies about S away, so the approach formula gives roughly the
    // base speed.
    return approaches(M, searchDist, tick.ownDot) ? formationApproachSpeed(J, M, searchDist, tick.ownDot) : otherwise;
}

double holdCourseSpeed(double leaderSpeed, const TVec3& direction, const TVec3& heading)
{
    // D . h of 1, 0 and -1 gives 0.475, 0.95 and 1.425 times the leader's speed.
    return leaderSpeed * (2.0 - direction.dot(heading)) * 0.475;
}

double formationApproachSpeed(double baseSpeed, double steerDistance, double searchDist, double ownDot)
{
    // With S = 10, a point 30 m ahead gives 1.5 times the base speed, and one 5 m away half of it.
    // The gain beyond S has no upper bound here.
    if (steerDistance > searchDist && ownDot > 0.5)
        return baseSpeed * (1.0 + 0.25 * (steerDistance - searchDist) / searchDist);
    if (steerDistance < searchDist)
        return baseSpeed * steerDistance / searchDist;
    return baseSpeed;
}
} // namespace AI
