// A tank gunner's engagement: bracketing, shell choice, the fire decision,
// ground points, the engine check of siege platforms.
#include "ai/ground/PlatformRadioTurretState.h"

#include "ai/ground/PlatformRadioTurretAI.h"
#include "ai/ground/TurretQueries.h"

#include "ai/ground/platformturret/PlatformTurretIds.h"
#include "ai/ground/platformturret/ShellChoice.h"

#include "turrets/Turret.h"
#include "turrets/TurretAimSolver.h"
#include "turrets/TurretsGun.h"

#include "world/TrashMotion.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/Damage.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/mission/Mission.h"
#include "platform/mission/ScenarioProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// The engine-running bit of a platform's command 3.
constexpr int32_t kEngineCommand = 3;
// This is a mask, not a bit index: command values 2 and 3 count as running, 0 and 1 do not.
constexpr int32_t kEngineRunningBit = 2;
// A physics random draw in [-1, 1].
constexpr double kMinusTwoToMinus31 = -1.0 / 2147483648.0;
// The landscape height query of ground points.
constexpr int32_t kPointHeightQuery = 6;

// The message to the platform's crew member (the driver).
void sendToCrew(CTurret& turret, uint32_t kind, int32_t param1, int32_t param2)
{
    // A parent that is not a controlled object gives a null platform, and the message then goes
    // out with a null receiver.
    auto* platform = controlledOf(turret.getParent());
    sendGunnerMessage(&turret, platform ? platform->getCrewMember() : nullptr, kind, param1, param2);
}

// The parent stands as both sender and receiver here, unlike sendToCrew(), where the turret itself
// is the sender.
void sendToPlatform(CTurret& turret, uint32_t kind, int32_t param1, int32_t param2)
{
    sendGunnerMessage(turret.getParent(), turret.getParent(), kind, param1, param2);
}
} // namespace

// Only the centre and radius are replaced. The drawn point, its timer and its flags stay, so a new
// order should come through ofArea(), which starts from a default struct and therefore draws a new
// point.
void SGroundPointFire::readArea(const SAIStateEvent& event)
{
    centre[0] = readEvent<double>(event, TurretEvent::kAreaX);
    centre[1] = readEvent<double>(event, TurretEvent::kAreaY);
    centre[2] = readEvent<double>(event, TurretEvent::kAreaZ);
    radius = readEvent<float>(event, TurretEvent::kAreaRadius);
}

// The result is null when the state belongs to a plain turret AI, so each caller has to test it
// before use or fall back to the bracketing defaults.
CPhysPlatformRadioTurretAI* CPlatformGunnery::platformAI(CTurretState& state)
{
    return dynamic_cast<CPhysPlatformRadioTurretAI*>(state.getOwner());
}

void CPlatformGunnery::onEnter(CTurretState& state)
{
    (void)state;
    // No target, position or tick is known on entry, hence -1, null and 0. The default start error
    // stands in until engage() or updateError() supplies the one for the gunner's skill.
    m_Bracketing.resetTargetError(-1, nullptr, 0, CTargetBracketing::kDefaultStartError);
}

// This drops only the secondary weapon's request; TPlatformRadioState::holdFire() runs the plain
// state's own hold of fire before it. AttackGround calls the pair at the start of each update, so
// there the secondary must be requested anew every step.
void CPlatformGunnery::holdFire(CTurretState& state)
{
    if (CPhysPlatformRadioTurretAI* ai = platformAI(state))
        ai->setSecondaryFire(false);
}

void CPlatformGunnery::checkEngine(CTurretState& state)
{
    CPhysPlatformRadioTurretAI* ai = platformAI(state);
    CTurret* turret = state.getOwner()->getTurret();
    CPhysicsBody* platform = turret ? turret->getParent() : nullptr;
    // The modulo lets the check through at platform ticks 0, 120, 240 and so on. The message is a
    // toggle, so sending it every step while the driver is still reacting would flip the engine
    // back and forth.
    if (!ai || !platform || platform->getBodyTicks() % kEngineCheckTicks != 0)
        return;
    int32_t engine = 0;
    // A platform that cannot report this command value is left alone, as its engine state is
    // unknown.
    if (!platform->getCommandValue(kEngineCommand, &engine))
        return;
    const bool running = (engine & kEngineRunningBit) != 0;
    // A siege platform wants its engine off and any other wants it on, so equality means
    // disagreement: running with siege true, or stopped with siege false, sends the toggle. The
    // other two pairs send nothing.
    if (running == ai->isSiege())
        sendToCrew(*turret, MSG_DRIVER_TOGGLE_ENGINE, 0, 0);
}

