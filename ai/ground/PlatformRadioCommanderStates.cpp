// The commander machine's states of a tank gunner.
#include "ai/ground/PlatformRadioCommanderStates.h"

#include "ai/ground/PlatformRadioTurretAI.h"

#include "ai/ground/platformturret/CommanderRequests.h"

#include "turrets/Turret.h"
#include "turrets/TurretsGun.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/Damage.h"
#include "objects/ObjectGroup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include <cstring>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// The attach site of a vehicle's main turret.
constexpr int32_t kMainTurretSite = 1;
constexpr int32_t kCommanderStateDefaultLow = 3;

// The id -1 stands for no object. A missing host, an unknown id and an object that is not a
// physics body all come back as null, so callers need one test.
CPhysicsBody* bodyById(CTurretAI& ai, int32_t id)
{
    ISimulationHost* host = ai.getSimulationThread();
    return host && id != -1 ? dynamic_cast<CPhysicsBody*>(host->getObjectByGID(id)) : nullptr;
}

// The leader's gun commands 600 to 607 (0 where absent).
void readGunCommands(const CPhysicsBody* turret, float out[CLeaderGunWatch::kGunCommands])
{
    for (int32_t i = 0; i < CLeaderGunWatch::kGunCommands; ++i)
    {
        int32_t bits = 0;
        out[i] = 0;
        // Command values are carried as int32 bits, so the float is restored bit for bit. A plain
        // conversion would turn the bits of 1.0 (0x3F800000) into 1065353216.
        if (turret && turret->getCommandValue(CLeaderGunWatch::kFirstGunCommand + i, &bits))
            std::memcpy(&out[i], &bits, sizeof bits);
    }
}
} // namespace

// Common step behind every commander state's getNextStateId: the state's id, its pending request
// and whether commands can apply now give one answer. The three flags are written on each call, so
// callers may read them whatever state comes back.
int32_t CPlatformCommanderRequests::next(CTurretState& state, bool& takeTarget, bool& resetPointTime, bool& plainChoice)
{
    const bool apply = CPlatformGunnery::canCommandsApply(state);
    const SCommanderRequestAnswer answer = mapCommanderRequest(state.getId(), m_iRequest, apply);
    // A request that is not consumed stays pending and is put to the table again on the next call.
    if (answer.consumed)
        m_iRequest = -1;
    if (answer.commanderModeOff)
        if (CPhysPlatformRadioTurretAI* ai = CPlatformGunnery::platformAI(state))
            ai->setCommanderMode(false);
    takeTarget = answer.takeCommanderTarget;
    resetPointTime = answer.resetPointTime;
    plainChoice = answer.plainChoice;
    return answer.nextStateId;
}

// --- Idle ---

void CPhysPlatformRadioTurretCommanderStateIdle::exit(int32_t nextId)
{
    (void)nextId;
    getOwner()->setSeatFlag(false);
}

// Clears the seat flag on each tick and steps nothing else. This does not cut short a seat hold
// taken earlier, because the gunner's setSeatFlag(false) leaves the hold alone.
void CPhysPlatformRadioTurretCommanderStateIdle::update(double dt)
{
    (void)dt;
    getOwner()->setSeatFlag(false);
}

int32_t CPhysPlatformRadioTurretCommanderStateIdle::getNextStateId()
{
    bool take = false, reset = false, plain = false;
    return m_Requests.next(*this, take, reset, plain);
}

// --- AttackMy ---

CPhysicsBody* CPhysPlatformRadioTurretCommanderStateAttackMy::findLeader() const
{
    const CTurret* turret = getOwner()->getTurret();
    CPhysicsBody* own = turret ? turret->getParent() : nullptr;
    // The group its command monitor shares (the group the vehicle names).
    const IObjectGroup* group = controlledOf(own) ? findObjectGroup(own) : nullptr;
    // One exit for a missing turret, a parent that cannot be controlled and a vehicle without a
    // group.
    if (!group)
        return nullptr;
    CPhysicsBody* leader = bodyById(*getOwner(), group->getGroupLeader());
    // When this vehicle leads the group itself the answer is null, the same as for no leader.
    return leader && leader != own ? leader : nullptr;
}

