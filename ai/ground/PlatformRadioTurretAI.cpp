// The tank gunner: configuration, the two machines, the commander's
// orders and the per-tick control.
#include "ai/ground/PlatformRadioTurretAI.h"

#include "ai/ground/PlatformRadioCommanderStates.h"
#include "ai/ground/PlatformRadioTurretStates.h"
#include "ai/ground/TurretAIIds.h"
#include "ai/ground/TurretState.h"
#include "ai/ground/TurretStates.h"

#include "ai/ground/platformturret/GunnerLevel.h"
#include "ai/ground/platformturret/PlatformTurretIds.h"

#include "turrets/Turret.h"
#include "turrets/TurretAimSolver.h"

#include "world/MissionCommand.h"
#include "world/TrashMotion.h"

#include "objects/Bot.h"
#include "objects/CommandMonitor.h"
#include "objects/Controlled.h"
#include "objects/Damage.h"
#include "objects/ObjectGroup.h"
#include "objects/SimulationHost.h"
#include "objects/StepRandom.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"
#include "platform/mission/ScenarioProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace AI
{
using namespace SimulationSystem;
using MissionManagerSpace::SWorldMessage;

namespace
{
// The platform's status command and its out-of-action bit.
constexpr int32_t kPlatformStatusCommand = 20011;
constexpr int32_t kOutOfActionBit = 8;
// The "who" argument that exempts an order from the group check.
constexpr int8_t kWhoExempt = 3;
// The line-of-fire test's first delay: 0 to 0.5 s.
constexpr float kRandToHalfSecond = 0.000015259255f * 0.5f;

// The gunner's state makers, by id, for the gun machine.
std::unique_ptr<CState<CTurretAI>> makeGunState(int32_t id, CTurretAI* ai)
{
    // Most ids get the tank gunner's own class; cease fire, balloons and back fire use the common
    // turret states. An unknown id gives null.
    switch (id)
    {
    case TURRET_STATE_DEFAULT_HIGH:
        return std::make_unique<CPhysPlatformRadioTurretStateDefaultHigh>(ai);
    case TURRET_STATE_DEFAULT_MED:
        return std::make_unique<CPhysPlatformRadioTurretStateDefaultMed>(ai);
    case TURRET_STATE_DEFAULT_LOW:
        return std::make_unique<CPhysPlatformRadioTurretStateDefaultLow>(ai);
    case TURRET_STATE_ATTACK_TARGET_HIGH:
        return std::make_unique<CPhysPlatformRadioTurretStateAttackTargetHigh>(ai);
    case TURRET_STATE_ATTACK_TARGET_MED:
        return std::make_unique<CPhysPlatformRadioTurretStateAttackTargetMed>(ai);
    case TURRET_STATE_ATTACK_TARGET_LOW:
        return std::make_unique<CPhysPlatformRadioTurretStateAttackTargetLow>(ai);
    case TURRET_STATE_ATTACK_AREA_HIGH:
        return std::make_unique<CPhysPlatformRadioTurretStateAttackAreaHigh>(ai);
    case TURRET_STATE_ATTACK_AREA_MED:
        return std::make_unique<CPhysPlatformRadioTurretStateAttackAreaMed>(ai);
    case TURRET_STATE_ATTACK_AREA_LOW:
        return std::make_unique<CPhysPlatformRadioTurretStateAttackAreaLow>(ai);
    case TURRET_STATE_COVER_HIGH:
        return std::make_unique<CPhysPlatformRadioTurretStateCoverHigh>(ai);
    case TURRET_STATE_COVER_MED:
        return std::make_unique<CPhysPlatformRadioTurretStateCoverMed>(ai);
    case TURRET_STATE_COVER_LOW:
        return std::make_unique<CPhysPlatformRadioTurretStateCoverLow>(ai);
    case TURRET_STATE_CEASE_FIRE:
        return std::make_unique<CTurretStateCeaseFire>(ai);
    case TURRET_STATE_ATTACK_BALLOONS:
        return std::make_unique<CTurretStateAttackBalloons>(ai);
    case TURRET_STATE_ATTACK_GROUND:
        return std::make_unique<CPhysPlatformRadioTurretStateAttackGround>(ai);
    case TURRET_STATE_BACK_FIRE:
        return std::make_unique<CTurretStateBackFire>(ai);
    default:
        return nullptr;
    }
}

// Each commander state is built with this AI as its owner, so the states must not outlive it. An
// unknown id gives null.
std::unique_ptr<CState<CTurretAI>> makeCommanderState(int32_t id, CTurretAI* ai)
{
    switch (id)
    {
    case PLATFORM_COMMANDER_IDLE:
        return std::make_unique<CPhysPlatformRadioTurretCommanderStateIdle>(ai);
    case PLATFORM_COMMANDER_ATTACK_MY:
        return std::make_unique<CPhysPlatformRadioTurretCommanderStateAttackMy>(ai);
    case PLATFORM_COMMANDER_ATTACK_MY_TARGET:
        return std::make_unique<CPhysPlatformRadioTurretCommanderStateAttackMyTarget>(ai);
    case PLATFORM_COMMANDER_ATTACK_TARGET:
        return std::make_unique<CPhysPlatformRadioTurretCommanderStateAttackTarget>(ai);
    case PLATFORM_COMMANDER_ATTACK_POINT:
        return std::make_unique<CPhysPlatformRadioTurretCommanderStateAttackPoint>(ai);
    case PLATFORM_COMMANDER_ATTACK_POINT_NOT_DIR:
        return std::make_unique<CPhysPlatformRadioTurretCommanderStateAttackPointNotDir>(ai);
    // Shares its id with the gun machine's low default state but is another class, one that also
    // keeps a pending commander request. The two machines hold separate objects.
    case TURRET_STATE_DEFAULT_LOW:
        return std::make_unique<CPhysPlatformRadioTurretCommanderStateDefaultLow>(ai);
    default:
        return nullptr;
    }
}

// A missing body or one without the status command counts as in action. The bit is tested alone:
// status 12 has it (12 & 8 = 8), status 7 does not.
bool reportsOutOfAction(const CPhysicsBody* body)
{
    int32_t status = 0;
    return body && body->getCommandValue(kPlatformStatusCommand, &status) && (status & kOutOfActionBit) != 0;
}
} // namespace

// The first line-of-fire delay is drawn at random, so gunners created together do not all start
// with the same delay.
CPhysPlatformRadioTurretAI::CPhysPlatformRadioTurretAI(int32_t gid, ISimulationHost* owner, int32_t typeCode)
    : TRadioTurretAI(gid, owner, typeCode),
      m_pLineOfFire(std::make_unique<CLineOfFireCheck>(static_cast<float>(stepRand()) * kRandToHalfSecond))
{
    // Values in force until init reads the configuration, and kept when there is no reader. They
    // are stored in radians from low to ace: 0.48 degrees is about 0.0084.
    m_StartAimError[0] = 0.48f * Math::kRadiansPerDegreeF;
    m_StartAimError[1] = 0.24f * Math::kRadiansPerDegreeF;
    m_StartAimError[2] = 0.12f * Math::kRadiansPerDegreeF;
    m_StartAimError[3] = 0.12f * Math::kRadiansPerDegreeF;
}

CPhysPlatformRadioTurretAI::~CPhysPlatformRadioTurretAI() = default;

// Draws from the host's physics random sequence, so each call moves that sequence on by one.
float CPhysPlatformRadioTurretAI::drawSecondaryLength(float min, float max)
{
    return CSecondaryBursts::drawLength(min, max, static_cast<int32_t>(drawPhysicsRandom(getOwner())));
}

// Reads the gunner's settings on top of the base class's. Without a reader the defaults stay, but
// the secondary gun's burst cycle is started either way.
bool CPhysPlatformRadioTurretAI::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    CTurretAI::init(reader, attributes);
    if (reader)
    {
        m_bSearchAir = reader->GetVarBoolean("SearchAirTargets", false);
        m_bSearchLand = reader->GetVarBoolean("SearchLandTargets", true);
        m_SecondarySearchDistance = readSkillValues(*reader, "SecondarySearchDistance", kSecondarySearchDistance);
        // The configuration gives degrees while the aim error is kept in radians, so each level is
        // converted before it is stored. The array order low, med, high, ace is what
        // getStartAimError indexes.
        const SSkillValues degrees = readSkillValues(*reader, "StartAimErr", {0.48f, 0.24f, 0.12f, 0.12f});
        const float k = Math::kRadiansPerDegreeF;
        const float errors[4] = {degrees.low * k, degrees.med * k, degrees.high * k, degrees.ace * k};
        std::copy(std::begin(errors), std::end(errors), m_StartAimError);
        const SSkillValues delays = readSkillValues(*reader, "TargetRecognitionDelay", {60, 30, 15, 15});
        m_RecognitionDelays = {delays.low, delays.med, delays.high, delays.ace};
        m_fMaxSecondaryArmor = reader->GetVarFloat("MaxSecondaryArmor", 2);
        m_fKvSide = reader->GetVarFloat("KvSide", 0.2f);
        m_SecondaryTiming.shootMin = reader->GetVarFloat("SecondaryFireShootTimeMin", 1);
        m_SecondaryTiming.shootMax = reader->GetVarFloat("SecondaryFireShootTimeMax", 1.5f);
        m_SecondaryTiming.waitMin = reader->GetVarFloat("SecondaryFireWaitTimeMin", 2);
        m_SecondaryTiming.waitMax = reader->GetVarFloat("SecondaryFireWaitTimeMax", 3);
    }
    // The two draws are separate statements on purpose of order: burst first, then pause. Inside
    // one argument list C++ leaves the order open, and the same random sequence could give swapped
    // values.
    const auto burst = static_cast<int32_t>(drawPhysicsRandom(getOwner()));
    const auto pause = static_cast<int32_t>(drawPhysicsRandom(getOwner()));
    // Must follow the reading of the timing above, since the first burst and pause are set from
    // those limits.
    m_Secondary.start(m_SecondaryTiming, burst, pause);
    return true;
}

