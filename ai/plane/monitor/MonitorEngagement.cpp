// How a flight command monitor picks, shares, keeps and drops targets: the
// tactical picture and profile it builds on first use, the engagement of the
// current task kind, the leader's distribution of targets over the flight
// and the periodic check of a running attack.
#include "ai/plane/monitor/FokkerDr1Monitor.h"

#include "ai/plane/controller/AirfieldDialogue.h"
#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "world/AIPoi.h"
#include "world/WorldHost.h"

#include "objects/Bot.h"
#include "objects/ObjectGroup.h"
#include "objects/SimulationHost.h"

#include "platform/math/Transform.h"

#include <algorithm>
#include <iterator>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// A target farther than this and within this angle of the horizontal is
// closed in on.
constexpr double kCloseInDistance = 500;
// Held in radians, about 0.131, because closesIn compares it with the result of std::asin.
constexpr double kCloseInAngle = 7.5 * 3.14159265358979 / 180;
// A wingman without AI pilot picks targets itself beyond this.
constexpr float kDefaultWingmanDistance = 250;
// A target this far above the owner's ceiling is out of reach.
constexpr float kCeilingMargin = 100;
// Visibility a far flying target needs.
constexpr float kVisibleEnough = 0.5f;
// The pursuit limit: the cruise speed (km/h) over the return time (h), in metres.
constexpr double kPursuitUnit = 1000;
// A target given up for straying from the task is ignored this long (s);
// one outside the covered flight's reach this long.
constexpr float kIgnoreStrayed = 60;
constexpr float kIgnoreOutsideCover = 30;
// The body command of a covered object's own cover radius (m).
constexpr int32_t kCoverRadiusCommand = 30000;

using Math::distance3;

// Close-in: farther than 500 m and within 7.5 degrees of the horizontal.
bool closesIn(const double from[3], const double to[3])
{
    // The distance test comes first, so the division below only runs with d above 500 and never
    // divides by zero.
    const double d = distance3(from, to);
    if (d <= kCloseInDistance)
        return false;
    // Rounding can push the ratio just past 1, where asin would return NaN, hence the clamp. At
    // 1000 m, a target 100 m higher gives asin(0.1), about 5.7 degrees, and is closed in on; 200 m
    // higher gives about 11.5 degrees and is not.
    return std::fabs(std::asin(std::clamp((to[1] - from[1]) / d, -1.0, 1.0))) < kCloseInAngle;
}

// The share falls by 0.05 per level from 0.85 at level 1. Level 4 and any value outside 1 to 3
// take the default.
float woundedThreshold(int32_t level)
{
    switch (level)
    {
    case 1:
        return 0.85f;
    case 2:
        return 0.8f;
    case 3:
        return 0.75f;
    default:
        return 0.7f;
    }
}

// Level 0 and a plane without AI pilot both count as level 4, so the result is never 0. That level
// picks the wounded threshold, the picture's skill and the profile to load.
int32_t aiLevelOf(const CPlane* plane)
{
    const AI::CPlaneAI* ai = AI::findPlaneAI(plane);
    const int32_t level = ai ? ai->getSkillLevel() : 0;
    return level == 0 ? 4 : level;
}

// The first entry of a ranked list, or -1.
int32_t firstOf(const AI::TTargetList& list)
{
    // The list is a container of score and reference pairs, so its iteration order is the ranking
    // and begin() is the best entry. Callers test for -1 before falling back to another list.
    return list.empty() ? -1 : static_cast<int32_t>(list.begin()->second.getId());
}
} // namespace

AI::CGroupTacticalPicture* CFokkerDr1Monitor::rebuildTacticalPicture()
{
    // The old picture goes before the checks, so a missing owner or pilot leaves none behind.
    // runTask then tries to build one again on its next call.
    m_pPicture.reset();
    CPlane* owner = getOwnerPlane();
    if (!owner || !getOwnerPilot())
        return nullptr;
    const int32_t level = aiLevelOf(owner);
    AI::CPlaneAI* ai = AI::findPlaneAI(owner);
    const AI::SPlaneAIProfile* profile = ai ? ai->getProfile() : nullptr;
    if (profile)
    {
        m_bEngineWarming = profile->engineWarming ? 1 : 0;
        m_fMinStructureHealth = profile->minStructureHealth;
        m_fMinEngineHealth = profile->minEngineHealth;
    }
    else
        m_fMinStructureHealth = m_fMinEngineHealth = 0;
    // The level rather than the profile decides this one, so it is set even when the plane has no
    // profile.
    m_fWoundedThreshold = woundedThreshold(level);
    m_pPicture = std::make_unique<AI::CGroupTacticalPicture>(getOwner(), static_cast<uint32_t>(owner->getGID()), level);
    return m_pPicture.get();
}

