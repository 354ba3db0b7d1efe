// The running state of the simulation thread: the 50 Hz pacing against real
// time, pause, the step period, and the sound of the idle and running states.
#include "simulation/SimulationThread.h"

#include "platform/sound/Sound.h"
#include "platform/win/Time.h"

#include <cmath>
#include <mutex>

namespace SimulationSystem
{
namespace
{
constexpr const char* kAllNoPilot = "allsounds/all_no_pilot";
constexpr const char* kCockpitFx = "allsounds/cockpit_fx";
// The step widened to double: period comparisons use exactly this value.
constexpr double kStep = static_cast<double>(CSimulationThread::kTimeStep);

// Whole 50 Hz ticks in a span of real time.
int32_t ticksIn(double seconds)
{
    return static_cast<int32_t>(seconds * CSimulationThread::kTicksPerSecond);
}
} // namespace

double CSimulationThread::now()
{
    return timeGetTime() * 0.001;
}

void CSimulationThread::resetClock()
{
    const double time = now();
    m_dPassTime = m_dTimeBase = m_dLastStepTime = time;
    m_iCatchUp = 0;
    m_iLastSoundTick = 0;
    m_uTicks.store(0, std::memory_order_relaxed);
    m_dTime = 0;
    m_uPauseCounter.store(0, std::memory_order_relaxed);
    m_bPausingAllowed = true;
    m_bTimeControlAllowed = true;
    setTimeScale(kTimeStep, true);
}

void CSimulationThread::prepareRunning()
{
    // In single player the sound comes on with the first resume from pause.
    if (m_eNetworkMode == NET_SINGLE && m_pSoundManager)
        m_pSoundManager->setOutputEnabled(false);
    m_iCatchUp = 0;
    m_iLastSoundTick = 0;
    m_dOverloadCheck = 0;
    m_dOverloadAccumulated = 0;
    m_dLastOverloadWarning = 0;
    const double time = now();
    m_dLastStepTime = m_dPassTime = m_dTimeBase = time;
    if (m_pMission)
        m_pMission->startSinglePlayerCraft();
}

void CSimulationThread::idleSoundTick()
{
    const int32_t tick = ticksIn(now() - m_dInitTime);
    if (tick == m_iLastSoundTick)
        return;
    m_iLastSoundTick = tick;
    if (m_pSoundManager)
        m_pSoundManager->update(kTimeStep);
}

bool CSimulationThread::runTicks()
{
    m_dPassTime = now();
    if (m_eNetworkMode > NET_CLIENT)
        return false;
    bool stepped = false;
    bool due = false;
    // Steps are counted against real time since the time base: a pass that
    // is behind runs one step, so held or slow passes are caught up later,
    // one step per pass.
    if (m_iCatchUp < static_cast<int32_t>((m_dPassTime - m_dTimeBase) / m_dStepPeriod))
    {
        ++m_iCatchUp;
        due = true;
        if (m_uPauseCounter.load(std::memory_order_relaxed) < kPausedCounter)
        {
            step();
            m_dLastStepTime = m_dPassTime;
            stepped = true;
            if (m_eNetworkMode == NET_SINGLE && getTickCount() == kAutoPauseTick)
                setPaused(true);
        }
    }
    // While paused or at another speed the sound and view follow real time.
    if (m_uPauseCounter.load(std::memory_order_relaxed) >= kPausedCounter || m_dStepPeriod != kStep)
    {
        const int32_t tick = ticksIn(now() - m_dInitTime);
        if (tick != m_iLastSoundTick)
        {
            m_iLastSoundTick = tick;
            updateSoundAndView(kTimeStep);
        }
    }
    else if (stepped)
    {
        updateSoundAndView(kTimeStep);
    }
    return due;
}

void CSimulationThread::updateSoundAndView(float dt)
{
    // The cockpit filters of the local player's head and the first-person
    // view come from the cameras; without them the outside mix is full and
    // the cockpit effects are silent.
    const float outside = 1.0f;
    const float filter = 1.0f;
    const float cockpit = 0.0f;
    if (!m_pSoundManager)
        return;
    m_pSoundManager->setCategoryVolume(kAllNoPilot, outside * outside * outside);
    m_pSoundManager->setCockpitFilter(1.0f - filter);
    m_pSoundManager->setCategoryVolume(kCockpitFx, cockpit);
    m_pSoundManager->update(dt);
}

void CSimulationThread::setPaused(bool pause)
{
    if (pause && !m_bPausingAllowed)
        return;
    m_uPauseCounter.store(pause ? kPausedCounter : 0, std::memory_order_relaxed);
    if (m_pSoundManager)
        m_pSoundManager->setOutputEnabled(!pause && m_dStepPeriod >= kStep);
}

void CSimulationThread::setSpeedLimits(float highest, float lowest)
{
    m_fSpeedHighest = highest;
    m_fSpeedLowest = lowest;
}

void CSimulationThread::setTimeControlAllowed(bool allowed)
{
    m_bTimeControlAllowed = allowed;
    if (!allowed)
        setTimeScale(kTimeStep, true);
}

void CSimulationThread::setTimeScale(double period, bool forced)
{
    // Every limit tests the speed asked for, not a period already limited.
    const float speed = kTimeStep / static_cast<float>(period);
    const bool playback = m_MissionRecord.trackMode == 2 || m_MissionRecord.trackMode == 3;
    if (!m_bDedicated && !playback && speed > 8.0f)
        period = kStep / 8.0;
    if (speed > 16.0f)
        period = kStep / 16.0;
    else if (speed < 0.03125f)
        period = kStep * 32.0;
    if (speed > m_fSpeedHighest)
        period = kStep / m_fSpeedHighest;
    else if (speed < m_fSpeedLowest)
        period = kStep / m_fSpeedLowest;

    if (forced || period != m_dStepPeriod)
    {
        if (m_pSoundManager)
        {
            if (!isPaused())
                m_pSoundManager->setOutputEnabled(period >= kStep);
            m_pSoundManager->setTimeFactor(static_cast<float>(period * kTicksPerSecond));
        }
    }
    if (period != m_dStepPeriod)
    {
        std::lock_guard<std::mutex> lock(m_objectsMutex);
        // Keep the fraction of the current step across the change.
        const double fraction =
            isPaused() || m_dStepPeriod <= 0 ? 0.0 : (m_dPassTime - m_dLastStepTime) / m_dStepPeriod;
        m_dStepPeriod = period;
        m_dLastStepTime = m_dPassTime - fraction * period;
        m_dTimeBase = m_dPassTime - (m_iCatchUp + fraction) * period;
        ++m_iPeriodChanges;
    }
}
} // namespace SimulationSystem