bool CPhysPlatformRadioTurretAI::uninit()
{
    const bool ok = CTurretAI::uninit();
    // Once the commander machine is gone, the null tests in stepStates, handleEvent and
    // applyOrderEffects keep those methods working with the gun machine alone.
    m_pCommanderMachine.reset();
    return ok;
}

// Fills both machines and puts each into its start state. States are added before the start state
// is looked up, since the lookup can only find what has been added.
void CPhysPlatformRadioTurretAI::createStates()
{
    TTurretStateMachine& guns = gunMachine();
    for (int32_t id : kGunMachineOrder)
        guns.addState(makeGunState(id, this));
    guns.setRequestedState(guns.findState(kGunMachineStart));
    // Switches at once, so the machine has an active state before the first step or event reaches
    // it.
    guns.switchToRequested();
    if (!m_pCommanderMachine)
        m_pCommanderMachine = std::make_unique<TTurretStateMachine>(0, this);
    for (int32_t id : kCommanderMachineOrder)
        m_pCommanderMachine->addState(makeCommanderState(id, this));
    m_pCommanderMachine->setRequestedState(m_pCommanderMachine->findState(kCommanderMachineStart));
    // The commander machine is made ready even while commander mode is off, so that events and
    // requests find an active state that can keep them.
    m_pCommanderMachine->switchToRequested();
}

