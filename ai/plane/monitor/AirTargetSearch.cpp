// The air target search: which enemy aircraft and balloons the flight
// attacks, and in which order. Each target's score is the sum of its column
// in a matrix of pairwise preferences (row k against column l: what makes k
// the better choice counts for l), so lower is better; the task and the
// priority then decide which targets the flight may attack at all.
#include "ai/plane/monitor/GroupTacticalPicture.h"
#include "ai/plane/monitor/PictureMath.h"

#include "aircraft/Plane.h"

#include "world/Aerostat.h"

#include "objects/MathHelpers.h"

#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// Score points per step of the type code, which runs from 1 (fighter) over 2 (other aircraft) to 3
// (head-on, fighter or not).
constexpr float kPerType = 1.5f;
constexpr float kHeadOnAspect = 0.707f;
// A factor on the score, not an amount added to it.
constexpr float kTaskBonus = 3;
// Two friends near allow up to 6 escorts; with no friend near, a single escort rules the target
// out below high priority.
constexpr float kEscortsPerFriend = 3;
// rand() jitter that keeps equal scores apart: a relative and an absolute part.
constexpr float kRelativeJitter = 3.051851e-7f;
// The relative part vanishes for a score of 0, so this one is needed to separate such scores.
constexpr float kAbsoluteJitter = 3.0518510e-10f;
// Self-defence: a fighter this close and this much aimed at the leader, or
// another aircraft.
constexpr float kDefenceFighterRange = 200, kDefenceFighterAspect = 0.5f;
constexpr float kDefenceOtherRange = 500, kDefenceOtherAspect = 0.86f;

// escorts(k) over escorts(l) (for the lower skills; the other way round
// from class 3), the numerator alone when the divisor is 0.
float escortRatio(int32_t skillClass, float k, float l)
{
    // Four escorts against two give 2 for the lower classes and 0.5 from class 3; four against
    // none give 4 for the lower classes.
    const float numerator = skillClass < 3 ? k : l;
    const float divisor = skillClass < 3 ? l : k;
    return divisor == 0 ? numerator : numerator / divisor;
}

// Per accepted target, gathered before the pair loop.
struct SAirTarget
{
    // The body is borrowed, not owned; an entry lives only for the length of one search.
    CPhysicsBody* body = nullptr;
    CPlane* plane = nullptr; // null for a balloon
    float escorts = 0;
    float position[3] = {0, 0, 0};
    // Result of closingFactor() against the leader: above kHeadOnAspect it sets the type to 3, and
    // the self-defence test reads it again.
    float aspect = 0;
    // The longer of the time to intercept and the time to climb, as both have to be done before
    // the attack.
    float time = 0;
    int32_t type = 0;
    bool fighter = false;
    float maxTAS = 0;
    float maxClimbRate = 0;
    float score = 0;
};
} // namespace

// Within the sure detection distance no visibility is asked for; beyond it, a picture without a
// thread sees nothing.
bool CGroupTacticalPicture::isSeen(CPlane* leader, CPhysicsBody* body, float factor) const
{
    if (distanceBetween(leader, body) < m_fSureDetectionDistance)
        return true;
    return m_pThread && m_pThread->getVisibility(leader, body, factor) >= kSeenVisibility;
}

// Three answers: empty when the task names neither an area nor targets, so the caller applies its
// own rules; otherwise whether the target may be attacked. An area takes precedence over a target
// list. The score changes only at low priority and only for a target in scope.
std::optional<bool> CGroupTacticalPicture::taskScope(uint32_t priority, const CPhysicsBody* body, bool outsideAllowed,
                                                     float& score) const
{
    bool scoped = false;
    if (hasArea())
    {
        const double centre[3] = {m_AreaCentre[0], m_AreaCentre[1], m_AreaCentre[2]};
        scoped = std::sqrt(horizontalDistanceSquared(centre, body->getPosition())) <= m_fAreaRadius;
        // An area task that does not cover the air rejects the target at every priority, even
        // inside the radius.
        if (m_bAreaAir == 0)
            return false;
    }
    else if (!m_TargetIds.empty())
    {
        // With a list, low priority also accepts targets that are not on it, whatever the caller
        // passed; the higher priorities accept listed ones only.
        scoped = m_TargetIds.count(body->getGID()) != 0;
        outsideAllowed = true;
    }
    else
        return std::nullopt;
    if (priority != PRIORITY_LOW)
        return scoped;
    if (scoped)
        score *= kTaskBonus;
    return scoped || outsideAllowed;
}