// Returns the first child that is both a turret and attached at site 1. Turrets on other sites are
// passed over, so their guns do not count as the leader's shot.
CPhysicsBody* CPhysPlatformRadioTurretCommanderStateAttackMy::mainTurretOf(CPhysicsBody* vehicle)
{
    if (!vehicle)
        return nullptr;
    for (const auto& [child, info] : vehicle->getChildren())
        if (dynamic_cast<CTurret*>(child) && info.m_iAttachSiteID == kMainTurretSite)
            return child;
    return nullptr;
}

// Stores the leader's id and present gun commands as the reference for hasFired. Without a leader
// it stores -1 and zeros, and the -1 makes update look for a leader again.
void CPhysPlatformRadioTurretCommanderStateAttackMy::rememberLeaderGun()
{
    CPhysicsBody* leader = findLeader();
    float commands[CLeaderGunWatch::kGunCommands];
    readGunCommands(mainTurretOf(leader), commands);
    m_Watch.remember(leader ? leader->getGID() : -1, commands);
}

void CPhysPlatformRadioTurretCommanderStateAttackMy::enter(int32_t previousId)
{
    TCommanderState::enter(previousId);
    m_iLeaderTargetId = -1;
    // The reference must be taken on entry, before the first update asks whether the leader has
    // fired.
    rememberLeaderGun();
}

void CPhysPlatformRadioTurretCommanderStateAttackMy::exit(int32_t nextId)
{
    CTurretState::exit(nextId);
    m_iLeaderTargetId = -1;
    getOwner()->setSeatFlag(false);
}

// Turns the leader's aim into a target id. The candidates come from this gunner's own kinds and
// range, so an object the leader can reach but this turret cannot is not picked.
int32_t CPhysPlatformRadioTurretCommanderStateAttackMy::targetAtLeaderBearing(CPhysicsBody* watchedTurret)
{
    CTurretAI& ai = *getOwner();
    const CTurret* own = ai.getTurret();
    if (!own || !watchedTurret)
        return -1;
    const float R = ownAttackDistance() * ai.getSearchDistanceFactor();
    TTurretTargets candidates;
    gatherOwnKinds(R, candidates);
    // Positions are kept in the order of the candidates, so the index picked from one list is
    // valid in the other.
    std::vector<const double*> positions;
    for (const CPhysicsBody* candidate : candidates)
        positions.push_back(candidate->getPosition());
    // Elements 0 to 2 of the transform give the gun's forward axis and elements 12 to 14 its
    // position; together they form the line the candidates are compared with.
    const double* m = watchedTurret->getWorldTransform();
    const double forward[3] = {m[0], m[1], m[2]};
    const int32_t picked = CLeaderGunWatch::pickAtBearing(m + 12, forward, positions);
    return picked >= 0 ? candidates[static_cast<size_t>(picked)]->getGID() : -1;
}

void CPhysPlatformRadioTurretCommanderStateAttackMy::update(double dt)
{
    CTurretState::update(dt);
    CTurretAI& ai = *getOwner();
    const CTurret* turret = ai.getTurret();
    CPhysicsBody* own = turret ? turret->getParent() : nullptr;
    // Without a leader the own vehicle is watched instead, so its own main turret sets the target.
    // If there is no own vehicle either, the id stays -1 and the search repeats on the next tick.
    if (m_Watch.getLeaderId() == -1)
    {
        CPhysicsBody* leader = findLeader();
        m_Watch.setLeaderId(leader ? leader->getGID() : (own ? own->getGID() : -1));
    }
    CPhysicsBody* watched = mainTurretOf(bodyById(ai, m_Watch.getLeaderId()));
    float commands[CLeaderGunWatch::kGunCommands];
    readGunCommands(watched, commands);
    if (!watched || !m_Watch.hasFired(commands))
        return;
    const int32_t target = targetAtLeaderBearing(watched);
    // The shot matched no candidate. The present gun commands become the new reference, with the
    // leader looked up afresh, and the state goes on watching.
    if (target == -1)
    {
        rememberLeaderGun();
        return;
    }
    // Only records the result; getNextStateId sees the id and makes the switch.
    m_iLeaderTargetId = target;
    ai.setSeatFlag(true);
    CPlatformGunnery::checkEngine(*this);
}