// One machine steps per tick. In commander mode the gun machine stands still in its present state,
// and the other way round; without a commander machine the gun machine runs whatever the mode.
void CPhysPlatformRadioTurretAI::stepStates(double dt)
{
    if (isCommanderMode() && m_pCommanderMachine)
        m_pCommanderMachine->step(dt);
    else
        CTurretAI::stepStates(dt);
}

// Events reach both machines whatever the mode, so an event can leave a request pending in a
// commander state that is not being stepped.
void CPhysPlatformRadioTurretAI::handleEvent(const SAIStateEvent& event)
{
    CTurretAI::handleEvent(event);
    if (m_pCommanderMachine)
        m_pCommanderMachine->handleEvent(event);
}

void CPhysPlatformRadioTurretAI::setCurrentType(int32_t typeCode)
{
    CTurretAI::setCurrentType(typeCode);
    // The shell table depends on the turret, so it is read only when there is one, and after the
    // base class has taken the new type.
    if (getTurret())
        readShellTable();
}

// Takes the priority out of a mission command before the base class acts on it. Force complete and
// ground-only area orders are turned into events here and return early; the rest go on to the base
// class.
void CPhysPlatformRadioTurretAI::propagateCommand(const SScenarioMessage* command)
{
    if (!command)
        return CTurretAI::propagateCommand(command);
    SWorldMessage record;
    // Copies a full record's worth of bytes, so the command must point to at least that many. The
    // fields are then read by offset from the copy.
    std::memcpy(record.bytes, command, sizeof record.bytes);
    switch (record.getKind())
    {
    case MSPM_CMD_TAKEOFF:
    case MSPM_CMD_ATTACK:
    case MSPM_CMD_COVER:
        // The priority is kept after the command is done, because later tank orders and their
        // withdrawal are judged against it.
        m_iCommandPriority = commandPriority(record.getI32(TurretCommand::kPriority));
        break;
    case MSPM_CMD_MOVETO:
        m_iCommandPriority = commandPriority(record.getI32(TurretCommand::kMovePriority));
        break;
    case MSPM_CMD_FORCECOMPLETE:
    {
        // The running order is done: an attack order without a target,
        // which falls back to the Default state of its priority.
        CTurretController::propagateCommand(command);
        // This command carries its priority in the slot where other commands keep the object id.
        m_iCommandPriority = commandPriority(record.getI32(TurretCommand::kObjectId));
        SAIStateEvent event;
        writeEvent(event, TurretEvent::kStateId,
                   stateForPriority(TURRET_STATE_ATTACK_TARGET_HIGH, m_iCommandPriority));
        writeEvent(event, TurretEvent::kObjectId, int32_t{-1});
        writeEvent(event, TurretEvent::kWholeGroup, uint8_t{0});
        // Goes through the AI's own handler, so both machines get the event. Returning afterwards
        // keeps the base class from handling the same command a second time.
        handleEvent(event);
        return;
    }
    case MSPM_CMD_ATTACK_AREA:
    {
        m_iCommandPriority = commandPriority(record.getI32(TurretCommand::kAreaPriority));
        // The ground alone: fire at ground points.
        const bool air = record.get<uint8_t>(TurretCommand::kAreaAir) != 0;
        // Two neighbouring bytes can each ask for ground targets. They are joined here and told
        // apart again in the test below.
        const bool ground = record.get<uint8_t>(TurretCommand::kAreaGround) != 0 ||
                            record.get<uint8_t>(TurretCommand::kAreaGround + 1) != 0;
        // True only when the first ground byte is set alone. Air 0 and ground bytes 1, 0 fire at
        // ground points; ground bytes 0, 1 or air 1 go to the base class as an ordinary area
        // order.
        if (!air && record.get<uint8_t>(TurretCommand::kAreaGround + 1) == 0 && ground)
        {
            CTurretController::propagateCommand(command);
            SAIStateEvent event;
            writeEvent(event, TurretEvent::kStateId, static_cast<int32_t>(TURRET_STATE_ATTACK_GROUND));
            // The centre is three doubles in a row, hence the steps of 8 bytes; radius and
            // duration are floats.
            writeEvent(event, TurretEvent::kAreaX, record.getF64(TurretCommand::kAreaCentre));
            writeEvent(event, TurretEvent::kAreaY, record.getF64(TurretCommand::kAreaCentre + 8));
            writeEvent(event, TurretEvent::kAreaZ, record.getF64(TurretCommand::kAreaCentre + 16));
            writeEvent(event, TurretEvent::kAreaGround, uint8_t{1});
            writeEvent(event, TurretEvent::kAreaRadius, record.get<float>(TurretCommand::kAreaRadius));
            writeEvent(event, TurretEvent::kAreaDuration, record.get<float>(TurretCommand::kAreaDuration));
            handleEvent(event);
            return;
        }
        break;
    }
    default:
        break;
    }
    // Reached with the priority already stored, so whatever the base class starts from this
    // command can use the new value.
    CTurretAI::propagateCommand(command);
}