// Loads a separate profile for the plane's class and the owner's level, owned by the monitor.
// Returns null, with any earlier one already dropped, when there is no owner plane or pilot. The
// returned pointer is good only until the next call, which frees it.
const AI::SPlaneAIProfile* CFokkerDr1Monitor::loadProfile()
{
    m_pProfile.reset();
    CPlane* owner = getOwnerPlane();
    if (!owner || !getOwnerPilot())
        return nullptr;
    // Stored before the load because the same member is passed to it. The level lies in the range
    // aiLevelOf gives, so an unset skill loads level 4.
    m_uProfileLevel = static_cast<uint8_t>(aiLevelOf(owner));
    m_pProfile = std::make_unique<AI::SPlaneAIProfile>(
        AI::SPlaneAIProfile::load(owner->getPlaneConfig().planeClass, m_uProfileLevel));
    return m_pProfile.get();
}

// One step of the monitor. With no flight order standing, the command in channel 0 chooses the
// handler; a standing order takes its place, and the command's handler is not run at all. The
// handlers use m_pPicture without testing it, so they rely on the check made here.
void CFokkerDr1Monitor::runTask(STaskChannel& task, float dt)
{
    CPlane* owner = getOwnerPlane();
    if (!owner || !getOwnerPilot())
        return;
    if (!m_pPicture && !rebuildTacticalPicture())
        return;
    m_pPicture->update(dt);
    CPlane* leader = getFlightLeader(owner);
    if (m_iOrderState == 0)
    {
        // With channel 0 free, the command in the task must not be read as current, so only the
        // point of interest is worked and the step ends there.
        if (!isChannelBusy(0))
        {
            // An idle flight works for its point of interest.
            if (const auto* poi = dynamic_cast<const CAIPoi*>(m_Poi.getObject()); poi && poi->isEnabled())
                handleAIPoi(task, dt);
            return;
        }
        switch (task.task.getKind())
        {
        case MSPM_CMD_MOVETO:
        case MSPM_CMD_WAYTO:
            handleRoute(task, dt);
            break;
        case MSPM_CMD_ATTACK:
            handleAttack(task, dt);
            break;
        case MSPM_CMD_ATTACK_AREA:
            handleAttackArea(task, dt);
            break;
        case MSPM_CMD_COVER:
            handleCover(task, dt);
            break;
        default:
            break;
        }
        return;
    }
    switch (static_cast<uint32_t>(m_iOrderState))
    {
    case FLIGHT_ORDER_FOLLOW_ME:
        // A follower looks to its own defence only once it already has a target; the hold and
        // return orders below make the check either way.
        if (m_CurrentTarget.getId() != AI::kNoObject)
            checkSelfDefence(task);
        break;
    case FLIGHT_ORDER_COVER_LEADER:
        // A wingman covering its leader takes on the leader's worst threat.
        if (leader != owner)
        {
            const AI::SPlaneAIProfile* profile = ownProfile();
            // Asking with the leader's id makes toProtected the threat to the leader. Its score
            // must be strictly above the profile's threshold before the wingman is sent after it.
            const AI::SThreatChain* threats = queryThreats(profile, leader->getGID());
            if (profile && threats && threats->toProtected.target.getId() != AI::kNoObject &&
                threats->toProtected.score > profile->threatTreshold)
                assignTarget(owner, leader, static_cast<int32_t>(threats->toProtected.target.getId()), false, true);
        }
        break;
    case FLIGHT_ORDER_PATROL:
        // A wingman hunting picks its own target.
        if (leader != owner && m_CurrentTarget.getId() == AI::kNoObject)
        {
            m_pPicture->refreshTargets(m_pPicture->getReevaluationPeriod(), static_cast<uint32_t>(m_iOrderPriority),
                                       true);
            // Air targets come first; ground ones are looked at only when the air list is empty.
            // If both are empty, -1 goes on to assignTarget.
            int32_t target = firstOf(m_pPicture->getAirTargets());
            if (target == -1)
                target = firstOf(m_pPicture->getGroundTargets());
            assignTarget(owner, leader, target, true, true);
        }
        checkSelfDefence(task);
        break;
    case FLIGHT_ORDER_HOLD_POSITION:
    case FLIGHT_ORDER_RETURN_TO_BASE:
        checkSelfDefence(task);
        break;
    default:
        break;
    }
    // Runs after the order's own handling, so a target assigned just above is already the one this
    // check looks at.
    manageAttack(leader, task, dt);
}

// Refreshes the ranked lists and assigns the best entry. Any air target beats every ground target,
// whatever their scores, because the ground list is read only when the air list is empty. With
// shareGround the ground choice is spread over the flight instead of everyone taking the first
// entry. Finding nothing still calls assignTarget, with -1.
void CFokkerDr1Monitor::pickTarget(uint32_t priority, bool withGround, bool shareGround)
{
    CPlane* owner = getOwnerPlane();
    CPlane* leader = getFlightLeader(owner);
    m_pPicture->refreshTargets(m_pPicture->getReevaluationPeriod(), priority, withGround);
    int32_t target = firstOf(m_pPicture->getAirTargets());
    if (target == -1 && withGround)
        target = shareGround ? shareGroundTarget(owner, leader) : firstOf(m_pPicture->getGroundTargets());
    assignTarget(owner, leader, target, false, true);
}

