// The vehicle AI's object messages from its crew and its commander: the
// timed speed limit, hull aiming, the release, the engine switch and the
// tank commander's orders (STankCommand), which switch the controller into
// commander mode and choose a state of the commander machine.
#include "ai/ground/vehicle/TankCommand.h"
#include "ai/ground/vehicle/VehicleAI.h"
#include "ai/ground/vehicle/VehicleMath.h"

#include "drivetrain/PlatformHatch.h"
#include "vehicles/platform/PlatformTank.h"
#include "vehicles/platform/PlatformVehicle.h"

#include "turrets/Turret.h"
#include "turrets/TurretIds.h"

#include "objects/BodyReplication.h"
#include "objects/Bot.h"
#include "objects/CommandMonitor.h"
#include "objects/Controlled.h"
#include "objects/ObjectGroup.h"
#include "objects/SimulationHost.h"

#include "platform/core/TickRate.h"
#include "platform/math/Angles.h"
#include "platform/mission/Mission.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// The slow speed of sub-kind 13 (4 km/h).
constexpr float kCrawlSpeed = 1.111111f;
// The default hull aim tolerances (60 and 3 degrees).
constexpr float kHullCoarse = 1.0471976f;
constexpr float kHullFine = 0.05235988f;

// Tank order sub-kinds (the order code in the first int's low 16 bits).
enum ETankOrder : int32_t
{
    ORDER_MOVE = 1,
    ORDER_FOLLOW_OBJECT = 2,
    ORDER_FOLLOW_DIRECTION = 3,
    ORDER_TURN = 4,
    ORDER_REVERSE = 5,
    ORDER_COMPASS = 6,
    ORDER_FORMATION = 7,
    ORDER_DENSITY = 8,
    // Also stands for a withdrawn formation order: onTankOrderEnd passes it to onFormationOrder,
    // which then falls back to kind 5.
    ORDER_WEDGE = 9,
    ORDER_SPEED = 10,
    ORDER_HALT = 11,
    ORDER_STOP_TIMED = 12,
    ORDER_CRAWL = 13,
    ORDER_ENGINE_OFF = 14,
    ORDER_LEAVE = 15,
    ORDER_FOLLOW_ME = 103,
    ORDER_LIGHTS_AUTO = 203,
    ORDER_LIGHTS_OFF = 204,
    ORDER_HATCH_OPEN = 205,
    ORDER_HATCH_CLOSE = 206,
    ORDER_POINT_LIGHT = 207,
    ORDER_FLOOD_LIGHT = 208,
    ORDER_ELECTRIC_OFF = 209,
    ORDER_ENGINE_START = 210,
};

// "who" 3: the order is the group leader's own.
constexpr int8_t kWhoLeader = 3;
// "who" 1: a move order adds this vehicle's formation offset to its target point, and a follow
// order keeps it as the follow offset.
constexpr int8_t kWhoWithOffset = 1;

// The fallback stands in only when the argument is absent; one that is present is returned as it
// is, zero and negative values included.
int32_t argumentOf(const STankCommand& command, uint8_t kind, int32_t fallback)
{
    int8_t value = 0;
    return findCommandArgument(command, kind, value) ? value : fallback;
}

// The commander density of an "interval": 1 loose, 3 dense, other safe.
int32_t densityOf(int32_t interval) { return interval == 1 ? 3 : (interval == 3 ? 1 : 2); }

// The turn step of "angleNum", radians.
float turnStepOf(int32_t angleNum)
{
    // Even entries are negative and odd ones positive: angleNum 3 gives 45 degrees, about 0.785
    // radians. An index outside the table, such as the -1 passed for a missing argument, gives no
    // turn.
    static constexpr float kDegrees[8] = {-10, 10, -45, 45, -90, 90, -180, 180};
    return angleNum >= 0 && angleNum < 8 ? kDegrees[angleNum] * Math::kRadiansPerDegreeF : 0.0f;
}