CPhysicsBody* CPhysPlatformRadioTurretAI::getPlatform() const
{
    const CTurret* turret = getTurret();
    return turret ? turret->getParent() : nullptr;
}

// A player's crew member counts only while the active controller is not artificial. No turret, no
// controllable platform and no crew all give false.
bool CPhysPlatformRadioTurretAI::isHumanCommanded() const
{
    const auto* platform = controlledOf(getPlatform());
    const CBot* crew = platform ? platform->getCrewMember() : nullptr;
    return crew && crew->isPlayerControlled() && !crew->isActiveControllerArtificial();
}

void CPhysPlatformRadioTurretAI::sendToDriver(uint32_t kind, int32_t param1, int32_t param2)
{
    auto* platform = controlledOf(getPlatform());
    sendGunnerMessage(getTurret(), platform ? platform->getCrewMember() : nullptr, kind, param1, param2);
}

// Gathers what the order logic needs to know about the turret, so that m_Orders can decide without
// reaching into the world. Without a turret or parent, the fields that depend on them keep their
// defaults.
SPlatformOrderContext CPhysPlatformRadioTurretAI::orderContext() const
{
    SPlatformOrderContext context;
    CTurret* turret = getTurret();
    CPhysicsBody* parent = getPlatform();
    context.hasParent = parent != nullptr;
    if (parent && turret)
    {
        const SAttachInfo* info = parent->getAttachInfo(turret);
        // Site 1 is the main turret's, the same site the commander states look for on the leader.
        // A turret without attach info is not main.
        context.isMainTurret = info && info->m_iAttachSiteID == 1;
        std::copy(parent->getPosition(), parent->getPosition() + 3, context.parentPosition);
    }
    context.turnParentForAim = turret && turret->turnsParentForAim();
    context.tick = getTickCounter();
    return context;
}

