// The questions the flight's AI pilots ask many times a second, each but
// the line of fire cached for the period the caller gives: the nearest
// collision in the air and on the ground, whether a friend stands in the
// fire cone or the line of fire, and how many are near the leader.
#include "ai/plane/monitor/GroupTacticalPicture.h"
#include "ai/plane/monitor/PictureMath.h"
#include "ai/plane/pilot/PilotMath.h"

#include "aircraft/Plane.h"

#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// Measured to each side of the heading, so only bodies within 45 degrees of dead astern are left
// out.
constexpr float kAirCollisionCone = 135;   // degrees off the heading
// Limits the ground forecast to the half space ahead of the leader.
constexpr float kGroundCollisionCone = 90; // degrees off the heading
constexpr float kGroundHorizon = 100;      // m
constexpr int32_t kPlaneSteps = 16;
constexpr int32_t kAerostatSteps = 8;
// Higher up the swept radius grows, up to twice from 4000 m.
constexpr float kWideningFrom = 1000, kWideningOver = 3000;
// About 45.6 degrees to each side of the line of fire.
constexpr float kLineOfFireCosine = 0.7f;

// The air forecast's horizon (m) and radius factor by skill class.
struct SCollisionReach
{
    float horizon, radiusFactor;
};
// The offset of a body from the leader; returns its squared length.
float offsetFrom(const CPhysicsBody* leader, const CPhysicsBody* body, float d[3])
{
    for (int k = 0; k < 3; ++k)
        d[k] = static_cast<float>(body->getPosition()[k] - leader->getPosition()[k]);
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

SCollisionReach collisionReach(int32_t skillClass)
{
    switch (skillClass)
    {
    case 1:
        return {350, 2.5f};
    case 2:
        return {300, 2.25f};
    case 3:
        return {275, 1.75f};
    case 4:
        return {250, 1.5f};
    default:
        return {1, 1};
    }
}

// The radius counted as "near the leader" (m) by skill level.
float friendsRadius(int32_t skill)
{
    switch (skill)
    {
    case 2:
        return 250;
    case 3:
        return 225;
    case 0:
    case 4:
        return 200;
    default:
        return 300;
    }
}

// The angle (degrees) between a unit heading and the line from a to b;
// 0 for one point.
float angleOff(const float heading[3], const double* a, const float b[3])
{
    float d[3];
    for (int k = 0; k < 3; ++k)
        d[k] = b[k] - static_cast<float>(a[k]);
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(length > 0))
        return 0;
    // Rounding can push the cosine slightly past 1, for which acos has no value, hence the clamp.
    const float c = std::clamp((d[0] * heading[0] + d[1] * heading[1] + d[2] * heading[2]) / length, -1.0f, 1.0f);
    return std::acos(c) / kDegToRad;
}
} // namespace

// refreshingLeader gets the timer, the cached result and its empty value, and gives no leader when
// the cached result is to be returned as it stands. The other cached queries follow the same
// pattern, and their loops count on starting from that empty value.
SCollisionForecast CGroupTacticalPicture::getNearestAirCollision(float refreshPeriod)
{
    const CPlane* leader = refreshingLeader(m_fAirCollisionTimer, refreshPeriod, m_AirCollision, SCollisionForecast{});
    if (!leader)
        return m_AirCollision;
    SCollisionReach reach = collisionReach(getSkillClass(leader));
    const float altitude = static_cast<float>(leader->getPosition()[1]);
    // At 2500 m the factor is 1 + 1500 / 3000 = 1.5, which turns skill class 1's 2.5 into 3.75.
    // Below 1000 m nothing is added.
    reach.radiusFactor *= 1 + std::clamp((altitude - kWideningFrom) / kWideningOver, 0.0f, 1.0f);
    float heading[3];
    leader->getHeadingVector(heading);
    const CObjectRef self(m_pThread, m_uLeaderId);
    for (const auto& [id, track] : m_Tracks)
    {
        const CObjectRef& other = track.object;
        if (other.getId() == m_uLeaderId || !other.isInAir() || other.isDestroyed())
            continue;
        float at[3];
        other.getPosition(at);
        if (angleOff(heading, leader->getPosition(), at) > kAirCollisionCone)
            continue;
        const CPlane* plane = other.getPlane();
        // Planes and other airborne bodies use different forecasts, and the second takes the other
        // body first and the leader after it.
        const float t = plane ? collisionTimePlanes(leader, plane, reach.horizon, reach.radiusFactor, kPlaneSteps)
                              : collisionTimeAerostat(other, self, reach.horizon, reach.radiusFactor, kAerostatSteps);
        // An empty forecast has no time worth comparing, so the first hit is taken as it is. On
        // equal times the earlier find stays.
        if (t != kNever && (!m_AirCollision.namesObject() || t < m_AirCollision.time))
            m_AirCollision = SCollisionForecast{other, t};
    }
    return m_AirCollision;
}

