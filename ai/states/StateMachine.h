#pragma once
// The generic state and state machine of the AI families. T is the owner
// whose behaviour the states make up; nothing here depends on it but the
// owner pointer. A machine is itself a state, so machines nest.
//
// Each step the machine asks its current state which state comes next
// (getNextStateId); when the answer differs from the state's own id, or a
// switch is forced, and the machine holds a state of that id, the current
// state is left (exit with the new id) and the named one entered (enter with
// the old id). Then the current state is updated.
#include <cstdint>
#include <map>
#include <memory>

namespace AI
{
// The event value machines hand down to their states: seventeen 32-bit
// words copied by value. The family that uses a machine gives them meaning.
struct SAIStateEvent
{
    int32_t words[17] = {};
};

template <typename T> class CState
{
public:
    CState(int32_t id, T* owner) : m_pOwner(owner), m_iId(id) {}
    virtual ~CState() = default;
    CState(const CState&) = delete;
    CState& operator=(const CState&) = delete;

    virtual void reset() {}
    virtual void enter(int32_t previousId) { (void)previousId; }
    virtual void exit(int32_t nextId) { (void)nextId; }
    virtual void update(double dt) { (void)dt; }
    virtual void handleEvent(SAIStateEvent event) { (void)event; }
    virtual void requestNextState(int32_t id) { (void)id; }
    // The state to be current after this step; 0 unless a state says otherwise.
    virtual int32_t getNextStateId() { return 0; }
    virtual int32_t getId() const { return m_iId; }

    T* getOwner() const { return m_pOwner; }

private:
    T* m_pOwner; // not owned
    int32_t m_iId;
};

// A machine starts a line of its own: what its step reads while the current
// state stays (the table pointer, the owner, the id, the current state and
// the flags) fills that first line; the states and the waiting event lie
// behind it.
template <typename T> class alignas(64) CStateMachine : public CState<T>
{
public:
    using TState = CState<T>;

    CStateMachine(int32_t id, T* owner) : CState<T>(id, owner) {}
    ~CStateMachine() override { deleteAllStates(); }

    // A copy goes to the current state at once; the copy waits for the state
    // the next step enters, should it switch.
    void handleEvent(SAIStateEvent event) override
    {
        if (m_pCurrent)
            m_pCurrent->handleEvent(event);
        m_LastEvent = event;
        m_bEventPending = true;
    }
    void requestNextState(int32_t id) override
    {
        if (m_pCurrent)
            m_pCurrent->requestNextState(id);
    }

    virtual void step(double dt)
    {
        if (!m_bHasStates)
            return;
        if (!m_pCurrent)
            m_pCurrent = m_pRequested;
        if (!m_pCurrent)
            return;
        const int32_t current = m_pCurrent->getId();
        const int32_t next = m_pCurrent->getNextStateId();
        m_iNextStateId = next;
        if (next != current || m_bForceSwitch)
        {
            if (TState* state = findState(next))
            {
                m_pCurrent->exit(next);
                m_pCurrent = state;
                if (m_bEventPending)
                    state->handleEvent(m_LastEvent);
                state->enter(current);
                m_bForceSwitch = false;
            }
        }
        m_bEventPending = false;
        m_pCurrent->update(dt);
    }

    // The machine owns the state from now on. An id the machine already
    // holds keeps its state: the second state is refused and handed back
    // (null when it was taken), so that neither a state running in this
    // very step nor a pointer a caller keeps to it is destroyed behind
    // their backs, and the refused one is not lost.
    virtual std::unique_ptr<TState> addState(std::unique_ptr<TState> state)
    {
        if (!state)
            return nullptr;
        const int32_t id = state->getId();
        if (m_States.count(id))
            return state;
        m_States.emplace(id, std::move(state));
        m_bHasStates = true;
        return nullptr;
    }
    virtual void deleteAllStates()
    {
        m_pCurrent = nullptr;
        m_pRequested = nullptr;
        // Destroyed in ascending id order.
        for (auto& entry : m_States)
            entry.second.reset();
        m_States.clear();
        m_bHasStates = false;
    }
    virtual void requestStateById(int32_t id)
    {
        if (TState* state = findState(id))
            m_pRequested = state;
    }
    virtual void setRequestedState(TState* state) { m_pRequested = state; }
    virtual void setNextStateId(int32_t id) { m_iNextStateId = id; }
    virtual TState* findState(int32_t id) const
    {
        auto found = m_States.find(id);
        return found == m_States.end() ? nullptr : found->second.get();
    }
    // Leaves the current state for the requested one (none: the machine is
    // left without a current state), resets every state, enters the new one.
    virtual void switchToRequested()
    {
        const int32_t requested = m_pRequested ? m_pRequested->getId() : -1;
        const int32_t previous = m_pCurrent ? m_pCurrent->getId() : -1;
        if (m_pCurrent)
            m_pCurrent->exit(requested);
        m_pCurrent = m_pRequested;
        for (auto& entry : m_States)
            entry.second->reset();
        if (m_pCurrent)
            m_pCurrent->enter(previous);
    }

    TState* getCurrentState() const { return m_pCurrent; }
    TState* getRequestedState() const { return m_pRequested; }
    int32_t getNextStateIdMember() const { return m_iNextStateId; }
    // Set by an owner that wants the current state re-entered on the next step.
    void setForceSwitch(bool force) { m_bForceSwitch = force; }
    bool isForceSwitch() const { return m_bForceSwitch; }
    bool isEventPending() const { return m_bEventPending; }
    size_t getStateCount() const { return m_States.size(); }

private:
    // Read by every step, behind the base's fields on the first line.
    TState* m_pCurrent = nullptr;   // one of the owned states
    TState* m_pRequested = nullptr; // not owned
    int32_t m_iNextStateId = 0;
    bool m_bHasStates = false; // m_States is not empty
    bool m_bEventPending = false;
    bool m_bForceSwitch = false;
    // Read only when the current state changes or an event comes.
    std::map<int32_t, std::unique_ptr<TState>> m_States;
    SAIStateEvent m_LastEvent{};
};
} // namespace AI
