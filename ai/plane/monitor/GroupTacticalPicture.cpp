/*
 * Keeps a table of bodies tracked around one leader aircraft and answers a flight's questions from
 * it or from the simulation's body list. Each update counts the shared timers down and ages the
 * ignore list, then, as timers run out, rebuilds the tracks, samples accelerations and looks for
 * an airfield. The task setters store an area or a set of ids; refreshTargets empties the ranked
 * lists, runs the matching searches and strikes ignored ids out again. The enemy queries take
 * their candidates from the tracks but measure distances from the bodies' current positions. The
 * leader is looked up by id on use, and code that needs one backs out when there is none.
 */
#include "ai/plane/monitor/GroupTacticalPicture.h"
#include "ai/plane/monitor/PictureMath.h"

#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "world/AIPoi.h"
#include "world/StaticBlock.h"

#include "objects/Bot.h"
#include "objects/MathHelpers.h"
#include "objects/MissionLookup.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/mission/Mission.h"

#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
constexpr float kRebuildPeriod = 5;
constexpr float kAirfieldPeriod = 60;
// Sampling sets the timer to 1.99 dt: the next tick leaves 0.99 dt and the one after it -0.01 dt,
// which passes the test for below 0. A factor of exactly 2 would end at about 0 there and could
// slip to the third tick.
constexpr float kAccelerationPeriodFactor = 1.99f; // of dt: every second tick
constexpr float kIgnoreRecheckShare = 0.25f;
constexpr float kMaxAlongAngle = 10; // degrees

// An aerostat counts as flying whatever its state, a plane only while moving or airborne. The
// answer decides whether rebuildTracks applies its extra direction test, so a parked plane is
// tracked on distance and condition alone.
bool isFlying(CPhysicsBody* body)
{
    if (body->getType() == GOT_AEROSTAT)
        return true;
    return body->getType() == GOT_PLANE && isPlaneMovingOrAirborne(dynamic_cast<CPlane*>(body));
}

// The kinds the picture tracks, alive.
bool isTrackable(CPhysicsBody* body)
{
    switch (body->getType())
    {
    case GOT_PLANE:
        return !isObjectDisabled(body);
    case GOT_AEROSTAT:
        return !isAerostatDisabled(body);
    case GOT_VEHICLE:
    case GOT_TANK:
    case GOT_STATIC_VEHICLE:
        return !isVehicleDisabled(body);
    case GOT_SHIP:
    case GOT_SUBMARINE:
        return !isShipDisabled(body);
    case GOT_STATIC:
        // The type code is not enough: a GOT_STATIC body that is not a CStaticBlock stays
        // untracked.
        return dynamic_cast<CStaticBlock*>(body) && !isStaticBlockDisabled(body);
    case GOT_PHYS_PLATFORM:
        return !isPhysPlatformDisabled(body);
    default:
        return false;
    }
}
} // namespace

void STrackedObject::update(float interval, const CPlane* leader)
{
    const CPhysicsBody* body = object.getPhysicsBody();
    if (!leader || !body)
        return;
    float p[3];
    for (int k = 0; k < 3; ++k)
        p[k] = static_cast<float>(body->getPosition()[k]);
    // Must run before position is overwritten below, since it needs the previous sample. A move
    // from 1000 to 1250 on one axis over 5 s gives 50 m/s. With interval 0, as for a new track,
    // the velocities are left alone and only the position is set.
    if (interval > 0)
    {
        for (int k = 0; k < 3; ++k)
            velocity[k] = (p[k] - position[k]) / interval;
        horizontalVelocity[0] = velocity[0];
        horizontalVelocity[1] = 0;
        horizontalVelocity[2] = velocity[2];
    }
    for (int k = 0; k < 3; ++k)
        position[k] = p[k];
}