// Chooses a ground target so that the members of a flight tend to take different ones. Wingmen go
// by their slot and record nothing; the leader looks at the recorded targets in m_MemberTargets
// and adds its own. Returns -1 for an empty list, or for a leader when other members hold every
// entry.
int32_t CFokkerDr1Monitor::shareGroundTarget(CPlane* owner, CPlane* leader)
{
    const AI::TTargetList& ground = m_pPicture->getGroundTargets();
    if (ground.empty())
        return -1;
    if (leader != owner)
    {
        // A wingman takes the target of its slot, wrapping round the list.
        const IObjectGroup* group = findObjectGroup(owner);
        // No group, or a negative slot, counts as slot 0, which keeps the remainder below from
        // going negative.
        const int32_t slot = group ? std::max(group->getGroupSlot(owner->getGID()), 0) : 0;
        auto entry = ground.begin();
        // With 3 targets, slot 4 gives 4 % 3 = 1, the second entry. The early return on an empty
        // list keeps the divisor above 0.
        std::advance(entry, slot % static_cast<int32_t>(ground.size()));
        return static_cast<int32_t>(entry->second.getId());
    }
    // The leader takes the first one no member holds, and holds it.
    const int32_t own = owner->getGID();
    for (const auto& [score, ref] : ground)
    {
        const int32_t id = static_cast<int32_t>(ref.getId());
        // The leader's own record is left out, so a target it already holds does not count as
        // taken and it can choose it again.
        const bool held = std::any_of(m_MemberTargets.begin(), m_MemberTargets.end(),
                                      [&](const auto& member) { return member.first != own && member.second == id; });
        if (!held)
        {
            m_MemberTargets[own] = id;
            return id;
        }
    }
    return -1;
}

// True while the current target is also the strongest threat and its score is above the profile's
// threshold. Area and point of interest handling stop on it, and distributeTargets holds back, so
// that a defensive fight is not broken off. Without a target the threats are not queried.
bool CFokkerDr1Monitor::isFightingMainThreat()
{
    const AI::SPlaneAIProfile* profile = ownProfile();
    const AI::SThreatChain* threats = m_CurrentTarget.getId() != AI::kNoObject ? queryThreats(profile, -1) : nullptr;
    return profile && threats && threats->strongest.target.getId() == m_CurrentTarget.getId() &&
           threats->strongest.score > profile->threatTreshold;
}

// Shared engagement step of the task handlers. A leader picks, keeps or re-examines its target and
// then tries to share targets out; a wingman with a target only checks its attack, and one without
// picks for itself only when far from its place or when its leader is disabled.
void CFokkerDr1Monitor::engage(STaskChannel& task, uint32_t priority, bool withGround, float dt, bool shareGround)
{
    CPlane* owner = getOwnerPlane();
    CPlane* leader = getFlightLeader(owner);
    const bool hasTarget = m_CurrentTarget.getId() != AI::kNoObject;
    if (leader == owner)
    {
        if (!hasTarget)
            pickTarget(priority, withGround, shareGround);
        else
        {
            manageAttack(leader, task, dt);
            if (!m_bDistributed)
            {
                // The time counts only until targets have been shared out. Past the reevaluation
                // period, a target that is no longer first in the list is dropped, and the next
                // step without a target picks again.
                m_fEngagementTime += dt;
                if (m_fEngagementTime > m_pPicture->getReevaluationPeriod())
                {
                    m_pPicture->refreshTargets(m_pPicture->getReevaluationPeriod(), priority, withGround);
                    int32_t best = firstOf(m_pPicture->getAirTargets());
                    if (best == -1)
                        best = firstOf(m_pPicture->getGroundTargets());
                    if (best != static_cast<int32_t>(m_CurrentTarget.getId()))
                        cancelAttack();
                }
            }
        }
        // Called in the same step as the pick, so a target just assigned can be shared out at once
        // if the leader is near enough.
        distributeTargets(priority, task);
        return;
    }
    if (hasTarget)
    {
        manageAttack(leader, task, dt);
        return;
    }
    // A wingman close to its place leaves the choice to its leader.
    AI::CPlaneAI* ai = AI::findPlaneAI(owner);
    const AI::SPlaneAIProfile* profile = ai ? ai->getProfile() : nullptr;
    // Without a profile the limit is 250 m, and without AI pilot it is measured from the leader's
    // position instead of a formation point. At 240 m such a wingman waits; at 250 m it picks for
    // itself.
    const float limit = profile ? profile->wingmanCoordinationDistance : kDefaultWingmanDistance;
    double formation[3];
    if (ai)
        ai->getFormationPoint(formation);
    else
        std::copy(leader->getPosition(), leader->getPosition() + 3, formation);
    if (distance3(owner->getPosition(), formation) >= limit || AI::isObjectDisabled(leader))
        pickTarget(priority, withGround, shareGround);
}

