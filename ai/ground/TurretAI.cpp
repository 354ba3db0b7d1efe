// The turret AI controller: tuning, states, commands and the fire timing.
#include "ai/ground/TurretAI.h"

#include "ai/ground/TurretAIIds.h"
#include "ai/ground/TurretQueries.h"
#include "ai/ground/TurretStates.h"

#include "turrets/Turret.h"
#include "turrets/TurretIds.h"
#include "turrets/TurretAimSolver.h"

#include "characters/BotCharacter.h"

#include "world/MissionCommand.h"
#include "world/TrashMotion.h"

#include "objects/Bot.h"
#include "objects/CommandMonitor.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/mission/Mission.h"
#include "platform/mission/ScenarioProcessor.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace AI
{
using namespace SimulationSystem;
using MissionManagerSpace::SWorldMessage;

namespace
{
// The skill level a controller starts with, and the one a skill command
// of 0 means.
constexpr uint8_t kStartSkill = 2;
constexpr int32_t kSkillOfZero = 3;
// Scales a signed 32-bit draw to [-0.5, 0.5).
constexpr double kTwoToMinus32 = 1.0 / 4294967296.0;
// The per-turret spread of the search period: 1 - 0.3 s 2^-32, in
// (0.85, 1.15].
constexpr double kSearchSpread = 0.3;

// A command's priority at a field of its record.
int32_t priorityOf(const SWorldMessage& record, size_t offset) { return commandPriority(record.getI32(offset)); }

// The skill byte a command's level gives: 0 means high; limited to a byte.
uint8_t skillOf(int32_t level)
{
    // The level is limited before it is narrowed, so 300 becomes 255 instead of wrapping to 44.
    // Only an exact 0 is replaced by 3; a negative level ends as 0.
    return static_cast<uint8_t>(std::clamp(level == 0 ? kSkillOfZero : level, 0, 255));
}
} // namespace

CTurretAI::CTurretAI(int32_t gid, ISimulationHost* owner, int32_t typeCode) : CTurretController(gid, owner, typeCode)
{
    setSkillLevel(kStartSkill);
}

CTurretAI::~CTurretAI() = default;

// Reads the random bits as a signed number and maps them to (0, 1]: the lowest value, -2^31, gives
// 1, and the highest gives 2^-32, so 0 itself is never returned.
float CTurretAI::drawUniform()
{
    const auto s = static_cast<int32_t>(drawPhysicsRandom(getOwner()));
    return static_cast<float>(0.5 - s * kTwoToMinus32);
}

// Sets the lengths of the next burst and the pause after it, each from its own draw. With a
// minimum of 2 s, a maximum of 6 s and a draw of 0.25, the length is 3 s. The draws are separate
// statements so that their order is fixed.
void CTurretAI::drawFireLengths()
{
    const float u = drawUniform();
    const float v = drawUniform();
    m_fBurstLength = m_Tuning.fireShootTimeMin + u * (m_Tuning.fireShootTimeMax - m_Tuning.fireShootTimeMin);
    m_fPauseLength = m_Tuning.fireWaitTimeMin + v * (m_Tuning.fireWaitTimeMax - m_Tuning.fireWaitTimeMin);
}

bool CTurretAI::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    CTurretController::init(reader, attributes);
    createStates();
    m_Tuning.read(reader);
    const auto s = static_cast<int32_t>(drawPhysicsRandom(getOwner()));
    // The tuning must be read before this line, since the spread scales the configured value in
    // place, and before the fire lengths are drawn from its limits.
    m_Tuning.maxSearchTime *= static_cast<float>(1 - kSearchSpread * s * kTwoToMinus32);
    drawFireLengths();
    return true;
}

bool CTurretAI::uninit()
{
    const bool ok = CTurretController::uninit();
    // The machine goes after the base has finished, so a call the base makes meanwhile still finds
    // it. Afterwards the null tests in stepStates, handleEvent and requestState turn later calls
    // into no-ops.
    m_pMachine.reset();
    return ok;
}