// The compass direction of "direction" 1 to 8 (+x, then a quarter turn at a time toward +z ...).
bool compassDirection(int32_t direction, double out[3])
{
    // 0 (argument absent) and 9 (main turret) are refused here and leave out untouched, so the
    // caller has to handle both itself.
    if (direction < 1 || direction > 8)
        return false;
    // Each step is 45 degrees: direction 1 gives (1, 0, 0), 3 gives about (0, 0, 1) and 5 about
    // (-1, 0, 0).
    const double a = (direction - 1) * std::numbers::pi / 4;
    out[0] = std::cos(a);
    out[1] = 0;
    out[2] = std::sin(a);
    return true;
}

// A null body, or one that does not answer the status query, counts as still in action.
bool statusOutOfAction(const CPhysicsBody* body)
{
    int32_t bits = 0;
    return body && body->getCommandI(VehicleMessage::kStatusCommand, &bits) &&
           (bits & VehicleMessage::kStatusOutOfAction) != 0;
}
} // namespace

// Entry point for the messages. The check for a controlled body also covers the handlers below:
// ORDER_LEAVE uses that body without testing it again.
void CVehicleAI::receiveCustomMessage(int32_t senderId, const SObjectMessage* message)
{
    // The crew's load, heard by every seated member each tick, asks nothing
    // of the driver: it is let go before the body is looked at.
    if (!message || message->m_uKind == SimulationSystem::OBJ_MSG_OVERLOAD || !getControlledBody())
        return;
    switch (message->m_uKind)
    {
    case VehicleMessage::kTimedSpeedLimit:
        // The speed comes in thousandths: 1111 becomes 1.111, about the crawl speed.
        setTimedSpeedLimit(static_cast<float>(message->m_iParam1) * 0.001f);
        break;
    case VehicleMessage::kHullAim:
        // A turret's own traverse does not reach the hull AI: the default tolerances.
        requestHullAimAtTarget(static_cast<float>(message->m_iParam1) * Math::kRadiansPerDegreeF, message->m_iParam2,
                               kHullCoarse, kHullFine);
        break;
    case VehicleMessage::kRelease:
        // Back to the middle density, the one densityOf gives for an interval other than 1 or 3.
        m_iCommanderDensity = 2;
        releaseCommander();
        break;
    case VehicleMessage::kEngineSwitch:
        // Pressed whether or not the engine runs, unlike the engine orders in onTankOrder, which
        // look at isEngineRunning first.
        setButton(currentSet().engineStart, VehicleInput::kPressed);
        break;
    case TANK_ORDER_IN_FORCE:
        // Only orders coming into force are filtered; a withdrawal is handled whoever sent it.
        if (!isOrderIgnored(senderId, *message))
            onTankOrder(senderId, *message);
        break;
    case TANK_ORDER_WITHDRAWN:
        onTankOrderEnd(*message);
        break;
    default:
        break;
    }
}

// True drops the order. A message too short for a full command passes, because orders such as halt
// or engine off need no arguments.
bool CVehicleAI::isOrderIgnored(int32_t senderId, const SObjectMessage& message) const
{
    if (message.m_uLength < sizeof(STankCommand) || !message.m_pData)
        return false;
    STankCommand command;
    std::memcpy(&command, message.m_pData, sizeof command);
    // A target point that is no number is no order (it would steer nowhere).
    for (const float v : command.position)
        if (!std::isfinite(v))
            return true;
    const IObjectGroup* group = findGroup();
    if (!group)
        return false;
    // The leader's own order skips the out-of-action test below.
    if (argumentOf(command, TANK_ARG_WHO, 0) == kWhoLeader)
        return false;
    // The sender is compared by its root body, so an order from a body attached to the leader
    // counts as the leader's and is obeyed whatever the leader's status.
    CControlled* leader = controlledById(group->getGroupLeader());
    ISimulationHost* host = getOwner();
    auto* sender = host ? dynamic_cast<CPhysicsBody*>(host->getObjectByGID(senderId)) : nullptr;
    CPhysicsBody* senderRoot = sender ? sender->getRootBody() : nullptr;
    if (!leader || leader == senderRoot)
        return false;
    // With another sender, the order is dropped if either the leader or the sender's root is out
    // of action. A sender that cannot be found does not block it.
    return statusOutOfAction(leader) || statusOutOfAction(senderRoot);
}