bool CGroupTacticalPicture::passesAirTaskFilter(uint32_t priority, CPlane* leader, CPhysicsBody* body) const
{
    switch (m_iTaskKind)
    {
    case TASK_AREA:
        if (priority == PRIORITY_HIGH)
        {
            const double centre[3] = {m_AreaCentre[0], m_AreaCentre[1], m_AreaCentre[2]};
            if (std::sqrt(distanceSquared(centre, body->getPosition())) > m_fAreaRadius)
                return true;
        }
        return isSeen(leader, body, 0);
    // High priority needs no sighting here, because without an area taskScope() later lets only
    // listed ids through.
    case TASK_TARGETS:
        return priority == PRIORITY_HIGH || isSeen(leader, body, 0);
    case TASK_PROTECT:
        return true;
    default:
        return isSeen(leader, body, 0);
    }
}

// Decides how freely the leader may hunt: searchAirPlanes() lets such a leader take targets
// outside the task area and, with no task, targets that do not threaten it.
bool CGroupTacticalPicture::isPureFighterLeader(const CPlane* leader) const
{
    return isFighter(leader) && leader->getBombsCount() == 0 && leader->getRocketsCount() == 0;
}

// The accessor picks the kind of object, and ids for which it gives null are skipped. Named
// targets come in without the distance, sighting and movement tests of the callers' loops; the
// search through the list keeps a body from being scored twice.
template <class BodyOf>
void CGroupTacticalPicture::addNamedTargets(std::vector<CPhysicsBody*>& list, BodyOf bodyOf) const
{
    for (int32_t id : m_TargetIds)
    {
        CPhysicsBody* body = bodyOf(CObjectRef(m_pThread, static_cast<uint32_t>(id)));
        if (body && std::find(list.begin(), list.end(), body) == list.end())
            list.push_back(body);
    }
}

void CGroupTacticalPicture::searchAirTargets(uint32_t priority, CPlane* leader)
{
    // Aircraft go first: the balloon search counts its escorts from the enemy list filled here and
    // needs the number of friends.
    const int32_t friendsNear = searchAirPlanes(priority, leader);
    searchAirBalloons(priority, leader, friendsNear);
}

