// The turret AI's states: what each chooses, how far it engages and when
// an ordered one is done.
#include "ai/ground/TurretStates.h"

#include "turrets/Turret.h"
#include "turrets/TurretAimSolver.h"

#include "objects/CommandMonitor.h"
#include "objects/Damage.h"
#include "objects/ObjectGroup.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// Chooses targets for the turret AI's states, from the gunner's own search, from an order (an
// object, a group or an area), or from what attacks a covered object. Each selectTarget gathers
// candidates into a list, has the AI rank them and returns an object id or -1; the shared step in
// CTurretState then engages that id out to getSearchDistance. Ordered states read their order from
// the stored event in enter, so the event has to arrive before that. They fall back to a default
// state when the order is done, while an explicit state request takes precedence. Some states also
// remember a target between searches so as not to switch too readily.
const TTurretTargets kNone;

// Null for the id -1, for an unknown id and for an object that is not a group, so callers test a
// single pointer.
IObjectGroup* groupOf(ISimulationHost* host, int32_t id)
{
    return host && id != -1 ? dynamic_cast<IObjectGroup*>(host->getObjectByGID(id)) : nullptr;
}

// Health above which an ordered single target still stands.
constexpr float kStandingHealth = 0.1f;
// Health below which the back-fire target is lost.
constexpr float kBackFireAliveHealth = 0.01f;
} // namespace

// --- Default ---

template <> int32_t CTurretStateDefaultMed::selectTarget(float dt)
{
    (void)dt;
    CTurretAI& ai = *getOwner();
    TTurretTargets list;
    const float R = gatherOwnWithin(ai.getMinSearchDistanceFactor(), list);
    // The third argument is the lowest priority accepted. This state asks for 2 where the low one
    // takes 0, and kNone says that no target is ordered.
    const CPhysicsBody* chosen = ai.chooseTarget(list, kNone, 2, R);

    CTurret& t = *turret();
    STurretGunnerReports& reports = t.getGunnerReports();
    CPhysicsBody* parent = t.getParent();
    // Spotting is reported on a change of target, not at each search. The id is noted even if the
    // message is held back by the spacing or the crew is not the player's: if target 9 replaces 7
    // too soon, 9 is never announced as long as it stays chosen.
    if (chosen && chosen->getGID() != reports.m_iAnnouncedTarget)
    {
        if (reports.isReportDue(t.getBodyTicks(), kGunnerReportSpacing) && hasPlayerCrew(parent))
        {
            sendGunnerMessage(parent, parent, GUNNER_MSG_TARGET_SPOTTED, t.getGID());
            reports.m_iReportTick = t.getBodyTicks();
        }
        reports.m_iAnnouncedTarget = chosen->getGID();
    }
    else if (!chosen && reports.m_iAnnouncedTarget != -1)
    {
        // The loss is told without regard to the spacing and does not restart it. Forgetting both
        // ids lets the same target be reported again when it comes back.
        if (hasPlayerCrew(parent))
            sendGunnerMessage(parent, parent, GUNNER_MSG_TARGET_LOST, t.getGID());
        reports.m_iAnnouncedTarget = -1;
        reports.m_iFiredAtTarget = -1;
    }
    return idOf(chosen);
}

template <> float CTurretStateDefaultMed::getSearchDistance()
{
    return ownAttackDistance() * getOwner()->getMinSearchDistanceFactor();
}

template <> int32_t CTurretStateDefaultLow::selectTarget(float dt)
{
    (void)dt;
    CTurretAI& ai = *getOwner();
    TTurretTargets list;
    const float R = gatherOwnWithin(ai.getSearchDistanceFactor(), list);
    // Chooses without any report to the player.
    return idOf(ai.chooseTarget(list, kNone, 0, R));
}

template <> float CTurretStateDefaultLow::getSearchDistance()
{
    return ownAttackDistance() * getOwner()->getSearchDistanceFactor();
}

// --- ordered targets ---