void CPlatformGunnery::onSeatFlag(CTurretState& state, bool on)
{
    CPhysPlatformRadioTurretAI* ai = platformAI(state);
    CTurret* turret = state.getOwner()->getTurret();
    // Leaving the seat needs no message; only taking it sets up the driver.
    if (!on || !ai || !turret)
        return;
    if (ai->isSiege())
        sendToCrew(*turret, MSG_DRIVER_SPEED_LIMIT, 0, 0);
    checkEngine(state);
}

int32_t CPlatformGunnery::followCommandPriority(CTurretState& state, int32_t next, int32_t highId)
{
    CPhysPlatformRadioTurretAI* ai = platformAI(state);
    if (!ai || next != state.getId())
        return next;
    // The family's ids must run High, Med, Low without gaps, falling one priority per id. A state
    // with id highId + 1 therefore has the priority kPriorityHigh - 1.
    const int32_t own = kPriorityHigh - (state.getId() - highId);
    const int32_t wanted = ai->getCommandPriority();
    if (wanted == own)
        return next;
    // Low and medium by their number, any other as high.
    const int32_t id = stateForPriority(highId, wanted == kPriorityLow || wanted == kPriorityMed ? wanted : kPriorityHigh);
    // The copy keeps the whole payload of the order, such as its target or area, and only the
    // state id in it is rewritten. The variant thus receives the same order under its own id.
    SAIStateEvent event = state.getStoredEvent();
    writeEvent(event, TurretEvent::kStateId, id);
    ai->handleEvent(event);
    return id;
}

bool CPlatformGunnery::canCommandsApply(CTurretState& state)
{
    // The orders bind only where the server's settings say so, and those
    // settings do not reach the gunner: he is free to follow every request.
    (void)state;
    return false;
}

void CPlatformGunnery::updateError(CTurretState& state)
{
    CPhysPlatformRadioTurretAI* ai = platformAI(state);
    const CTurret* turret = state.getOwner()->getTurret();
    const CPhysicsBody* target = nullptr;
    // The target may have left the simulation since the shot; the cast then gives null and the
    // bracketing is updated without a position.
    if (ISimulationHost* host = state.getOwner()->getSimulationThread(); host && state.getCurrentTarget() != -1)
        target = dynamic_cast<const CPhysicsBody*>(host->getObjectByGID(state.getCurrentTarget()));
    const float startError = ai ? ai->getStartAimError(ai->getSkillLevel()) : CTargetBracketing::kDefaultStartError;
    // The time base is the platform's tick count, the same clock engage() uses when it resets the
    // bracket. Both must stay on one clock for their times to be comparable.
    const int32_t now = turret && turret->getParent() ? turret->getParent()->getBodyTicks() : 0;
    m_Bracketing.updateTargetError(state.getCurrentTarget(), target ? target->getPosition() : nullptr, now, startError);
}

int32_t CPlatformGunnery::chooseShell(CTurretState& state, CPhysicsBody* target, float armour, float distance)
{
    (void)target;
    CPhysPlatformRadioTurretAI* ai = platformAI(state);
    CTurret* turret = state.getOwner()->getTurret();
    // Only the gun at index 0 has its shell chosen, whichever gun layGun() has made the preferred
    // one.
    CTurretsGun* gun = turret ? turret->getGunByIndex(0) : nullptr;
    if (!ai || !gun)
        return -1;
    SShellSet sets[CPhysPlatformRadioTurretAI::kShellSets];
    // The cap keeps the loop inside the fixed array when the gun has more ammunition sets than
    // kShellSets; sets beyond it are not considered.
    const int32_t count = std::min(gun->getAmmunitionSetCount(), CPhysPlatformRadioTurretAI::kShellSets);
    for (int32_t i = 0; i < count; ++i)
    {
        sets[i].type = ai->getShellType(i);
        sets[i].hasRounds = gun->getRounds(true, i) > 0;
        // A set with a negative type has no known shell, so it gets penetration 0 and no armour
        // lookup is made for it.
        sets[i].penetration = sets[i].type >= 0 ? ai->getShellMaxArmor(i, distance) : 0;
    }
    const int32_t current = gun->getCurrentAmmunitionSet();
    const SShellChoice choice = chooseShellSet(sets, count, current, ai->getRequestedShellType(), armour);
    // This runs on every engagement step, so the set is changed only when the choice differs from
    // the loaded one, and a choice below 0 leaves the gun as it is.
    if (choice.set >= 0 && choice.set != current)
        gun->setAmmunitionSet(choice.set);
    // Callers get the shell type, not the set index. In engage() the value -1 keeps a new bracket
    // from starting.
    return choice.type;
}

