// The task tree's links, its input bits and the states' common part.
#include "characters/BFTask.h"

#include "characters/BotFieldController.h"

#include "objects/Bot.h"
#include "objects/SimulationHost.h"

#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// The terrain query's kind.
constexpr int32_t kGroundHeightKind = 256;
} // namespace

CBFTask::CBFTask(CBFTask* parent, CBotFieldController* controller)
    : AI::CStateMachine<CBotFieldController>(0, controller), m_pParent(parent)
{
}

CBFTask::~CBFTask() = default;

void CBFTask::stepTask(double dt)
{
    step(dt);
    ++m_iStepCount;
}

void CBFTask::finish()
{
    // The deepest task leaves first. The parent link is cleared before detaching, so a second
    // finish does nothing more; the local copy is needed for the call.
    if (m_pChild)
        m_pChild->finish();
    if (CBFTask* parent = m_pParent)
    {
        m_pParent = nullptr;
        parent->detachChild(this);
    }
}

void CBFTask::tick(double dt)
{
    if (!(isChildExclusive() && m_pChild))
        stepTask(dt);
    // Read after the own step, which may have started or ended a child.
    if (m_pChild)
        m_pChild->tick(dt);
}

void CBFTask::detachChild(CBFTask* task)
{
    // Only the current child may be detached, so a late call from a task already replaced changes
    // nothing.
    if (!task || m_pChild.get() != task)
        return;
    // The task may be in the middle of its own step: it is freed only once
    // the root's tick has returned.
    getRootTask()->m_FinishedTasks.push_back(std::move(m_pChild));
}

void CBFTask::onChildEvent(CBFTask* child, int32_t code)
{
    // The state is told while the child is still in the tree. Without a current state, or with one
    // that is no CBFState, the cast gives null and only the child is finished.
    if (auto* state = dynamic_cast<CBFState*>(getCurrentState()))
        state->onChildDone(child, code);
    if (m_pChild)
        m_pChild->finish();
}

void CBFTask::getInputs(int32_t& bits, int32_t& mask) const
{
    bits = m_iInputBits;
    mask = m_iInputMask;
    if (!m_pChild)
        return;
    int32_t childBits = 0, childMask = 0;
    m_pChild->getInputs(childBits, childMask);
    // The recursion lets the deepest claim win. With own bits 5, child bits 8 and child mask 12,
    // the result is (5 & ~12) | 8 = 9: forward stays, turn left gives way to turn right.
    bits = (bits & ~childMask) | (childBits & childMask);
    mask |= childMask;
}

void CBFTask::setInputs(int32_t bits, int32_t mask)
{
    // The mask only ever grows; a bit once claimed stays claimed, even when its value is cleared.
    m_iInputMask |= mask;
    m_iInputBits = (m_iInputBits & ~mask) | (bits & mask);
}

void CBFTask::notifyParent(int32_t code)
{
    if (m_pParent)
        m_pParent->onChildEvent(this, code);
}

void CBFTask::startChild(std::unique_ptr<CBFTask> task)
{
    // The old child ends even if the new task is null or refused.
    if (m_pChild)
        m_pChild->finish();
    if (!task || m_pChild || !canHaveChild())
        return; // the task given is destroyed here
    // The child is linked before its reset, so states entered there already find it in the tree.
    m_pChild = std::move(task);
    m_pChild->reset();
}

bool CBFTask::abortChild()
{
    if (!m_pChild)
        return false;
    m_pChild->finish();
    return true;
}

ISimulationHost* CBFTask::getHost() const
{
    return getOwner() ? getOwner()->getOwner() : nullptr;
}

CBot* CBFTask::getBot() const
{
    return getOwner() ? getOwner()->getControlledBody() : nullptr;
}

void CBFTask::getBotPosition(double out[3]) const
{
    const CBot* bot = getBot();
    const double* at = bot ? bot->getPosition() : nullptr;
    for (int k = 0; k < 3; ++k)
        out[k] = at ? at[k] : 0.0;
}

double CBFTask::getGroundHeight(double x, double z) const
{
    ISimulationHost* host = getHost();
    MissionManagerSpace::MissionManager* manager = host ? host->getMissionManager() : nullptr;
    const MissionManagerSpace::DBLandscape* landscape = manager ? manager->getDBLandscape() : nullptr;
    return landscape ? landscape->getHeight(x, z, nullptr, kGroundHeightKind) : 0.0;
}

CBFTask* CBFTask::getLeafTask()
{
    CBFTask* task = this;
    while (task->m_pChild)
        task = task->m_pChild.get();
    return task;
}

CBFTask* CBFTask::getRootTask()
{
    CBFTask* task = this;
    while (task->m_pParent)
        task = task->m_pParent;
    return task;
}

CBFState::CBFState(int32_t id, CBotFieldController* controller, CBFTask* task)
    : AI::CState<CBotFieldController>(id, controller), m_pTask(task),
      m_pHost(controller ? controller->getOwner() : nullptr)
{
}

void CBFState::enter(int32_t)
{
    // States that override enter call this version first to start with cleared bits and a fresh
    // clock.
    m_pTask->setInputs(0, BF_INPUT_ALL);
    m_fElapsed = 0;
}

void turnToward(CBFTask& task, float angle)
{
    // Within the tolerance nothing is set, and the opposite bit is never cleared, so the caller
    // must clear old turn bits beforehand, as CBFNavTask does at the start of each step.
    if (angle > BF_TURN_TOLERANCE)
        task.setInputs(BF_INPUT_TURN_RIGHT, BF_INPUT_TURN_RIGHT);
    else if (angle < -BF_TURN_TOLERANCE)
        task.setInputs(BF_INPUT_TURN_LEFT, BF_INPUT_TURN_LEFT);
}
} // namespace SimulationSystem