// Works in stages: gather candidates, split them into enemies and others, measure each usable
// enemy, score all pairs, then let task and priority decide which go into m_AirTargets. The return
// value is the number of non-enemy aircraft within the class distance, which the balloon search
// needs even when no target is left.
int32_t CGroupTacticalPicture::searchAirPlanes(uint32_t priority, CPlane* leader)
{
    collectNearPlanes(leader);
    const double* from = leader->getPosition();
    for (const auto& [id, track] : m_Tracks)
    {
        // An aircraft that stands on the ground is no air target (it is a
        // ground object to attack, if anything): a fighter on a route would
        // otherwise set off after a flight still parked at its field.
        CPlane* plane = track.object.getPlane();
        if (!plane || plane == leader || !plane->isEngageable() || !isPlaneMovingOrAirborne(plane) ||
            distanceSquared(from, plane->getPosition()) > kNearRadiusSquared)
            continue;
        double direction[3];
        for (int k = 0; k < 3; ++k)
            direction[k] = plane->getPosition()[k] - from[k];
        normalize3d(direction);
        if (leader->getHorizontalAxesPosition(direction) && passesAirTaskFilter(priority, leader, plane))
            m_AirCandidates.push_back(plane);
    }
    // Comes before the split, so that named aircraft are sorted into enemies and others like the
    // rest.
    addNamedTargets(m_AirCandidates, [](const CObjectRef& ref) { return ref.getPlane(); });
    for (CPhysicsBody* body : m_AirCandidates)
        (areEnemies(leader, body) ? m_EnemyAirCandidates : m_OtherAirCandidates).push_back(body);

    const int32_t skillClass = getSkillClass(leader);
    const float range = getClassDistanceLimit(skillClass);
    const float margin = getAltitudeMargin(skillClass);
    int32_t friendsNear = 0;
    for (CPhysicsBody* body : m_OtherAirCandidates)
        friendsNear += distanceBetween(leader, body) <= range;

    float leaderPosition[3], leaderVelocity[3];
    positionOf(leader, leaderPosition);
    leader->getVelocity_wcs(leaderVelocity);
    std::vector<SAirTarget> targets;
    for (CPhysicsBody* body : m_EnemyAirCandidates)
    {
        int32_t escorts = 0;
        // Counted over all enemy candidates, so a fighter that is itself dropped below, for
        // instance for flying too high, still counts as an escort of its neighbours.
        for (CPhysicsBody* other : m_EnemyAirCandidates)
            escorts += other != body && isEscortFighter(dynamic_cast<CPlane*>(other)) && distanceBetween(body, other) <= range;
        const STrackedObject& track = trackOf(body);
        auto* plane = dynamic_cast<CPlane*>(body);
        // A target above the leader's own ceiling is dropped, since it could not be reached.
        if (isObjectDisabled(body) || body->getPosition()[1] > leader->getMaxAltitude())
            continue;
        if (priority != PRIORITY_HIGH && escorts > kEscortsPerFriend * friendsNear)
            continue;
        SAirTarget t;
        t.body = body;
        t.plane = plane;
        t.escorts = static_cast<float>(escorts);
        positionOf(body, t.position);
        // Targets that take too long to climb to are dropped before the pair scores, so they do
        // not influence the scores of the others.
        const float climb = climbTimeBetween(leader, t.position[1], margin, leaderPosition[1]);
        if (climb > m_fCriticalCaptureTime)
            continue;
        float velocity[3];
        plane->getVelocity_wcs(velocity);
        t.aspect = closingFactor(t.position, velocity, leaderPosition, leaderVelocity);
        const float reach = timeToIntercept(leader, leaderPosition, t.position, track.horizontalVelocity);
        // Climbing and closing in run at the same time, so the slower one decides: 90 s to
        // intercept and 120 s to climb count as 120.
        t.time = std::max(reach, climb);
        t.fighter = isFighter(plane);
        // Head-on is tested first, so a fighter coming straight at the leader is a 3 and not a 1.
        t.type = t.aspect > kHeadOnAspect ? 3 : t.fighter ? 1 : 2;
        t.maxTAS = plane->getMaxTAS(t.position[1]);
        t.maxClimbRate = plane->getMaxClimbRate();
        targets.push_back(t);
    }
    const uint32_t n = static_cast<uint32_t>(targets.size());
    // The scoring can be skipped, but the friends still have to be reported.
    if (n == 0)
        return friendsNear;

    // The differences change sign when a and b swap, so what one gains the other loses. The escort
    // ratio does not: 4 against 2 gives 2 one way and 0.5 the other. Speed and climb rate count
    // only between two fighters.
    addPairScores(targets, [&](const SAirTarget& a, const SAirTarget& b) {
        const bool fighters = a.fighter && b.fighter;
        const float speed = fighters ? (a.maxTAS - b.maxTAS) * kPerSpeed : 0.0f;
        const float climbRate = fighters ? (a.maxClimbRate - b.maxClimbRate) * kPerClimbRate : 0.0f;
        return speed + (a.time - b.time) * kPerMinute + climbRate + (a.position[1] - b.position[1]) * kPerHeight +
               escortRatio(skillClass, a.escorts, b.escorts) + static_cast<float>(a.type - b.type) * kPerType;
    });

    const bool pureFighter = isPureFighterLeader(leader);
    for (SAirTarget& t : targets)
    {
        const int32_t id = t.body->getGID();
        const std::optional<bool> scoped = taskScope(priority, t.body, pureFighter, t.score);
        // The default of true never stands: without a task, one of the three priority branches
        // below sets the value.
        bool allowed = scoped.value_or(true);
        if (!scoped)
        {
            const float d = distanceBetween(leader, t.body);
            // For class 3 and up. A fighter at 150 m with aspect 0.6 qualifies, another type at
            // the same place does not, as it needs 0.86; in return it may be up to 500 m away. The
            // class distance limits both.
            const bool defence = skillClass >= 3 && d <= range &&
                                 (t.fighter ? d <= kDefenceFighterRange && t.aspect >= kDefenceFighterAspect
                                            : d <= kDefenceOtherRange && t.aspect >= kDefenceOtherAspect);
            // Without a task, high priority takes nothing, medium only what a pure fighter must
            // defend itself against, and low whatever a pure fighter finds or a threat to a leader
            // of another kind.
            if (priority == PRIORITY_HIGH)
                allowed = false;
            else if (priority == PRIORITY_MEDIUM)
                allowed = pureFighter && defence;
            else
                allowed = pureFighter || defence;
        }
        // Checked after the task, so an exclusion also overrides a target the task names.
        if (m_ExcludedIds.count(id))
            allowed = false;
        if (!allowed)
            continue;
        const float r1 = drawJitter();
        const float r2 = drawJitter();
        const float key = t.score * (1 + r1 * kRelativeJitter) + r2 * kAbsoluteJitter;
        // An entry already under the same key is kept and the new target lost, which is why the
        // key carries the jitter.
        m_AirTargets.try_emplace(key, CObjectRef(m_pThread, static_cast<uint32_t>(id)));
    }
    return friendsNear;
}

