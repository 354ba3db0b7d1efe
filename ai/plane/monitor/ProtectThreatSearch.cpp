// A flight that protects objects does not hunt: it ranks the enemy aircraft
// that can reach what it protects (the air list, without jitter), and names
// the single most dangerous one (the main threat).
#include "ai/plane/monitor/GroupTacticalPicture.h"
#include "ai/plane/monitor/PictureMath.h"

#include "aircraft/Plane.h"

#include "objects/SimulationHost.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
constexpr float kInterceptStep = 5; // s
// Score points per second of difference in arrival: a threat 40 s later than another gains 2
// points on it.
constexpr float kPerTime = 0.05f;

// Position and velocity are copied once per search, so every enemy in it is measured against the
// same values.
struct SProtected
{
    CObjectRef ref;
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
};

struct SThreat
{
    CPlane* plane = nullptr;
    float time = 0;
    float score = 0;
};

// Ids that resolve to no physics body are skipped, so the result can be empty even when ids is
// not. Callers must allow for that.
std::vector<SProtected> gatherProtected(ISimulationHost* thread, const std::set<int32_t>& ids)
{
    std::vector<SProtected> out;
    for (int32_t id : ids)
    {
        SProtected p;
        p.ref = CObjectRef(thread, static_cast<uint32_t>(id));
        const CPhysicsBody* body = p.ref.getPhysicsBody();
        if (!body)
            continue;
        positionOf(body, p.position);
        std::copy(body->getVelocity(), body->getVelocity() + 3, p.velocity);
        out.push_back(p);
    }
    return out;
}
} // namespace

// Builds the air list in stages: near and noticed planes, then enemies among them, then those that
// can reach a protected object in time, ranked by pairs. A lower score means a more pressing
// threat.
void CGroupTacticalPicture::searchProtectThreats(uint32_t priority, CPlane* leader)
{
    const std::vector<SProtected> objects = gatherProtected(m_pThread, m_ProtectedIds);
    collectNearPlanes(leader);
    for (const auto& [id, track] : m_Tracks)
    {
        CPlane* plane = track.object.getPlane();
        if (!plane || plane == leader || track.object.isDestroyed() ||
            distanceSquared(leader->getPosition(), plane->getPosition()) > kNearRadiusSquared)
            continue;
        // High priority asks isSeen; the other priorities compare the host's visibility value with
        // the threshold, and take nothing here when there is no host.
        const bool taken = priority == PRIORITY_HIGH
                               ? isSeen(leader, plane, 1)
                               : m_pThread && m_pThread->getVisibility(leader, plane, 1) >= kSeenVisibility;
        if (taken)
            m_AirCandidates.push_back(plane);
    }
    for (CPhysicsBody* body : m_AirCandidates)
        (areEnemies(leader, body) ? m_EnemyAirCandidates : m_OtherAirCandidates).push_back(body);

    std::vector<SThreat> threats;
    for (CPhysicsBody* body : m_EnemyAirCandidates)
    {
        const STrackedObject& track = trackOf(body);
        // Index 1 is the height. An enemy above the leader's ceiling is left out, and with no
        // protected object left there is nothing to reach, so all are.
        if (isObjectDisabled(body) || body->getPosition()[1] > leader->getMaxAltitude() || objects.empty())
            continue;
        auto* plane = dynamic_cast<CPlane*>(body);
        float position[3];
        positionOf(body, position);
        // The two minima are taken separately and may come from different protected objects.
        float climb = kNever, intercept = kNever;
        for (const SProtected& p : objects)
        {
            climb = std::min(climb, climbTimeTo(plane, p.position[1]));
            intercept = std::min(intercept, interceptGeometry(position, track.velocity, p.position, p.velocity,
                                                              kInterceptStep, m_fLookAheadTime, m_fMaxDistance));
        }
        // The enemy needs both the height and the distance, so the slower one counts: a climb of
        // 40 s and an intercept of 25 s give 40 s.
        const float time = std::max(climb, intercept);
        if (time <= m_fLookAheadTime)
            threats.push_back({plane, time, 0});
    }

    // Both fighters' top speeds are read at this one height, so that the comparison depends on the
    // aircraft and not on where each happens to fly.
    const float leaderAltitude = static_cast<float>(leader->getPosition()[1]);
    // An item's score sums the cells in which it is b, so an earlier arrival lowers it. With times
    // of 20 s and 60 s alone, the first gets (20 - 60) x 0.05 = -2 and the second +2. A single
    // threat stays at 0.
    addPairScores(threats, [&](const SThreat& a, const SThreat& b) {
        float speed = 0, climbRate = 0, height = 0;
        if (isFighter(a.plane) && isFighter(b.plane))
        {
            height = static_cast<float>(b.plane->getPosition()[1] - a.plane->getPosition()[1]) * kPerHeight;
            if (priority == PRIORITY_LOW)
            {
                speed = (b.plane->getMaxTAS(leaderAltitude) - a.plane->getMaxTAS(leaderAltitude)) * kPerSpeed;
                climbRate = (b.plane->getMaxClimbRate() - a.plane->getMaxClimbRate()) * kPerClimbRate;
            }
        }
        return speed + (b.time - a.time) * kPerTime + climbRate + height;
    });
    for (const SThreat& threat : threats)
    {
        const int32_t id = threat.plane->getGID();
        // Excluded planes are dropped only now, so they have still shifted the scores of the
        // others. The score is the key: a threat whose score is already present is not entered.
        if (!m_ExcludedIds.count(id))
            m_AirTargets.try_emplace(threat.score, CObjectRef(m_pThread, static_cast<uint32_t>(id)));
    }
}