CGroupTacticalPicture::CGroupTacticalPicture(ISimulationHost* thread, uint32_t leaderId, int32_t skill)
    : m_uLeaderId(leaderId), m_pThread(thread), m_iSkill(skill)
{
    switch (skill)
    {
    case 0:
    case 4:
        m_fReevaluationPeriod = 5, m_fAttackCheckPeriod = 1;
        break;
    case 2:
        m_fReevaluationPeriod = 15, m_fAttackCheckPeriod = 3;
        break;
    case 3:
        m_fReevaluationPeriod = 10, m_fAttackCheckPeriod = 1.5f;
        break;
    default: // the novice, and any level out of range
        m_fReevaluationPeriod = 30, m_fAttackCheckPeriod = 5;
        break;
    }
    // The profile is read once, here. Without a pilot or a profile the members keep their
    // defaults: 60 for the detection distance, 300 and 360 for the capture and release times.
    if (CPlaneAI* pilot = findPlaneAI(resolveLeader()))
        if (const SPlaneAIProfile* profile = pilot->getProfile())
        {
            m_fSureDetectionDistance = profile->dVisNight;
            m_fCriticalCaptureTime = profile->criticalTargetCaptureTime;
            m_fReleaseTime = profile->criticalTargetReleaseTime;
        }
}

void CGroupTacticalPicture::clear()
{
    m_AirTargets.clear();
    m_GroundTargets.clear();
    clearWorkingLists();
    m_IgnoreList.clear();
    m_Tracks.clear();
    m_TargetIds.clear();
    m_ProtectedIds.clear();
    m_ExcludedIds.clear();
    m_Threats = SThreatChain{};
}

CPlane* CGroupTacticalPicture::resolveLeader() const
{
    return CObjectRef(m_pThread, m_uLeaderId).getPlane();
}

// Answers false for a null object and while no mission is running. In that state the enemy queries
// find nothing, and findNearestAirfield accepts any airfield.
bool CGroupTacticalPicture::areEnemies(const CGameObject* a, const CGameObject* b) const
{
    const MissionManagerSpace::Mission* mission = runningMissionOf(m_pThread);
    return mission && a && b && mission->areEnemies(a->getAttr().m_CountryID, b->getAttr().m_CountryID);
}

void CGroupTacticalPicture::update(float dt)
{
    // Clamped at 0 so that the equality test further down holds exactly. The timer starts at 0, so
    // the first update to get that far rebuilds at once. The other timers may run below 0, and
    // their tests allow for it.
    m_fRebuildTimer = std::max(0.0f, m_fRebuildTimer - dt);
    m_fAccelerationTimer -= dt;
    m_fRefreshTimer -= dt;
    m_fMainThreatTimer -= dt;
    m_fThreatTimer -= dt;
    m_fAirfieldTimer -= dt;
    m_fPoiTimer -= dt;
    m_fAirCollisionTimer -= dt;
    m_fGroundCollisionTimer -= dt;
    m_fFireConeTimer -= dt;
    m_fFriendsTimer -= dt;

    bool stop = false;
    updateIgnoreList(dt, stop);
    if (stop)
        return;
    if (m_fRebuildTimer == 0)
    {
        // Restarted before the leader is looked up: without a leader the old tracks stand and the
        // next attempt comes a full period later. The return also skips the acceleration and
        // airfield steps of this tick.
        m_fRebuildTimer = kRebuildPeriod;
        CPlane* leader = resolveLeader();
        if (!leader)
            return;
        rebuildTracks(leader);
    }
    if (m_fAccelerationTimer < 0)
    {
        m_fAccelerationTimer = dt * kAccelerationPeriodFactor;
        sampleAccelerations(dt);
    }
    if (m_fAirfieldTimer <= 0)
    {
        m_fAirfieldTimer = kAirfieldPeriod;
        // Cleared first because findNearestAirfield reads -1 as nothing found yet. With no leader
        // it stays -1 until the timer runs out again.
        m_iAirfield = -1;
        findNearestAirfield(resolveLeader());
    }
}