bool CPlatformGunnery::layGun(CTurretState& state, float dt, const double point[3], const float velocity[3],
                              int32_t kind, double& pitch, double& yaw)
{
    CTurretAI& owner = *state.getOwner();
    CTurret& turret = *owner.getTurret();
    CTurretAimSolver& solver = *owner.getAimSolver();
    float errorTimer = state.getErrorTimer() + dt;
    if (errorTimer >= owner.getErrorChangeTime())
    {
        // The error grows with the gunner's overload: with a base coefficient of 1, an overload
        // coefficient of 0.5 and an overload of 2, the solver gets 1 + 0.5 * 2 = 2. The preferred
        // gun is picked again at the same pace, not every step.
        solver.updateAimError(owner.getAimErrorCoef() + owner.getOverloadCoef() * owner.getGunnerOverload());
        errorTimer = 0;
        owner.setPreferredGun(solver.selectGunForTarget(point));
    }
    state.setErrorTimer(errorTimer);
    // The point is recorded before the checks below, so getLastAimPoint() also tells of steps in
    // which no aim was found.
    std::copy(point, point + 3, m_LastAimPoint);
    solver.setTarget(point, velocity, kind);
    // The solver already holds the new target here, but it is not advanced by dt while the line of
    // fire is blocked. The pitch and yaw of the caller stay untouched on this path.
    if (!turret.isLineOfFireClear())
        return false;
    solver.update(dt);
    return solver.getCurrentAim(&pitch, &yaw);
}