// Decides whether an order may be carried out given the state of the sender's group. Orders
// without a group, without a full command, with the exempt argument, or from the leader itself
// pass; otherwise both leader and sender must be in action.
bool CPhysPlatformRadioTurretAI::passesGroupCheck(int32_t senderId, const SObjectMessage& message) const
{
    ISimulationHost* host = getOwner();
    auto* sender = host ? dynamic_cast<CPhysicsBody*>(host->getObjectByGID(senderId)) : nullptr;
    CPhysicsBody* root = sender ? sender->getRootBody() : nullptr;
    // The group its command monitor shares (the group the body names).
    const IObjectGroup* group = findObjectGroup(root);
    // The length and pointer are tested before the copy below, which reads a whole command from
    // the payload.
    if (!group || message.m_uLength < sizeof(STankCommand) || !message.m_pData)
        return true;
    STankCommand command;
    std::memcpy(&command, message.m_pData, sizeof command);
    // Starts at 0, which differs from the exempt value 3, so an order without this argument still
    // goes through the check.
    int8_t who = 0;
    findCommandArgument(command, TANK_ARG_WHO, who);
    if (who == kWhoExempt)
        return true;
    const int32_t leaderId = group->getGroupLeader();
    const auto* leader = leaderId != -1 ? controlledOf(host->getObjectByGID(leaderId)) : nullptr;
    // With no leader to be found, or the leader as sender, there is nobody else's state to compare
    // with.
    if (!leader || leader == root)
        return true;
    // One report is enough to stop the order: a leader out of action blocks it even when the
    // sender is fit.
    return !reportsOutOfAction(leader) && !reportsOutOfAction(root);
}