void STurretOrderTarget::read(const SAIStateEvent& event, ISimulationHost* host)
{
    // Cleared first, so a group order whose body cannot be found leaves no target behind.
    clear();
    const int32_t objectId = readEvent<int32_t>(event, TurretEvent::kObjectId);
    if (readEvent<uint8_t>(event, TurretEvent::kWholeGroup) == 0)
    {
        // The id of a single object is taken unchecked; isStanding finds out later whether the
        // object exists.
        id = objectId;
        return;
    }
    auto* body = host && objectId != -1 ? physicsBodyOf(host->getObjectByGID(objectId)) : nullptr;
    if (!body)
        return;
    const CCommandMonitor* monitor = body->getCommandMonitor();
    // For a whole group, the object in the order only leads to the group through its command
    // monitor. From here on id names the group itself, and the group flag tells the other methods
    // how to look it up. Without a shared group the order falls back to the single object.
    if (const auto* groupObject = monitor ? dynamic_cast<const CGameObject*>(monitor->getSharedGroup()) : nullptr)
    {
        id = groupObject->getGID();
        group = true;
        return;
    }
    id = objectId;
}

bool STurretOrderTarget::isStanding(ISimulationHost* host) const
{
    if (group)
    {
        const IObjectGroup* members = groupOf(host, id);
        // A group stands as long as it has a member; the members' health is not looked at.
        return members && members->getGroupSize() >= 1;
    }
    auto* body = host && id != -1 ? physicsBodyOf(host->getObjectByGID(id)) : nullptr;
    const CDamage* damage = body ? getDamagePart(body) : nullptr;
    // No damage part means not standing, unlike in the shared step, where such a target counts as
    // alive. The limit is also higher than the one there: at health 0.05 the order ends, although
    // the shared step would still engage the body.
    return damage && damage->getHealth() > kStandingHealth;
}

int32_t STurretOrderTarget::nextStateId(ISimulationHost* host, int32_t requested, int32_t ownId, int32_t defaultId) const
{
    // The base state hands back the own id when nothing was requested, so any other value is a
    // real request and wins over the state of the target.
    if (requested != ownId)
        return requested;
    return isStanding(host) ? ownId : defaultId;
}

// Adds to the list without clearing it. The group is read anew at each call, so members that
// joined or left are accounted for, and ids without a body are skipped.
void STurretOrderTarget::collect(ISimulationHost* host, TTurretTargets& list) const
{
    if (id == -1 || !host)
        return;
    auto add = [&](int32_t objectId) {
        if (auto* body = objectId != -1 ? physicsBodyOf(host->getObjectByGID(objectId)) : nullptr)
            list.push_back(body);
    };
    if (!group)
    {
        add(id);
        return;
    }
    if (const IObjectGroup* members = groupOf(host, id))
        for (int32_t i = 0; i < members->getGroupSize(); ++i)
            add(members->getGroupMember(i));
}

// --- The ordered target states, AttackTarget ---

void CTurretOrderTargetState::enter(int32_t previousId)
{
    CTurretState::enter(previousId);
    // Read after the base step, which leaves the stored event untouched. Without this the target
    // would not be standing and getNextStateId would fall back to the default state at once.
    m_Target.read(getStoredEvent(), host());
}

void CTurretOrderTargetState::exit(int32_t nextId)
{
    CTurretState::exit(nextId);
    m_Target.clear();
}

int32_t CTurretOrderTargetState::getNextStateId()
{
    return m_Target.nextStateId(host(), CTurretState::getNextStateId(), getId(), m_iDefaultId);
}

void CTurretStateAttackTarget::collectOrderedTargets(TTurretTargets& list, float maxDistance)
{
    TTurretTargets ordered;
    m_Target.collect(host(), ordered);
    const CTurretAimSolver* s = solver();
    // An ordered target is offered only if it is within reach and some gun can be laid on it;
    // without an aim solver nothing passes. The order itself stays in force, so a target out of
    // reach now may be taken at a later search.
    for (CPhysicsBody* body : ordered)
        if (distanceBetween(body->getPosition(), turretPosition()) <= maxDistance && s &&
            s->aimAnyGun(body->getPosition()))
            list.push_back(body);
}

