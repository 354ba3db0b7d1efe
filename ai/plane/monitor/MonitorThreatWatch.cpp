// How a flight command monitor reacts to threats: self-defence against the
// strongest threat, the threat watches that raise the pilot's alert or ask
// the leader to engage, the crew's combat alert, and the flight's call to
// the nearest spotter.
#include "ai/plane/monitor/FokkerDr1Monitor.h"

#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/monitor/PictureMath.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "turrets/Turret.h"
#include "turrets/TurretPosition.h"

#include "world/Spotter.h"

#include "objects/Bot.h"
#include "objects/BodyReplication.h"
#include "objects/ObjectGroup.h"
#include "objects/SimulationHost.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace SimulationSystem
{
namespace
{
// The alert goes on once the threat timer is this low, and holds this long.
constexpr float kAlertOnBelow = 7;
// A lasting threat counts this down from 15 to 7 and then raises the alert again, so the pilot is
// told anew about every 8 units of dt.
constexpr float kAlertHold = 15;
// A wingman asks its leader to engage at most this often.
constexpr float kEngageRequestPeriod = 60;
// A wingman's alert is not raised again while its timer is this high.
constexpr float kWingmanAlertAbove = 30;
// The combat alert holds this long after the last sign of combat.
constexpr float kCombatAlertHold = 300;
// A turret gun more than this off its rest direction (rad, 5 degrees) is a
// sign of combat, from this tick of the aircraft on.
constexpr double kTurretRestAngle = 0.0873;
constexpr int32_t kTurretSettleTicks = 10;
// The formation partner counts this close (x and z).
constexpr double kFormationPartnerReach = 1000;
// Spotters are called within this reach (x and z), every this many ticks,
// by a flight this fast and high.
constexpr double kSpotterReach = 2000;
constexpr int32_t kSpotterCallTicks = 100;
constexpr float kSpotterCallSpeed = 20;
constexpr double kSpotterCallHeight = 50;
// The front cone: its cosine goes from 0.707 near to 1 far, within this range.
constexpr double kFrontConeNear = 166.66667;
// The slope spans the cone's whole depth: (500 - 166.67) * 0.003 = 1, so the narrowing ends
// exactly at kFrontConeRange. Change the three constants together.
constexpr double kFrontConeSlope = 0.003;
constexpr double kFrontConeRange = 500;

// The aircraft types that avoid a fight, and the types that threaten.
bool avoidsFights(int32_t type)
{
    return type == 4 || type == 6 || type == 8;
}
// This set and the one in avoidsFights share no type, and neither holds 0, the value
// isNearFormationPartner uses for a missing plane.
bool isThreatType(int32_t type)
{
    return type == 1 || type == 2 || type == 3 || type == 5 || type == 7;
}
bool isThreatPlane(const AI::STargetEntry& threat)
{
    const CPlane* plane = threat.target.getPlane();
    return plane && isThreatType(plane->getPriorityType());
}
bool isRouteTask(int32_t kind)
{
    return kind == MSPM_CMD_MOVETO || kind == MSPM_CMD_WAYTO;
}
} // namespace

// The pilot AI's profile comes first, then the one the monitor already holds, and loadProfile runs
// only when both are absent. Callers still test the result for null.
const AI::SPlaneAIProfile* CFokkerDr1Monitor::ownProfile()
{
    AI::CPlaneAI* ai = AI::findPlaneAI(getOwnerPlane());
    if (const AI::SPlaneAIProfile* profile = ai ? ai->getProfile() : nullptr)
        return profile;
    return m_pProfile ? m_pProfile.get() : loadProfile();
}

// The result points at the picture's own chain, so the caller must not free it. It is null without
// a picture or a profile. The callers here pass -1 as protectedId when no friend is being covered.
const AI::SThreatChain* CFokkerDr1Monitor::queryThreats(const AI::SPlaneAIProfile* profile, int32_t protectedId)
{
    if (!m_pPicture || !profile)
        return nullptr;
    return &m_pPicture->getTargets(profile->situationTimeout, protectedId);
}

// True when b lies within a's narrowing front cone and is flying away from a, as in a chase from
// behind. The order of the arguments matters: the heading is taken from a and the velocity from b.
bool CFokkerDr1Monitor::isInFrontCone(const CPlane* a, const CPlane* b)
{
    if (!a || !b)
        return false;
    const double* pa = a->getPosition();
    const double* pb = b->getPosition();
    const double dx = pb[0] - pa[0], dy = pb[1] - pa[1], dz = pb[2] - pa[2];
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Rejecting a zero distance also protects the division by d below.
    if (d >= kFrontConeRange || d <= 0)
        return false;
    // At 333.33 m, c is 0.5 and k is 0.5 * 0.707 + 0.5 = 0.8535, a half-angle of about 31 degrees.
    // Up to 166.67 m it stays at 45 degrees.
    const double c = std::clamp((d - kFrontConeNear) * kFrontConeSlope, 0.0, 1.0);
    const double k = (1 - c) * 0.707 + c;
    float heading[3];
    a->getHeadingVectorHorizontal(heading);
    const double cosine = (heading[0] * dx + heading[1] * dy + heading[2] * dz) / d;
    float vb[3];
    b->getVelocity_wcs(vb);
    // b flies away from a: its horizontal velocity along b -> a is negative.
    const double away = -(vb[0] * dx + vb[2] * dz);
    return cosine > k && away < 0;
}

// Only type 3 and the types that avoid fights can have a near partner; for others the answer is
// false at once. In the two watch methods a true answer holds back both the alert and the request
// to the leader.
bool CFokkerDr1Monitor::isNearFormationPartner(const CPlane* plane) const
{
    const int32_t type = plane ? plane->getPriorityType() : 0;
    // A null plane has type 0 and leaves here, so the code below may use the pointer freely.
    if (type != 3 && !avoidsFights(type))
        return false;
    const IObjectGroup* group = findObjectGroup(plane);
    if (!group || group->getGroupSize() < 2)
        return false;
    const double* at = plane->getPosition();
    // Distance is taken over x and z alone, so a partner far above or below still counts. An id
    // that no longer resolves to a plane is not near.
    auto near = [this, at](int32_t id) {
        const CPlane* partner = AI::CObjectRef(getOwner(), static_cast<uint32_t>(id)).getPlane();
        return partner && std::hypot(partner->getPosition()[0] - at[0], partner->getPosition()[2] - at[2]) <
                              kFormationPartnerReach;
    };
    const int32_t slot = group->getGroupSlot(plane->getGID());
    if (group->getGroupLeader() != plane->getGID())
    {
        // A follower is judged by the closest lower slot that still holds a plane, and by that one
        // alone. If slot 3 finds slot 2 empty it measures to slot 1, and does not go on to slot 0
        // when slot 1 is too far.
        for (int32_t s = slot - 1; s >= 0; --s)
            if (AI::CObjectRef(getOwner(), static_cast<uint32_t>(group->getGroupMember(s))).getPlane())
                return near(group->getGroupMember(s));
        return false;
    }
    // The group's leader has no one to follow, so a single other member within reach is enough.
    for (int32_t s = 0; s < group->getGroupSize(); ++s)
        if (group->getGroupMember(s) != plane->getGID() && near(group->getGroupMember(s)))
            return true;
    return false;
}

// Switches the aircraft to a threat when its score passes the profile's threshold. What else is
// required depends on the current target: nothing more when there is none, a threat to the covered
// friend when the target is of the same country, and a clear margin over the present attack when
// it is an enemy.
void CFokkerDr1Monitor::checkSelfDefence(STaskChannel& task)
{
    using namespace FlightCommand;
    CPlane* owner = getOwnerPlane();
    if (!m_pPicture || !owner || !getOwnerPilot() || avoidsFights(owner->getPriorityType()))
        return;
    // Must come before readPriority below, since a priority of 0 is what lets an aircraft that is
    // no fighter turn on the strongest threat.
    if (task.task.get<uint32_t>(kAreaPriority) > 2)
        task.task.set<uint32_t>(kAreaPriority, 0);
    const AI::SPlaneAIProfile* profile = ownProfile();
    if (!profile)
        return;
    const float threshold =
        m_pPicture->getTaskKind() == AI::TASK_PROTECT ? profile->coveredThreatTreshold : profile->threatTreshold;
    const bool hasTarget = m_CurrentTarget.getId() != AI::kNoObject;
    const int32_t targetId = static_cast<int32_t>(m_CurrentTarget.getId());
    const bool friendly = hasTarget && isSameCountry(targetId);
    // Naming the friend makes the picture rate threats against it as well, which the toProtected
    // branch below relies on.
    const AI::SThreatChain* threats = queryThreats(profile, friendly ? targetId : -1);
    if (!threats)
        return;
    // h is the time needed to reach the current target and stays 0 if the target has no body. The
    // longer the current attack would still take, the more easily it holds: with h = 20 a new
    // threat must score above 40 as well as above the threshold.
    float h = 0;
    if (CPhysicsBody* target = hasTarget ? m_CurrentTarget.getPhysicsBody() : nullptr)
    {
        float p[3], q[3], v[3] = {0, 0, 0};
        AI::positionOf(owner, p);
        AI::positionOf(target, q);
        if (const CPlane* plane = m_CurrentTarget.getPlane())
            plane->getVelocity_wcs(v);
        h = AI::CGroupTacticalPicture::timeToIntercept(owner, p, q, v);
    }
    // The old attack is cancelled before the new target is assigned; in the reverse order the
    // cancel would come after the new assignment.
    auto take = [this, owner](const AI::STargetEntry& threat) {
        cancelAttack();
        assignTarget(owner, getFlightLeader(owner), static_cast<int32_t>(threat.target.getId()), false, true);
    };
    const uint32_t priority = readPriority(task.task, kAreaPriority);
    // Keeps the aircraft from dropping its attack only to take up the same target again. When the
    // strongest threat is already the target, the second one gets its chance.
    auto other = [targetId](const AI::STargetEntry& threat) {
        return threat.target.getId() != AI::kNoObject && static_cast<int32_t>(threat.target.getId()) != targetId;
    };
    if (!hasTarget)
    {
        if (threats->strongest.target.getId() != AI::kNoObject && threats->strongest.score > threshold)
            take(threats->strongest);
    }
    else if (friendly)
    {
        if (threats->toProtected.target.getId() != AI::kNoObject && threats->toProtected.score > threshold)
            take(threats->toProtected);
    }
    else if (other(threats->strongest) && threats->strongest.score > 2 * h && threats->strongest.score > threshold &&
             (AI::CGroupTacticalPicture::isFighter(owner) || priority == 0))
        take(threats->strongest);
    else if (other(threats->second) && threats->second.score > 2 * h && threats->second.score > threshold)
        take(threats->second);
}

// A leader, or a wingman not on a move task, alerts its own pilot; a wingman on such a task asks
// the leader instead. Both uses share m_fThreatTimer, as the hold time of the alert in one case
// and the pause between requests in the other.
void CFokkerDr1Monitor::watchThreats(STaskChannel& task, float dt)
{
    CPlane* owner = getOwnerPlane();
    const AI::SPlaneAIProfile* profile = ownProfile();
    const AI::SThreatChain* threats = queryThreats(profile, -1);
    if (!owner || !profile || !threats)
        return;
    const bool leads = getFlightLeader(owner) == owner;
    const bool route = isChannelBusy(0) && isRouteTask(task.task.getKind());
    const bool near = isNearFormationPartner(owner);
    const AI::STargetEntry& strongest = threats->strongest;
    if ((leads || !route) && !near)
    {
        // Lost health does not count as a reason while returning to base, but an engage request or
        // a high score still does.
        const bool hit = m_fHealthChange < 0 && m_iOrderState != static_cast<int32_t>(FLIGHT_ORDER_RETURN_TO_BASE);
        if (hit || m_bEngageRequest || strongest.score > profile->threatTreshold)
        {
            m_fThreatTimer -= dt;
            if (isThreatPlane(strongest) && m_fThreatTimer <= kAlertOnBelow)
            {
                sendToPilot(owner, FLIGHT_TASK_THREAT_ALERT, 1, 0);
                m_fThreatTimer = kAlertHold;
            }
        }
        else
            countAlertDown(owner, dt);
        // The request is used up by one pass. updateAlertFlag reads the same flag, so it sees a
        // request only if it runs before this line.
        m_bEngageRequest = 0;
        return;
    }
    // Clamping at exactly 0 is what makes the equality test below work. The request is reached
    // only by a wingman, because a leader gets here only with a near partner, and that blocks it.
    m_fThreatTimer = std::max(0.0f, m_fThreatTimer - dt);
    if (m_fThreatTimer == 0 && strongest.score > profile->threatTreshold && !near)
        askLeaderToEngage(owner);
}

// Works like watchThreats but reacts to being hit while enemy planes are near, not to threat
// scores.
void CFokkerDr1Monitor::watchThreatsAsWingman(STaskChannel& task, float dt)
{
    CPlane* owner = getOwnerPlane();
    if (!owner || !m_pPicture)
        return;
    const bool leads = getFlightLeader(owner) == owner;
    const bool route = isChannelBusy(0) && isRouteTask(task.task.getKind());
    const bool near = isNearFormationPartner(owner);
    const bool hit = m_fHealthChange < 0;
    const bool enemies = !m_pPicture->getEnemyPlanesNear().empty();
    if ((!leads && route) || near)
    {
        m_fThreatTimer = std::max(0.0f, m_fThreatTimer - dt);
        if (m_fThreatTimer == 0 && hit && enemies && !near)
            askLeaderToEngage(owner);
        return;
    }
    if (hit && enemies)
    {
        // Each hit restarts the timer at 60, so the alert is repeated only after more than 30
        // without one. A second hit after 20 finds the timer at 40 and stays silent; one that
        // comes 35 later finds 25 and alerts again.
        if (m_fThreatTimer < kWingmanAlertAbove)
            sendToPilot(owner, FLIGHT_TASK_THREAT_ALERT, 1, 0);
        m_fThreatTimer = kEngageRequestPeriod;
    }
    else
        countAlertDown(owner, dt);
    m_bEngageRequest = 0;
}

// Sends the end of the alert once, on the step in which the timer reaches 0. Later calls leave at
// the first test.
void CFokkerDr1Monitor::countAlertDown(CPlane* owner, float dt)
{
    if (m_fThreatTimer <= 0)
        return;
    m_fThreatTimer = std::max(0.0f, m_fThreatTimer - dt);
    if (m_fThreatTimer == 0)
        sendToPilot(owner, FLIGHT_TASK_THREAT_ALERT, 0, 0);
}

// Setting the timer first starts the pause; the callers ask again only once it has run down to 0.
void CFokkerDr1Monitor::askLeaderToEngage(CPlane* owner)
{
    m_fThreatTimer = kEngageRequestPeriod;
    sendToBody(getFlightLeader(owner), FLIGHT_EVENT_ENGAGE_REQUEST, 0, 0);
}

// Looks for signs of combat from the cheapest to the dearest and stops searching at the first: the
// task, the guns, the turrets, the threat chain, and last a refreshed search for enemies.
void CFokkerDr1Monitor::updateAlertFlag(STaskChannel& task, float dt)
{
    CPlane* owner = getOwnerPlane();
    if (!owner)
        return;
    // Without an armored crew the flag is held at 0 and m_fAlertTimer is left as it was.
    if (!owner->isCrewArmored())
    {
        owner->setCombatAlert(0);
        return;
    }
    const int32_t kind = task.task.getKind();
    bool sign = isChannelBusy(0) && (kind == MSPM_CMD_ATTACK || kind == MSPM_CMD_ATTACK_AREA || kind == MSPM_CMD_COVER);
    // The aircraft's own sign of weapons in action: a gun told to fire.
    for (int32_t g = 0; g < kPlaneGuns && !sign; ++g)
        sign = owner->getGun(g).fireCommand;
    // A gunner's turret turned away from its rest direction, once the
    // turrets have settled after the aircraft's first ticks.
    if (!sign && owner->getBodyTicks() >= kTurretSettleTicks)
        for (const auto& [child, info] : owner->getChildren())
        {
            // Children of other kinds give a null cast and are passed over.
            const auto* turret = dynamic_cast<const CTurret*>(child);
            const STurretPosition* position = turret ? turret->getCurrentPosition() : nullptr;
            if (position && !position->isNearDefault(kTurretRestAngle))
            {
                sign = true;
                break;
            }
        }
    const bool hit = m_fHealthChange < 0;
    if (!sign && m_pPicture)
    {
        const AI::SPlaneAIProfile* profile = ownProfile();
        const AI::SThreatChain* threats = queryThreats(profile, -1);
        const bool returning = m_iOrderState == static_cast<int32_t>(FLIGHT_ORDER_RETURN_TO_BASE);
        if (threats && profile && isThreatPlane(threats->strongest) &&
            ((hit && !returning) || m_bEngageRequest || threats->strongest.score > profile->threatTreshold))
            sign = true;
    }
    if (!sign && hit && m_pPicture)
    {
        // The refresh has to precede the reading of the near enemies, or a hit would be judged by
        // an older list. Unlike the test above, this one also counts hits taken on the way back to
        // base.
        m_pPicture->refreshTargets(m_pPicture->getReevaluationPeriod(), 0, true);
        sign = !m_pPicture->getEnemyPlanesNear().empty();
    }
    if (sign)
        m_fAlertTimer = kCombatAlertHold;
    // The timer runs on below 0 when nothing happens, which does no harm because a new sign sets
    // it to the full 300 instead of adding to it.
    m_fAlertTimer -= dt;
    owner->setCombatAlert(m_fAlertTimer > 0 ? 1 : 0);
}

// Does nothing while m_iSpotter holds an id, and otherwise searches the body list only on every
// hundredth tick.
void CFokkerDr1Monitor::contactNearestSpotter()
{
    CPlane* owner = getOwnerPlane();
    if (!owner || m_iSpotter != -1 || owner->getBodyTicks() % kSpotterCallTicks != 0)
        return;
    float velocity[3];
    owner->getVelocity_ocs(velocity);
    if (velocity[0] <= kSpotterCallSpeed || owner->getTrueAltitude() <= kSpotterCallHeight)
        return;
    const CQuickVector<CPhysicsBody*>* bodies = getOwner()->getBodyList();
    if (!bodies)
        return;
    const double* at = owner->getPosition();
    // Ordered by distance, so the first entry is the nearest spotter, and spotters at equal
    // distance are all kept.
    std::multimap<double, CSpotter*> near;
    for (int32_t i = 0; i < bodies->size(); ++i)
    {
        CPhysicsBody* body = (*bodies)[i];
        auto* spotter = body && body->getType() == GOT_SPOTTER ? dynamic_cast<CSpotter*>(body) : nullptr;
        if (!spotter || spotter->getAttr().m_CountryID != owner->getAttr().m_CountryID ||
            (spotter->getInfoFlags() & 4) != 0)
            continue;
        const double d = std::hypot(spotter->getPosition()[0] - at[0], spotter->getPosition()[2] - at[2]);
        if (d > kSpotterReach)
        {
            // The last spotter is skipped while in reach and forgotten once it is found beyond it,
            // so it can be called again when the aircraft comes back.
            if (spotter->getGID() == m_iLastSpotter)
                m_iLastSpotter = -1;
            continue;
        }
        if (spotter->getGID() != m_iLastSpotter)
            near.emplace(d, spotter);
    }
    if (near.empty())
        return;
    // An aircraft outside any group reports its own id; one in a group reports its group command's
    // value, with its own id as the fallback.
    int32_t groupId = owner->getGID();
    if (findObjectGroup(owner))
        groupId = owner->getCommandOrDefault(BODY_GROUP_COMMAND, groupId);
    owner->sendMessage(near.begin()->second, makeFlightMessage(FLIGHT_EVENT_ASK_SPOTTER, groupId, 0));
}
} // namespace SimulationSystem