// Counts each entry down and, on expiry, decides whether the object stays ignored. Expiry alone
// does not free an aircraft: it must also have left the distance band below. An id that does not
// resolve to an aircraft is dropped at its first expiry.
void CGroupTacticalPicture::updateIgnoreList(float dt, bool& stop)
{
    for (auto it = m_IgnoreList.begin(); it != m_IgnoreList.end(); ++it)
    {
        it->second -= dt;
        if (it->second >= 0)
            continue;
        CPlane* leader = resolveLeader();
        if (!leader || !leader->getCrewMember())
        {
            // The entry keeps its negative time, so it is looked at again on the next tick. The
            // caller gives up the rest of its update for this one.
            stop = true;
            return;
        }
        CPlaneAI* pilot = findPlaneAI(leader);
        const SPlaneAIProfile* profile = pilot ? pilot->getProfile() : nullptr;
        const CPlane* object = CObjectRef(m_pThread, static_cast<uint32_t>(it->first)).getPlane();
        bool remove = !object || !profile;
        if (!remove)
        {
            const float distance = std::sqrt(distanceSquared(leader->getPosition(), object->getPosition()));
            // The aircraft stays ignored only between the two distances, limits included; nearer
            // than ignorDcritical or farther than ignorDmax it may become a target again.
            remove = distance < profile->ignorDcritical || distance > profile->ignorDmax;
        }
        if (remove)
        {
            // One removal a tick: the entries after it wait for the next.
            m_IgnoreList.erase(it);
            return;
        }
        // Still in the band: look again after a quarter of the profile's time, so an ignorT of 20
        // s gives a recheck in 5 s.
        it->second = profile->ignorT * kIgnoreRecheckShare;
    }
}

void CGroupTacticalPicture::rebuildTracks(CPlane* leader)
{
    // Starts with every tracked id. Each body that passes the filters below is struck out, so what
    // remains has vanished, moved out of range or been disabled, and loses its track at the end.
    std::set<int32_t> gone;
    for (const auto& [id, track] : m_Tracks)
        gone.insert(id);
    const CQuickVector<CPhysicsBody*>* bodies = m_pThread ? m_pThread->getBodyList() : nullptr;
    const double* from = leader->getPosition();
    for (int32_t i = 0; bodies && i < bodies->size(); ++i)
    {
        CPhysicsBody* body = (*bodies)[i];
        // Bodies attached to a parent get no track of their own. The distances are compared
        // squared, which saves a root for each body in the world.
        if (!body || body->getParent() || distanceSquared(from, body->getPosition()) > kNearRadiusSquared)
            continue;
        // Flying bodies must also pass the leader's test of the direction towards them. One that
        // fails is skipped before its id leaves the gone set, so an existing track is dropped as
        // well.
        if (isFlying(body))
        {
            double direction[3];
            for (int k = 0; k < 3; ++k)
                direction[k] = body->getPosition()[k] - from[k];
            normalize3d(direction);
            if (!leader->getHorizontalAxesPosition(direction))
                continue;
        }
        if (!isTrackable(body))
            continue;
        const int32_t id = body->getGID();
        gone.erase(id);
        auto it = m_Tracks.find(id);
        if (it == m_Tracks.end())
        {
            STrackedObject& track = m_Tracks[id];
            track.object = CObjectRef(m_pThread, static_cast<uint32_t>(id));
            // Interval 0 records a position without a velocity; the first velocity comes with the
            // next rebuild, once there are two positions to compare.
            track.update(0, leader);
        }
        else
            it->second.update(kRebuildPeriod, leader);
    }
    for (int32_t id : gone)
        m_Tracks.erase(id);
}

void CGroupTacticalPicture::sampleAccelerations(float dt)
{
    // dt is the divisor below, so a tick of zero length must not get there.
    if (dt <= 0)
        return;
    for (auto& [id, track] : m_Tracks)
    {
        const CPlane* plane = track.object.getPlane();
        // Tracks of anything but aircraft are passed over and keep an acceleration of 0.
        if (!plane)
            continue;
        float now[3];
        plane->getVelocity_wcs(now);
        // A new track's first sample only measures: from a velocity of 0
        // it would forecast thousands of m/s² for every aircraft just seen.
        for (int k = 0; k < 3; ++k)
        {
            track.acceleration[k] = track.sampled ? (now[k] - track.measuredVelocity[k]) / dt : 0.0f;
            track.measuredVelocity[k] = now[k];
        }
        track.sampled = true;
    }
}