void CFokkerDr1Monitor::handleAttackArea(STaskChannel& task, float dt)
{
    using namespace FlightCommand;
    const MissionManagerSpace::SWorldMessage& command = task.task;
    // Bombing first; a flight fighting off its worst threat keeps at it.
    if (command.get<uint8_t>(kAreaBomb) || isFightingMainThreat())
        return;
    double point[3];
    readPoint(command, point);
    const float centre[3] = {static_cast<float>(point[0]), static_cast<float>(point[1]), static_cast<float>(point[2])};
    const uint8_t air = command.get<uint8_t>(kAreaAir);
    const uint8_t ground = command.get<uint8_t>(kAreaGround);
    // The area has to be in the picture before engage, which refreshes and ranks the targets.
    m_pPicture->setAreaTask(centre, command.get<float>(kAreaRadius), air, ground);
    const uint32_t priority = readPriority(command, kAreaPriority);
    CPlane* owner = getOwnerPlane();
    const bool fighterWithoutStores = AI::CGroupTacticalPicture::isFighter(owner) && getStoresCount() == 0;
    // Ground targets count if the command names them, or at priority 0 unless the plane is a
    // fighter with no stores left. A fighter with 2 stores at priority 0 also looks at the ground;
    // with 0 stores and no ground flag it takes air targets only.
    const bool withGround = ground != 0 || (priority == 0 && !fighterWithoutStores);
    engage(task, priority, withGround, dt, true);
}

// Treats the point of interest as an area task, with centre, radius, target kinds and priority
// taken from the object rather than from a command. The ground rule is the one used for a
// commanded area.
void CFokkerDr1Monitor::handleAIPoi(STaskChannel& task, float dt)
{
    const auto* poi = dynamic_cast<const CAIPoi*>(m_Poi.getObject());
    if (!poi || isFightingMainThreat())
        return;
    const double* at = poi->getPosition();
    const float centre[3] = {static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2])};
    const bool air = poi->getAttackAir();
    const bool ground = poi->getAttackGroundTargets();
    m_pPicture->setAreaTask(centre, static_cast<float>(poi->getPoiRadius()), air ? 1 : 0, ground ? 1 : 0);
    const uint32_t priority = poi->getClampedPriority();
    const bool fighterWithoutStores = AI::CGroupTacticalPicture::isFighter(getOwnerPlane()) && getStoresCount() == 0;
    engage(task, priority, ground || (priority == 0 && !fighterWithoutStores), dt);
}

void CFokkerDr1Monitor::handleAttack(STaskChannel& task, float dt)
{
    using namespace FlightCommand;
    m_pPicture->setTargetList(m_ExplicitTargets);
    // The commanded object is kept apart from the current target, which may be another one.
    // strayedTooFar measures from it to see whether the chase has led away from the command.
    m_SecondTarget = AI::CObjectRef(getOwner(), task.task.get<uint32_t>(kObjectId));
    engage(task, readPriority(task.task, kTargetPriority), true, dt);
}

void CFokkerDr1Monitor::handleCover(STaskChannel& task, float dt)
{
    using namespace FlightCommand;
    if (m_iSpotter != -1)
        return;
    CPlane* owner = getOwnerPlane();
    const uint32_t priority = readPriority(task.task, kTargetPriority);
    // Planes that are not fighters do escort work only at priority 0.
    if (!AI::CGroupTacticalPicture::isFighter(owner) && priority != 0)
        return;
    m_pPicture->setProtectedList(m_ExplicitTargets);
    CPlane* leader = getFlightLeader(owner);
    if (leader == owner && m_CurrentTarget.getId() == AI::kNoObject)
    {
        m_pPicture->refreshTargets(m_pPicture->getReevaluationPeriod(), priority, false);
        const int32_t first = firstOf(m_pPicture->getAirTargets());
        const IObjectGroup* group = findObjectGroup(owner);
        // Only a flight of two or more can be sent. A leader without one attacks the target itself
        // through assignTarget.
        if (first != -1 && group && group->getGroupSize() >= 2)
        {
            // The leader marks the target and sends the flight.
            cancelAttack();
            // Set directly, without assignTarget, so the leader gets no attack of its own here. It
            // still has to be set, because distributeTargets gives up at once without a valid
            // current target.
            m_CurrentTarget = AI::CObjectRef(getOwner(), static_cast<uint32_t>(first));
        }
        else
            assignTarget(owner, leader, first, false, true);
        distributeTargets(priority, task);
        return;
    }
    engage(task, priority, false, dt);
    if (leader != owner && m_CurrentTarget.getId() == AI::kNoObject)
    {
        // A wingman that engage left without a target may still take the main threat, but only if
        // it is a plane less than 1000 m from the wingman itself.
        const AI::STargetEntry threat = m_pPicture->findMainThreat(2.5f);
        CPlane* plane = threat.target.getPlane();
        if (plane && distance3(plane->getPosition(), owner->getPosition()) < 1000 &&
            threat.target.getId() != m_CurrentTarget.getId())
            assignTarget(owner, leader, static_cast<int32_t>(threat.target.getId()), false, true);
    }
}