// Carries out what the order logic decided: shell, gun machine request, point event, commander
// request and canopy. Each part is skipped on its own when its flag is off or its number is
// negative, so one order may have several effects.
void CPhysPlatformRadioTurretAI::applyOrderEffects(const SPlatformOrderEffects& effects)
{
    if (effects.selectShell)
        selectShellType(m_Orders.getRequestedShellType());
    // A negative number means no request; 0 is passed on like other ids.
    if (effects.gunRequest >= 0 && getStateMachine())
        getStateMachine()->requestNextState(effects.gunRequest);
    // Sent straight to the commander machine, since handleEvent would hand the point to the gun
    // machine as well.
    if (effects.pointEvent && m_pCommanderMachine)
    {
        SAIStateEvent event;
        writeEvent(event, TurretEvent::kStateId, effects.eventCode);
        writeEvent(event, TurretEvent::kAreaX, effects.centre[0]);
        writeEvent(event, TurretEvent::kAreaY, effects.centre[1]);
        writeEvent(event, TurretEvent::kAreaZ, effects.centre[2]);
        writeEvent(event, TurretEvent::kAreaAir, uint8_t{0});
        writeEvent(event, TurretEvent::kAreaGround, uint8_t{1});
        writeEvent(event, TurretEvent::kAreaRadius, effects.radius);
        writeEvent(event, TurretEvent::kAreaDuration, effects.duration);
        m_pCommanderMachine->handleEvent(event);
    }
    // Has to come after the point event. A commander state takes the event's code as its pending
    // request, so in the reverse order that code would replace the request set here.
    if (effects.commanderRequest >= 0 && m_pCommanderMachine)
        m_pCommanderMachine->requestNextState(effects.commanderRequest);
    // Three values: negative leaves the gunner flag as it is, 0 clears it and a positive number
    // sets it.
    if (effects.canopy >= 0)
        if (CTurret* turret = getTurret())
            turret->setGunnerFlag(effects.canopy != 0);
}

// Entry for the tank commander's messages. Each accepted one passes through m_Orders, and its
// effects are applied at once; kinds that are not about tank orders or commander mode go to the
// base class.
void CPhysPlatformRadioTurretAI::receiveCustomMessage(int32_t senderId, const SObjectMessage* message)
{
    if (!message)
        return;
    if (message->m_uKind == MSG_END_COMMANDER_MODE)
    {
        applyOrderEffects(m_Orders.onEndCommanderMode());
        return;
    }
    if (message->m_uKind != TANK_ORDER_IN_FORCE && message->m_uKind != TANK_ORDER_WITHDRAWN)
        return CTurretAI::receiveCustomMessage(senderId, message);
    // The order code is in the low 16 bits; the upper bits are dropped, so 0x20005 gives code 5.
    const int32_t code = message->m_iParam1 & 0xFFFF;
    // A code outside the order range ends here and is not offered to the base class.
    if (code < ORDER_FIRST || code > ORDER_LAST)
        return;
    const SPlatformOrderContext context = orderContext();
    // A withdrawal skips the group check, so an order can still be cancelled when the leader or
    // the sender is out of action.
    if (message->m_uKind == TANK_ORDER_WITHDRAWN)
    {
        applyOrderEffects(m_Orders.onCancel(code, context, m_iCommandPriority));
        return;
    }
    if (!passesGroupCheck(senderId, *message))
        return;
    STankCommand command;
    // A missing or short payload does not stop the order: it is handled by its code alone, with
    // null for the command.
    const bool whole = message->m_pData && message->m_uLength >= sizeof command;
    if (whole)
        std::memcpy(&command, message->m_pData, sizeof command);
    applyOrderEffects(m_Orders.onOrder(code, whole ? &command : nullptr, context, m_iCommandPriority));
}

// The seat counts as taken while the hold lasts, even if the base flag has been cleared meanwhile.
bool CPhysPlatformRadioTurretAI::getSeatFlag() const
{
    return m_SeatHold.holds(getTickCounter()) || CTurretAI::getSeatFlag();
}

void CPhysPlatformRadioTurretAI::setSeatFlag(bool on)
{
    CTurretAI::setSeatFlag(on);
    const CTurret* turret = getTurret();
    // A turret that turns its parent to aim gets no hold, so its seat flag follows the base class
    // alone. The hold starts at the present tick with a random draw, and a later call with true
    // takes it again.
    if (on && !(turret && turret->turnsParentForAim()))
        m_SeatHold.take(getTickCounter(), stepRand());
}