// Creates the machine on first use, so a caller that comes before createStates gets the same
// machine the states are later added to.
TTurretStateMachine& CTurretAI::gunMachine()
{
    if (!m_pMachine)
        m_pMachine = std::make_unique<TTurretStateMachine>(0, this);
    return *m_pMachine;
}

void CTurretAI::createStates()
{
    gunMachine();
    m_pMachine->addState(std::make_unique<CTurretStateDefaultMed>(this));
    m_pMachine->addState(std::make_unique<CTurretStateDefaultHigh>(this));
    m_pMachine->addState(std::make_unique<CTurretStateDefaultLow>(this));
    m_pMachine->addState(std::make_unique<CTurretStateAttackTargetMed>(this));
    m_pMachine->addState(std::make_unique<CTurretStateAttackTargetHigh>(this));
    m_pMachine->addState(std::make_unique<CTurretStateAttackTargetLow>(this));
    m_pMachine->addState(std::make_unique<CTurretStateAttackAreaMed>(this));
    m_pMachine->addState(std::make_unique<CTurretStateAttackAreaHigh>(this));
    m_pMachine->addState(std::make_unique<CTurretStateAttackAreaLow>(this));
    m_pMachine->addState(std::make_unique<CTurretStateCoverMed>(this));
    m_pMachine->addState(std::make_unique<CTurretStateCoverHigh>(this));
    m_pMachine->addState(std::make_unique<CTurretStateCoverLow>(this));
    m_pMachine->addState(std::make_unique<CTurretStateCeaseFire>(this));
    m_pMachine->addState(std::make_unique<CTurretStateAttackBalloons>(this));
    m_pMachine->addState(std::make_unique<CTurretStateAttackGround>(this));
    m_pMachine->addState(std::make_unique<CTurretStateBackFire>(this));
    // The start state is requested and entered at once, after all states are added, so the first
    // step already runs in a state instead of waiting for a switch.
    m_pMachine->setRequestedState(m_pMachine->findState(TURRET_STATE_DEFAULT_MED));
    m_pMachine->switchToRequested();
}

void CTurretAI::stepStates(double dt)
{
    if (m_pMachine)
        m_pMachine->step(dt);
}

void CTurretAI::handleEvent(const SAIStateEvent& event)
{
    if (m_pMachine)
        m_pMachine->handleEvent(event);
}

void CTurretAI::requestState(int32_t id)
{
    if (m_pMachine)
        m_pMachine->requestNextState(id);
}

// Without a bot body at the gun the overload is 0, so the limit in control is compared with zero.
float CTurretAI::getGunnerOverload() const
{
    const auto* gunner = botBodyOf(getControlledBody());
    return gunner ? gunner->getLoad().getExcessAcceleration() : 0.0f;
}

void CTurretAI::setCurrentType(int32_t typeCode)
{
    CTurretController::setCurrentType(typeCode);
    // The preferred gun was chosen under the previous type. Left in place, it would make control
    // keep asking for a position change towards it.
    m_pPreferredGun = nullptr;
    if (CTurretAimSolver* solver = getAimSolver())
    {
        solver->setAddCoef(m_Tuning.addCoef);
        solver->setErrorCircleTime(m_Tuning.errorCircleTime);
        solver->setErrorChangeTime(m_Tuning.errorChangeTime);
        solver->setProjSpeedCoef(m_Tuning.projSpeedCoef);
        solver->setTargetErrorCoeffs(m_Tuning.groundTargetErrorCoeff, m_Tuning.balloonTargetErrorCoeff);
    }
}

void CTurretAI::onActivationChanged(bool active)
{
    CTurretController::onActivationChanged(active);
    const CTurret* turret = getTurret();
    // Unless the turret holds a kept user direction, the default is not aiming. Otherwise an
    // activation takes over the gunner's present stance, and a deactivation leaves the default as
    // it was.
    if (turret && !turret->holdsKeptUserDirection())
        m_bDefaultSeatFlag = false;
    else if (const auto* gunner = botBodyOf(getControlledBody()); active && gunner)
        m_bDefaultSeatFlag = gunner->isAiming();
}

