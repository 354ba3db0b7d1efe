#pragma once
// The random draws of a body's step, 0..32767 as the C library's. On the
// simulation thread they are the C library's sequence, as always. A body
// stepped on a worker (its update touches only itself and what it carries)
// draws from a sequence of its own instead, begun for each step from the
// body's id and tick (CStepRandomScope): the C library's sequence is one for
// the whole process, and what a body drew from it would depend on which
// bodies the other workers had stepped first. The physics randomizer
// likewise: the scope sets one of the step's own for the thread, and so
// for the mission's shared random state (stepSharedRandom), which every
// peer advances alike in a fixed order. What is only seen or heard (a
// view's shake, a sound's pitch) draws from a sequence of its own
// (effectRand), never from one the simulation's state is drawn from.
#include "platform/mission/PhysicsRandom.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/ThreadRandomizer.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace SimulationSystem
{
namespace StepRandomDetail
{
inline thread_local uint32_t* t_pState = nullptr;
inline thread_local uint32_t* t_pShared = nullptr;
inline std::atomic<uint32_t> g_EffectState{1};
} // namespace StepRandomDetail

// A draw of 0..32767.
inline int32_t stepRand()
{
    uint32_t* state = StepRandomDetail::t_pState;
    if (!state)
        return std::rand() & 0x7FFF;
    // xorshift32: never 0 once seeded with a non-zero word.
    uint32_t x = *state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    *state = x;
    return static_cast<int32_t>(x >> 17);
}

// A draw of 0..32767 for an effect that is only seen or heard, on any
// thread. The views update with the real time while the simulation is
// paused, and a body's sound may be set on whichever worker steps it: were
// these draws taken from the C runtime's sequence, which the bodies' steps
// draw from too, how long a pause lasted or which worker came first would
// reach the mission.
inline int32_t effectRand()
{
    std::atomic<uint32_t>& state = StepRandomDetail::g_EffectState;
    uint32_t seed = state.load(std::memory_order_relaxed);
    uint32_t next = 0;
    do
        next = seed * 214013u + 2531011u;
    while (!state.compare_exchange_weak(seed, next, std::memory_order_relaxed));
    return static_cast<int32_t>((next >> 16) & 0x7FFF);
}

// Restarts the effects' sequence (1 is where a process starts it).
inline void seedEffectRand(uint32_t seed)
{
    StepRandomDetail::g_EffectState.store(seed, std::memory_order_relaxed);
}

// A draw of the mission's shared random state (its new state): on the
// simulation thread the shared state's own; on a worker one of the step's
// own sequence, begun from the same (id, tick) as stepRand's.
inline uint32_t stepSharedRandom(uint32_t& shared)
{
    uint32_t* own = StepRandomDetail::t_pShared;
    uint32_t& state = own ? *own : shared;
    state = MissionManagerSpace::advancePhysicsRandom(state);
    return state;
}

// While it lives, the calling thread's draws come from the sequence of
// (id, tick); those of the mission's shared state from one of (id, tick,
// shared), shared being that state as the pass found it (so that the
// mission's seed still tells one run from another).
class CStepRandomScope
{
public:
    CStepRandomScope(int32_t id, int32_t tick, uint32_t shared = 0)
        : m_uState((static_cast<uint32_t>(id) * 0x9E3779B1u) ^ (static_cast<uint32_t>(tick) * 0x85EBCA77u) ^ 0x2545F491u),
          m_uShared((m_uState * 0x27D4EB2Fu) ^ shared), m_pPrevious(StepRandomDetail::t_pState),
          m_pPreviousShared(StepRandomDetail::t_pShared)
    {
        if (m_uState == 0)
            m_uState = 1;
        StepRandomDetail::t_pState = &m_uState;
        StepRandomDetail::t_pShared = &m_uShared;
        m_Randomizer.setSeed(m_uState * 0x2C1B3C6Du + 1u);
        Kestrin::setThreadRandomizer(&m_Randomizer);
    }
    ~CStepRandomScope()
    {
        // Scopes do not nest on a thread: the process's randomizer again.
        Kestrin::setThreadRandomizer(nullptr);
        StepRandomDetail::t_pState = m_pPrevious;
        StepRandomDetail::t_pShared = m_pPreviousShared;
    }
    CStepRandomScope(const CStepRandomScope&) = delete;
    CStepRandomScope& operator=(const CStepRandomScope&) = delete;

private:
    uint32_t m_uState;
    uint32_t m_uShared;
    uint32_t* m_pPrevious;
    uint32_t* m_pPreviousShared;
    Kestrin::CRandomizer m_Randomizer;
};
} // namespace SimulationSystem