void CFokkerDr1Monitor::handleRoute(STaskChannel& task, float dt)
{
    using namespace FlightCommand;
    m_pPicture->clearTask();
    CPlane* owner = getOwnerPlane();
    const uint32_t priority = readPriority(task.task, kRoutePriority);
    const bool fighter = AI::CGroupTacticalPicture::isFighter(owner);
    const bool stores = getStoresCount() > 0;
    // These planes start no fight on a route: an attack already under way is checked and the air
    // list kept fresh, but nothing is picked. Only a fighter without stores, at priority 0 and
    // with skill above 2, goes on to the code below.
    if (!fighter || stores || priority >= 1 || m_pPicture->getSkill() <= 2)
    {
        manageAttack(getFlightLeader(owner), task, dt);
        m_pPicture->refreshTargets(m_pPicture->getReevaluationPeriod(), priority, false);
        return;
    }
    const bool withGround = priority == 0 && !(fighter && !stores);
    if (getFlightLeader(owner) != owner)
    {
        // A wingman on a route never picks targets itself.
        if (m_CurrentTarget.getId() != AI::kNoObject)
            manageAttack(getFlightLeader(owner), task, dt);
        return;
    }
    engage(task, priority, withGround, dt);
}

// Shares the air targets over the flight once, with m_bDistributed as the latch. The early returns
// before the latch is set leave it open, so a later call tries again when the leader is closer or
// the list has filled. On a cover task the members all get the first target; otherwise the leader
// takes it and the others are spread over the list.
void CFokkerDr1Monitor::distributeTargets(uint32_t priority, STaskChannel& task)
{
    CPlane* owner = getOwnerPlane();
    // A leader fighting the aircraft that threatens it most keeps it: the
    // share-out would hand it the first target of the list instead, and the
    // next self-defence check would take the threat back, a new attack each
    // time.
    if (m_iSpotter != -1 || m_bDistributed || !m_CurrentTarget.isValidTarget() || isFightingMainThreat())
        return;
    const bool cover = isChannelBusy(0) && task.task.getKind() == MSPM_CMD_COVER;
    AI::CPlaneAI* ai = AI::findPlaneAI(owner);
    const AI::SPlaneAIProfile* profile = ai ? ai->getProfile() : nullptr;
    if (!cover)
    {
        double target[3];
        if (CPhysicsBody* body = m_CurrentTarget.getPhysicsBody())
            std::copy(body->getPosition(), body->getPosition() + 3, target);
        else
            return;
        const double* at = owner->getPosition();
        const bool ground = !m_CurrentTarget.isInAir();
        // Height is left out for a ground target. A leader 3000 m up and 400 m away on the map
        // counts as 400 m off, where the straight line would give about 3027 m.
        const double d = ground ? std::hypot(at[0] - target[0], at[2] - target[2]) : distance3(at, target);
        if (!profile || d > profile->targetCoordinationDistance)
            return;
    }
    m_pPicture->refreshTargets(m_pPicture->getReevaluationPeriod(), priority, !cover);
    const AI::TTargetList& air = m_pPicture->getAirTargets();
    if (air.empty())
        return;
    // Set only after the list is known to hold something, which also means ids.front() below
    // always exists.
    m_bDistributed = 1;

    std::vector<int32_t> group;
    collectGroupIds(owner, group);
    // emplace leaves existing records alone and adds -1 only for new members. The loop after it
    // drops planes that have left the group, whose old targets would otherwise still count as held
    // in shareGroundTarget.
    for (int32_t id : group)
        m_MemberTargets.emplace(id, -1);
    for (auto it = m_MemberTargets.begin(); it != m_MemberTargets.end();)
        it = std::find(group.begin(), group.end(), it->first) == group.end() ? m_MemberTargets.erase(it) : std::next(it);
    std::vector<CPlane*> members;
    // Starts at 1, so the first id of the group gets no order here. Ids that do not resolve to a
    // plane are passed over and use up no target.
    for (size_t i = 1; i < group.size(); ++i)
        if (CPlane* plane = AI::CObjectRef(getOwner(), static_cast<uint32_t>(group[i])).getPlane())
            members.push_back(plane);

    std::vector<int32_t> ids;
    for (const auto& [score, ref] : air)
        ids.push_back(static_cast<int32_t>(ref.getId()));
    // Records the target and sends the order together, so m_MemberTargets matches what each member
    // was told.
    auto give = [this](CPlane* member, int32_t target) {
        m_MemberTargets[member->getGID()] = target;
        sendToBody(member, FLIGHT_ORDER_ATTACK, target, 0);
    };
    if (cover)
    {
        for (auto it = members.rbegin(); it != members.rend(); ++it)
            give(*it, ids.front());
        return;
    }
    const int32_t own = ids.front();
    CPhysicsBody* ownBody = AI::CObjectRef(getOwner(), static_cast<uint32_t>(own)).getPhysicsBody();
    const bool closeIn = ownBody && closesIn(owner->getPosition(), ownBody->getPosition());
    assignTarget(owner, owner, own, closeIn, true);
    m_MemberTargets[owner->getGID()] = own;
    // With a single target the members get the attack order first and the order to join the leader
    // after it.
    if (ids.size() == 1)
    {
        for (CPlane* member : members)
        {
            give(member, own);
            sendToBody(member, FLIGHT_ORDER_JOIN_FORMATION, owner->getGID(), 0);
        }
        return;
    }
    size_t next = 1;
    for (CPlane* member : members)
    {
        // Starts from the second entry, since the leader has the first, and wraps round. With 3
        // targets and 4 members they get entries 1, 2, 0 and 1, counting from 0.
        if (next >= ids.size())
            next = 0;
        give(member, ids[next++]);
    }
}