void CGroupTacticalPicture::findNearestAirfield(const CPlane* leader)
{
    const CQuickVector<CPhysicsBody*>* bodies = m_pThread ? m_pThread->getBodyList() : nullptr;
    if (!leader || !bodies)
        return;
    float best = 0;
    for (int32_t i = 0; i < bodies->size(); ++i)
    {
        const CPhysicsBody* body = (*bodies)[i];
        // Rejects enemies rather than asking for friends, so a neutral airfield qualifies too.
        if (!body || body->getType() != GOT_AIRFIELD || areEnemies(leader, body))
            continue;
        const float d = horizontalDistanceSquared(leader->getPosition(), body->getPosition());
        if (m_iAirfield == -1 || d < best)
        {
            m_iAirfield = body->getGID();
            best = d;
        }
    }
}

// These lists hold plain body pointers and the searches append to them, so they are emptied before
// every refill.
void CGroupTacticalPicture::clearWorkingLists()
{
    for (auto* list : {&m_PlanesNear, &m_EnemyPlanesNear, &m_OtherPlanesNear, &m_AirCandidates, &m_EnemyAirCandidates,
                       &m_OtherAirCandidates, &m_GroundCandidates, &m_EnemyGroundCandidates, &m_OtherGroundCandidates})
        list->clear();
}

void CGroupTacticalPicture::refreshTargets(float interval, uint32_t priority, bool withGround)
{
    if (m_fRefreshTimer > 0)
        return;
    // Restarted before the leader is checked: when there is none, both ranked lists stay empty
    // until the interval has passed.
    m_fRefreshTimer = interval;
    m_AirTargets.clear();
    m_GroundTargets.clear();
    clearWorkingLists();
    CPlane* leader = resolveLeader();
    if (!leader)
        return;
    // Protected ids take precedence: the ordinary air and ground searches do not run, and
    // withGround has no effect.
    if (!m_ProtectedIds.empty())
        searchProtectThreats(priority, leader);
    else
    {
        searchAirTargets(priority, leader);
        if (withGround)
            searchGroundTargets(priority, leader);
    }
    // Runs after the searches because they fill the lists anew and may bring back an id that
    // excludeTarget had taken out.
    for (const auto& [id, seconds] : m_IgnoreList)
    {
        removeFromTargetList(m_AirTargets, id);
        removeFromTargetList(m_GroundTargets, id);
    }
}

// The radius kNever is what hasArea reads as no area, so it has to be restored together with the
// centre and flags.
void CGroupTacticalPicture::resetArea()
{
    for (float& c : m_AreaCentre)
        c = 0;
    m_fAreaRadius = kNever;
    m_bAreaAir = m_bAreaGround = 0;
}

// Sets the new task's data but does not touch the ranked lists: they keep the entries found under
// the old task until refreshTargets next gets past its timer. The excluded ids also outlive a
// change of task.
void CGroupTacticalPicture::setAreaTask(const float centre[3], float radius, uint8_t airFlag, uint8_t groundFlag)
{
    for (int k = 0; k < 3; ++k)
        m_AreaCentre[k] = centre[k];
    m_fAreaRadius = radius;
    m_bAreaAir = airFlag;
    m_bAreaGround = groundFlag;
    m_TargetIds.clear();
    m_ProtectedIds.clear();
    m_iTaskKind = TASK_AREA;
}

void CGroupTacticalPicture::setListTask(int32_t kind, const std::vector<int32_t>& ids)
{
    resetArea();
    m_TargetIds.clear();
    m_ProtectedIds.clear();
    (kind == TASK_TARGETS ? m_TargetIds : m_ProtectedIds).insert(ids.begin(), ids.end());
    m_iTaskKind = kind;
}

void CGroupTacticalPicture::setTargetList(const std::vector<int32_t>& ids) { setListTask(TASK_TARGETS, ids); }

void CGroupTacticalPicture::setProtectedList(const std::vector<int32_t>& ids) { setListTask(TASK_PROTECT, ids); }

void CGroupTacticalPicture::clearTask()
{
    resetArea();
    m_TargetIds.clear();
    m_ProtectedIds.clear();
    m_iTaskKind = TASK_NONE;
}

