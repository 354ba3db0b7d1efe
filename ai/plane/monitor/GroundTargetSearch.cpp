// The ground target search: the vehicles, guns, ships, buildings and landed
// aircraft the flight may attack, ranked. It runs right after the air search
// of the same refresh and weighs each target by the enemy aircraft near it
// that the air search found. A target's score is its matrix row sum minus
// its column sum (plus a little jitter), lowest first.
#include "ai/plane/monitor/GroupTacticalPicture.h"
#include "ai/plane/monitor/PictureMath.h"

#include "aircraft/Plane.h"

#include "objects/ObjectGroup.h"
#include "objects/TypeCodes.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
constexpr float kAreaReachSquared = 2.5e7f; // (5 km)^2 from the leader to the area centre
constexpr float kAreaHalving = 0.001f;      // the area weight halves every 1000 m
// With 1/36 a point, a difference of 36 in reach weighs as much as one step of target class.
constexpr float kPerReach = 0.027777778f;
// 500 m more distance from the aim centre counts as one point.
constexpr float kPerAimOffset = 0.002f;
constexpr float kJitter = 3.051851e-7f;
constexpr float kAirThreatsPerFriend = 3;

// Tracked objects of these types must also be engageable to become candidates; other types, such
// as landed aircraft, skip that test.
bool isGroundKind(int32_t type)
{
    switch (type)
    {
    case GOT_VEHICLE:
    case GOT_TANK:
    case GOT_STATIC_VEHICLE:
    case GOT_PHYS_PLATFORM:
    case GOT_SHIP:
    case GOT_SUBMARINE:
        return true;
    default:
        return false;
    }
}

// Priority types whose leaders never attack the ground freely.
bool forbidsFreeGroundAttack(int32_t priorityType)
{
    return priorityType == 5 || priorityType == 6 || priorityType == 8;
}

// The limit is inclusive, and the centre counts itself when it is in the list.
int32_t countWithin(const std::vector<CPhysicsBody*>& bodies, const CPhysicsBody* centre, float range)
{
    int32_t n = 0;
    for (const CPhysicsBody* body : bodies)
        n += distanceBetween(centre, body) <= range;
    return n;
}

// One enemy candidate while it is ranked. reach and trackPosition stay zero when the flight holds
// no track of the body, so read trackPosition only with tracked set.
struct SGroundTarget
{
    CPhysicsBody* body = nullptr;
    int32_t nearThreats = 0;
    bool tracked = false;
    float trackPosition[3] = {0, 0, 0};
    float reach = 0;
    float score = 0;
};
} // namespace