// Answers whether this controller may step at the same time as others. Each test rules out a case
// where the step reaches shared objects, so new code here that talks to other objects needs a
// matching test. The exact type comparison makes a derived class answer false unless it overrides
// this.
bool CTurretAI::canSimulateApart() const
{
    // Those built on this class report on the radio and take orders.
    if (typeid(*this) != typeid(CTurretAI))
        return false;
    if (!stepsControl() || !isArtificial() || getScriptInstance())
        return false;
    const ISimulationHost* host = getOwner();
    const CTurret* turret = getTurret();
    if (!host || host->getNetworkMode() != 0 || !turret || !turret->isEnabled() || turret->isNetReplica())
        return false;
    // A reload is said on the radio by these turrets' crews.
    const uint8_t type = turret->getTurretType();
    if (type >= TURRET_TYPE_RADIO_RELOAD_FIRST && type <= TURRET_TYPE_RADIO_RELOAD_LAST)
        return false;
    // The reports of targets spotted and lost go to the carrier's player,
    // and the word of a target destroyed to its crew: a carrier with a
    // crew may carry other gunners, stepping at the same time.
    if (CPhysicsBody* parent = turret->getParent())
    {
        const CControlled* carrier = controlledOf(parent);
        if (carrier && carrier->getCrewMember())
            return false;
    }
    const CBot* gunner = getControlledBody();
    // A gun without a gunner and one whose gunner a player controls both stay in the common step.
    return gunner && !gunner->isPlayerControlled();
}

void CTurretAI::control(float timeStep)
{
    ++m_iTickCounter;
    CTurretController::control(timeStep);
    // The wish to aim starts from the default on each step, so a state that wants something else
    // must set it again every time it runs.
    m_bSeatFlag = m_bDefaultSeatFlag;
    stepStates(timeStep);
    CTurret* turret = getTurret();
    // Position changes are requested only on every kGroupSwitchTicks-th tick, which gives an
    // earlier request time to take effect before the next.
    if (turret && m_pPreferredGun && turret->getCurrentPosition() != m_pPreferredGun &&
        m_iTickCounter % kGroupSwitchTicks == 0)
        turret->requestPositionChange(-1);
    // The stance is set only when it differs, so an unchanged wish causes no call.
    if (auto* gunner = botBodyOf(getControlledBody()); gunner && gunner->isAiming() != m_bSeatFlag)
        gunner->setAiming(m_bSeatFlag);
    // This must come before the tests below: it may pull the triggers, and each later test can
    // only release them again.
    updateFire(timeStep);
    if (!turret)
        return;

    // A gunner thrown about too hard does not fire; neither does a muzzle
    // below the ground (the terrain test decides where there is one).
    m_bFireAllowed = getGunnerOverload() < m_Tuning.maxBotOverload;
    if (!m_bFireAllowed)
        setTriggers(*turret, false);
    MissionManagerSpace::MissionManager* manager = getOwner() ? getOwner()->getMissionManager() : nullptr;
    if (manager && manager->getDBLandscape())
    {
        m_bFireAllowed = !isMuzzleBelowTerrain();
        if (!m_bFireAllowed)
            setTriggers(*turret, false);
    }
    if (!isOperational(*turret))
        setTriggers(*turret, false);
    // Runs last, so the solver works with the ammunition updateFire has just set.
    if (CTurretAimSolver* solver = getAimSolver())
        solver->update(timeStep);
}