void CGroupTacticalPicture::setTargetExcluded(int32_t id, bool remove)
{
    if (remove)
        m_ExcludedIds.erase(id);
    else
        m_ExcludedIds.insert(id);
}

// Only timers are zeroed; the cached answers stay readable until their query runs again. The
// airfield has no query of its own and is searched for again by update.
void CGroupTacticalPicture::reset()
{
    m_fRefreshTimer = 0;
    m_fMainThreatTimer = 0;
    m_fThreatTimer = 0;
    m_fAirfieldTimer = 0;
    m_fAirCollisionTimer = 0;
    m_fGroundCollisionTimer = 0;
    m_fFireConeTimer = 0;
    m_fFriendsTimer = 0;
}

STargetEntry CGroupTacticalPicture::findNearestEnemy(bool air, bool ground)
{
    STargetEntry result;
    const CPlane* leader = resolveLeader();
    if (!leader)
        return result;
    float best = 0;
    for (const auto& [id, track] : m_Tracks)
    {
        const CPhysicsBody* body = track.object.getPhysicsBody();
        if (!body || !track.object.isValidTarget())
            continue;
        const bool inAir = track.object.isInAir();
        // An object in the air needs the air flag, one on the ground the ground flag. With air
        // true and ground false, a parked plane fails the second half and is skipped.
        if (!(air || !inAir) || !(ground || inAir))
            continue;
        if (track.object.isDestroyed() || body == leader || !areEnemies(leader, body))
            continue;
        const float d = std::sqrt(distanceSquared(leader->getPosition(), body->getPosition()));
        if (result.target.getId() == kNoObject || d < best)
        {
            result.target = track.object;
            best = d;
        }
    }
    // The score is a distance in metres here, unlike the weighted score of
    // findEnemyAlongDirection, so the two must not be compared.
    result.score = result.target.getId() == kNoObject ? 0 : best;
    return result;
}

STargetEntry CGroupTacticalPicture::findEnemyAlongDirection(const float direction[3])
{
    STargetEntry result;
    const CPlane* leader = resolveLeader();
    if (!leader)
        return result;
    float u[3];
    normalizedCopy3f(direction, u);
    // The length of the argument carries the range: a direction of (0, 0, 5000) searches out to
    // 5000 m. It is taken from the argument, as u has already lost it.
    const float range = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    bool found = false;
    for (const auto& [id, track] : m_Tracks)
    {
        const CPhysicsBody* body = track.object.getPhysicsBody();
        if (!body || !track.object.isValidTarget() || track.object.isDestroyed() || body == leader)
            continue;
        float d[3];
        for (int k = 0; k < 3; ++k)
            d[k] = static_cast<float>(body->getPosition()[k] - leader->getPosition()[k]);
        // Taken before d is normalized, since the range test and the score need the true length.
        const float distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        normalize3f(d);
        if (distance > range || !areEnemies(leader, body))
            continue;
        // The cross product of u and d, the axis about which one turns into the other. The sign of
        // the angle depends on it and is dropped, as only the size of the deviation counts.
        float axis[3] = {u[1] * d[2] - u[2] * d[1], u[2] * d[0] - u[0] * d[2], u[0] * d[1] - u[1] * d[0]};
        normalize3f(axis);
        const float angle = std::fabs(signedAngleDeg(u, d, axis));
        if (angle > kMaxAlongAngle)
            continue;
        // Weighs deviation against distance: 2 degrees off at 3000 m scores 6000 and beats 8
        // degrees off at 1000 m, which scores 8000.
        const float score = angle * distance;
        if (!found || score < result.score)
        {
            result.target = track.object;
            result.score = score;
            found = true;
        }
    }
    return result;
}