// Reads m_bOnRoad to pick the top speed, so an order that changes the flag must set it before
// calling this. With a top speed of 20, class 1 gives 20, class 3 gives 6.6 and other classes
// 13.2.
void CVehicleAI::takeCommanderSpeed(int32_t speedClass)
{
    const float top = m_bOnRoad ? getMaxSpeedRoad() : getMaxSpeed();
    const float share = speedClass == 1 ? 1.0f : (speedClass == 3 ? 0.33f : 0.66f);
    m_fCommanderSpeed = top * share;
}

// Carries out one order: it stores target, speed and flags in the commander fields, then asks the
// commander machine for the matching state. The fields come first so that the state finds them
// ready.
void CVehicleAI::onTankOrder(int32_t senderId, const SObjectMessage& message)
{
    (void)senderId;
    const int32_t sub = message.m_iParam1 & 0xFFFF;
    // The command is filled only when the whole structure arrived. A branch that reads it must
    // first make sure of that, by an early return or a fallback value.
    const bool whole = message.m_uLength >= sizeof(STankCommand) && message.m_pData;
    STankCommand command;
    if (whole)
        std::memcpy(&command, message.m_pData, sizeof command);
    // Orders 1 to 6 switch commander mode on even without arguments, but then change nothing else.
    if (sub >= ORDER_MOVE && sub <= ORDER_COMPASS)
    {
        setCommanderMode(true);
        if (!whole)
            return;
    }
    const auto takeTarget = [&] {
        for (int i = 0; i < 3; ++i)
            m_CommanderTarget[i] = command.position[i];
    };
    // Without arguments the order counts as off road, at speed class 2 (0.66 of the top speed),
    // with no offset.
    const int32_t road = whole ? argumentOf(command, TANK_ARG_ROAD, 0) : 0;
    const int32_t speedClass = whole ? argumentOf(command, TANK_ARG_SPEED, 2) : 2;
    const int32_t who = whole ? argumentOf(command, TANK_ARG_WHO, 0) : 0;
    float offset[2] = {0, 0};
    switch (sub)
    {
    case ORDER_MOVE:
        takeTarget();
        if (who == kWhoWithOffset)
        {
            // The two offset values go to x and z; the height of the target stays as ordered.
            getFormationOffset(offset);
            m_CommanderTarget[0] += offset[0];
            m_CommanderTarget[2] += offset[1];
        }
        m_bOnRoad = road == 1;
        m_iCommanderTargetId = -1;
        takeCommanderSpeed(speedClass);
        m_pCommanderMachine->setForceSwitch(true);
        m_iReverse = 0;
        m_pCommanderMachine->requestNextState(CommanderRequest::kMoveTo);
        break;
    case ORDER_FOLLOW_OBJECT:
    case ORDER_FOLLOW_ME:
        // ORDER_FOLLOW_ME is 103, outside the range tested above, so it has not been checked for
        // arguments yet and does not switch commander mode on here.
        if (!whole)
            return;
        takeTarget();
        m_bOnRoad = road == 1;
        // Following uses the same request as a move; the target id and the offset set it apart.
        // Orders without a target object store -1 here.
        m_iCommanderTargetId = command.targetId;
        if (who == kWhoWithOffset)
            getFormationOffset(offset);
        // Written even when no offset was asked for, so that zeros replace the offset of an
        // earlier follow order.
        m_CommanderOffset[0] = offset[0];
        m_CommanderOffset[1] = offset[1];
        takeCommanderSpeed(speedClass);
        m_pCommanderMachine->requestNextState(CommanderRequest::kMoveTo);
        break;
    case ORDER_FOLLOW_DIRECTION:
    case ORDER_REVERSE:
        takeTarget();
        m_bOnRoad = road == 1;
        m_iCommanderTargetId = -1;
        takeCommanderSpeed(speedClass);
        // The reverse flag is the only thing that tells these two orders apart; both request the
        // same state.
        m_iReverse = sub == ORDER_REVERSE ? 1 : 0;
        m_pCommanderMachine->requestNextState(CommanderRequest::kFollowDirection);
        break;
    case ORDER_TURN:
    {
        takeTarget();
        m_fTurnAngle = turnStepOf(argumentOf(command, TANK_ARG_ANGLE_NUM, -1));
        m_bOnRoad = false;
        m_iCommanderTargetId = -1;
        int8_t speed = 0;
        const bool present = findCommandArgument(command, TANK_ARG_SPEED, speed);
        // Shares differ from takeCommanderSpeed: a missing speed or 2 gives 0.66, 3 gives 0.33,
        // and other values that are present give full speed. The off-road top speed applies
        // because the road flag was just cleared.
        const float share = speed == 3 ? 0.33f : (present && speed != 2 ? 1.0f : 0.66f);
        m_fCommanderSpeed = getMaxSpeed() * share;
        m_pCommanderMachine->requestNextState(CommanderRequest::kTurn);
        break;
    }
    case ORDER_COMPASS:
    {
        takeTarget();
        double wanted[3];
        if (compassDirection(argumentOf(command, TANK_ARG_DIRECTION, 0), wanted))
        {
            double heading[3];
            getHorizontalForward(heading);
            // A compass order names an absolute direction, so the turn is the signed angle from
            // the present heading to it.
            m_fTurnAngle = static_cast<float>(VehicleMath::signedAngleUp(heading, wanted));
        }
        else if (argumentOf(command, TANK_ARG_DIRECTION, 0) != 9)
            m_fTurnAngle = 0;
        else if (const CTurret* turret = mainTurret())
        {
            // 9: where the main turret faces (without one the angle stays).
            double heading[3], facing[3];
            getHorizontalForward(heading);
            VehicleMath::horizontalUnit(turret->getWorldTransform(), facing);
            m_fTurnAngle = static_cast<float>(VehicleMath::signedAngleUp(heading, facing));
        }
        m_iCommanderTargetId = -1;
        m_fCommanderSpeed = 0;
        m_iReverse = 0;
        m_pCommanderMachine->requestNextState(CommanderRequest::kTurn);
        break;
    }
    case ORDER_FORMATION:
    case ORDER_DENSITY:
    case ORDER_WEDGE:
        // The wedge order needs no arguments, so it alone may go on without them.
        if (!whole && sub != ORDER_WEDGE)
            return;
        onFormationOrder(sub, whole ? argumentOf(command, TANK_ARG_INTERVAL, 0) : 0,
                         whole ? argumentOf(command, TANK_ARG_FORMATION, 0) : 0);
        break;
    case ORDER_SPEED:
        // The road flag is still the one left by an earlier order, and it decides which top speed
        // is shared out.
        takeCommanderSpeed(speedClass);
        break;
    case ORDER_HALT:
        // No state is requested: the halt is commander mode with speed 0, and onTankOrderEnd
        // undoes both.
        setCommanderMode(true);
        m_fCommanderSpeed = 0;
        break;
    case ORDER_STOP_TIMED:
        setTimedSpeedLimit(0);
        break;
    case ORDER_CRAWL:
        setTimedSpeedLimit(kCrawlSpeed);
        break;
    case ORDER_ENGINE_OFF:
        setCommanderMode(true);
        // Engine start is cleared in both button sets first, so a press left over in the set not
        // in use cannot linger. Only a running engine then gets a new press, since the same button
        // also starts it.
        setButton(m_Mission.engineStart, 0);
        setButton(m_Commander.engineStart, 0);
        m_fCommanderSpeed = 0;
        if (isEngineRunning())
            setButton(currentSet().engineStart, VehicleInput::kPressed);
        m_pCommanderMachine->requestNextState(CommanderRequest::kEngineOff);
        break;
    case ORDER_LEAVE:
    {
        CBot* crew = getControlledBody();
        crew->selectController(true);
        if (CControlled* vehicle = getVehicle())
            if (CBot* member = vehicle->getCrewMember())
            {
                // The crew member gets the same timed limit message that receiveCustomMessage
                // handles, with speed 0.
                SObjectMessage stop;
                stop.m_uKind = VehicleMessage::kTimedSpeedLimit;
                stop.m_iParam1 = 0;
                stop.m_iParam2 = -1;
                vehicle->sendMessage(member, stop);
            }
        if (isEngineRunning())
            setButton(currentSet().engineStart, VehicleInput::kPressed);
        setButton(m_CrewAction, VehicleInput::kPressed);
        break;
    }
    case ORDER_ENGINE_START:
        setCommanderMode(true);
        // The button also switches the engine off, so it must not be pressed while the engine
        // runs.
        if (!isEngineRunning())
            setButton(currentSet().engineStart, VehicleInput::kPressed);
        m_pCommanderMachine->requestNextState(CommanderRequest::kEngineStart);
        break;
    case ORDER_LIGHTS_AUTO:
    case ORDER_LIGHTS_OFF:
        onLightsOrder(sub);
        break;
    case ORDER_HATCH_OPEN:
    case ORDER_HATCH_CLOSE:
    case ORDER_POINT_LIGHT:
    case ORDER_FLOOD_LIGHT:
    case ORDER_ELECTRIC_OFF:
        onPlatformOrder(sub);
        break;
    default:
        break;
    }
}