// The balloon version of the search, with fewer measures: no aspect, type or performance is
// compared, and a long climb adds to the time without ruling the target out. It has to run after
// searchAirPlanes(), whose enemy list it reads.
void CGroupTacticalPicture::searchAirBalloons(uint32_t priority, CPlane* leader, int32_t friendsNear)
{
    const double* from = leader->getPosition();
    std::vector<CPhysicsBody*> candidates;
    for (const auto& [id, track] : m_Tracks)
    {
        CAerostat* balloon = track.object.getAerostat();
        if (!balloon || !balloon->isEngageable() || distanceSquared(from, balloon->getPosition()) > kNearRadiusSquared)
            continue;
        if (passesAirTaskFilter(priority, leader, balloon))
            candidates.push_back(balloon);
    }
    addNamedTargets(candidates, [](const CObjectRef& ref) { return ref.getAerostat(); });

    const int32_t skillClass = getSkillClass(leader);
    const float range = getClassDistanceLimit(skillClass);
    const float margin = getAltitudeMargin(skillClass);
    float leaderPosition[3];
    positionOf(leader, leaderPosition);
    std::vector<SAirTarget> targets;
    for (CPhysicsBody* body : candidates)
    {
        if (!areEnemies(leader, body))
            continue;
        int32_t escorts = 0;
        // Any enemy aircraft in range counts here, not only the escort fighters that the aircraft
        // search counts.
        for (CPhysicsBody* plane : m_EnemyAirCandidates)
            escorts += distanceBetween(body, plane) <= range;
        const STrackedObject& track = trackOf(body);
        if (isAerostatDisabled(body) || body->getPosition()[1] > leader->getMaxAltitude())
            continue;
        if (priority != PRIORITY_HIGH && escorts > kEscortsPerFriend * friendsNear)
            continue;
        SAirTarget t;
        t.body = body;
        t.escorts = static_cast<float>(escorts);
        positionOf(body, t.position);
        const float climb = climbTimeBetween(leader, t.position[1], margin, leaderPosition[1]);
        const float reach = timeToIntercept(leader, leaderPosition, t.position, track.horizontalVelocity);
        t.time = std::max(reach, climb);
        targets.push_back(t);
    }
    addPairScores(targets, [&](const SAirTarget& a, const SAirTarget& b) {
        return (a.position[1] - b.position[1]) * kPerHeight + (a.time - b.time) * kPerMinute +
               escortRatio(skillClass, a.escorts, b.escorts);
    });

    for (SAirTarget& t : targets)
    {
        const int32_t id = t.body->getGID();
        // Outside targets are allowed for every leader here, where the aircraft search asks for a
        // pure fighter.
        const std::optional<bool> scoped = taskScope(priority, t.body, true, t.score);
        // Without a task, low priority takes any balloon, medium only one within range of a leader
        // of class 3 or higher, and high none.
        bool allowed = scoped.value_or(priority == PRIORITY_LOW);
        if (!scoped && priority == PRIORITY_MEDIUM)
            allowed = skillClass >= 3 && distanceBetween(leader, t.body) <= range;
        if (m_ExcludedIds.count(id))
            allowed = false;
        if (allowed)
            m_AirTargets.try_emplace(t.score, CObjectRef(m_pThread, static_cast<uint32_t>(id)));
    }
}
} // namespace AI
