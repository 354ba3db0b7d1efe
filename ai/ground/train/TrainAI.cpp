/*
 * Drives a train along its rails. Mission orders store a waypoint, a speed and an arrival radius
 * and request a state of a two-state machine; control() steps that machine and then writes
 * throttle and brake to the train. The driver and its states share the speed regulator, the brake
 * demand and the path agent: a state sets them during the machine's step and control() reads the
 * result afterwards. initDriver() must have built the machine before orders or control steps have
 * any effect, and setTrain() decides which train receives the inputs.
 */
#include "ai/ground/train/TrainAI.h"

#include "ai/ground/train/TrainStates.h"

#include "world/MissionCommand.h"

#include "objects/Controlled.h"
#include "objects/TypeCodes.h"

#include "platform/input/ControlIds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace AI
{
namespace
{
constexpr float kSpeedKp = 0.7f, kSpeedKi = 0.4f, kSpeedKd = 0.12f;
} // namespace

CTrainAI::CTrainAI(int32_t gid, SimulationSystem::ISimulationHost* owner, int32_t typeCode)
    : CVehicleBaseAI(gid, owner, typeCode)
{
}

CTrainAI::~CTrainAI() = default;

bool CTrainAI::init(CFGREADER* reader, const SimulationSystem::SObjectAttr& attributes)
{
    initController(reader, attributes, inputinterface::CONTROL_TABLE_SIZE);
    return initDriver();
}

bool CTrainAI::initDriver()
{
    m_pMachine = std::make_unique<TTrainStateMachine>(0, this);
    m_pMachine->addState(std::make_unique<CTrainStateMoveTo>(this));
    m_pMachine->addState(std::make_unique<CTrainStateIdle>(this));
    // The states are added before one is requested by its id. Switching at once means the driver
    // already stands when the first control step comes.
    m_pMachine->requestStateById(TRAIN_STATE_IDLE);
    m_pMachine->switchToRequested();
    m_Regulator.setGains(kSpeedKp, kSpeedKi, kSpeedKd);
    return true;
}

bool CTrainAI::uninit()
{
    // The train is braked while m_pTrain is still at hand. Once the machine is gone, control()
    // returns early and cannot overwrite these inputs.
    if (m_pTrain)
        brakeTrain();
    m_pMachine.reset();
    return CVehicleBaseAI::uninit();
}

void CTrainAI::setCurrentType(int32_t typeCode)
{
    // The base goes first because it stores the seat that getVehicle() returns below. A seat that
    // is no train makes the cast null, and setTrain() then clears the path agent along with the
    // train.
    CVehicleBaseAI::setCurrentType(typeCode);
    setTrain(typeCode == GOT_VEHICLE ? dynamic_cast<ITrainBody*>(getVehicle()) : nullptr);
}

void CTrainAI::propagateCommand(const SimulationSystem::SScenarioMessage* command)
{
    CVehicleBaseAI::propagateCommand(command);
    if (!command)
        return;
    MissionManagerSpace::SWorldMessage record;
    // The copy takes the record's full size whatever the kind of order, so the message must be at
    // least that long.
    std::memcpy(record.bytes, command, sizeof record.bytes);
    onCommand(record);
}

void CTrainAI::setTrain(ITrainBody* train)
{
    m_pTrain = train;
    m_pAgent = train ? train->getPathAgent() : nullptr;
}

void CTrainAI::detach()
{
    CVehicleBaseAI::detach();
    if (m_pTrain)
        brakeTrain();
}

// Dereferences m_pTrain without a test; callers check it first.
void CTrainAI::brakeTrain()
{
    m_pTrain->setControlInput(TRAIN_INPUT_THROTTLE, 0.0f);
    m_pTrain->setControlInput(TRAIN_INPUT_BRAKE, 1.0f);
}

void CTrainAI::onCommand(const MissionManagerSpace::SWorldMessage& command)
{
    if (!m_pMachine)
        return;
    switch (command.getKind())
    {
    case MissionManagerSpace::MSPM_CMD_IDLE: m_pMachine->requestNextState(TRAIN_STATE_IDLE); break;
    case SimulationSystem::MSPM_CMD_WAYTO:
    {
        m_Waypoint = TVec3(command.getF64(TrainOrder::kGoal), command.getF64(TrainOrder::kGoal + 8),
                           command.getF64(TrainOrder::kGoal + 16));
        // A speed that is not a number orders a stand rather than a
        // regulator fed with NaN.
        const float kmh = command.get<float>(TrainOrder::kSpeed);
        m_fTargetSpeed = std::isfinite(kmh) ? kmh * kKmhToMs : 0.0f;
        const float radius = command.get<float>(TrainOrder::kArrivalRadius);
        // NaN fails the comparison and infinity fails isfinite, so both fall back to 30 m just as
        // 0 or a negative radius does.
        m_fArrivalRadius = radius > 0.0f && std::isfinite(radius) ? radius : kDefaultArrivalRadius;
        m_pMachine->requestNextState(TRAIN_STATE_MOVETO);
        m_pMachine->setForceSwitch(true);
        // The path is renewed with the order itself. Otherwise a train already under way could be
        // judged by getNextStateId() against the end of its old path.
        searchPath();
        if (m_pTrain)
            m_pTrain->requestCarRefresh();
        break;
    }
    default: break;
    }
}

void CTrainAI::searchPath()
{
    // The train makes its agent after its crew is seated: it is asked again.
    if (m_pTrain)
        m_pAgent = m_pTrain->getPathAgent();
    if (!m_pAgent || !m_pTrain || !m_pAgent->isRegistered())
        return;
    // The old path goes first and the remains of a failed search go afterwards, so no failure
    // leaves the train following a way to an earlier waypoint.
    m_pAgent->clearPath();
    if (!m_pAgent->searchPath(toAgentPoint(m_pTrain->getLeadPosition()), toAgentPoint(m_Waypoint)))
        m_pAgent->clearPath();
}

void CTrainAI::control(float dt)
{
    if (!m_pTrain || !m_pMachine)
        return;
    // Requested ahead of the machine's step, so that this very step can take it into account.
    if (!m_pTrain->canMove())
        m_pMachine->requestNextState(TRAIN_STATE_IDLE);
    m_pMachine->step(dt);
    // This is written while standing too, when no state updates the regulator; the reset in
    // CTrainStateIdle::enter() is what keeps an old output from driving the train on.
    m_pTrain->setControlInput(TRAIN_INPUT_THROTTLE, std::clamp(m_Regulator.getOutput(), -1.0f, 1.0f));
    m_pTrain->setControlInput(TRAIN_INPUT_BRAKE, static_cast<float>(m_fBrakeDemand));
}

float CTrainAI::getSlopeLimitedSpeed() const
{
    const float slope = m_pTrain ? m_pTrain->getForwardSlope() : 0.0f;
    if (slope > 0.0f)
        return m_fTargetSpeed;
    // A slope of -0.02 gives 1 - 0.4 = 0.6, so 20 m/s becomes 12 m/s. From -0.0375 downwards the
    // floor of 0.25 holds and 20 m/s becomes 5 m/s.
    return m_fTargetSpeed * std::max(1.0f + kSlopeGain * slope, kMinSlopeFactor);
}
} // namespace AI
