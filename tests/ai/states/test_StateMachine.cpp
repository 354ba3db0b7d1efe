#include "ai/states/StateMachine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
struct SOwner
{
    std::vector<std::string> log;
};

// A state that logs its calls and names the next state its owner test sets.
class CLoggingState : public AI::CState<SOwner>
{
public:
    CLoggingState(int32_t id, SOwner* owner) : CState(id, owner), m_iNext(id) {}
    ~CLoggingState() override { getOwner()->log.push_back("delete " + std::to_string(getId())); }
    void reset() override { getOwner()->log.push_back("reset " + std::to_string(getId())); }
    void enter(int32_t previous) override { add("enter", previous); }
    void exit(int32_t next) override { add("exit", next); }
    void update(double) override { add("update", 0); }
    void handleEvent(AI::SAIStateEvent event) override { add("event", event.words[0]); }
    int32_t getNextStateId() override { return m_iNext; }
    int32_t m_iNext;

private:
    void add(const char* what, int32_t value)
    {
        getOwner()->log.push_back(std::string(what) + " " + std::to_string(getId()) + ":" + std::to_string(value));
    }
};

struct StateMachineTest : testing::Test
{
    SOwner owner;
    std::unique_ptr<AI::CStateMachine<SOwner>> machine = std::make_unique<AI::CStateMachine<SOwner>>(100, &owner);
    CLoggingState* a = nullptr;
    CLoggingState* b = nullptr;

    void SetUp() override
    {
        auto first = std::make_unique<CLoggingState>(1, &owner);
        auto second = std::make_unique<CLoggingState>(2, &owner);
        a = first.get();
        b = second.get();
        machine->addState(std::move(first));
        machine->addState(std::move(second));
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(owner.log);
        return out;
    }
};

using TLog = std::vector<std::string>;

TEST_F(StateMachineTest, SwitchToRequestedExitsResetsAllAndEnters)
{
    machine->setRequestedState(a);
    machine->switchToRequested();
    EXPECT_EQ(take(), (TLog{"reset 1", "reset 2", "enter 1:-1"}));
    machine->requestStateById(2);
    machine->switchToRequested();
    EXPECT_EQ(take(), (TLog{"exit 1:2", "reset 1", "reset 2", "enter 2:1"}));
    // An id the machine does not hold leaves the request as it was.
    machine->requestStateById(7);
    EXPECT_EQ(machine->getRequestedState(), b);
}

TEST_F(StateMachineTest, StepSwitchesOnlyToHeldStatesAndAlwaysUpdates)
{
    machine->setRequestedState(a);
    // The first step starts the requested state without entering it.
    machine->step(0.02);
    EXPECT_EQ(take(), (TLog{"update 1:0"}));
    a->m_iNext = 2;
    machine->step(0.02);
    EXPECT_EQ(take(), (TLog{"exit 1:2", "enter 2:1", "update 2:0"}));
    EXPECT_EQ(machine->getCurrentState(), b);
    b->m_iNext = 9; // no such state: it stays current
    machine->step(0.02);
    EXPECT_EQ(take(), (TLog{"update 2:0"}));
    EXPECT_EQ(machine->getNextStateIdMember(), 9);
}

TEST_F(StateMachineTest, ForcedSwitchReentersTheSameStateOnce)
{
    machine->setRequestedState(a);
    machine->switchToRequested();
    take();
    machine->setForceSwitch(true);
    machine->step(0.02);
    machine->step(0.02);
    EXPECT_EQ(take(), (TLog{"exit 1:1", "enter 1:1", "update 1:0", "update 1:0"}));
    EXPECT_FALSE(machine->isForceSwitch());
}

TEST_F(StateMachineTest, PendingEventReachesOnlyTheStateEnteredByTheNextStep)
{
    machine->setRequestedState(a);
    machine->switchToRequested();
    take();
    AI::SAIStateEvent event;
    event.words[0] = 42;
    machine->handleEvent(event);
    a->m_iNext = 2;
    machine->step(0.02);
    b->m_iNext = 1;
    machine->step(0.02);
    EXPECT_EQ(take(), (TLog{"event 1:42", "exit 1:2", "event 2:42", "enter 2:1", "update 2:0", "exit 2:1",
                            "enter 1:2", "update 1:0"}));
}