// Sets density and formation kind and recomputes the offsets. A vehicle with a leader is also put
// into commander mode to follow the formation; one without a leader changes at most its movement
// mode.
void CVehicleAI::onFormationOrder(int32_t sub, int32_t interval, int32_t formation)
{
    const bool led = findLeader() != nullptr;
    if (sub == ORDER_DENSITY)
    {
        // A density order also replaces the mission's density, while a formation order changes
        // only the commander's.
        m_iCommanderDensity = m_iMissionDensity = densityOf(interval);
        computeFormationOffsets(m_iCommanderFormation, m_iCommanderDensity, led || m_bCommanderMode, true);
        return;
    }
    // Kind 5 is kept for the wedge order; formations 1 to 5 map to kinds 0 to 4. A formation
    // outside that range is refused, but its density has been stored by then.
    int32_t kind = 5;
    if (sub == ORDER_FORMATION)
    {
        m_iCommanderDensity = densityOf(interval);
        if (formation < 1 || formation > 5)
            return;
        kind = formation - 1;
        // Kind 1 is the column and takes the road speed. This lasts only without a leader: the led
        // branch below sets the off-road top speed for all formation orders.
        if (kind == 1)
            m_fCommanderSpeed = getMaxSpeedRoad();
    }
    m_iCommanderFormation = kind;
    if (led)
    {
        if (sub == ORDER_FORMATION)
            m_fCommanderSpeed = getMaxSpeed();
        setCommanderMode(true);
        computeFormationOffsets(kind, m_iCommanderDensity, true, true);
        m_pCommanderMachine->requestNextState(CommanderRequest::kFollowFormation);
        return;
    }
    if (sub == ORDER_WEDGE)
    {
        computeFormationOffsets(kind, m_iCommanderDensity, false, true);
        return;
    }
    computeFormationOffsets(kind, m_iCommanderDensity, m_bCommanderMode, true);
    // In commander mode the movement mode is left alone.
    if (!m_bCommanderMode)
    {
        if (kind == 1)
            setColumnMode();
        else
            m_iMovementMode = MOVEMENT_FORMATION;
    }
}