// Uses the turret, the owner, the mission manager and the landscape without testing them; control
// calls it only after checking all four.
bool CTurretAI::isMuzzleBelowTerrain()
{
    CTurret& turret = *getTurret();
    const MissionManagerSpace::DBLandscape* landscape = getOwner()->getMissionManager()->getDBLandscape();
    // Elements 12 to 14 of the 4x4 world matrix are its translation, the turret's origin. That
    // point stands in for the muzzle when there is no current gun.
    const double* at = turret.getWorldTransform() + 12;
    double muzzle[3] = {at[0], at[1], at[2]};
    if (const CTurretsGun* gun = getCurrentGun(turret))
        getMuzzlePosition(*gun, muzzle);
    // The ground height is taken under the turret's origin and compared with the muzzle's height.
    // With ground at 102 and the muzzle at 101.5 the answer is true.
    return landscape->getHeight(at[0], at[2], nullptr, kMuzzleHeightQuery) > muzzle[1];
}

void CTurretAI::updateFire(float dt)
{
    CTurret* turret = getTurret();
    if (!turret)
        return;
    // Two thresholds keep the guns from flickering around one heat value: the hold starts at
    // kOverheatHold and ends only below kOverheatRelease.
    if (getMaxGunHeat(*turret) >= kOverheatHold)
        m_bOverheatHold = true;
    if (CTurretAimSolver* solver = getAimSolver())
        if (const CTurretsGun* first = turret->getGunByIndex(0))
            solver->setAmmunition(first->getGunIndex(), first->getCurrentAmmunitionSet());
    // The triggers are released on every step and pulled again only in the burst branch, so any
    // early return leaves the guns silent.
    setTriggers(*turret, false);
    if (m_bOverheatHold)
    {
        // The step that ends the hold still returns without firing; the guns may fire from the
        // next one. The burst and pause times stand still during the hold.
        if (getMaxGunHeat(*turret) < kOverheatRelease)
            m_bOverheatHold = false;
        return;
    }
    if (!m_bFireRequest)
    {
        // Dropping the request restarts the cycle, so the next one opens with a full burst of the
        // length already drawn.
        m_fBurstTime = 0;
        m_fPauseTime = 0;
    }
    else if (m_fBurstTime < m_fBurstLength)
    {
        setTriggers(*turret, true);
        m_fBurstTime += dt;
        // Unlike the burst time, this total carries on across pauses and dropped requests until a
        // reload is asked for.
        m_fContinuousFireTime += dt;
    }
    else if (m_fPauseTime < m_fPauseLength)
        m_fPauseTime += dt;
    else
    {
        m_fBurstTime = 0;
        m_fPauseTime = 0;
        drawFireLengths();
    }
    if (m_bFireRequest && m_fContinuousFireTime > kReloadFireTime)
    {
        turret->requestReload();
        m_fContinuousFireTime = 0;
    }
}