float CPhysPlatformRadioTurretAI::getSecondarySearchDistance() const
{
    return m_SecondarySearchDistance.forLevel(getSkillLevel());
}

// The level is mapped to one of the four entries before use, and the turret then scales the error:
// 0.12 degrees with a modifier of 1.5 gives 0.18. Without a turret the factor is 1.
float CPhysPlatformRadioTurretAI::getStartAimError(int32_t level) const
{
    const float error = m_StartAimError[gunnerLevelEntry(level)];
    const CTurret* turret = getTurret();
    return error * (turret ? turret->getAIStartAimErrModifier() : 1.0f);
}

// The configured value applies unless the commander's orders override it; the configuration itself
// is not changed, so it holds again once the override is gone.
bool CPhysPlatformRadioTurretAI::searchAirTargets() const
{
    return CPlatformTurretOrders::applyOverride(m_Orders.getAirSearchOverride(), m_bSearchAir);
}

bool CPhysPlatformRadioTurretAI::searchLandTargets() const
{
    return CPlatformTurretOrders::applyOverride(m_Orders.getLandSearchOverride(), m_bSearchLand);
}

// The factor is 1 for any count and gun group, so this gunner does not shorten his range when
// ammunition runs low.
float CPhysPlatformRadioTurretAI::getLowAmmoRangeFactor(int32_t enoughCount, int32_t gunGroup)
{
    (void)enoughCount;
    (void)gunGroup;
    return 1.0f;
}

// Ground and naval targets count as visible without asking the host. Other targets need a
// visibility above 0.1, and without a host they are not visible.
bool CPhysPlatformRadioTurretAI::isTargetVisible(CPhysicsBody* observer, CPhysicsBody* target)
{
    if (target && isGroundOrNavalVehicleType(target->getType()))
        return true;
    ISimulationHost* host = getOwner();
    return host && host->getVisibility(observer, target, 1.0f) > 0.1f;
}

// One tick of the gunner. A wrecked platform gets the base control only; otherwise the base
// control comes first, then the radio update, and without a human commander the per-tick aiming
// flags are reset at the end.
void CPhysPlatformRadioTurretAI::control(float timeStep)
{
    const CPhysicsBody* platform = getPlatform();
    const CDamage* damage = platform ? getDamagePart(platform) : nullptr;
    if (damage && damage->getHealth() < kWreckedHealth)
        return CTurretAI::control(timeStep);
    // Read on the first tick that has a platform, since the setting belongs to the vehicle and not
    // to the turret. It is marked as read even without a configuration, so the lookup is not
    // repeated.
    if (!m_bSiegeRead && platform)
    {
        m_bSiegeRead = true;
        const CFGREADER* config = platform->getConfig();
        m_bSiege = config && config->GetVarBoolean("Siege", false);
    }
    if (isHumanCommanded())
    {
        // Runs once when a human takes command: the gun machine is put into the high default state
        // before this tick's control. Later ticks leave the state alone. The mark is set only when
        // a machine exists, so without one it is tried again.
        if (!m_bHumanCommanderSeen && getStateMachine())
        {
            TTurretStateMachine* guns = getStateMachine();
            guns->requestStateById(TURRET_STATE_DEFAULT_HIGH);
            guns->switchToRequested();
            m_bHumanCommanderSeen = true;
        }
        CTurretAI::control(timeStep);
        CRadioPhysPlatformTurretAI::update();
        // Leaves before the resets below, so under a human commander the halt, aim and full-line
        // flags keep their values from tick to tick.
        return;
    }
    // Clears the mark, so the next time a human takes command the gun machine is put into its
    // start state again.
    m_bHumanCommanderSeen = false;
    CTurretAI::control(timeStep);
    CRadioPhysPlatformTurretAI::update();
    // Reset only after control and the radio update, so what was set during the tick can be used
    // until both are done. A state that needs another value must set it again on each tick, as
    // AttackPoint does for the full line.
    m_bHaltRequired = false;
    m_bHasAim = false;
    m_bCheckFullLine = true;
}
} // namespace AI
