// The vehicle AI: construction, configuration, its input values, the
// mission orders and the control step.
#include "ai/ground/vehicle/VehicleAI.h"

#include "ai/ground/vehicle/HeadControls.h"
#include "ai/ground/vehicle/VehicleDriveStates.h"

#include "vehicles/CommObjProperties.h"
#include "vehicles/CraftQueries.h"
#include "vehicles/LandObject.h"
#include "vehicles/MovingObjProperties.h"
#include "vehicles/Vehicle.h"

#include "characters/BotCharacter.h"

#include "objects/Bot.h"
#include "objects/CommandMonitor.h"
#include "objects/Controlled.h"
#include "objects/Damage.h"
#include "objects/SimulationHost.h"
#include "objects/StepRandom.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/input/ControlIds.h"
#include "platform/input/InputBuffer.h"
#include "platform/mission/Mission.h"
#include "platform/mission/ScenarioProcessor.h"

#include "world/MissionCommand.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace AI
{
using namespace SimulationSystem;
using MissionManagerSpace::SWorldMessage;
namespace controls = inputinterface::controls;

namespace
{
constexpr int32_t kSetFormation = 13;
constexpr int32_t kSkillLevel = 23;

// The controls plugSet takes from an input set (pluggedItem).
constexpr int32_t kPluggedControls[] = {
    VehicleInput::kBrake,       VehicleInput::kBrakeVehicle,       VehicleInput::kThrottle,
    VehicleInput::kThrottleVehicle, VehicleInput::kSteering,   VehicleInput::kEngineStart,
    VehicleInput::kEngineStartVehicle, VehicleInput::kLights,
};
// The head axes in the order of registration.
constexpr int32_t kHeadControls[] = {
    controls::BC_HEAD_TRANS_X, controls::BC_HEAD_TRANS_Y, controls::BC_HEAD_TRANS_Z, controls::BC_HEAD_YAW,
    controls::BC_HEAD_PITCH,   controls::BC_HEAD_ROLL,    controls::BC_HEAD_ZOOM,
};

// Zero gives 0, so the boosts that writeOutputs() multiplies by this sign vanish when nothing is
// demanded.
float signOf(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// Shared by all vehicle AIs and read in buildMachines(), so it has to be set before an AI's init()
// for that AI to get its commander states.
TCommanderStatesMaker g_CommanderStatesMaker = nullptr;

// A missing host and a host without missions both give null, so callers need a single test.
MissionManagerSpace::MissionManager* missionsOf(ISimulationHost* host)
{
    return host ? host->getMissionManager() : nullptr;
}
} // namespace

void setCommanderStatesMaker(TCommanderStatesMaker maker) { g_CommanderStatesMaker = maker; }

// --- the base ---

CVehicleBaseAI::CVehicleBaseAI(int32_t gid, ISimulationHost* owner, int32_t typeCode)
    : CController(gid, owner, typeCode)
{
}

bool CVehicleBaseAI::isGroundOrNavalVehicleType(int32_t typeCode)
{
    // The first test relies on the numeric order of the type codes: whatever code lies between the
    // two ends counts as a vehicle.
    return (typeCode >= GOT_VEHICLE && typeCode <= GOT_STATIC_VEHICLE) || typeCode == GOT_SUBMARINE ||
           typeCode == GOT_PHYS_PLATFORM;
}

void CVehicleBaseAI::setCurrentType(int32_t typeCode)
{
    CController::setCurrentType(typeCode);
    const CBot* crew = getControlledBody();
    // The seat is looked up here and then kept. Without a crew body, or for a type that is no
    // vehicle, the pointer is cleared, so no earlier vehicle stays behind.
    m_pVehicle = crew && isGroundOrNavalVehicleType(typeCode) ? crew->getSeat() : nullptr;
}

// --- construction and configuration ---

CVehicleAI::SInputSet::SInputSet()
    : brake(inputinterface::CONTROL_LEVER_AXIS, "AI_BRAKE", nullptr),
      throttle(inputinterface::CONTROL_LEVER_AXIS, "AI_THROTTLE", nullptr),
      steering(inputinterface::CONTROL_STICK_AXIS, "AI_STEERING", nullptr),
      engineStart(inputinterface::CONTROL_BUTTON, "AI_ENGINE_START", nullptr),
      lights(inputinterface::CONTROL_BUTTON, "AI_LIGHTS", nullptr)
{
}

CVehicleAI::CVehicleAI(int32_t gid, ISimulationHost* owner, int32_t typeCode)
    : CVehicleBaseAI(gid, owner, typeCode),
      m_CrewAction(inputinterface::CONTROL_BUTTON, inputinterface::getControlName(controls::BC_EJECT), nullptr)
{
    setArtificial(true);
    setHearsCrewLoad(false);
}

CVehicleAI::~CVehicleAI()
{
    // The states reach the owner while they are destroyed: the machines go first.
    m_pDriveMachine.reset();
    m_pCommanderMachine.reset();
}

void CVehicleAI::readConfiguration(CFGREADER* reader)
{
    if (!reader)
        return;
    const auto integer = [&](const char* key, int32_t def) {
        return core::limitedInt(reader->GetVarFloat(key, static_cast<float>(def)), 0, 1000000, def);
    };
    // The indices run dense, safe, loose. getWaitingDist() and getColumnInterval() map the
    // densities 1 to 3 onto them, so the order here must match theirs.
    m_iWaitingDist[0] = integer("WaitingDistDense", 40);
    m_iWaitingDist[1] = integer("WaitingDistSafe", 55);
    m_iWaitingDist[2] = integer("WaitingDistLoose", 70);
    m_iColumnInterval[0] = integer("ColumnIntervalDense", 30);
    m_iColumnInterval[1] = integer("ColumnIntervalSafe", 50);
    m_iColumnInterval[2] = integer("ColumnIntervalLoose", 80);
    m_fSearchDist = reader->GetVarFloat("SearchDist", 0);
    // setCurrentType() replaces this value with the vehicle's priority speed whenever the vehicle
    // has moving properties.
    m_fTargetSpeed = reader->GetVarFloat("TargetSpeed", 0);
    m_fCoeff = reader->GetVarFloat("Coeff", 0);
    m_fSearchPeriod = reader->GetVarFloat("TimeColSearch", 0.3f);
    m_fNearbyPeriod = reader->GetVarFloat("TimeNearstObjectsUpdate", 10);
    const float fp = reader->GetVarFloat("ForceP", 0), fi = reader->GetVarFloat("ForceI", 0),
                fd = reader->GetVarFloat("ForceD", 0);
    const float tp = reader->GetVarFloat("TurnP", 0), ti = reader->GetVarFloat("TurnI", 0),
                td = reader->GetVarFloat("TurnD", 0);
    // Mission and commander driving have regulators of their own but the same gains, so neither
    // mode disturbs what the other has accumulated.
    m_ForceRegulator.setGains(fp, fi, fd);
    m_CommanderForceRegulator.setGains(fp, fi, fd);
    m_TurnRegulator.setGains(tp, ti, td);
    m_CommanderTurnRegulator.setGains(tp, ti, td);
    m_Drive.setSpeedGains(reader->GetVarFloat("CommandForceP", 0.25f), reader->GetVarFloat("CommandForceI", 0.001f),
                          reader->GetVarFloat("CommandForceD", 0));
    m_Drive.setTurnGains(reader->GetVarFloat("CommandTurnP", 2), reader->GetVarFloat("CommandTurnI", 0),
                         reader->GetVarFloat("CommandTurnD", 0));
}

void CVehicleAI::buildMachines()
{
    m_pDriveMachine = std::make_unique<CVehicleMachine>(VEHICLE_STATE_IDLE, this);
    m_pDriveMachine->addState(std::make_unique<CVehicleStateMoveTo>(this));
    auto idle = std::make_unique<CVehicleStateIdle>(this);
    // The machine takes ownership on the next line, which empties the unique pointer; the plain
    // pointer still names the state for the request below.
    CVehicleStateIdle* first = idle.get();
    m_pDriveMachine->addState(std::move(idle));
    m_pDriveMachine->addState(std::make_unique<CVehicleStateStop>(this));
    m_pDriveMachine->setRequestedState(first);
    m_pDriveMachine->switchToRequested();
    m_pCommanderMachine = std::make_unique<CVehicleMachine>(VEHICLE_STATE_IDLE, this);
    // Without a maker the commander machine stays without states and no state is requested of it.
    if (g_CommanderStatesMaker)
    {
        g_CommanderStatesMaker(*m_pCommanderMachine, *this);
        m_pCommanderMachine->requestStateById(VEHICLE_COMMANDER_STATE_IDLE);
        m_pCommanderMachine->switchToRequested();
    }
}

bool CVehicleAI::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    initController(reader, attributes, inputinterface::CONTROL_TABLE_SIZE);
    // Without an input buffer the base sized no table: the AI's own values
    // still serve the vehicle.
    if (inputItems().size() < static_cast<size_t>(inputinterface::CONTROL_TABLE_SIZE))
        inputItems().resize(inputinterface::CONTROL_TABLE_SIZE, nullptr);
    // The table must have its full size by now, because plugSet() writes to it by control id
    // without checking bounds.
    bindInputs();
    readConfiguration(reader);
    buildMachines();
    m_pPathAgent = std::make_unique<MissionManagerSpace::CVehiclePathAgent>();
    m_pCommanderPathAgent = std::make_unique<MissionManagerSpace::CVehiclePathAgent>();
    // Without a mission manager the agents exist but stay unregistered, which is why uninit() asks
    // isRegistered() before it unregisters them.
    if (MissionManagerSpace::MissionManager* missions = missionsOf(getOwner()))
    {
        missions->getPathManager()->registerAgent(m_pPathAgent.get(), 1);
        missions->getPathManager()->registerAgent(m_pCommanderPathAgent.get(), 1);
    }
    m_iMovementMode = MOVEMENT_FORMATION;
    m_iReverse = 0;
    m_iStopKind = 0;
    // Density 2 selects the middle entries, 55 for waiting and 50 for the column interval unless
    // the configuration says otherwise.
    m_iMissionDensity = 2;
    m_iCommanderFormation = 0;
    m_iCommanderDensity = 2;
    m_fSearchTimer = 0;
    m_fNearbyTimer = 59;
    m_fSide = 0;
    m_bAvoiding = false;
    m_bUnobstructed = true;
    m_bWayOpen = true;
    m_bBlocked = false;
    m_bNaval = false;
    m_iClosestObstacle = -1;
    return true;
}

bool CVehicleAI::uninit()
{
    // The turrets' AIs forget this hull AI (each turret knows whether its
    // AI holds a link to it).
    if (auto* land = dynamic_cast<CLandObject*>(getVehicle()))
        land->resetTurretAIs();
    m_bHeadControls = false;
    const bool done = CController::uninit();
    m_pDriveMachine.reset();
    m_pCommanderMachine.reset();
    for (auto* agent : {&m_pPathAgent, &m_pCommanderPathAgent})
    {
        // The path manager was handed the bare pointer in init(), so the agent has to be taken off
        // its list before it is destroyed.
        if (*agent && (*agent)->isRegistered())
            if (MissionManagerSpace::MissionManager* missions = missionsOf(getOwner()))
                missions->getPathManager()->unregisterAgent(agent->get());
        agent->reset();
    }
    return done;
}

// --- inputs ---

void CVehicleAI::plugSet(SInputSet& set)
{
    // The table holds pointers into the set, not copies, so a value written to the set is seen
    // through the table at once. Ids that share a control, such as the two brake ids, point to the
    // same object.
    std::vector<inputinterface::IControlValue*>& items = inputItems();
    for (int32_t id : kPluggedControls)
        items[static_cast<size_t>(id)] = pluggedItem(set, id);
    items[VehicleInput::kCrewAction] = &m_CrewAction;
    // Set before the buttons are collected, since refreshHeldButtons() reads them through this
    // pointer.
    m_pPlugged = &set;
    keepTableButtons();
}

void CVehicleAI::keepTableButtons()
{
    // The test for a held button asks the listed buttons alone, or the
    // bits when the table has a place for every button of them.
    listButtons();
    refreshHeldButtons();
    if (getInputItems().size() > static_cast<size_t>(VehicleInput::kEngineStartVehicle))
        keepHeldButtons(m_HeldButtons.data(), kHeldWords);
}

namespace
{
// A button counts as held while it is down or while its value still carries presses.
constexpr uint8_t kActing = inputinterface::BUTTON_DOWN | inputinterface::BUTTON_PRESSES;
} // namespace

void CVehicleAI::setButton(inputinterface::ButtonValue& button, char value)
{
    button.setValue(value);
    // The bits of the table's places of this button alone: a button of the
    // set not plugged has none.
    const bool held = (static_cast<uint8_t>(value) & kActing) != 0;
    // The value has been written all the same; without a plugged set there are merely no table
    // places whose bits could change.
    if (!m_pPlugged)
        return;
    if (&button == &m_pPlugged->engineStart)
    {
        // One engine start button stands in the table under two ids, so both bits have to change
        // together.
        holdButton(VehicleInput::kEngineStart, held);
        holdButton(VehicleInput::kEngineStartVehicle, held);
    }
    else if (&button == &m_pPlugged->lights)
        holdButton(VehicleInput::kLights, held);
    else if (&button == &m_CrewAction)
        holdButton(VehicleInput::kCrewAction, held);
}

void CVehicleAI::holdButton(int32_t controlId, bool held)
{
    // Id 130, for example, falls into word 2 (130 / 64) and there on bit 2 (130 % 64). The id must
    // lie within the words of m_HeldButtons.
    uint64_t& word = m_HeldButtons[static_cast<size_t>(controlId) / 64];
    const uint64_t bit = uint64_t{1} << (static_cast<uint32_t>(controlId) % 64);
    word = held ? word | bit : word & ~bit;
}

void CVehicleAI::refreshHeldButtons()
{
    // Rebuilds the bits from the values themselves, for the cases where a button may have changed
    // without passing through setButton(). Clearing first drops the bits of a set that is no
    // longer plugged.
    m_HeldButtons = {};
    if (!m_pPlugged)
        return;
    const std::pair<int32_t, const inputinterface::ButtonValue*> buttons[] = {
        {VehicleInput::kEngineStart, &m_pPlugged->engineStart},
        {VehicleInput::kEngineStartVehicle, &m_pPlugged->engineStart},
        {VehicleInput::kLights, &m_pPlugged->lights},
        {VehicleInput::kCrewAction, &m_CrewAction},
    };
    for (const auto& [id, button] : buttons)
        holdButton(id, (static_cast<uint8_t>(button->getValue()) & kActing) != 0);
}

bool CVehicleAI::setInputValue(int32_t typeCode, int32_t controlId, const inputinterface::SControlState& value)
{
    const bool written = CController::setInputValue(typeCode, controlId, value);
    // The base may have written one of the buttons directly, which would leave its bit out of
    // date.
    refreshHeldButtons();
    return written;
}

void CVehicleAI::setInputBlocked(bool blocked)
{
    CVehicleBaseAI::setInputBlocked(blocked);
    // Keeps the opposite of the base's answer for the quick path in getInputItem(). It must follow
    // the base call, or it would hold the state before the change.
    m_bInputOpen = !isInputBlocked();
    refreshHeldButtons();
}

void CVehicleAI::bindInputs() { plugSet(m_Mission); }

void CVehicleAI::setCommanderMode(bool on)
{
    // The same flag chooses which machine control() steps and which demands writeOutputs() reads,
    // so the flag and the plugged set have to change together. The set left behind keeps its last
    // values.
    m_bCommanderMode = on;
    plugSet(on ? m_Commander : m_Mission);
}

void CVehicleAI::registerHeadControls()
{
    inputinterface::InputBuffer* buffer = getInputBuffer();
    if (buffer)
    {
        HeadControls::registerAxes(*buffer, inputItems(), kHeadControls);
        // Axes alone came in: the buttons and their bits stay.
        keepTableButtons();
    }
    // Set even when there is no buffer, so getInputItem() does not try again at each call.
    // uninit() clears it.
    m_bHeadControls = true;
}

inputinterface::IControlValue* CVehicleAI::getInputItem(int32_t typeCode, int32_t controlId)
{
    const CBot* crew = getControlledBody();
    // The head axes are registered at the first request for an input after a player has taken over
    // the crew member, not at init().
    if (!m_bHeadControls && crew && crew->isPlayerControlled())
        registerHeadControls();
    // The base's answer, inline: a truck reads five items a tick. The
    // plugged set's controls lie in the table under ids far apart (five
    // lines of it a truck); they are what plugSet put there.
    if (m_pPlugged && m_bInputOpen && isServedType(typeCode))
        if (inputinterface::IControlValue* plugged = pluggedItem(*m_pPlugged, controlId))
            return plugged;
    // Reached for controls outside the set, such as the head axes and the crew action, and
    // whenever input is blocked or the type is not served.
    return inputItem(typeCode, controlId);
}

bool CVehicleAI::isServedType(int32_t typeCode)
{
    if (m_bServedTypeKnown && typeCode == m_iServedType)
        return true;
    if (!isControlledType(typeCode))
        return false;
    // Only an accepted type is remembered. A refused one is put to the base again each time, so a
    // type that becomes valid later is not shut out.
    m_bServedTypeKnown = true;
    m_iServedType = typeCode;
    return true;
}

// Fills the table in plugSet() and answers getInputItem() directly, so both ways lead to the same
// object. A control added here needs an entry in kPluggedControls as well, or the table will not
// have it.
inputinterface::IControlValue* CVehicleAI::pluggedItem(SInputSet& set, int32_t controlId)
{
    switch (controlId)
    {
    case VehicleInput::kBrake:
    case VehicleInput::kBrakeVehicle:
        return &set.brake;
    case VehicleInput::kThrottle:
    case VehicleInput::kThrottleVehicle:
        return &set.throttle;
    case VehicleInput::kSteering:
        return &set.steering;
    case VehicleInput::kEngineStart:
    case VehicleInput::kEngineStartVehicle:
        return &set.engineStart;
    case VehicleInput::kLights:
        return &set.lights;
    default:
        return nullptr;
    }
}

void CVehicleAI::setCurrentType(int32_t typeCode)
{
    CVehicleBaseAI::setCurrentType(typeCode);
    // The vehicle may be another object now, even at the same address.
    m_Parts = SParts{};
    // Runs after the base has stored the new vehicle, so the speed belongs to that one. A vehicle
    // without moving properties leaves the previous target speed in place.
    if (const auto* moving = getMovingProperties())
        m_fTargetSpeed = moving->getPrioritySpeed();
}

// --- queries ---

CPhysicsBody* CVehicleAI::getVehicleBody() const { return getVehicle(); }

double CVehicleAI::getVehicleSpeed() const
{
    const CPhysicsBody* body = getVehicleBody();
    if (!body)
        return 0;
    const float* v = body->getVelocity();
    // The vertical part counts too, and the result carries no sign: a vehicle that reverses reads
    // the same as one going forward. Widening to double comes before the squares, which keeps
    // their precision.
    return std::sqrt(static_cast<double>(v[0]) * v[0] + static_cast<double>(v[1]) * v[1] +
                     static_cast<double>(v[2]) * v[2]);
}

void CVehicleAI::getHorizontalForward(double out[3]) const
{
    // The answer for a missing body or for a forward axis that points straight up or down, where
    // no horizontal direction exists.
    out[0] = 1;
    out[1] = 0;
    out[2] = 0;
    const CPhysicsBody* body = getVehicleBody();
    if (!body)
        return;
    const double* m = body->getWorldTransform();
    // Drops the height and scales the rest back to length 1: an axis with x 0.3 and z 0.4 has the
    // horizontal length 0.5 and gives (0.6, 0, 0.8).
    const double l = std::sqrt(m[0] * m[0] + m[2] * m[2]);
    if (l <= 0)
        return;
    out[0] = m[0] / l;
    out[2] = m[2] / l;
}

bool CVehicleAI::hasPhysicsRandom() const
{
    MissionManagerSpace::MissionManager* missions = missionsOf(getOwner());
    return missions && missions->getPhysicsRandom();
}

uint32_t CVehicleAI::nextPhysicsRandom()
{
    MissionManagerSpace::MissionManager* missions = missionsOf(getOwner());
    uint32_t* state = missions ? missions->getPhysicsRandom() : nullptr;
    // A drawn number may be 0 as well, so a caller that must tell the two apart asks
    // hasPhysicsRandom() first.
    if (!state)
        return 0;
    // The state belongs to the mission and advances with each draw, so an additional or omitted
    // call changes the numbers that later users of it receive.
    return stepSharedRandom(*state);
}

float CVehicleAI::getMaxSpeed() const
{
    const auto* moving = getMovingProperties();
    return moving ? moving->getPrioritySpeed() : 0.0f;
}

float CVehicleAI::getMaxSpeedRoad() const
{
    const auto* moving = getMovingProperties();
    return moving ? moving->getPrioritySpeedRoad() : 0.0f;
}

float CVehicleAI::getSpeedLimit() const
{
    // A timed limit replaces the other two instead of joining the minimum, so while it runs it
    // applies even when it is higher than they are.
    return m_bTimedLimit ? m_fTimedLimitSpeed : std::min(m_fSpeedCap, m_fCommanderSpeed);
}

float CVehicleAI::getWaitingDist(int32_t density) const
{
    // Densities count from 1: with the default distances 1 gives 40, 2 gives 55 and 3 gives 70.
    // Any other value is treated as dense.
    return static_cast<float>(m_iWaitingDist[density == 2 ? 1 : (density == 3 ? 2 : 0)]);
}

float CVehicleAI::getColumnInterval(int32_t density) const
{
    // The same mapping as in getWaitingDist(), with the defaults 30, 50 and 80.
    return static_cast<float>(m_iColumnInterval[density == 2 ? 1 : (density == 3 ? 2 : 0)]);
}

void CVehicleAI::setSteerTarget(const float direction[3]) { std::copy(direction, direction + 3, m_SteerTarget); }

void CVehicleAI::buildPath(MissionManagerSpace::CPathAgent& agent, const MissionManagerSpace::TPathPoint& start,
                           const MissionManagerSpace::TPathPoint& end)
{
    agent.addSegment(start, end);
}

// --- the timed speed limit ---

void CVehicleAI::setTimedSpeedLimit(float speed)
{
    m_fTimedLimitSpeed = speed;
    // A repeated order starts the full duration anew. The stuck counter and the progress record
    // are cleared with it, so that what was gathered at the former speed does not count under the
    // limit.
    m_fTimedLimitTime = kTimedLimitDuration;
    m_bTimedLimit = true;
    m_iStuckCounter = 0;
    clearProgressRecord();
}

void CVehicleAI::clearTimedSpeedLimit()
{
    m_fTimedLimitTime = 0;
    m_bTimedLimit = false;
    m_iStuckCounter = 0;
    clearProgressRecord();
}

// --- mission orders ---

void CVehicleAI::propagateCommand(const SScenarioMessage* command)
{
    CVehicleBaseAI::propagateCommand(command);
    // The base sees the order in either case. Before init() and after uninit() there is no drive
    // machine, and the order ends here.
    if (!command || !m_pDriveMachine)
        return;
    SWorldMessage record;
    std::memcpy(record.bytes, command, sizeof record.bytes);
    const auto code = static_cast<uint32_t>(record.getKind());
    // Compared as an unsigned value, and therefore handled ahead of the switch over the signed
    // kind.
    if (code == VehicleCommand::kTimedSpeedLimit)
    {
        // The order carries thousandths: 2500 becomes a limit of 2.5.
        setTimedSpeedLimit(static_cast<float>(record.getI32(VehicleCommand::kSpeedLimit)) * 0.001f);
        return;
    }
    switch (record.getKind())
    {
    case MissionManagerSpace::MSPM_CMD_IDLE:
        m_pDriveMachine->requestNextState(DriveRequest::kIdle);
        break;
    case MSPM_CMD_WAYTO:
        for (int i = 0; i < 3; ++i)
            m_Waypoint[i] = record.getF64(VehicleCommand::kWaypoint + 8 * static_cast<size_t>(i));
        m_dWaypointRadius = static_cast<double>(record.get<float>(VehicleCommand::kWaypointRadius));
        m_fCommandedSpeed = record.get<float>(VehicleCommand::kWaypointSpeed) * VehicleCommand::kKmhToMs;
        // Waypoint, radius and speed are stored before the request, so the moving state finds the
        // new order complete when it takes over.
        m_pDriveMachine->requestNextState(DriveRequest::kMoveTo);
        m_pDriveMachine->setForceSwitch(true);
        break;
    case kSetFormation:
        onFormationCommand(record);
        break;
    case kSkillLevel:
        setSkillLevel(record.get<uint8_t>(VehicleCommand::kSkill));
        break;
    default:
        break;
    }
}

void CVehicleAI::onFormationCommand(const SWorldMessage& record)
{
    const int32_t order = record.getI32(VehicleCommand::kOrder);
    const int32_t density = record.getI32(VehicleCommand::kDensity);
    switch (order)
    {
    case FormationOrder::kColumnRoad:
        setColumnMode();
        break;
    case FormationOrder::kColumnCrossCountry:
        m_iMovementMode = MOVEMENT_COLUMN_CROSS_COUNTRY;
        break;
    case FormationOrder::kFormation:
        m_iMovementMode = MOVEMENT_FORMATION;
        break;
    case FormationOrder::kForward:
    case FormationOrder::kReverse:
    {
        const CControlled* vehicle = getVehicle();
        const auto* moving = dynamic_cast<const CMovingObjProperties*>(vehicle);
        // Direction orders apply to ships and to vehicles of kind 1. For others they are dropped
        // and m_iReverse stays as it was.
        if ((vehicle && vehicle->getType() == GOT_SHIP) || (moving && moving->getVehicleKind() == 1))
            m_iReverse = order == FormationOrder::kReverse ? 1 : 0;
        break;
    }
    case FormationOrder::kStopAtOnce:
        // The stop state is shared by three orders, and m_iStopKind tells them apart; it is set
        // ahead of the request for that reason.
        m_iStopKind = STOP_AT_ONCE;
        m_pDriveMachine->requestNextState(DriveRequest::kStop);
        break;
    case FormationOrder::kStopNearHeading:
        m_iStopKind = STOP_NEAR_HEADING;
        m_pDriveMachine->requestNextState(DriveRequest::kStop);
        break;
    case FormationOrder::kStopOnHeading:
        m_iStopKind = STOP_ON_HEADING;
        m_pDriveMachine->requestNextState(DriveRequest::kStop);
        m_fStopHeading = record.get<float>(VehicleCommand::kStopHeading);
        break;
    case FormationOrder::kResume:
        m_pDriveMachine->requestNextState(DriveRequest::kResume);
        break;
    case FormationOrder::kCapture:
        captureFormation();
        m_iMovementMode = MOVEMENT_FORMATION;
        break;
    default:
        // The layout orders form a range of codes and are caught here rather than by a case each.
        // Codes outside it change nothing but, possibly, the density below.
        if (order >= FormationOrder::kFirstLayout && order <= FormationOrder::kLastLayout)
        {
            computeFormationOffsets(order, density, false, false);
            m_iMovementMode = MOVEMENT_FORMATION;
        }
        break;
    }
    // The order counts densities from 0 and the AI from 1, so 0, 1 and 2 become 1, 2 and 3. This
    // follows the switch and applies to whatever order came; a value outside the range keeps the
    // density in force.
    if (density >= 0 && density <= 2)
        m_iMissionDensity = density + 1;
}

// --- the control step ---

const CVehicleAI::SParts& CVehicleAI::parts() const
{
    const CControlled* vehicle = getVehicle();
    // The casts are repeated only when the pointer changes. Another object at the same address
    // would pass unnoticed, which is why setCurrentType() empties the record.
    if (vehicle != m_Parts.vehicle)
    {
        m_Parts.vehicle = vehicle;
        const bool damageable = dynamic_cast<const CDamage*>(vehicle) || dynamic_cast<const IDamageHolder*>(vehicle);
        // Properties are kept only for a vehicle that can take damage, so checkMobility() can read
        // a null here as having nothing to check.
        m_Parts.properties = damageable ? dynamic_cast<const CCommObjProperties*>(vehicle) : nullptr;
        m_Parts.moving = dynamic_cast<const IMovingVehicle*>(vehicle);
        m_Parts.movingProperties = dynamic_cast<const CMovingObjProperties*>(vehicle);
        m_Parts.driven = dynamic_cast<const CVehicle*>(vehicle);
        // Clearing both together makes the comparison below look up the mobility of the new
        // vehicle's monitor, or leave it null if there is none.
        m_Parts.monitor = nullptr;
        m_Parts.mobility = nullptr;
    }
    CCommandMonitor* monitor = vehicle ? vehicle->getCommandMonitor() : nullptr;
    // The monitor is compared apart from the vehicle, since the same vehicle may be given another
    // one.
    if (monitor != m_Parts.monitor)
    {
        m_Parts.monitor = monitor;
        m_Parts.mobility = dynamic_cast<IMobilityMonitor*>(monitor);
    }
    const CBot* crew = getControlledBody();
    if (crew != m_Parts.crewBody)
    {
        m_Parts.crewBody = crew;
        m_Parts.crew = characterOf(crew);
    }
    // The caller gets the record itself, so the second call in control() also updates what the
    // first one returned.
    return m_Parts;
}

void CVehicleAI::checkMobility(const SParts& found)
{
    const CControlled* vehicle = found.vehicle;
    const CCommObjProperties* properties = found.properties;
    if (!vehicle || !properties)
        return;
    bool immobile;
    // A driven vehicle is asked through its own table, which the step reads
    // anyway, not through the moving vehicle's interface on a line of its own.
    if (const CVehicle* driven = found.driven)
        immobile = !driven->canMove();
    else if (const IMovingVehicle* moving = found.moving)
        immobile = !moving->canMove();
    else
        immobile = !(CDamage::getBodyHealth(vehicle) > properties->getMinMovementHealth());
    // The drive machine has to hear this before its step, so control() calls this first. In the
    // last case above, health exactly at the minimum already counts as immobile.
    if (immobile)
        m_pDriveMachine->requestNextState(DriveRequest::kIdle);
}

bool CVehicleAI::isEngineRunning() const
{
    const CControlled* vehicle = getVehicle();
    // Starts at 0, so without a vehicle the engine reads as not running.
    int32_t bits = 0;
    if (vehicle)
        vehicle->getCommandI(PLATFORM_ENGINE_COMMAND, &bits);
    return (bits & PLATFORM_ENGINE_RUNNING) != 0;
}

void CVehicleAI::navigate(float dt)
{
    // The way from the commander's state to the controls: the navigation turns the steer target
    // into a speed and a heading, the drive turns those into demands, and writeOutputs() reads the
    // demands. It therefore runs after the commander machine's step and before the outputs.
    m_Navigation.setTarget(m_SteerTarget);
    m_Navigation.update(dt);
    float speed = m_Navigation.getSpeedDemand();
    // Slightly below the limit: 5 gives 4.49. Above the limit the drive is asked for this lower
    // speed, so the vehicle settles under the limit and not on its edge.
    const float slowLimit = 0.9f * m_fTimedLimitSpeed - 0.01f;
    if (m_bTimedLimit && getVehicleSpeed() > m_fTimedLimitSpeed)
        speed = slowLimit;
    m_Drive.setSpeed(speed);
    m_Drive.setHeading(m_Navigation.getHeading());
    m_Drive.update(dt);
    setCommanderDemands(m_Drive.getSpeedOutput(), m_Drive.getSteer());
}

bool CVehicleAI::canSimulateApart() const
{
    // The drive in mission mode of a vehicle whose own tick runs on the
    // workers (the whole truck under its driver, see vehicles/): the step
    // reads the bodies, the group and the roads, and writes the driver's
    // state and the inputs he keeps for the vehicle. The commander's
    // orders, a device-driven platform (its crew let out, its turret's
    // fire), a script and a column (whose follower's timers draw from the
    // C library's one sequence) keep it serial.
    if (!stepsControl() || !isArtificial() || getScriptInstance() || !m_pDriveMachine ||
        m_bCommanderMode)
        return false;
    if (m_iMovementMode == MOVEMENT_COLUMN_CROSS_COUNTRY || m_iMovementMode == MOVEMENT_COLUMN_ROAD)
        return false;
    const CControlled* vehicle = getVehicle();
    // Platforms are kept out also because updateBailOut() draws from the mission's shared random
    // state for them. New code in control() that writes to something shared needs a matching
    // condition in this method.
    return vehicle && vehicle->stepsOnPool() && vehicle->isEnabled() && vehicle->getType() != GOT_PHYS_PLATFORM;
}

void CVehicleAI::control(float timeStep)
{
    if (!m_pDriveMachine)
        return;
    CControlled* vehicle = getVehicle();
    m_dTime += timeStep;

    // The group is found once for the leader and the formation.
    const IObjectGroup* group = findGroup();
    const CControlled* leader = leaderOf(group);
    // Tried at each step until a capture succeeds, then not again while the flag stands.
    if (!m_bFormationCaptured && captureFormationIn(group))
    {
        m_bFormationCaptured = true;
        if (leader)
            m_iLastLeaderId = leader->getGID();
    }
    // The parts are found once before the machines' step and once after it,
    // where the vehicle's crew or monitor may have changed: not at every ask.
    const SParts& found = parts();
    checkMobility(found);
    if (vehicle)
        if (IMobilityMonitor* monitor = found.mobility; monitor && !monitor->isMobile())
            m_pDriveMachine->requestNextState(DriveRequest::kIdle);
    m_fHoldTimer = std::max(0.0f, m_fHoldTimer - timeStep);
    // Engine start is released in both sets at the beginning of the step, so a press made by
    // writeOutputs() lasts until the next step. After the outputs it would wipe out the press at
    // once.
    setButton(m_Mission.engineStart, 0);
    setButton(m_Commander.engineStart, 0);
    m_bManeuvering = true;

    if (m_bCommanderMode)
        m_pCommanderMachine->step(timeStep);
    else
        m_pDriveMachine->step(timeStep);
    // Written after the machines have run: during their step the member still holds the earlier
    // leader, so a change of leader can be noticed there.
    m_iLastLeaderId = leader ? leader->getGID() : -1;

    // Counted down after the machines, so they still see the limit in the step in which it runs
    // out. The time is held at 0 while no limit is set.
    m_fTimedLimitTime -= timeStep;
    if (m_fTimedLimitTime <= 0)
    {
        m_bTimedLimit = false;
        m_fTimedLimitTime = 0;
    }
    if (m_bCommanderMode)
        navigate(timeStep);
    if (vehicle)
    {
        // The crew action comes first because it may change the crew's state; the parts are then
        // looked up again for the outputs and the lights.
        updateBailOut(timeStep);
        const SParts& stepped = parts();
        const double speed = writeOutputs(timeStep, stepped);
        updateLights(timeStep, stepped.driven, speed);
        checkMainTurretFire();
    }
    m_fSearchTimer += timeStep;
    m_fNearbyTimer += timeStep;
}

void CVehicleAI::updateBailOut(float dt)
{
    CControlled* vehicle = getVehicle();
    // Other vehicles leave here, so only platforms use the timer and draw random numbers for it.
    if (vehicle->getType() != GOT_PHYS_PLATFORM)
        return;
    const auto* crew = characterOf(vehicle->getCrewMember());
    if (m_fBailOutTimer >= 0)
    {
        m_fBailOutTimer -= dt;
        // True in the one step where the count passes below 0, and only with a living crew member.
        // Otherwise the timer just stays negative and the countdown above does not run again.
        if (m_fBailOutTimer < 0 && crew && CDamage::getBodyHealth(crew) > 0)
        {
            // This value fails the test for a new draw below, which asks for less than it, so the
            // bail-out is not started a second time.
            m_fBailOutTimer = kBailOutDone;
            // A crew that is already bailing out gets a release instead of another press.
            setButton(m_CrewAction, crew->isBailingOut() ? 0 : VehicleInput::kBailOut);
        }
    }
    // Asks for the random state first, as the 0 returned without one would pass for a real draw
    // and give a delay of 2 s.
    if (CDamage::getBodyHealth(vehicle) <= 0 && m_fBailOutTimer < kBailOutDone && hasPhysicsRandom())
    {
        // Read as signed, the draw covers both signs and u lies from -1 up to just below 1. The
        // delay is 5 s for u = -1, 2 s for 0 and 0.5 s for 0.5; a u above 2/3 gives a negative
        // time, from which no countdown runs.
        const auto state = static_cast<int32_t>(nextPhysicsRandom());
        const double u = static_cast<double>(state) / 2147483648.0;
        m_fBailOutTimer = static_cast<float>(2 - 3 * u);
    }
}

double CVehicleAI::writeOutputs(float dt, const SParts& found)
{
    (void)dt;
    CControlled* vehicle = getVehicle();
    SInputSet& set = currentSet();
    const double speed = getVehicleSpeed();
    // A limit of 0 gives -0.01, which any speed exceeds, so the vehicle is braked even at a
    // standstill.
    const float slowLimit = 0.9f * m_fTimedLimitSpeed - 0.01f;
    const CBotCharacter* crew = found.crew;
    const bool bailing = crew && crew->isBailingOut();

    // A limit of practically 0 or a crew on its way out overrides the regulators: the steering is
    // centred and the method ends here. Where neither inner branch applies, brake and throttle
    // keep the values of the last step.
    if ((m_bTimedLimit && m_fTimedLimitSpeed <= 0.01f) || bailing)
    {
        if (m_bTimedLimit && speed > slowLimit)
        {
            set.brake.setValue(1);
            set.throttle.setValue(0);
        }
        else if (!m_bCommanderMode && m_Mission.brake.getValue() < 0.01 && set.throttle.getValue() > 0.01)
        {
            set.brake.setValue(0);
            if (speed < slowLimit)
                set.throttle.setValue(0.5);
        }
        set.steering.setValue(0);
        return speed;
    }

    // From here on both modes share one calculation. The commander's demands come from navigate(),
    // those of the mission from the regulators.
    const double& brakeDemand = m_bCommanderMode ? m_dCommanderBrakeDemand : m_dBrakeDemand;
    float h = m_bCommanderMode ? m_fCommanderSpeedDemand : m_ForceRegulator.getOutput();
    float l = m_bCommanderMode ? m_fCommanderSteerDemand : m_TurnRegulator.getOutput();
    if (isPlatformEngineOff())
    {
        // While braking, the throttle demand has to exceed 1 before it starts the engine,
        // otherwise 0.1 is enough. A steering demand above 0.001 starts it in both cases.
        const float gas = brakeDemand > 0.5 ? 1.0f : 0.1f;
        // Pressed only on ticks that are multiples of the period, which leaves time between two
        // attempts.
        if ((std::fabs(h) > gas || std::fabs(l) > 0.001f) && vehicle->getBodyTicks() % kEngineStartPeriod == 0)
            setButton(set.engineStart, VehicleInput::kPressed);
        resetAvoidance();
    }
    // Counts the steps in which nothing is demanded and the vehicle stands. With a counter of 3
    // the third such step resets the avoidance; steps in between with a demand do not set the
    // count back.
    if (std::fabs(h) < 0.001f && std::fabs(l) < 0.001f && speed < 0.05 && m_iStuckCounter > 0)
        if (--m_iStuckCounter == 0)
            resetAvoidance();
    // Added after the tests above, so a bias alone neither starts the engine nor looks like a
    // demand to steer.
    if (const CVehicle* driven = found.driven)
        l += driven->getSteeringBias();
    if (m_bTimedLimit)
    {
        // Under a timed limit the regulator's throttle is not used: the vehicle brakes above the
        // slow limit and gets half throttle below it if it is to go forward. With no forward
        // demand the previous inputs stay.
        if (speed > slowLimit)
        {
            set.brake.setValue(1);
            set.throttle.setValue(0);
        }
        else if (h > 0.01f)
        {
            set.brake.setValue(0);
            if (speed < slowLimit)
                set.throttle.setValue(0.5);
        }
    }
    const float yawRate = vehicle->getAngularVelocity()[1];
    // The factor loses 5 % a step while the vehicle moves or turns, and approaches 1 while it
    // stands still: from 0 it goes to 0.05, then 0.0975. It changes by steps, not by elapsed time.
    if (std::fabs(yawRate) >= 0.001f || speed >= 0.2)
        m_fSteerDamping *= 0.95f;
    else
        m_fSteerDamping += 0.05f * (1 - m_fSteerDamping);
    // The factor strengthens the steering of a vehicle that does not turn yet. A demand of 0.1
    // with a factor of 0.5 gives 0.1 + 0.5 * 0.5 = 0.35. The minimum lets the boost grow from 0,
    // so a tiny demand causes no jump.
    set.steering.setValue(std::clamp(l + signOf(l) * m_fSteerDamping * std::min(5 * std::fabs(l), 1.0f), -1.0f, 1.0f));
    if (!m_bTimedLimit)
    {
        // Extra throttle for moving off, full at a standstill and gone from a speed of 1. A demand
        // of 0.1 becomes 0.6 at speed 0, 0.35 at 0.5 and stays 0.1 from 1 on.
        const float pull = std::clamp(1.0f - static_cast<float>(speed), 0.0f, 1.0f);
        set.throttle.setValue(std::clamp(h + signOf(h) * std::min(5 * std::fabs(h), 1.0f) * pull, -1.0f, 1.0f));
        set.brake.setValue(brakeDemand);
    }
    return speed;
}

bool CVehicleAI::isPlatformEngineOff() const
{
    const CControlled* vehicle = getVehicle();
    // Not the reverse of isEngineRunning(): a vehicle that is no platform answers false here
    // whatever its engine does, so writeOutputs() presses engine start for platforms alone.
    if (!vehicle || vehicle->getType() != GOT_PHYS_PLATFORM)
        return false;
    int32_t bits = 0;
    vehicle->getCommandI(PLATFORM_ENGINE_COMMAND, &bits);
    return (bits & PLATFORM_ENGINE_RUNNING) == 0;
}

void CVehicleAI::updateLights(float dt, const CVehicle* driven, double speed)
{
    if (!driven)
        return;
    const float state = driven->areLightsOn() ? 1.0f : 0.0f;
    ISimulationHost* host = getOwner();
    MissionManagerSpace::MissionManager* missions = missionsOf(host);
    // The host may be used without a test of its own, since missionsOf() gives a manager only for
    // a host that exists.
    bool dark = missions && missions->getMission() && host->getDaylightFactor() <= 0.5f;
    // Moving refills the hold time. A vehicle standing in the dark uses it up and then counts as
    // not needing light, so its lights go out until it moves again.
    if (speed > 0.1)
        m_fLightsHoldTimer = m_fLightsHoldTime;
    else if (dark)
    {
        m_fLightsHoldTimer -= dt;
        if (m_fLightsHoldTimer <= 0)
            dark = false;
    }
    m_bLightsWanted = dark;
    bool press = false;
    // The same press switches the lights on and off, so it is sent only when their state differs
    // from the wanted one; otherwise it would undo what is already right.
    switch (m_iLightsMode)
    {
    case LIGHTS_ON:
        press = state < 0.5f;
        break;
    case LIGHTS_OFF:
        press = state > 0.5f;
        break;
    default:
        press = (dark && state < 0.5f) || (!dark && state > 0.5f);
        break;
    }
    // Written at each step, so an earlier press is released as soon as the lights agree with the
    // wish.
    setButton(currentSet().lights, press ? VehicleInput::kPressed : 0);
}
} // namespace AI