void CVehicleAI::onLightsOrder(int32_t sub)
{
    ISimulationHost* host = getOwner();
    MissionManagerSpace::MissionManager* missions = host ? host->getMissionManager() : nullptr;
    if (!missions || !missions->getMission())
        return;
    const float daylight = host->getDaylightFactor();
    if (sub == ORDER_LIGHTS_AUTO)
    {
        // In the dark each order moves one step, from off to auto and from auto to on, and on
        // stays on. By day it goes straight to on.
        if (daylight <= 0.5f)
            m_iLightsMode = m_iLightsMode == LIGHTS_OFF ? LIGHTS_AUTO : (m_iLightsMode == LIGHTS_AUTO ? LIGHTS_ON : m_iLightsMode);
        else
            m_iLightsMode = LIGHTS_ON;
        return;
    }
    // By day this order only takes on back to auto; in the dark it switches off at once.
    if (daylight < 0.5f)
        m_iLightsMode = LIGHTS_OFF;
    else if (m_iLightsMode == LIGHTS_ON)
        m_iLightsMode = LIGHTS_AUTO;
}

void CVehicleAI::onPlatformOrder(int32_t sub)
{
    ISimulationHost* host = getOwner();
    MissionManagerSpace::MissionManager* missions = host ? host->getMissionManager() : nullptr;
    auto* platform = dynamic_cast<CPlatformVehicle*>(getVehicle());
    if (!platform || !missions || !missions->getMission())
        return;
    switch (sub)
    {
    case ORDER_HATCH_OPEN:
    case ORDER_HATCH_CLOSE:
        if (CPlatformHatch* hatch = platform->getHatch())
            hatch->setOpenRequest(sub == ORDER_HATCH_OPEN ? 1 : 0);
        break;
    case ORDER_POINT_LIGHT:
        platform->setPointLight();
        break;
    case ORDER_FLOOD_LIGHT:
        platform->setFloodLight();
        break;
    // Only ORDER_ELECTRIC_OFF gets here, as onTankOrder passes just these five orders.
    default:
        platform->setLightsOff();
        break;
    }
}