template <> int32_t CTurretStateAttackTargetHigh::selectTarget(float dt)
{
    (void)dt;
    CTurretAI& ai = *getOwner();
    // Both kinds are asked for, whatever the AI itself searches, since the order has already named
    // the target. Only ordered targets are considered in this state.
    const float R = attackDistance(true, true) * ai.getSearchDistanceFactor();
    TTurretTargets ordered;
    collectOrderedTargets(ordered, R);
    return idOf(ai.chooseTarget(ordered, kNone, 0, R));
}

template <> float CTurretStateAttackTargetHigh::getSearchDistance()
{
    return attackDistance(true, true) * getOwner()->getSearchDistanceFactor();
}

int32_t CTurretStateAttackTarget::chooseWithOwn(float ownFactor, float minPriority)
{
    CTurretAI& ai = *getOwner();
    const float D = ownAttackDistance();
    TTurretTargets ordered, list;
    // Ordered and own targets have separate reaches. With D 1000, a search factor of 0.8 and
    // ownFactor 0.5, ordered ones count up to 800 m and own ones are gathered up to 500 m, while
    // the choice is limited to 800 m. The ordered list goes in as the second argument, apart from
    // the gunner's own finds.
    collectOrderedTargets(ordered, D * ai.getSearchDistanceFactor());
    gatherOwnKinds(D * ownFactor, list);
    return idOf(ai.chooseTarget(list, ordered, minPriority, D * ai.getSearchDistanceFactor()));
}

// --- AttackArea ---

void CTurretStateAttackArea::enter(int32_t previousId)
{
    CTurretState::enter(previousId);
    // A field that would lie outside the event reads as zero, and a duration of zero ends the
    // state at the first query.
    const SAIStateEvent& event = getStoredEvent();
    m_Centre[0] = readEvent<double>(event, TurretEvent::kAreaX);
    m_Centre[1] = readEvent<double>(event, TurretEvent::kAreaY);
    m_Centre[2] = readEvent<double>(event, TurretEvent::kAreaZ);
    m_uAir = readEvent<uint8_t>(event, TurretEvent::kAreaAir);
    m_uGround = readEvent<uint8_t>(event, TurretEvent::kAreaGround);
    m_fRadius = readEvent<float>(event, TurretEvent::kAreaRadius);
    m_fDuration = readEvent<float>(event, TurretEvent::kAreaDuration);
    m_fElapsed = 0;
}

void CTurretStateAttackArea::exit(int32_t nextId)
{
    CTurretState::exit(nextId);
    getOwner()->setSeatFlag(false);
    m_fElapsed = 0;
}

void CTurretStateAttackArea::update(double dt)
{
    CTurretState::update(dt);
    // Counted after the shared step, so a search in this step still sees the time before it.
    m_fElapsed += static_cast<float>(dt);
}

int32_t CTurretStateAttackArea::getNextStateId()
{
    const int32_t next = CTurretState::getNextStateId();
    if (next != getId())
        return next;
    // Time alone ends this order: an area without targets is held to the end. With a duration of
    // 10, the state stays at 9.9 and leaves at 10.
    return m_fElapsed < m_fDuration ? getId() : m_iDefaultId;
}

void CTurretStateAttackArea::gatherArea(TTurretTargets& list)
{
    // Searches around the ordered centre, not the turret, and for the kinds named in the order
    // instead of the AI's own.
    getOwner()->gatherTargets(m_Centre, m_fRadius, true, list, m_uAir != 0, m_uGround != 0);
}

template <> int32_t CTurretStateAttackAreaHigh::selectTarget(float dt)
{
    (void)dt;
    TTurretTargets area;
    gatherArea(area);
    // The area may lie partly beyond the guns, so the choice is given the turret's reach as its
    // limit.
    return idOf(getOwner()->chooseTarget(area, kNone, 0, reachDistance() * getOwner()->getSearchDistanceFactor()));
}