// Periodic check of the current attack, which drops a target that is friendly, beaten, too far
// from the task, lost from sight or too high. The order matters: the kill is reported before
// anything can cancel the attack, and each cancellation but the last returns at once, because the
// later tests read the current target.
void CFokkerDr1Monitor::manageAttack(CPlane* leader, STaskChannel& task, float dt)
{
    m_fAttackCheckTimer -= dt;
    if (m_fAttackCheckTimer > 0)
        return;
    CPlane* owner = getOwnerPlane();
    // Returning here leaves the timer run out, so the first call with a target makes its check
    // without waiting.
    if (m_CurrentTarget.getId() == AI::kNoObject || !m_pPicture || m_iSpotter != -1 || !owner)
        return;
    const bool fighter = AI::CGroupTacticalPicture::isFighter(owner);
    // Planes that are not fighters are checked half as often: a period of 2 s becomes 4 s for
    // them.
    m_fAttackCheckTimer = m_pPicture->getAttackCheckPeriod() * (fighter ? 1.0f : 2.0f);
    // Copied now because the messages and the closing cancel order need the id after the target
    // may have been let go.
    const int32_t targetId = static_cast<int32_t>(m_CurrentTarget.getId());

    if (leader && leader != owner && m_CurrentTarget.isDestroyed())
    {
        if (IWorldHost* world = worldHostOf(getOwner()))
            world->sendRadioPhrase("tp_mate_trgdestr", owner->getGID(), targetId);
        owner->sendMessage(leader, makeFlightMessage(FLIGHT_EVENT_TARGET_DESTROYED, targetId, 0));
    }
    // A target of the owner's own country is dropped unless an attack command is running and lists
    // it explicitly.
    const bool commanded = isChannelBusy(0) && task.task.getKind() == MSPM_CMD_ATTACK &&
                           std::find(m_ExplicitTargets.begin(), m_ExplicitTargets.end(), targetId) !=
                               m_ExplicitTargets.end();
    if (isSameCountry(targetId) && !commanded)
    {
        cancelAttack();
        return;
    }
    CPlane* plane = m_CurrentTarget.getPlane();
    // A plane that is moving or airborne is given up as soon as it is disabled, without waiting
    // for its destruction. Everything else, parked planes included, has to be destroyed.
    if (plane && AI::isPlaneMovingOrAirborne(plane))
    {
        if (AI::isObjectDisabled(plane))
        {
            cancelAttack();
            return;
        }
    }
    else if (m_CurrentTarget.isDestroyed())
    {
        cancelAttack();
        return;
    }
    // strayedTooFar has already cancelled the attack when it returns true, so nothing more may be
    // tested.
    if (strayedTooFar(task))
        return;
    AI::CPlaneAI* ai = AI::findPlaneAI(owner);
    const AI::SPlaneAIProfile* profile = ai ? ai->getProfile() : nullptr;
    CPhysicsBody* body = m_CurrentTarget.getPhysicsBody();
    // Sight matters only for planes and aerostats in the air, and only from the profile's
    // dVisNight distance outwards. Nearer ones are kept however poorly they are seen.
    if (body && profile && (plane || m_CurrentTarget.getAerostat()) && m_CurrentTarget.isInAir() &&
        distance3(body->getPosition(), owner->getPosition()) >= profile->dVisNight &&
        getOwner()->getVisibility(owner, body, 1.0f) < kVisibleEnough)
    {
        cancelAttack();
        return;
    }
    if (plane)
    {
        const float height = static_cast<float>(plane->getPosition()[1]);
        const float margin =
            AI::CGroupTacticalPicture::getAltitudeMargin(m_pPicture->getSkillClass(owner));
        const float climb = AI::CGroupTacticalPicture::climbTimeBetween(
            owner, height, margin, static_cast<float>(owner->getPosition()[1]));
        // Two limits, either of which ends the attack. With a ceiling of 6000 m a target above
        // 6100 m is out of reach; a lower one is still given up if climbing to it takes longer
        // than the capture time.
        if (height > owner->getMaxAltitude() + kCeilingMargin || climb > m_pPicture->getTargetCaptureTime())
        {
            cancelAttack();
            sendToBody(owner, FLIGHT_TASK_CANCEL_ATTACK, targetId, 0);
        }
    }
}