// Undoes what the order set up, which differs by order: some only reset one field, others hand
// control back through releaseCommander.
void CVehicleAI::onTankOrderEnd(const SObjectMessage& message)
{
    const int32_t sub = message.m_iParam1 & 0xFFFF;
    const auto resumeSpeed = [this] {
        m_fCommanderSpeed = m_iMovementMode == MOVEMENT_COLUMN_ROAD ? getMaxSpeedRoad() : getMaxSpeed();
    };
    switch (sub)
    {
    case ORDER_MOVE:
        m_CommanderTarget[0] = m_CommanderTarget[1] = m_CommanderTarget[2] = 0;
        m_bOnRoad = false;
        m_fCommanderSpeed = 0;
        releaseCommander();
        break;
    case ORDER_REVERSE:
        m_iReverse = 0;
        break;
    case ORDER_FORMATION:
        onFormationOrder(ORDER_WEDGE, 0, 0);
        break;
    case ORDER_DENSITY:
        // The offsets are not recomputed here, and the mission density keeps the ordered value.
        m_iCommanderDensity = 2;
        break;
    case ORDER_SPEED:
        resumeSpeed();
        break;
    case ORDER_HALT:
        setCommanderMode(false);
        resumeSpeed();
        break;
    case ORDER_ENGINE_OFF:
        m_pCommanderMachine->requestNextState(CommanderRequest::kEngineStart);
        break;
    default:
        // The end of orders 101 to 113, ORDER_FOLLOW_ME among them, changes nothing. Other codes
        // not listed above, such as a turn or a lights order, release the commander.
        if (sub >= 101 && sub <= 113)
            break;
        releaseCommander();
        break;
    }
}

CTurret* CVehicleAI::mainTurret() const
{
    auto* tank = dynamic_cast<CPlatformTank*>(getVehicle());
    return tank ? tank->getMainTurret() : nullptr;
}

void CVehicleAI::checkMainTurretFire()
{
    // The turret is looked up only while a timed limit is in force; without one there is nothing
    // to end.
    const CTurret* turret = m_bTimedLimit ? mainTurret() : nullptr;
    int32_t bits = 0;
    if (!turret || !turret->getCommandI(CMD_TURRET_GUN_FIRE, &bits))
        return;
    float fire;
    // The command value is a float carried in the bits of an integer, so it is copied bit by bit;
    // a numeric conversion would give a wrong value. Above 0.1 the gun counts as firing and the
    // limit ends.
    std::memcpy(&fire, &bits, sizeof fire);
    if (fire > 0.1f)
        m_bTimedLimit = false;
}

// The machine is stepped one tick right after the request, so it can act on the release while
// commander mode is still on. The speed is zeroed last, which also overrides a speed set during
// that step.
void CVehicleAI::releaseCommander()
{
    m_pCommanderMachine->requestNextState(CommanderRequest::kRelease);
    m_pCommanderMachine->step(core::kTickSeconds);
    setCommanderMode(false);
    m_fCommanderSpeed = 0;
}
} // namespace AI