template <> float CTurretStateAttackAreaHigh::getSearchDistance() { return reachDistance() * getOwner()->getSearchDistanceFactor(); }

int32_t CTurretStateAttackArea::chooseWithOwn(float ownFactor, float minPriority)
{
    CTurretAI& ai = *getOwner();
    TTurretTargets list, area;
    // Own targets are gathered around the turret and area targets around the centre; the same body
    // may appear in both lists.
    gatherOwnKinds(reachDistance() * ownFactor, list);
    gatherArea(area);
    return idOf(ai.chooseTarget(list, area, minPriority, reachDistance() * ai.getSearchDistanceFactor()));
}

// --- Cover ---

float CTurretStateCover::getSearchDistance() { return ownAttackDistance() * getOwner()->getSearchDistanceFactor(); }

// The ordered objects are the ones to protect here. They serve to find attackers and are not
// returned as targets.
void CTurretStateCover::collectOrderedTargets(TTurretTargets& list) { m_Target.collect(host(), list); }

// Asks for the best attacker of each covered object and returns the one with the highest score. If
// two objects name X with 3 and 4 and a third names Y with 5, X keeps 4 and Y wins with 5. Scores
// are not summed, so threatening several objects does not raise an attacker's rank. score is
// written only when an attacker is found, so the caller has to initialise it.
CPhysicsBody* CTurretStateCover::bestAttacker(const TTurretTargets& candidates, float minPriority, float maxDistance,
                                              float& score)
{
    TTurretTargets covered;
    collectOrderedTargets(covered);
    // Each attacker keeps its best score over the covered objects.
    std::vector<std::pair<CPhysicsBody*, float>> attackers;
    for (CPhysicsBody* object : covered)
    {
        float s = 0;
        CPhysicsBody* attacker = getOwner()->chooseCoverTarget(object, candidates, minPriority, maxDistance, 15, s);
        if (!attacker)
            continue;
        auto found = std::find_if(attackers.begin(), attackers.end(),
                                  [attacker](const auto& entry) { return entry.first == attacker; });
        if (found == attackers.end())
            attackers.emplace_back(attacker, s);
        else
            found->second = std::max(found->second, s);
    }
    CPhysicsBody* best = nullptr;
    for (const auto& [attacker, s] : attackers)
        if (!best || s > score)
        {
            best = attacker;
            score = s;
        }
    return best;
}

int32_t CTurretStateCover::preferOwnThreat(CPhysicsBody* attacker, float attackerScore, CPhysicsBody* own,
                                           float ownScore)
{
    // At equal scores the threat to the turret itself comes first, and it also wins whenever the
    // covered objects have no attacker.
    if (own && (!attacker || ownScore >= attackerScore))
        return own->getGID();
    return idOf(attacker);
}

template <> int32_t CTurretStateCoverHigh::selectTarget(float dt)
{
    (void)dt;
    CTurretAI& ai = *getOwner();
    const float D = ownAttackDistance();
    const float F = ai.getSearchDistanceFactor();
    TTurretTargets list;
    gatherOwnKinds(D * F * F, list);
    float score = 0;
    // Only attackers of the covered objects count here; threats to the turret itself are left to
    // the other two cover states.
    return idOf(bestAttacker(list, 2, D * F * ai.getMinSearchDistanceFactor(), score));
}

int32_t CTurretStateCover::attackerOrOwnThreat(float ownMinPriority, float ownReachFactor)
{
    CTurretAI& ai = *getOwner();
    const float D = ownAttackDistance();
    TTurretTargets list;
    gatherOwnKinds(D * ai.getSearchDistanceFactor(), list);
    float attackerScore = 0, ownScore = 0;
    CPhysicsBody* attacker = bestAttacker(list, 2, D * ai.getMinSearchDistanceFactor(), attackerScore);
    // The turret is passed as the covered object, so its own threats are scored by the same method
    // as the attackers above and the two scores can be compared.
    CPhysicsBody* own = ai.chooseCoverTarget(turret(), list, ownMinPriority, D * ownReachFactor, 30, ownScore);
    return preferOwnThreat(attacker, attackerScore, own, ownScore);
}