// Tells whether the chase has left the bounds of the running task, and ends the attack itself if
// so. True means the target has been cancelled. With no task, no profile or no target body there
// is nothing to measure, and the answer is false. All distances here are on the ground plane.
bool CFokkerDr1Monitor::strayedTooFar(STaskChannel& task)
{
    using namespace FlightCommand;
    CPlane* owner = getOwnerPlane();
    CPhysicsBody* target = m_CurrentTarget.getPhysicsBody();
    const AI::SPlaneAIProfile* profile = ownProfile();
    if (!owner || !target || !profile || !isChannelBusy(0))
        return false;
    const MissionManagerSpace::SWorldMessage& command = task.task;
    const int32_t targetId = static_cast<int32_t>(m_CurrentTarget.getId());
    // A cruise speed of 150 km/h and a return time of 0.1 h give 150 * 0.1 * 1000 = 15000 m.
    const double limit = static_cast<double>(profile->cruiseCAS) * profile->pursuitReturnTime * kPursuitUnit;
    const double* at = owner->getPosition();
    const double* to = target->getPosition();
    auto flat = [](const double* a, const double* b) { return std::hypot(a[0] - b[0], a[2] - b[2]); };
    auto giveUp = [this, targetId](float seconds) {
        // Excluding the target as well as cancelling keeps the next refresh from offering the same
        // one straight away.
        m_pPicture->excludeTarget(targetId, seconds);
        cancelAttack();
        return true;
    };
    // The commanded target stays within reach of the pursuit.
    auto commandedRule = [&]() {
        // Applies only while the commanded object exists, is not destroyed and is not the current
        // target. It is the owner's distance from that object that counts, not the target's.
        CPhysicsBody* commanded = m_SecondTarget.getPhysicsBody();
        if (commanded && !m_SecondTarget.isDestroyed() && m_SecondTarget.getId() != m_CurrentTarget.getId() &&
            flat(at, commanded->getPosition()) > limit)
            return giveUp(kIgnoreStrayed);
        return false;
    };
    switch (command.getKind())
    {
    case MSPM_CMD_WAYTO:
    {
        auto leg = m_RouteLegs.find(owner->getGID());
        if (leg == m_RouteLegs.end())
            return false;
        // Even far off the route, a fight goes on while either plane has the other in its front
        // cone. A target that is not a plane is passed to these tests as null.
        if (distanceFromLeg(leg->second, at) > limit && !isInFrontCone(owner, m_CurrentTarget.getPlane()) &&
            !isInFrontCone(m_CurrentTarget.getPlane(), owner))
            return giveUp(kIgnoreStrayed);
        return false;
    }
    case MSPM_CMD_ATTACK_AREA:
    {
        double centre[3];
        readPoint(command, centre);
        const double radius = command.get<float>(kAreaRadius);
        const double d = flat(to, centre);
        // Priority 2 holds strictly to the area: a target outside the radius is dropped, but
        // without being ignored for a time.
        if (readPriority(command, kAreaPriority) == 2 && d > radius)
        {
            cancelAttack();
            return true;
        }
        // With a radius of 5000 m and a limit of 15000 m, a target 19000 m from the centre is
        // kept. At 21000 m it is kept only if the owner is already within attack distance of it.
        if (d <= limit + radius || flat(at, to) <= profile->attackDistance)
            return commandedRule();
        return giveUp(kIgnoreStrayed);
    }
    case MSPM_CMD_ATTACK:
    {
        CPhysicsBody* commanded = m_SecondTarget.getPhysicsBody();
        // When the commanded object has no body, the distance is 0, so neither the strict rule nor
        // the pursuit limit gives the target up.
        const double d = commanded ? flat(to, commanded->getPosition()) : 0;
        if (readPriority(command, kTargetPriority) == 2 && d > profile->attackDistance)
        {
            cancelAttack();
            return true;
        }
        if (d <= limit || flat(at, to) <= profile->attackDistance)
            return commandedRule();
        return giveUp(kIgnoreStrayed);
    }
    case MSPM_CMD_COVER:
    {
        double sum[2] = {0, 0};
        int32_t count = 0;
        double radius = m_pPicture->getMaxDistance();
        for (int32_t id : m_ExplicitTargets)
        {
            const AI::CObjectRef covered(getOwner(), static_cast<uint32_t>(id));
            CPlane* plane = covered.getPlane();
            if (!plane || covered.isDestroyed())
                continue;
            sum[0] += plane->getPosition()[0], sum[1] += plane->getPosition()[2], ++count;
            // The widest value wins: the picture's maximum distance, or a larger cover radius set
            // on any of the covered planes.
            radius = std::max(radius, static_cast<double>(plane->getCommandOrDefault(kCoverRadiusCommand, 0)));
        }
        // With no covered plane left there is no centre to measure from, and the division below
        // would be by zero.
        if (count == 0)
            return false;
        const double centroid[3] = {sum[0] / count, 0, sum[1] / count};
        const uint32_t priority = readPriority(command, kTargetPriority);
        // With a radius of 3000 m, priority 1 allows 6000 m and higher priorities 3000 m, while
        // priority 0 uses the pursuit limit. It is measured from the target to the mean position
        // of the covered planes.
        const double allowed = priority == 0 ? limit : priority == 1 ? 2 * radius : radius;
        if (flat(to, centroid) > allowed)
            return giveUp(kIgnoreOutsideCover);
        return false;
    }
    default:
        return false;
    }
}