void CPlatformGunnery::engage(CTurretState& state, float dt, CPhysicsBody* target, bool& keepAimHold)
{
    CTurretAI& owner = *state.getOwner();
    CPhysPlatformRadioTurretAI* ai = platformAI(state);
    CTurret* turret = owner.getTurret();
    CTurretAimSolver* solver = owner.getAimSolver();
    if (!turret || !solver || !target)
        return;
    CDamage* damage = getDamagePart(target);
    // A target without a damage part counts as armour 0, which affects both the secondary weapon's
    // limit and the shell choice.
    const float armour = damage ? damage->getArmor() : 0.0f;
    checkEngine(state);

    // These defaults hold for a plain turret AI: its main gun may fire and it has no secondary.
    bool mainMayFire = true, secondaryMayFire = false;
    if (ai)
    {
        // A hold order ends the step before any shell choice, bracketing or aiming, with both
        // weapons' requests dropped.
        if (ai->getFireControl() == FIRE_CONTROL_HOLD)
        {
            owner.setFireRequest(false);
            ai->setSecondaryFire(false);
            return;
        }
        mainMayFire = ai->getRequestedShellType() != kShellSecondaryOnly;
        // A request for the secondary only shuts out the main gun and lifts the armour limit.
        // Otherwise both may fire at a soft target: with a limit of 20, armour 15 admits the
        // secondary and armour 30 does not.
        secondaryMayFire = ai->getRequestedShellType() == kShellSecondaryOnly || armour <= ai->getMaxSecondaryArmor();
        // The halt request lasts one step; it is set again near the end only if the main gun
        // fires.
        ai->setHaltRequired(false);
    }
    turret->ceaseFire();
    // Elements 12 to 14 of the transform are the turret's world position.
    const double* at = turret->getWorldTransform() + 12;
    const double D = distanceBetween(target->getPosition(), at);
    const bool vehicle = isGroundOrNavalVehicleType(target->getType());

    // This raised point serves only to ask whether some gun can bear on the target. A target
    // without a damage part of radius 1 at distance 250 is tested 1 * 0.5 + 0.25 = 0.75 higher,
    // unless the default height is less.
    double test[3] = {target->getPosition()[0], target->getPosition()[1], target->getPosition()[2]};
    if (vehicle && damage)
        test[1] += damage->getTargetHeight();
    else if (!damage)
        test[1] += std::min(CTurretState::kDefaultTargetHeight,
                            target->getRadius(false) * 0.5 + (D > 200 ? 0.25 : 0.0));
    if (solver->selectGunIndexForTarget(test) < 0)
        mainMayFire = secondaryMayFire = false;
    if (D > turret->getAttackDistanceForType(target->getType()))
        mainMayFire = false;
    if (ai && D > ai->getSecondarySearchDistance())
        secondaryMayFire = false;

    // The shell is chosen even when neither weapon may fire, because the start of a bracket below
    // depends on it and the right set is then already selected.
    const int32_t shell = chooseShell(state, target, armour, static_cast<float>(D));
    const int32_t now = turret->getParent() ? turret->getParent()->getBodyTicks() : 0;
    const float startError = ai ? ai->getStartAimError(ai->getSkillLevel()) : CTargetBracketing::kDefaultStartError;
    // A new target restarts the bracket at the full start error. While no shell suits it the
    // target id is not taken over, so the test is repeated on the next step.
    if (target->getGID() != m_Bracketing.getErrorTargetId() && shell != -1)
    {
        m_Bracketing.resetTargetError(target->getGID(), target->getPosition(), now, startError);
        m_Bracketing.setErrorTargetId(target->getGID());
        sendToPlatform(*turret, MSG_GUNNER_SHELL_SPOTTED, target->getGID(), shell);
    }
    if (!mainMayFire && !secondaryMayFire)
    {
        // When fire becomes impossible in mid-engagement the bracket is updated once; clearing the
        // flag keeps the following steps from updating it again.
        if (m_bEngaging)
            updateError(state);
        m_bEngaging = false;
        owner.setFireRequest(false);
        return;
    }

    double aim[3] = {target->getPosition()[0], target->getPosition()[1], target->getPosition()[2]};
    if (vehicle)
        aim[1] += damage ? damage->getTargetHeight() : CTurretState::kDefaultTargetHeight;
    const TVec3f v = target->getAbsVelocity();
    if (vehicle)
    {
        const double velocity[3] = {v[0], v[1], v[2]};
        // Only the aim point is displaced by the bracketing. The solver still receives the
        // target's real velocity in layGun(), so its lead is not distorted.
        m_Bracketing.applyError(at, aim, velocity, ai ? ai->getKvSide() : CTargetBracketing::kDefaultKvSide);
    }
    double pitch = 0, yaw = 0;
    if (!layGun(state, dt, aim, v.data(), target->getType(), pitch, yaw))
        return;
    if (ai)
        ai->setHasAim(true);

    // The larger of the two remaining angles decides, so the gun is on target only when both pitch
    // and yaw are.
    const double e = std::max(std::fabs(pitch), std::fabs(yaw));
    bool haltWanted = false;
    bool aimed = state.isAimed();
    float aimedTime = state.getAimedTime();
    if (e < CTurretState::kOnTargetAngle)
    {
        // The angle is turned into a miss at the target's distance: 0.01 radians at 300 is a miss
        // of about 3, at 100 only about 1. The same angular error may thus pass up close and fail
        // far away.
        if (std::tan(e) * distanceBetween(aim, at) < CTurretState::kOnTargetMiss)
        {
            aimed = true;
            keepAimHold = false;
            aimedTime += dt;
        }
        else
            aimed = false;
        // Yaw counts double: yaw 0.2 with pitch 0.03 gives 0.43 and asks for a halt, with pitch
        // 0.05 it gives 0.45 and does not. Having been aimed longer than the wait time also asks
        // for it.
        if (2 * std::fabs(yaw) + std::fabs(pitch) < kHaltAimError || aimedTime > owner.getMaxWaitTime())
        {
            keepAimHold = false;
            haltWanted = true;
        }
    }
    state.setAimedState(aimed, aimedTime);
    // The gun must have been on target for longer than the wait time, not merely be on target in
    // this step.
    const bool fireNow = aimed && aimedTime > owner.getMaxWaitTime();

    // A shot at the target halves the error: a round gone from the loaded
    // set (an automatic gun stays ready between its rounds), or the gun
    // reloading after its shot.
    const CTurretsGun* gun = getCurrentGun(*turret);
    const int32_t rounds = gun ? gun->getRounds(true, gun->getCurrentAmmunitionSet()) : -1;
    // The counts are comparable only for the same gun, and -1 means none was seen yet. With 5
    // rounds seen before and 4 now, one has been fired.
    const bool roundGone = gun && m_iRoundsSeen >= 0 && rounds < m_iRoundsSeen && m_pRoundsGun == gun;
    m_iRoundsSeen = rounds;
    m_pRoundsGun = gun;
    if (m_bEngaging && roundGone)
    {
        // Clearing the flag first keeps the reload branch below from counting the same shot twice.
        // If the gun is still ready, the next test sets the flag again, so each round of an
        // automatic gun can update the error.
        m_bEngaging = false;
        updateError(state);
    }
    if (!gun || gun->isReadyForFire())
        m_bEngaging = fireNow || secondaryMayFire;
    else if (m_bEngaging)
    {
        m_bEngaging = false;
        updateError(state);
    }
    if (fireNow && mainMayFire)
    {
        STurretGunnerReports& reports = turret->getGunnerReports();
        if (reports.m_iFiredAtTarget != target->getGID())
        {
            // The target is marked as fired at even if the report is not due or no player is in
            // the crew, so a suppressed report is not made up for while this target stays the last
            // one.
            if (reports.isReportDue(turret->getBodyTicks(), kGunnerReportSpacing) && hasPlayerCrew(turret->getParent()))
            {
                sendGunnerMessage(turret->getParent(), turret->getParent(), GUNNER_MSG_FIRING, turret->getGID());
                reports.m_iReportTick = turret->getBodyTicks();
            }
            reports.m_iFiredAtTarget = target->getGID();
        }
    }
    owner.setFireRequest(fireNow && mainMayFire);
    // The driver is asked to halt only for a main gun shot within the state's search distance;
    // secondary fire alone never stops the vehicle.
    if (ai && fireNow && mainMayFire && D < state.getSearchDistance())
        ai->setHaltRequired(haltWanted);
    if (ai && fireNow && secondaryMayFire)
        ai->setSecondaryFire(true);
}