// Keeps its answer between searches: while the timer runs, the stored entry is returned unchanged.
STargetEntry CGroupTacticalPicture::findMainThreat(float interval)
{
    if (m_fMainThreatTimer > 0)
        return m_MainThreat;
    // Restarted before the checks below, so a flight without a leader or protected ids also waits
    // a full interval, and keeps its former threat meanwhile.
    m_fMainThreatTimer = interval;
    CPlane* leader = resolveLeader();
    if (!leader || m_ProtectedIds.empty())
        return m_MainThreat;
    m_MainThreat = STargetEntry();
    // This list is shared with searchProtectThreats, so what that search left in it must go first.
    m_EnemyAirCandidates.clear();
    for (const auto& [id, track] : m_Tracks)
    {
        CPlane* plane = track.object.getPlane();
        if (plane && plane != leader && !m_IgnoreList.count(id) && !isObjectDisabled(plane) && areEnemies(leader, plane))
            m_EnemyAirCandidates.push_back(plane);
    }
    bool found = false;
    for (const SProtected& p : gatherProtected(m_pThread, m_ProtectedIds))
    {
        const CPhysicsBody* protectedBody = p.ref.getPhysicsBody();
        for (CPhysicsBody* body : m_EnemyAirCandidates)
        {
            const STrackedObject* track = findTrack(body->getGID());
            if (!track)
                continue;
            // The static cast holds because the loop above filled the list with CPlane pointers
            // only.
            auto* plane = static_cast<CPlane*>(body);
            float position[3];
            positionOf(body, position);
            const float m = distanceBetween(protectedBody, body);
            const float nLeader = distanceBetween(leader, body);
            const float climb = climbTimeTo(plane, p.position[1]);
            const float intercept = interceptGeometry(position, track->velocity, p.position, p.velocity,
                                                      kInterceptStep, m_fLookAheadTime, m_fReferenceDistance);
            // The leader's distance loses weight as the two distances part, and drops out once
            // they differ by half the reference distance. With a reference of 10, m = 4 and
            // nLeader = 6, f is 0.4 and the score 0.4 + 0.6 x 0.6 = 0.76.
            const float f = std::clamp(std::fabs(m - nLeader) * 2 / m_fReferenceDistance, 0.0f, 1.0f);
            float score = m / m_fReferenceDistance + (nLeader / m_fReferenceDistance) * (1 - f);
            // Inside the reference distance only distances count. Further out the time to
            // intercept is added, and the climb too if the protected object is airborne.
            if (m > m_fReferenceDistance)
            {
                if (m <= m_fMaxDistance)
                {
                    score += intercept * kPerMinute;
                    if (p.ref.isInAir())
                        score += climb * kPerMinute;
                }
                else
                    score += kNever;
            }
            // The first pair is taken whatever its score, so an enemy beyond the maximum distance
            // can still be named when there is no nearer one. On a tie the earlier pair stays.
            if (!found || score < m_MainThreat.score)
            {
                m_MainThreat.target = track->object;
                m_MainThreat.score = score;
                found = true;
            }
        }
    }
    return m_MainThreat;
}
} // namespace AI