int32_t CPhysPlatformRadioTurretCommanderStateAttackMy::getNextStateId()
{
    bool take = false, reset = false, plain = false;
    const int32_t next = m_Requests.next(*this, take, reset, plain);
    // A pending request that leads to another state wins over a target just found.
    if (next != getId() || m_iLeaderTargetId < 0)
        return next;
    // AttackMyTarget reads its target from the stored event on entry, so the event has to go out
    // before this method returns the new state.
    SAIStateEvent event;
    writeEvent(event, TurretEvent::kStateId, static_cast<int32_t>(COMMANDER_REQUEST_ATTACK_MY_TARGET));
    writeEvent(event, TurretEvent::kObjectId, m_iLeaderTargetId);
    writeEvent(event, TurretEvent::kWholeGroup, uint8_t{0});
    if (CPhysPlatformRadioTurretAI* platform = platformAI())
    {
        platform->handleEvent(event);
        platform->setFireControl(FIRE_CONTROL_FREE);
    }
    // The event's code waits on this state too; the switch consumes it.
    m_Requests.take(-1);
    return PLATFORM_COMMANDER_ATTACK_MY_TARGET;
}

// --- the single-target states ---

int32_t CPhysPlatformRadioTurretCommanderStateTargetBase::selectTarget(float dt)
{
    (void)dt;
    // No search takes place: the ordered target is the answer until it is dropped, and -1 means
    // none.
    return m_iTarget;
}

float CPhysPlatformRadioTurretCommanderStateTargetBase::getSearchDistance()
{
    return attackDistance(true, true) * getOwner()->getSearchDistanceFactor();
}

// A target without a damage part counts as standing as long as it exists.
bool CPhysPlatformRadioTurretCommanderStateTargetBase::targetStands() const
{
    const CPhysicsBody* target = bodyOf(m_iTarget);
    const CDamage* damage = target ? getDamagePart(target) : nullptr;
    return target && (!damage || damage->getHealth() > kDestroyedHealth);
}

// Dropping sets the target to -1, which the derived states' getNextStateId takes as the sign to
// leave.
void CPhysPlatformRadioTurretCommanderStateTargetBase::engageTarget(bool stands)
{
    if (!stands)
    {
        m_iTarget = -1;
        return;
    }
    getOwner()->setSeatFlag(true);
    CPlatformGunnery::checkEngine(*this);
}

void CPhysPlatformRadioTurretCommanderStateAttackMyTarget::enter(int32_t previousId)
{
    TCommanderState::enter(previousId);
    m_iTarget = readEvent<int32_t>(getStoredEvent(), TurretEvent::kObjectId);
}

void CPhysPlatformRadioTurretCommanderStateAttackMyTarget::update(double dt)
{
    CTurretState::update(dt);
    const CPhysicsBody* target = bodyOf(m_iTarget);
    if (!target)
    {
        m_iTarget = -1;
        getOwner()->setSeatFlag(false);
        return;
    }
    const CDamage* damage = getDamagePart(target);
    // Stricter than targetStands: a target without a damage part is dropped here.
    engageTarget(damage && !(damage->getHealth() <= kDestroyedHealth));
}

int32_t CPhysPlatformRadioTurretCommanderStateAttackMyTarget::getNextStateId()
{
    bool take = false, reset = false, plain = false;
    const int32_t next = m_Requests.next(*this, take, reset, plain);
    // With the target gone and no other request, the gunner goes back to watching the leader for
    // the next shot.
    return next == getId() && m_iTarget == -1 ? PLATFORM_COMMANDER_ATTACK_MY : next;
}

void CPhysPlatformRadioTurretCommanderStateAttackTarget::enter(int32_t previousId)
{
    TCommanderState::enter(previousId);
    CPhysPlatformRadioTurretAI* ai = platformAI();
    // The target comes from the id kept by the AI, not from the stored event.
    m_iTarget = ai ? ai->getCommanderTargetId() : -1;
}

void CPhysPlatformRadioTurretCommanderStateAttackTarget::exit(int32_t nextId)
{
    CTurretState::exit(nextId);
    getOwner()->setSeatFlag(false);
}

