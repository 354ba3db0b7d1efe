#pragma once
// The task tree of a ground-crew bot. A task is a small state machine over
// CBFStates that sets seven input bits each step; it has at most one child
// task, and the deepest task that stepped decides the bits the controller
// turns into the bot's walking controls. A finished task leaves the tree at
// once but its storage lives on until the root's tick has returned, since a
// task may report done from inside its own step.
#include "ai/states/StateMachine.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace SimulationSystem
{
class CBot;
class CBotFieldController;
class ISimulationHost;

// The input bits of a task.
constexpr int32_t BF_INPUT_FORWARD = 1;
constexpr int32_t BF_INPUT_BACKWARD = 2;
constexpr int32_t BF_INPUT_TURN_LEFT = 4;
constexpr int32_t BF_INPUT_TURN_RIGHT = 8;
constexpr int32_t BF_INPUT_RUN = 16;
constexpr int32_t BF_INPUT_SPARE = 32; // carried, bound to no control
constexpr int32_t BF_INPUT_LIE = 64;
constexpr int32_t BF_INPUT_ALL = 127;
constexpr int BF_INPUT_BIT_COUNT = 7;

// The code every task reports to its parent when it is done.
constexpr int32_t BF_CHILD_DONE = 1;

// Below this angle to a goal (4 degrees) a task sets no turn bit.
constexpr float BF_TURN_TOLERANCE = 0.06981317f;

class CBFTask : public AI::CStateMachine<CBotFieldController>
{
public:
    CBFTask(CBFTask* parent, CBotFieldController* controller);
    ~CBFTask() override;

    // The concrete tasks build their states here.
    void reset() override {}

    // Whether the task stands still while a child works.
    virtual bool isChildExclusive() const { return false; }
    // The state machine's step, then the step counter.
    virtual void stepTask(double dt);
    // The class name of a concrete task; empty for the base.
    virtual std::string_view getName() const { return {}; }
    // Ends the child first, then leaves the parent.
    virtual void finish();
    // The own step (unless an exclusive child works), then the child's tick.
    virtual void tick(double dt);
    // Forgets the child when it is that task.
    virtual void detachChild(CBFTask* task);
    // The current state hears of it, then the current child is finished.
    virtual void onChildEvent(CBFTask* child, int32_t code);
    virtual bool canHaveChild() const { return true; }

    // This task's bits and mask, with the child's bits winning wherever the
    // child's mask has them.
    void getInputs(int32_t& bits, int32_t& mask) const;
    // The mask gains the given mask; the bits under it take the given bits.
    void setInputs(int32_t bits, int32_t mask);
    // The parent's onChildEvent; nothing without a parent.
    void notifyParent(int32_t code);
    // The current child is finished; the new task becomes the child and is
    // reset when the slot is free and this task can have one, else it is
    // destroyed.
    void startChild(std::unique_ptr<CBFTask> task);
    // Finishes the child; false without one.
    bool abortChild();

    CBotFieldController* getController() const { return getOwner(); }
    ISimulationHost* getHost() const;
    CBot* getBot() const;
    // The origin of the bot's world matrix (zeros without a bot).
    void getBotPosition(double out[3]) const;
    // The terrain under (x, z); 0 without a landscape.
    double getGroundHeight(double x, double z) const;
    CBFTask* getChild() const { return m_pChild.get(); }
    CBFTask* getParent() const { return m_pParent; }
    CBFTask* getLeafTask();
    CBFTask* getRootTask();
    int32_t getStepCount() const { return m_iStepCount; }
    int32_t getInputBits() const { return m_iInputBits; }
    int32_t getInputMask() const { return m_iInputMask; }

    // A concrete task's reset: one state of each class, built with the
    // controller and the task, then the state of that id entered.
    template <class... States, class Task>
    void buildStates(Task* task, int32_t firstId)
    {
        (addState(std::make_unique<States>(getController(), task)), ...);
        requestStateById(firstId);
        switchToRequested();
    }

    // Frees the tasks finished under this root since the last call; the
    // controller calls it once the root's tick has returned.
    void releaseFinishedTasks() { m_FinishedTasks.clear(); }
    size_t getFinishedTaskCount() const { return m_FinishedTasks.size(); }

private:
    std::unique_ptr<CBFTask> m_pChild;
    CBFTask* m_pParent; // not owned; cleared once finished
    int32_t m_iInputBits = 0;
    int32_t m_iInputMask = 0;
    int32_t m_iStepCount = 0;
    // Finished tasks of the tree (kept on the root) waiting to be freed.
    std::vector<std::unique_ptr<CBFTask>> m_FinishedTasks;
};

class CBFState : public AI::CState<CBotFieldController>
{
public:
    CBFState(int32_t id, CBotFieldController* controller, CBFTask* task);

    // Clears and claims the task's seven bits; the elapsed time restarts.
    void enter(int32_t previousId) override;
    void update(double dt) override { m_fElapsed += static_cast<float>(dt); }
    // A child of the task has reported (code 1: done).
    virtual void onChildDone(CBFTask* child, int32_t code)
    {
        (void)child;
        (void)code;
    }

    CBFTask* getTask() const { return m_pTask; }
    ISimulationHost* getHost() const { return m_pHost; }
    // Seconds since the state was entered.
    float getElapsed() const { return m_fElapsed; }

protected:
    void addElapsed(double dt) { m_fElapsed += static_cast<float>(dt); }

private:
    CBFTask* m_pTask;        // the machine it belongs to
    ISimulationHost* m_pHost; // the controller's host, taken at construction
    float m_fElapsed = 0;
};

// A state of one concrete task: its id fixed, its task seen as that task.
template <class Task, int32_t Id>
class TBFState : public CBFState
{
public:
    TBFState(CBotFieldController* controller, Task* task) : CBFState(Id, controller, task) {}

protected:
    Task& ownTask() const { return *static_cast<Task*>(getTask()); }
};

// Sets the turn bit that corrects an angle to a goal (positive: right).
void turnToward(CBFTask& task, float angle);
} // namespace SimulationSystem
