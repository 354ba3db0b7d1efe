/*
 * Drives a train from mission commands: a command stores the goal, speed and arrival radius and
 * requests a state, and each control step runs the state machine and sends throttle and brake to
 * the train. The regulator and the brake demand are the shared values through which the outputs
 * are formed. `init` must come first, since commands and control steps do nothing without the
 * machine. The train and its path agent are held as plain pointers set together by `setTrain`.
 */
#include "ai/ground/paths/TrainAI.h"

#include "ai/ground/paths/TrainStates.h"

#include "world/MissionCommand.h"

#include <algorithm>
#include <cmath>

namespace AI
{
namespace
{
constexpr float kSpeedKp = 0.7f, kSpeedKi = 0.4f, kSpeedKd = 0.12f;
} // namespace

CTrainAI::~CTrainAI() = default;

bool CTrainAI::init()
{
    m_pMachine = std::make_unique<TTrainStateMachine>(0, this);
    m_pMachine->addState(std::make_unique<CTrainStateMoveTo>(this));
    m_pMachine->addState(std::make_unique<CTrainStateIdle>(this));
    // Idle is requested and switched to at once, so the machine has a current state before the
    // first command or step.
    m_pMachine->requestStateById(TRAIN_STATE_IDLE);
    m_pMachine->switchToRequested();
    m_Regulator.setGains(kSpeedKp, kSpeedKi, kSpeedKd);
    return true;
}

bool CTrainAI::uninit()
{
    // The brake goes on before the machine is dropped, because `control` sends no further inputs
    // after that.
    if (m_pTrain)
        brakeTrain();
    m_pMachine.reset();
    return true;
}

void CTrainAI::setTrain(ITrainBody* train)
{
    m_pTrain = train;
    // The agent is taken from the train, so clearing the train clears it too and `searchPath` then
    // does nothing.
    m_pAgent = train ? train->getPathAgent() : nullptr;
}

void CTrainAI::detach()
{
    if (m_pTrain)
        brakeTrain();
}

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
        // The goal is three consecutive 8-byte doubles: x, y, z.
        m_Waypoint = TVec3(command.getF64(TrainOrder::kGoal), command.getF64(TrainOrder::kGoal + 8),
                           command.getF64(TrainOrder::kGoal + 16));
        // A speed that is not a number orders a stand rather than a
        // regulator fed with NaN.
        const float kmh = command.get<float>(TrainOrder::kSpeed);
        m_fTargetSpeed = std::isfinite(kmh) ? kmh * kKmhToMs : 0.0f;
        const float radius = command.get<float>(TrainOrder::kArrivalRadius);
        // NaN fails the comparison with 0, so zero, negative, infinite and NaN radii all give the
        // default.
        m_fArrivalRadius = radius > 0.0f && std::isfinite(radius) ? radius : kDefaultArrivalRadius;
        m_pMachine->requestNextState(TRAIN_STATE_MOVETO);
        m_pMachine->setForceSwitch(true);
        // The search reads the stored waypoint, so it has to follow the assignment above.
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
    if (!m_pAgent || !m_pTrain || !m_pAgent->isRegistered())
        return;
    m_pAgent->clearPath();
    // The old path is gone before the search, and a failed search clears again, so that nothing of
    // either remains to be followed.
    if (!m_pAgent->searchPath(toAgentPoint(m_pTrain->getLeadPosition()), toAgentPoint(m_Waypoint)))
        m_pAgent->clearPath();
}

void CTrainAI::control(double dt)
{
    if (!m_pTrain || !m_pMachine)
        return;
    // Requested before the step, and again on each tick the train cannot move, so that a move
    // order does not outlast the condition.
    if (!m_pTrain->canMove())
        m_pMachine->requestNextState(TRAIN_STATE_IDLE);
    m_pMachine->step(dt);
    // Both outputs are read after the step, so what the step changes in them goes out in the same
    // tick.
    m_pTrain->setControlInput(TRAIN_INPUT_THROTTLE, std::clamp(m_Regulator.getOutput(), -1.0f, 1.0f));
    m_pTrain->setControlInput(TRAIN_INPUT_BRAKE, static_cast<float>(m_fBrakeDemand));
}

float CTrainAI::getSlopeLimitedSpeed() const
{
    const float slope = m_pTrain ? m_pTrain->getForwardSlope() : 0.0f;
    if (slope > 0.0f)
        return m_fTargetSpeed;
    // The factor is 1 on the level and changes with a falling slope down to its floor; climbing
    // keeps the full target speed.
    return m_fTargetSpeed * std::max(1.0f + kSlopeGain * slope, kMinSlopeFactor);
}
} // namespace AI