void CPlatformGunnery::stepPointFire(CTurretState& state, float dt, SGroundPointFire& fire, float reach)
{
    CTurretAI& ai = *state.getOwner();
    CTurret* turret = ai.getTurret();
    if (!turret)
        return;
    // The hold stays true unless engagePoint() finds the gun close enough to its aim. The aimed
    // time is then reset at the end, so waiting for a shot does not add up across broken aim.
    bool keepAimHold = true;
    if (isOperational(*turret))
    {
        ai.setSeatFlag(true);
        // A gunner who is not standing only asks to stand in this step and fires in a later one.
        if (ai.isStanding())
            engagePoint(state, dt, fire, reach, keepAimHold);
        else
            ai.requestStand();
    }
    if (keepAimHold)
        state.setAimedState(false, 0);
}

bool CPlatformGunnery::drawPoint(CTurretState& state, SGroundPointFire& fire, float reach)
{
    CTurretAI& owner = *state.getOwner();
    ISimulationHost* host = owner.getSimulationThread();
    const CTurret* turret = owner.getTurret();
    if (!host || !turret)
        return false;
    double u[3];
    // The signed cast spreads the draw around zero: raw 0x40000000 gives -0.5 and 0x80000000 gives
    // 1. The middle value is drawn but not used; leaving it out would change which draws the z
    // coordinate and later callers get.
    for (double& value : u)
        value = static_cast<int32_t>(drawPhysicsRandom(host)) * kMinusTwoToMinus31;
    // The offsets are independent, so the area is a square of half-width radius, not a circle.
    // With centre 100, radius 50 and a draw of 0.5 the coordinate is 125.
    double point[3] = {static_cast<float>(fire.centre[0]) + u[0] * fire.radius, 0,
                       static_cast<float>(fire.centre[2]) + u[2] * fire.radius};
    MissionManagerSpace::MissionManager* manager = host->getMissionManager();
    const auto* landscape = manager ? manager->getDBLandscape() : nullptr;
    point[1] = (landscape ? landscape->getHeight(point[0], point[2], nullptr, kPointHeightQuery) : fire.centre[1]) +
               kPointAboveGround;
    // A point beyond reach leaves the stored point and flags unchanged. The timer is still at 0
    // then, so engagePoint() draws again on the next step.
    if (distanceBetween(point, turret->getWorldTransform() + 12) > reach)
        return false;
    std::copy(point, point + 3, fire.point);
    fire.hasPoint = true;
    fire.newPointNeeded = false;
    return true;
}