template <> int32_t CTurretStateCoverMed::selectTarget(float dt)
{
    (void)dt;
    // A threat to the turret needs priority 3 here, against 2 for attackers of the covered
    // objects; the low state below accepts 0.
    return attackerOrOwnThreat(3, getOwner()->getMinSearchDistanceFactor());
}

template <> int32_t CTurretStateCoverLow::selectTarget(float dt)
{
    (void)dt;
    return attackerOrOwnThreat(0, getOwner()->getSearchDistanceFactor());
}

// --- AttackBalloons ---

template <> int32_t CTurretStateAttackBalloons::selectTarget(float dt)
{
    (void)dt;
    CTurretAI& ai = *getOwner();
    const float scaled = ai.getSearchRangeScale() * attackDistance(true, false);
    const float R = scaled * ai.getMinSearchDistanceFactor();
    TTurretTargets list;
    gatherOwnKinds(R, list);
    // Threats of priority 2 and up come before balloons. Only when there is none does the search
    // for balloons begin.
    if (const CPhysicsBody* chosen = ai.chooseTarget(list, kNone, 2, R))
        return chosen->getGID();
    // The gathering methods append, so the rejected candidates have to go first, or the loop below
    // could pick one as the nearest balloon.
    list.clear();
    ai.gatherTargetsByType(turretPosition(), scaled * ai.getSearchDistanceAttackBalloon(), false, list, {GOT_AEROSTAT});
    const CPhysicsBody* nearest = nullptr;
    double best = 0;
    for (const CPhysicsBody* balloon : list)
        if (const double d = distanceBetween(balloon->getPosition(), turretPosition()); !nearest || d < best)
        {
            nearest = balloon;
            best = d;
        }
    return idOf(nearest);
}

template <> float CTurretStateAttackBalloons::getSearchDistance()
{
    // Uses neither the search range scale nor the balloon factor, so a balloon may be chosen while
    // still outside this distance. engageTarget then holds fire until it is near enough.
    return attackDistance(true, false) * getOwner()->getMinSearchDistanceFactor();
}

// --- AttackGround ---

int32_t CTurretStateAttackGround::selectTarget(float dt)
{
    (void)dt;
    CTurretAI& ai = *getOwner();
    const float R = ai.getSearchRangeScale() * attackDistance(false, true) * ai.getMinSearchDistanceFactor();
    TTurretTargets list;
    gatherOwnKinds(R, list);
    // A threat is returned without touching the remembered ground target, which can be taken up
    // again once the threat is gone.
    if (const CPhysicsBody* chosen = ai.chooseTarget(list, kNone, 2, R))
        return chosen->getGID();
    return chooseGroundTarget();
}