double CFokkerDr1Monitor::distanceFromLeg(const SRouteLeg& leg, const double at[3])
{
    // Heights count nothing: the remaining route from the progress point to
    // the leg's end, on the ground plane.
    const double ax = leg.progress[0], az = leg.progress[2];
    const double dx = leg.end[0] - ax, dz = leg.end[2] - az;
    const double length2 = dx * dx + dz * dz;
    // u is how far along the leg the nearest point lies, 0 at the progress point and 1 at the end.
    // From (0, 0) to (1000, 0), a plane at (400, 300) has u = 0.4 and is 300 m off; one at (1300,
    // 400) has u = 1.3 and is measured to the end, 500 m. A leg of no length gives u = 0, the
    // distance to the progress point.
    const double u = length2 > 0 ? ((at[0] - ax) * dx + (at[2] - az) * dz) / length2 : 0;
    if (u <= 0)
        return std::hypot(at[0] - ax, at[2] - az);
    if (u >= 1)
        return std::hypot(at[0] - leg.end[0], at[2] - leg.end[2]);
    return std::hypot(at[0] - (ax + dx * u), at[2] - (az + dz * u));
}

void CFokkerDr1Monitor::handleIdle(STaskChannel& task, float dt)
{
    m_fIdleTime += dt;
    // The search comes first because defendWhileIdle reads m_Poi, which it may just have set.
    seekPointOfInterest();
    defendWhileIdle(task);
}

// Only the leader searches, and then sends the find to its own body and to the members. A point
// that is enabled and belongs to the owner's country is kept, so the search runs again only once
// that no longer holds.
void CFokkerDr1Monitor::seekPointOfInterest()
{
    CPlane* owner = getOwnerPlane();
    if (!owner || !m_pPicture || getFlightLeader(owner) != owner)
        return;
    float velocity[3];
    owner->getVelocity_ocs(velocity);
    // Once m_bMoved is set, a plane with a first velocity component below 5 does not search;
    // before that, its speed does not matter.
    if (velocity[0] < 5 && m_bMoved)
        return;
    auto* poi = dynamic_cast<CAIPoi*>(m_Poi.getObject());
    if (poi && poi->isEnabled() && poi->getAttr().m_CountryID == owner->getAttr().m_CountryID)
        return;
    // Catches a reference that still carries an id although its object is gone or destroyed, and
    // clears it before a new point is taken.
    if (!m_CurrentTarget.getObject() || m_CurrentTarget.isDestroyed())
        if (m_CurrentTarget.getId() != AI::kNoObject)
            cancelAttack();
    const AI::CObjectRef nearest = m_pPicture->findNearestFriendlyPoi(m_pPicture->getReevaluationPeriod());
    if (nearest.getId() == AI::kNoObject)
        return;
    m_Poi = nearest;
    const int32_t id = static_cast<int32_t>(nearest.getId());
    sendToBody(owner, FLIGHT_ORDER_ATTACK_POI, id, 0);
    for (int32_t member : collectMembers())
        sendToPlaneId(member, FLIGHT_ORDER_ATTACK_POI, id, 0);
}

void CFokkerDr1Monitor::defendWhileIdle(STaskChannel& task)
{
    CPlane* owner = getOwnerPlane();
    const auto* poi = dynamic_cast<const CAIPoi*>(m_Poi.getObject());
    // A point of interest of priority 0 or 1 leaves room for self-defence; from 2 up it does not.
    // Without a point, the plane must not be disabled and must have been idle for more than 1 s,
    // as counted by handleIdle.
    if ((poi && poi->getPriority() < 2) || (!poi && owner && !AI::isObjectDisabled(owner) && m_fIdleTime > 1))
        checkSelfDefence(task);
    contactNearestSpotter();
}
} // namespace SimulationSystem