// Works in four steps: gather candidates from the tracks and the listed ids, keep the enemies,
// score them against each other, then enter the allowed ones in m_GroundTargets. The candidate
// lists are appended to and not cleared here, and the air search's lists must already be filled
// because the threat counts read them.
void CGroupTacticalPicture::searchGroundTargets(uint32_t priority, CPlane* leader)
{
    const double centre[3] = {m_AreaCentre[0], m_AreaCentre[1], m_AreaCentre[2]};
    // Height is ignored and the limit itself still passes: a centre 3 km east and 4 km north of
    // the leader is searched.
    if (hasArea() && horizontalDistanceSquared(centre, leader->getPosition()) > kAreaReachSquared)
        return;

    const IObjectGroup* firstGroup = nullptr;
    if (!m_TargetIds.empty())
        firstGroup = getSharedGroupOf(CObjectRef(m_pThread, static_cast<uint32_t>(*m_TargetIds.begin())).getObject());

    const auto isCandidate = [this](const CPhysicsBody* body) {
        return std::find(m_GroundCandidates.begin(), m_GroundCandidates.end(), body) != m_GroundCandidates.end();
    };
    // Without an area, any other priority takes nothing from the tracks and works from the listed
    // ids alone.
    if (priority == PRIORITY_LOW || priority == PRIORITY_MEDIUM || hasArea())
        for (const auto& [id, track] : m_Tracks)
        {
            CPhysicsBody* body = track.object.getPhysicsBody();
            if (!body || track.object.isInAir() || !track.object.isValidTarget() || track.object.isDestroyed())
                continue;
            if (isGroundKind(body->getType()) && !track.object.isEngageable())
                continue;
            if (distanceSquared(leader->getPosition(), body->getPosition()) > kNearRadiusSquared)
                continue;
            // At medium priority the flight picks only anti-aircraft guns by itself; an area lifts
            // this limit.
            if (priority == PRIORITY_MEDIUM && !hasArea() && body->getDetailType() != DET_AAA)
                continue;
            const IObjectGroup* group = getSharedGroupOf(body);
            // With two or more listed ids and no ground area, a tracked object must share the
            // first id's group, so one without a group is left out. With one id or none, every
            // track that came this far is taken.
            if (m_bAreaGround || m_TargetIds.size() < 2 || (group && firstGroup && group == firstGroup))
                m_GroundCandidates.push_back(body);
        }

    // Listed targets, kind by kind; each counts towards the aim centre.
    std::vector<CPhysicsBody*> vehicles, staticVehicles, platforms, ships, blocks;
    // The first matching kind wins, and an id that resolves to none of the five adds nothing.
    for (int32_t id : m_TargetIds)
    {
        const CObjectRef ref(m_pThread, static_cast<uint32_t>(id));
        if (CPhysicsBody* vehicle = ref.getVehicle())
            vehicles.push_back(vehicle);
        else if (CPhysicsBody* staticVehicle = ref.getStaticVehicle())
            staticVehicles.push_back(staticVehicle);
        else if (CPhysicsBody* platform = ref.getPhysPlatform())
            platforms.push_back(platform);
        else if (CPhysicsBody* ship = ref.getShip())
            ships.push_back(ship);
        else if (ref.getStaticBlock())
            blocks.push_back(ref.getPhysicsBody());
    }
    // Also holds the disabled bodies that are refused as candidates below, so they still pull the
    // aim centre.
    std::vector<CPhysicsBody*> listed;
    for (const auto* kind : {&vehicles, &staticVehicles, &platforms, &ships, &blocks})
        listed.insert(listed.end(), kind->begin(), kind->end());
    // Vehicles: a locomotive would bring its train's carriages; our vehicles
    // carry no trains yet.
    for (CPhysicsBody* body : vehicles)
        if (!isCandidate(body) && !isVehicleDisabled(body))
            m_GroundCandidates.push_back(body);
    for (CPhysicsBody* body : staticVehicles)
        if (!isCandidate(body) && !isVehicleDisabled(body))
            m_GroundCandidates.push_back(body);
    for (CPhysicsBody* body : platforms)
        if (!isCandidate(body) && !isPhysPlatformDisabled(body))
            m_GroundCandidates.push_back(body);
    // Ships and buildings named by the task are always candidates, even a
    // second time.
    m_GroundCandidates.insert(m_GroundCandidates.end(), ships.begin(), ships.end());
    m_GroundCandidates.insert(m_GroundCandidates.end(), blocks.begin(), blocks.end());

    // The reference aircraft: the lead of the leader's group when it is an
    // aircraft, else the leader.
    const IObjectGroup* ownGroup = getPlaneSharedGroup(leader);
    const CPlane* reference = leader;
    if (ownGroup && ownGroup->getGroupLeader() != -1)
        if (const CPlane* lead = CObjectRef(m_pThread, static_cast<uint32_t>(ownGroup->getGroupLeader())).getPlane())
            reference = lead;
    // Never below 1, since the threat term divides by it.
    const float groupSize = ownGroup && ownGroup->getGroupSize() > 0 ? static_cast<float>(ownGroup->getGroupSize()) : 1.0f;
    float aim[3];
    positionOf(reference, aim);
    // With nothing listed the aim stays at the reference aircraft; one listed target is the aim
    // itself, and several give their mean position.
    if (!listed.empty())
    {
        positionOf(listed.front(), aim);
        if (listed.size() >= 2)
        {
            float sum[3] = {0, 0, 0};
            for (const CPhysicsBody* body : listed)
                for (int k = 0; k < 3; ++k)
                    sum[k] += static_cast<float>(body->getPosition()[k]);
            for (int k = 0; k < 3; ++k)
                aim[k] = sum[k] / static_cast<float>(listed.size());
        }
    }

    for (CPhysicsBody* body : m_GroundCandidates)
        (areEnemies(leader, body) ? m_EnemyGroundCandidates : m_OtherGroundCandidates).push_back(body);
    if (m_EnemyGroundCandidates.empty())
        return;

    const int32_t skillClass = getSkillClass(leader);
    const float rawRange = getClassDistanceLimit(m_iSkill);
    const int32_t friendsNear = countWithin(m_OtherAirCandidates, leader, getClassDistanceLimit(skillClass));
    float leaderPosition[3];
    positionOf(leader, leaderPosition);
    const float still[3] = {0, 0, 0};
    std::vector<SGroundTarget> targets;
    for (CPhysicsBody* body : m_EnemyGroundCandidates)
    {
        const int32_t airThreats = countWithin(m_EnemyAirCandidates, body, rawRange);
        // Two friends near the leader allow up to six enemy aircraft around a target, and a
        // seventh drops it. With no friend counted, a single enemy is enough. High priority waives
        // the test.
        if (priority != PRIORITY_HIGH && airThreats > kAirThreatsPerFriend * friendsNear)
            continue;
        SGroundTarget t;
        t.body = body;
        t.nearThreats = countWithin(m_EnemyPlanesNear, body, rawRange);
        if (const STrackedObject* track = findTrack(body->getGID()))
        {
            t.tracked = true;
            std::copy(track->position, track->position + 3, t.trackPosition);
            float p[3];
            positionOf(body, p);
            // Measured to the body's present position, while trackPosition keeps the one stored in
            // the track.
            t.reach = timeToIntercept(leader, leaderPosition, p, still);
        }
        targets.push_back(t);
    }

    const uint32_t n = static_cast<uint32_t>(targets.size());
    // 1 at the centre, 0.5 at 1000 m, 0.25 at 2000 m.
    const auto areaWeight = [&centre](const CPhysicsBody* body) {
        return std::pow(2.0f, -kAreaHalving * std::sqrt(horizontalDistanceSquared(centre, body->getPosition())));
    };
    const auto aimOffset = [&aim](const SGroundTarget& t) {
        const float d[3] = {t.trackPosition[0] - aim[0], t.trackPosition[1] - aim[1], t.trackPosition[2] - aim[2]};
        return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    };
    SQuickCellMatrix matrix(n);
    for (uint32_t j = 0; j < n; ++j)
        for (uint32_t k = 0; k < n; ++k)
        {
            const SGroundTarget& a = targets[j];
            const SGroundTarget& b = targets[k];
            const float classK = static_cast<float>(classifyTarget(b.body));
            if (hasArea())
            {
                // Two targets of equal class at 0 m and 1000 m give cells of -0.5 and 0.5, so
                // scores of -1 and 1: the one nearer the centre comes first.
                matrix.at(j, k) = (areaWeight(b.body) - areaWeight(a.body)) + (classK - classifyTarget(a.body));
                continue;
            }
            const float threats =
                priority == PRIORITY_LOW ? static_cast<float>(a.nearThreats - b.nearThreats) / groupSize : 0.0f;
            const float offset = j != k && a.tracked && b.tracked ? (aimOffset(a) - aimOffset(b)) * kPerAimOffset : 0.0f;
            // classK needs no difference here, as subtracting the column supplies it. Classes 3
            // and 1 alone give both rows 4 and columns of 6 and 2, so scores of -2 and 2: the
            // higher class comes first.
            matrix.at(j, k) = threats + (b.reach - a.reach) * kPerReach + classK + offset;
        }
    for (uint32_t j = 0; j < n; ++j)
    {
        float row = 0, column = 0;
        for (uint32_t k = 0; k < n; ++k)
            row += matrix.at(j, k);
        // Drawn once a target, to keep equal targets from ending with the same score, which is
        // their map key.
        const float r = drawJitter();
        for (uint32_t k = 0; k < n; ++k)
            column += matrix.at(k, j);
        targets[j].score = r * kJitter + row - column;
    }

    const bool freeAttack = priority == PRIORITY_LOW && !isPureFighterLeader(leader) &&
                            !forbidsFreeGroundAttack(leader->getPriorityType());
    // Targets refused here have already taken part in the matrix and so still shaped the others'
    // scores.
    for (const SGroundTarget& t : targets)
    {
        bool allowed;
        // Inside an area task even a listed target must lie within the radius. Without an area,
        // listed ids admit every remaining candidate, and free attack matters only when nothing is
        // listed.
        if (hasArea())
            allowed = (m_bAreaGround || freeAttack) &&
                      std::sqrt(horizontalDistanceSquared(centre, t.body->getPosition())) <= m_fAreaRadius;
        else if (m_TargetIds.empty())
            allowed = freeAttack;
        else
            allowed = true;
        // Exclusion comes last so that it overrides a listed id too.
        if (m_ExcludedIds.count(t.body->getGID()))
            allowed = false;
        // On an equal score the earlier entry stays and the later target is not entered.
        if (allowed)
            m_GroundTargets.try_emplace(t.score, CObjectRef(m_pThread, static_cast<uint32_t>(t.body->getGID())));
    }
}
} // namespace AI