void CPlatformGunnery::engagePoint(CTurretState& state, float dt, SGroundPointFire& fire, float reach,
                                   bool& keepAimHold)
{
    CTurretAI& owner = *state.getOwner();
    CPhysPlatformRadioTurretAI* ai = platformAI(state);
    CTurret* turret = owner.getTurret();
    CTurretAimSolver* solver = owner.getAimSolver();
    if (!turret || !solver)
        return;
    checkEngine(state);
    const bool secondaryOnly = ai && ai->getRequestedShellType() == kShellSecondaryOnly;
    if (ai)
        ai->setHaltRequired(false);
    turret->ceaseFire();
    // A timer at 0 marks the start of an interval, the only moment at which the point may change.
    if (fire.pointTime <= 0)
    {
        fire.pointInterval = owner.getMaxSearchTime();
        // The old point is kept for another interval if the main gun has not fired at it and it is
        // still within reach, which gives a slow turret time to come round.
        const bool keep = fire.hasPoint && !fire.newPointNeeded &&
                          distanceBetween(fire.point, turret->getWorldTransform() + 12) <= reach;
        if (!keep && !drawPoint(state, fire, reach))
            return;
    }
    if (ai)
        ai->setHasAim(true);
    fire.pointTime += dt;
    // Returning to 0 makes the next step reconsider the point: with an interval of 4.5 and steps
    // of 0.5 that happens after nine steps.
    if (fire.pointTime >= fire.pointInterval)
        fire.pointTime = 0;

    const double* at = turret->getWorldTransform() + 12;
    const double D = distanceBetween(fire.point, at);
    const bool gun = solver->selectGunIndexForTarget(fire.point) >= 0;
    // Against ground the two weapons exclude each other: the secondary fires only when it alone
    // was requested, and then within its own search distance.
    const bool mainMayFire = gun && !secondaryOnly && D <= reach;
    const bool secondaryMayFire = gun && secondaryOnly && ai && D <= ai->getSecondarySearchDistance();
    // The call is made for its side effect of switching the set; with no target, armour 0 and the
    // distance decide.
    chooseShell(state, nullptr, 0, static_cast<float>(D));
    if (!mainMayFire && !secondaryMayFire)
        return;

    const float still[3] = {0, 0, 0};
    double pitch = 0, yaw = 0;
    if (!layGun(state, dt, fire.point, still, 0, pitch, yaw))
        return;
    const double e = std::max(std::fabs(pitch), std::fabs(yaw));
    bool haltWanted = false;
    bool aimed = state.isAimed();
    float aimedTime = state.getAimedTime();
    if (e < CTurretState::kOnTargetAngle)
    {
        if (std::tan(e) * D < CTurretState::kOnTargetMiss)
        {
            aimed = true;
            keepAimHold = false;
            aimedTime += dt;
        }
        if (2 * std::fabs(yaw) + std::fabs(pitch) < kHaltAimError)
        {
            haltWanted = true;
            keepAimHold = false;
        }
    }
    state.setAimedState(aimed, aimedTime);
    if (!aimed)
        return;
    // The aimed time must survive until the wait is over, so the hold is cleared here to stop
    // stepPointFire() from resetting it.
    if (aimedTime <= owner.getMaxWaitTime())
    {
        keepAimHold = false;
        owner.setFireRequest(false);
        return;
    }
    STurretGunnerReports& reports = turret->getGunnerReports();
    // The id -1 stands for ground fire, so firing is reported at most once when the gunner turns
    // from a target to the points, not for every point.
    if (reports.m_iFiredAtTarget != -1)
    {
        if (reports.isReportDue(turret->getBodyTicks(), kGunnerReportSpacing) && hasPlayerCrew(turret->getParent()))
        {
            sendGunnerMessage(turret->getParent(), turret->getParent(), GUNNER_MSG_FIRING, turret->getGID());
            reports.m_iReportTick = turret->getBodyTicks();
        }
        reports.m_iFiredAtTarget = -1;
    }
    if (mainMayFire)
    {
        if (ai)
            ai->setHaltRequired(haltWanted);
        owner.setFireRequest(true);
        // A point fired at by the main gun is replaced at the next interval, not at once, so
        // several shots may fall on it.
        fire.newPointNeeded = true;
    }
    // No null test is needed, as secondaryMayFire is true only with a tank gunner AI.
    if (secondaryMayFire)
        ai->setSecondaryFire(true);
}
} // namespace AI