TEST_F(StateMachineTest, EmptyOrUnrequestedMachinesDoNothing)
{
    machine->switchToRequested(); // nothing requested: no current state
    EXPECT_EQ(take(), (TLog{"reset 1", "reset 2"}));
    machine->step(0.02);
    EXPECT_TRUE(take().empty());
    machine->deleteAllStates();
    EXPECT_EQ(take(), (TLog{"delete 1", "delete 2"}));
    machine->setRequestedState(nullptr);
    machine->step(0.02);
    EXPECT_EQ(machine->getStateCount(), 0u);
    EXPECT_TRUE(take().empty());
}

// The machine steps only while it holds states, whatever is current: a state
// it does not own, made current after all its own were deleted, is not
// stepped until a state is added again, and no longer once all are deleted.
TEST_F(StateMachineTest, OnlyAMachineHoldingStatesStepsItsCurrentState)
{
    CLoggingState outside(5, &owner);
    machine->deleteAllStates();
    machine->setRequestedState(&outside);
    machine->switchToRequested();
    take();
    ASSERT_EQ(machine->getCurrentState(), &outside);
    machine->step(0.02);
    EXPECT_TRUE(take().empty());
    machine->addState(std::make_unique<CLoggingState>(3, &owner));
    machine->step(0.02);
    EXPECT_EQ(take(), (TLog{"update 5:0"}));
    machine->deleteAllStates();
    EXPECT_EQ(take(), (TLog{"delete 3"}));
    machine->setRequestedState(&outside);
    machine->switchToRequested();
    take();
    machine->step(0.02);
    EXPECT_TRUE(take().empty());
}

TEST_F(StateMachineTest, ASecondStateUnderAHeldIdIsHandedBackAndTheHeldOneStays)
{
    machine->setRequestedState(a);
    machine->switchToRequested();
    take();
    auto second = std::make_unique<CLoggingState>(1, &owner);
    CLoggingState* refused = second.get();
    std::unique_ptr<AI::CState<SOwner>> back = machine->addState(std::move(second));
    EXPECT_EQ(back.get(), refused);
    EXPECT_TRUE(take().empty()); // nothing destroyed, nothing left or entered
    EXPECT_EQ(machine->findState(1), a);
    EXPECT_EQ(machine->getCurrentState(), a);
    EXPECT_EQ(machine->getStateCount(), 2u);
    machine->step(0.02);
    EXPECT_EQ(take(), (TLog{"update 1:0"}));
    // The caller decides: here it lets the refused state go.
    back.reset();
    EXPECT_EQ(take(), (TLog{"delete 1"}));
    EXPECT_EQ(machine->findState(1), a);
    // A new id is taken; null is refused with nothing to hand back.
    EXPECT_EQ(machine->addState(std::make_unique<CLoggingState>(3, &owner)), nullptr);
    EXPECT_EQ(machine->addState(nullptr), nullptr);
    EXPECT_EQ(machine->getStateCount(), 3u);
    machine.reset();
    EXPECT_EQ(take(), (TLog{"delete 1", "delete 2", "delete 3"}));
}

// A state that, while it runs, adds another state under its own id: the
// running state must survive its own step.
class CSelfReplacingState : public CLoggingState
{
public:
    CSelfReplacingState(int32_t id, SOwner* owner, AI::CStateMachine<SOwner>* machine)
        : CLoggingState(id, owner), m_pMachine(machine)
    {
    }
    void update(double dt) override
    {
        handedBack = m_pMachine->addState(std::make_unique<CLoggingState>(getId(), getOwner())) != nullptr;
        CLoggingState::update(dt); // still alive: logs its update
    }
    bool handedBack = false;

private:
    AI::CStateMachine<SOwner>* m_pMachine;
};

TEST_F(StateMachineTest, AStateAddingUnderItsOwnIdWhileItRunsSurvives)
{
    auto running = std::make_unique<CSelfReplacingState>(5, &owner, machine.get());
    CSelfReplacingState* state = running.get();
    EXPECT_EQ(machine->addState(std::move(running)), nullptr);
    machine->setRequestedState(state);
    machine->step(0.02);
    EXPECT_TRUE(state->handedBack);
    EXPECT_EQ(take(), (TLog{"delete 5", "update 5:0"}));
    EXPECT_EQ(machine->getCurrentState(), state);
}
} // namespace