int32_t CTurretStateAttackGround::chooseGroundTarget()
{
    CTurretAI& ai = *getOwner();
    TTurretTargets list;
    ai.gatherTargetsByType(turretPosition(), ai.getSearchDistanceAttackGround() * ai.getSearchRangeScale(), false, list,
                           {GOT_TANK, GOT_PHYS_PLATFORM, GOT_VEHICLE, GOT_SHIP, GOT_SUBMARINE, GOT_STATIC_VEHICLE,
                            GOT_VEHICLE_TURRET});
    // Tanks and locomotives form the higher class. Class outranks distance: a tank at 900 m is
    // preferred to a truck at 300 m.
    auto classOf = [](const CPhysicsBody* body) {
        return body->getType() == GOT_TANK || body->getClassName() == "CTrainLocomotive" ? 2 : 1;
    };
    const CPhysicsBody* best = nullptr;
    int32_t bestClass = 0;
    double bestDistance = 0;
    bool rememberedFound = false;
    for (const CPhysicsBody* candidate : list)
    {
        rememberedFound = rememberedFound || candidate->getGID() == m_iGroundTarget;
        const int32_t c = classOf(candidate);
        const double d = distanceBetween(candidate->getPosition(), turretPosition());
        if (!best || c > bestClass || (c == bestClass && d < bestDistance))
        {
            best = candidate;
            bestClass = c;
            bestDistance = d;
        }
    }
    // The remembered target was not found in this search, so class and distance go back to their
    // starting values; otherwise a former tank would bar lower targets.
    if (!rememberedFound)
    {
        m_iGroundTarget = -1;
        m_iGroundClass = 1;
        m_fGroundDistance = kForgottenDistance;
    }
    // Keeps the gunner from swinging between similar targets. With a truck remembered at 800 m, a
    // truck at 790 m takes over only if kCloserBy is below 10, but a tank takes over at any
    // distance in the list. The stored distance is the one at the last change, not the current
    // one; it is renewed when the same target has come closer by more than kCloserBy.
    if (best && (m_iGroundTarget == -1 || bestClass > m_iGroundClass ||
                 (bestClass == m_iGroundClass && bestDistance < m_fGroundDistance - kCloserBy)))
    {
        m_iGroundTarget = best->getGID();
        m_iGroundClass = bestClass;
        m_fGroundDistance = static_cast<float>(bestDistance);
    }
    return m_iGroundTarget;
}

float CTurretStateAttackGround::getSearchDistance()
{
    return attackDistance(false, true) * getOwner()->getMinSearchDistanceFactor();
}

// --- BackFire ---

int32_t CTurretStateBackFire::selectTarget(float dt)
{
    CTurretAI& ai = *getOwner();
    if (m_iBackFireTarget != -1)
    {
        const CPhysicsBody* remembered = bodyOf(m_iBackFireTarget);
        const CDamage* damage = remembered ? getDamagePart(remembered) : nullptr;
        // Dropped at once when the body is gone, disabled or as good as destroyed. The code below
        // relies on this: an id that is still set resolves to a body, which may be put on the
        // list.
        if (!remembered || !remembered->isEnabled() || !damage || damage->getHealth() < kBackFireAliveHealth)
        {
            m_iBackFireTarget = -1;
            m_fLossTimer = 0;
        }
    }
    // Degrees to radians: 90 becomes about 1.571.
    const float angle = static_cast<float>(ai.getBackFire3DAngle() * M_PI * (1.0 / 180.0));
    const float R = ai.getBackFireDistance() * ai.getSearchRangeScale();
    TTurretTargets list;
    ai.gatherBackFireTargets(turretPosition(), R, false, angle, list, {GOT_PLANE});
    if (m_iBackFireTarget != -1)
    {
        CPhysicsBody* remembered = bodyOf(m_iBackFireTarget);
        if (contains(list, remembered))
            m_fLossTimer = 0;
        else if (m_fLossTimer > ai.getBackFireTargetResetTime())
        {
            m_fLossTimer = 0;
            m_iBackFireTarget = -1;
        }
        else
        {
            // Runs once per search, not once per control step, so the timer grows by kLossRate
            // times one step's time at each search.
            m_fLossTimer += kLossRate * dt;
            // A plane that has just left the cone stays a candidate until the reset time has
            // passed, so a short absence does not lose it.
            list.push_back(remembered);
        }
    }
    if (const CPhysicsBody* chosen = ai.chooseBackFireTarget(
            list, kNone, static_cast<float>(ai.getBackFirePlanePriorityType()), angle, R))
    {
        // Any choice restarts the loss timer, including the plane put back above. When nothing is
        // chosen, the remembered id is returned as it is.
        m_iBackFireTarget = chosen->getGID();
        m_fLossTimer = 0;
    }
    return m_iBackFireTarget;
}

float CTurretStateBackFire::getSearchDistance()
{
    return attackDistance(true, true) * getOwner()->getBackFireDistance();
}
} // namespace AI