void CPhysPlatformRadioTurretCommanderStateAttackTarget::update(double dt)
{
    CTurretState::update(dt);
    engageTarget(targetStands());
}

int32_t CPhysPlatformRadioTurretCommanderStateAttackTarget::getNextStateId()
{
    bool take = false, reset = false, plain = false;
    const int32_t next = m_Requests.next(*this, take, reset, plain);
    CPhysPlatformRadioTurretAI* ai = platformAI();
    // A new target order while already in this state swaps the target in place. Clearing the
    // current target and asking for a search at once keeps the gunner from staying on the old one.
    if (take && ai)
    {
        m_iTarget = ai->getCommanderTargetId();
        setCurrentTarget(-1);
        setSearchNow();
    }
    if (next != getId() || m_iTarget != -1)
        return next;
    // The target is gone: the commander's shell order goes with it.
    if (!ai)
        return PLATFORM_COMMANDER_IDLE;
    ai->setRequestedShellType(kShellNone);
    CTurret* turret = ai->getTurret();
    CTurretsGun* gun = turret ? turret->getGunByIndex(0) : nullptr;
    if (gun)
    {
        const int32_t set = gun->getCurrentAmmunitionSet();
        // Type -1 with 12 rounds left lets the turret go on; type -1 with 0 rounds, or a set with
        // a type, ceases fire. The turret needs no test below, since the gun was taken from it.
        const bool untyped = ai->getShellType(set) == -1 && gun->getRounds(true, set) > 0;
        if (!untyped)
            turret->ceaseFire();
    }
    return PLATFORM_COMMANDER_IDLE;
}

// --- AttackPoint ---

void CPhysPlatformRadioTurretCommanderStateAttackPoint::enter(int32_t previousId)
{
    TCommanderState::enter(previousId);
    // The area is read from the stored event, so the point order's event must arrive before the
    // switch.
    m_Fire = SGroundPointFire::ofArea(getStoredEvent());
}

void CPhysPlatformRadioTurretCommanderStateAttackPoint::exit(int32_t nextId)
{
    CTurretState::exit(nextId);
    getOwner()->setSeatFlag(true);
}

float CPhysPlatformRadioTurretCommanderStateAttackPoint::getSearchDistance()
{
    CTurret* t = getOwner()->getTurret();
    return t ? t->getAttackDistanceForType(GOT_STATIC) * getOwner()->getSearchDistanceFactor() : 0.0f;
}

void CPhysPlatformRadioTurretCommanderStateAttackPoint::update(double dt)
{
    holdFire();
    CPlatformGunnery::checkEngine(*this);
    // Set on every tick, because the AI's control puts the flag back to true once the tick is
    // done. The undirected variant passes false.
    if (CPhysPlatformRadioTurretAI* platform = platformAI())
        platform->setCheckFullLine(isDirected());
    m_Gunnery.stepPointFire(*this, static_cast<float>(dt), m_Fire, getSearchDistance());
}

int32_t CPhysPlatformRadioTurretCommanderStateAttackPoint::getNextStateId()
{
    bool take = false, reset = false, plain = false;
    const int32_t next = m_Requests.next(*this, take, reset, plain);
    // A new point order in the same state does not run enter again, so the area is read here, the
    // time starts from 0 and a new point is asked for.
    if (reset)
    {
        m_Fire.readArea(getStoredEvent());
        m_Fire.pointTime = 0;
        m_Fire.newPointNeeded = true;
    }
    return next;
}

// --- DefaultLow ---

int32_t CPhysPlatformRadioTurretCommanderStateDefaultLow::getNextStateId()
{
    bool take = false, reset = false, plain = false;
    const int32_t next = m_Requests.next(*this, take, reset, plain);
    // The table leaves the choice to the common turret rules, past the commander's own handling.
    if (plain)
        return CTurretState::getNextStateId();
    // Staying here needs a current target; without one the commander machine goes back to Idle.
    if (next == kCommanderStateDefaultLow && getCurrentTarget() == -1)
        return PLATFORM_COMMANDER_IDLE;
    return next;
}
} // namespace AI