// Considers only planes that are moving or airborne, with a fixed horizon and a radius factor of
// 1, so neither skill nor height changes the result.
SCollisionForecast CGroupTacticalPicture::getNearestGroundCollision(float refreshPeriod)
{
    const CPlane* leader =
        refreshingLeader(m_fGroundCollisionTimer, refreshPeriod, m_GroundCollision, SCollisionForecast{});
    if (!leader)
        return m_GroundCollision;
    float heading[3];
    leader->getHeadingVector(heading);
    for (const auto& [id, track] : m_Tracks)
    {
        const CPlane* plane = track.object.getPlane();
        if (!plane || plane == leader || !isPlaneMovingOrAirborne(plane) || track.object.isDestroyed())
            continue;
        float at[3];
        positionOf(plane, at);
        if (angleOff(heading, leader->getPosition(), at) > kGroundCollisionCone)
            continue;
        const float t = groundCollisionTime(leader, plane, kGroundHorizon, 1, kPlaneSteps);
        if (t != kNever && (!m_GroundCollision.namesObject() || t < m_GroundCollision.time))
            m_GroundCollision = SCollisionForecast{track.object, t};
    }
    return m_GroundCollision;
}

// halfAngle is in degrees. The cached answer belongs to the range and angle given at the last
// refresh, not to those of a later call within the period.
bool CGroupTacticalPicture::isFireConeClear(float range, float halfAngle, float refreshPeriod)
{
    const CPlane* leader = refreshingLeader(m_fFireConeTimer, refreshPeriod, m_bFireConeClear, true);
    if (!leader)
        return m_bFireConeClear;
    float h[3];
    leader->getHeadingVector(h);
    const float c = std::cos(halfAngle * kDegToRad), s = std::sin(halfAngle * kDegToRad);
    for (const auto& [id, track] : m_Tracks)
    {
        const CPlane* plane = track.object.getPlane();
        if (!plane || plane == leader || isObjectDisabled(plane) || areEnemies(leader, plane))
            continue;
        float d[3];
        const float d2 = offsetFrom(leader, plane, d);
        if (d2 > range * range)
            continue;
        const float r = plane->getRadius(false);
        const float along = d[0] * h[0] + d[1] * h[1] + d[2] * h[2];
        // Inside the cone, or within its radius of the cone's surface.
        const float edge = along * c + std::sqrt(std::fabs(d2 - along * along)) * s;
        if (std::sqrt(d2) <= r || (along > 0 && along * along >= c * c * d2) || (edge >= 0 && edge * edge >= d2 - r * r))
        {
            // One plane in the way settles the answer, so the search ends here.
            m_bFireConeClear = false;
            break;
        }
    }
    return m_bFireConeClear;
}

// Computed afresh on each call and changes no state. The direction may have any length; a zero one
// matches no body and gives true, as does a missing leader.
bool CGroupTacticalPicture::isLineOfFireClear(const float direction[3], float range, float margin) const
{
    const CPlane* leader = resolveLeader();
    if (!leader)
        return true;
    float u[3] = {direction[0], direction[1], direction[2]};
    const float ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (ul > 0)
        for (float& x : u)
            x /= ul;
    const float own = leader->getRadius(false);
    for (const auto& [id, track] : m_Tracks)
    {
        const CPhysicsBody* body = track.object.getPhysicsBody();
        if (!body || body == leader || !track.object.isValidTarget() || track.object.isDestroyed() ||
            areEnemies(leader, body))
            continue;
        float d[3];
        const float d2 = offsetFrom(leader, body, d);
        if (d2 > range * range)
            continue;
        const float distance = std::sqrt(d2);
        const float c = distance > 0 ? (d[0] * u[0] + d[1] * u[1] + d[2] * u[2]) / distance : 0;
        const float clearance = own + margin + body->getRadius(false);
        // d2 * (1 - c * c) is the squared miss distance from the line. A friend 200 m off at c =
        // 0.99 is missed by about 28 m, so a clearance of 20 m leaves the line clear. The cosine
        // test keeps bodies behind or well to the side from counting.
        if (c >= kLineOfFireCosine && d2 * (1 - c * c) < clearance * clearance)
            return false;
    }
    return true;
}

// Also renews m_FriendsCentroid, which is therefore only as fresh as the last counted result.
int32_t CGroupTacticalPicture::countFriendsNearLeader(float refreshPeriod)
{
    const CPlane* leader = refreshingLeader(m_fFriendsTimer, refreshPeriod, m_iFriendsNear, 0);
    if (!leader)
        return m_iFriendsNear;
    float sum[3];
    // The sum starts with the leader's own position, which is why the divisor below is the count
    // plus one and can never be 0. With the leader at x = 0 and two others at 90 and 30, the
    // centroid's x is 120 / 3 = 40; alone, it is the leader's position.
    positionOf(leader, sum);
    const float radius = friendsRadius(m_iSkill);
    for (const auto& [id, track] : m_Tracks)
    {
        if (track.object.getId() == m_uLeaderId || !track.object.isInAir())
            continue;
        float at[3];
        track.object.getPosition(at);
        const float dx = at[0] - static_cast<float>(leader->getPosition()[0]);
        const float dy = at[1] - static_cast<float>(leader->getPosition()[1]);
        const float dz = at[2] - static_cast<float>(leader->getPosition()[2]);
        if (dx * dx + dy * dy + dz * dz > radius * radius)
            continue;
        ++m_iFriendsNear;
        for (int k = 0; k < 3; ++k)
            sum[k] += at[k];
    }
    for (int k = 0; k < 3; ++k)
        m_FriendsCentroid[k] = sum[k] / static_cast<float>(m_iFriendsNear + 1);
    return m_iFriendsNear;
}
} // namespace AI