void CTurretAI::propagateCommand(const SScenarioMessage* command)
{
    CTurretController::propagateCommand(command);
    if (!command)
        return;
    // A copy: the record goes on to the other controllers as it came.
    SWorldMessage record;
    // Reads a full record from the pointer, so a shorter command must first be placed in a record,
    // as handleCommand does.
    std::memcpy(record.bytes, command, sizeof record.bytes);
    SAIStateEvent event;
    switch (record.getKind())
    {
    case MissionManagerSpace::MSPM_CMD_IDLE:
        requestState(TURRET_STATE_DEFAULT_MED);
        break;
    case MSPM_CMD_TAKEOFF:
        // Each command family keeps its priority at an offset of its own. The High state's id
        // names the family, and stateForPriority picks the variant for the priority.
        requestState(stateForPriority(TURRET_STATE_DEFAULT_HIGH, priorityOf(record, TurretCommand::kPriority)));
        break;
    case MSPM_CMD_MOVETO:
    case MSPM_CMD_WAYTO:
        requestState(stateForPriority(TURRET_STATE_DEFAULT_HIGH, priorityOf(record, TurretCommand::kMovePriority)));
        break;
    case MSPM_CMD_ATTACK:
    case MSPM_CMD_COVER:
    {
        const int32_t high = record.getKind() == MSPM_CMD_ATTACK ? TURRET_STATE_ATTACK_TARGET_HIGH
                                                                 : TURRET_STATE_COVER_HIGH;
        // These orders go as an event instead of a plain state request, because the new state also
        // needs the target's id and whether its whole group is meant.
        writeEvent(event, TurretEvent::kStateId, stateForPriority(high, priorityOf(record, TurretCommand::kPriority)));
        writeEvent(event, TurretEvent::kObjectId, record.getI32(TurretCommand::kObjectId));
        writeEvent(event, TurretEvent::kWholeGroup, record.get<uint8_t>(TurretCommand::kWholeGroup));
        handleEvent(event);
        break;
    }
    case MSPM_CMD_ATTACK_AREA:
        writeEvent(event, TurretEvent::kStateId,
                   stateForPriority(TURRET_STATE_ATTACK_AREA_HIGH, priorityOf(record, TurretCommand::kAreaPriority)));
        // The area's centre is three doubles in a row, 8 bytes apart.
        writeEvent(event, TurretEvent::kAreaX, record.getF64(TurretCommand::kAreaCentre));
        writeEvent(event, TurretEvent::kAreaY, record.getF64(TurretCommand::kAreaCentre + 8));
        writeEvent(event, TurretEvent::kAreaZ, record.getF64(TurretCommand::kAreaCentre + 16));
        writeEvent(event, TurretEvent::kAreaAir, record.get<uint8_t>(TurretCommand::kAreaAir));
        writeEvent(event, TurretEvent::kAreaGround, record.get<uint8_t>(TurretCommand::kAreaGround));
        writeEvent(event, TurretEvent::kAreaRadius, record.get<float>(TurretCommand::kAreaRadius));
        writeEvent(event, TurretEvent::kAreaDuration, record.get<float>(TurretCommand::kAreaDuration));
        handleEvent(event);
        break;
    case MSPM_CMD_BEHAVIOUR_AILEVEL:
        setSkillLevel(skillOf(record.getI32(TurretCommand::kSkill)));
        break;
    case GunnerOrder::kCeaseFire:
        requestState(TURRET_STATE_CEASE_FIRE);
        break;
    case GunnerOrder::kFireAtWill:
        requestState(TURRET_STATE_DEFAULT_MED);
        break;
    case GunnerOrder::kAttackBalloons:
        requestState(TURRET_STATE_ATTACK_BALLOONS);
        break;
    case GunnerOrder::kAttackGround:
        requestState(TURRET_STATE_ATTACK_GROUND);
        break;
    case GunnerOrder::kShortDistance:
        // The distance orders change only the scale of the search range; the current state goes
        // on.
        m_fSearchRangeScale = m_Tuning.searchDistanceShort;
        break;
    case GunnerOrder::kMediumDistance:
        m_fSearchRangeScale = m_Tuning.searchDistanceMedium;
        break;
    case GunnerOrder::kNormalDistance:
        m_fSearchRangeScale = 1.0f;
        break;
    case GunnerOrder::kCeaseHeavyFire:
        // Only a heavy gunner obeys. Other gunners, and a body that is no character, keep their
        // state.
        if (const auto* gunner = characterOf(getControlledBody()); gunner && gunner->isHeavyGunner())
            requestState(TURRET_STATE_CEASE_FIRE);
        break;
    case GunnerOrder::kReturnFire:
        requestState(TURRET_STATE_BACK_FIRE);
        break;
    default:
        break;
    }
}

// Places the shorter gunner command at the start of a full record, because propagateCommand copies
// a record's full size and would otherwise read past the command's end. This relies on the
// command's fields lying where the record has them and on its size not exceeding the record's.
void CTurretAI::handleCommand(const SGunnerCommand& command)
{
    SWorldMessage record;
    std::memcpy(record.bytes, &command, sizeof command);
    propagateCommand(reinterpret_cast<const SScenarioMessage*>(record.bytes));
}
} // namespace AI