CObjectRef CGroupTacticalPicture::findNearestFriendlyPoi(float interval)
{
    if (m_fPoiTimer > 0)
    {
        const CStaticBlock* cached = m_Poi.getStaticBlock();
        // The cached point is returned only while it is still enabled. One that has been disabled
        // triggers a new search at once, even with time left on the timer.
        if (cached && cached->isEnabled())
            return m_Poi;
    }
    m_fPoiTimer = interval;
    m_Poi = CObjectRef(m_pThread, kNoObject);
    const CQuickVector<CPhysicsBody*>* bodies = m_pThread ? m_pThread->getBodyList() : nullptr;
    if (!bodies)
        return m_Poi;
    const MissionManagerSpace::Mission* mission = runningMissionOf(m_pThread);
    const auto coalitionOf = [mission](const CGameObject* object) {
        // With no running mission every country gets coalition 0, so all points match the
        // leader's.
        return mission ? mission->getMissionCountryCoalition(object->getAttr().m_CountryID) : int16_t(0);
    };
    // Asked every tick of a flight that found none: the leader (a look-up
    // by id) and its coalition are resolved only once a point is in view.
    const CPlane* leader = nullptr;
    int16_t coalition = 0;
    float best = 0;
    for (int32_t i = 0; i < bodies->size(); ++i)
    {
        // The cast also gives null for an empty slot in the body list, so no separate check is
        // needed.
        const auto* poi = dynamic_cast<const CAIPoi*>((*bodies)[i]);
        if (!poi || poi->getType() != GOT_STATIC || !poi->isEnabled() || !poi->getAttractPlanes())
            continue;
        if (!leader)
        {
            leader = resolveLeader();
            if (!leader)
                return m_Poi;
            coalition = coalitionOf(leader);
        }
        if (coalitionOf(poi) != coalition)
            continue;
        const float d = horizontalDistanceSquared(leader->getPosition(), poi->getPosition());
        if (m_Poi.getId() == kNoObject || d < best)
        {
            m_Poi = CObjectRef(m_pThread, static_cast<uint32_t>(poi->getGID()));
            best = d;
        }
    }
    return m_Poi;
}

int32_t CGroupTacticalPicture::countTargets(bool air, bool ground) const
{
    return (air ? static_cast<int32_t>(m_AirTargets.size()) : 0) +
           (ground ? static_cast<int32_t>(m_GroundTargets.size()) : 0);
}

// Takes effect at once on both lists, and refreshTargets repeats the removal while the entry
// lasts. The time is a minimum for an aircraft, because updateIgnoreList may prolong it.
void CGroupTacticalPicture::excludeTarget(int32_t id, float seconds)
{
    m_IgnoreList[id] = seconds;
    removeFromTargetList(m_AirTargets, id);
    removeFromTargetList(m_GroundTargets, id);
}

// The map is keyed by score, so an id can only be found by walking it. Returning straight after
// the erase keeps the invalidated iterator from being used.
void CGroupTacticalPicture::removeFromTargetList(TTargetList& list, int32_t id)
{
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->second.getId() == static_cast<uint32_t>(id))
        {
            list.erase(it);
            return;
        }
}

// The reference stays valid while other tracks are added, as a std::map does not move its
// elements, but not past the erasure of this track. A body that fails the filters of rebuildTracks
// loses its track at the next rebuild.
STrackedObject& CGroupTacticalPicture::trackOf(CPhysicsBody* body)
{
    auto [it, made] = m_Tracks.try_emplace(body->getGID());
    if (made)
    {
        it->second.object = CObjectRef(m_pThread, static_cast<uint32_t>(body->getGID()));
        it->second.update(0, resolveLeader());
    }
    return it->second;
}

const STrackedObject* CGroupTacticalPicture::findTrack(int32_t id) const
{
    auto it = m_Tracks.find(id);
    return it == m_Tracks.end() ? nullptr : &it->second;
}

// Appends without clearing, so the lists must be empty beforehand. The distance is measured again
// because a plane may have left the radius since the last rebuild. The leader is not skipped if it
// has a track itself.
void CGroupTacticalPicture::collectNearPlanes(const CPlane* leader)
{
    for (const auto& [id, track] : m_Tracks)
    {
        CPlane* plane = track.object.getPlane();
        if (!plane || distanceSquared(leader->getPosition(), plane->getPosition()) > kNearRadiusSquared)
            continue;
        m_PlanesNear.push_back(plane);
        (areEnemies(leader, plane) ? m_EnemyPlanesNear : m_OtherPlanesNear).push_back(plane);
    }
}
} // namespace AI
