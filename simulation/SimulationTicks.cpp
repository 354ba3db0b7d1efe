// The running state of the simulation thread: the 50 Hz pacing against real
// time, pause, the step period, and the sound of the idle and running states.
#include "simulation/SimulationThread.h"

#include "platform/sound/Sound.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace SimulationSystem
{
namespace
{
// The step widened to double: period comparisons use exactly this value.
constexpr double kStep = static_cast<double>(CSimulationThread::kTimeStep);

// Whole 50 Hz ticks in a span of real time.
int32_t ticksIn(double seconds)
{
    return static_cast<int32_t>(seconds * CSimulationThread::kTicksPerSecond);
}

std::atomic<RecorderSetMaker> g_RecorderSetMaker{nullptr};
} // namespace

void setRecorderSetMaker(RecorderSetMaker maker)
{
    g_RecorderSetMaker.store(maker);
}

RecorderSetMaker getRecorderSetMaker()
{
    return g_RecorderSetMaker.load();
}

void CSimulationThread::seekPlayback(int32_t tick)
{
    // A track open and not recording is being played.
    IRecorderFactory* track = m_pRecorders[REC_SIMULATION];
    if (!track || !track->isOpen() || track->isRecording())
        return;
    const int32_t target = std::max(3, std::min(tick, track->getTrackLength() - 1));
    if (target < track->getTickCount())
    {
        track->rewindPlayback();
        if (IRecorderFactory* camera = m_pRecorders[REC_CAMERA_PLAYBACK])
            camera->rewindPlayback();
        m_bTrackRewound = true;
        if (m_pMissionManager)
            m_pMissionManager->getDBForest()->resetTreeRotations();
    }
    m_iSeekTarget = target;
}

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
    m_iSeekTarget = -1;
    m_dStatisticsTime = time;
    m_iStatisticsSteps = 0;
    m_FrameRecord = SFrameRecord{};
    m_RemovedBodies[0].clear();
    m_RemovedBodies[1].clear();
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
    bool result = false;
    if (m_eNetworkMode <= NET_CLIENT)
    {
        IRecorderFactory* track = m_pRecorders[REC_SIMULATION];
        IRecorderFactory* cameraPlayback = m_pRecorders[REC_CAMERA_PLAYBACK];
        IRecorderFactory* cameraRecord = m_pRecorders[REC_CAMERA_RECORD];
        const bool playback = track && track->isOpen() && !track->isRecording();
        if (playback && track->getTickCount() < m_iSeekTarget && track->getTickCount() < track->getTrackLength())
        {
            runPlaybackSeek();
            result = true;
        }
        else
        {
            bool stepped = false;
            // Steps are counted against real time since the time base: a
            // pass that is behind runs one step, so held or slow passes are
            // caught up later, one step per pass.
            if (m_iCatchUp < static_cast<int32_t>((m_dPassTime - m_dTimeBase) / m_dStepPeriod))
            {
                ++m_iCatchUp;
                result = true;
                if (m_uPauseCounter.load(std::memory_order_relaxed) < kPausedCounter)
                {
                    const bool trackEnded = playback && !track->tick();
                    if (cameraPlayback && cameraPlayback->isOpen())
                        cameraPlayback->tick();
                    simulateStep(kTimeStep);
                    stepped = true;
                    // The end of the played track pauses once its last step
                    // has run, so that whoever sees the pause reads the
                    // track's final tick count.
                    if (trackEnded)
                        setPaused(true);
                    const bool recording = track && track->isRecording();
                    if (recording)
                        track->tick();
                    if (cameraRecord && cameraRecord->isOpen())
                        cameraRecord->tick();
                    if (recording && track->getFileLength() / 1048576 >= m_MissionRecord.trackSizeLimit)
                    {
                        track->closeTrack();
                        if (cameraRecord && cameraRecord->isRecording())
                            cameraRecord->closeTrack();
                        SStructMessage message;
                        message.kind = OUT_MSG_TRACK_LIMIT;
                        message.param1 = m_MissionRecord.trackSizeLimit;
                        m_OutQueue.PostOutMessage(message);
                    }
                    if (m_eNetworkMode == NET_SINGLE && getTickCount() == kAutoPauseTick)
                        setPaused(true);
                }
            }
            // While paused or at another speed the sound and view follow
            // real time.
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
        }
    }
    m_TimeInput.update(1.0f);
    checkTimeControls();
    return result;
}

void CSimulationThread::runPlaybackSeek()
{
    IRecorderFactory* track = m_pRecorders[REC_SIMULATION];
    IRecorderFactory* cameraPlayback = m_pRecorders[REC_CAMERA_PLAYBACK];
    const bool soundOn = m_pSoundManager && m_pSoundManager->isOutputEnabled();
    if (m_pSoundManager)
        m_pSoundManager->setOutputEnabled(false);
    // The last frames before the target are stepped, so that what the
    // world shows at the target has run through the step.
    int32_t budget = kSeekBudget;
    bool budgetSpent = false;
    for (;;)
    {
        const bool read = track->tick();
        if (cameraPlayback && cameraPlayback->isOpen())
            cameraPlayback->tick();
        if (!read)
            break;
        if (track->getTickCount() >= m_iSeekTarget - 3)
            simulateStep(kTimeStep);
        if (budget-- == 0)
        {
            budgetSpent = true;
            break;
        }
        if (track->getTickCount() >= m_iSeekTarget)
            break;
    }
    if (!budgetSpent)
    {
        m_iCatchUp = 0;
        m_dTimeBase = m_dPassTime;
        if (m_pCameraManager)
            m_pCameraManager->refreshAfterSeek();
    }
    if (m_pSoundManager)
        m_pSoundManager->setOutputEnabled(soundOn);
}

bool CSimulationThread::controlFires(const char* name) const
{
    const inputinterface::InputBuffer::SControl* control = m_TimeInput.getControl(name);
    return control && control->getItem() && (control->getItem()->get().state & 1) != 0;
}

void CSimulationThread::checkTimeControls()
{
    const uint32_t ticks = getTickCount();
    const bool single = m_eNetworkMode == NET_SINGLE;
    if (controlFires("TimeSlower") && single && m_bTimeControlAllowed && ticks > kAutoPauseTick)
        setTimeScale(m_dStepPeriod * 2, true);
    if (controlFires("TimeFaster") && single && m_bTimeControlAllowed && ticks > kAutoPauseTick)
        setTimeScale(m_dStepPeriod * 0.5, true);
    if (controlFires("TimePause") && single && (m_bTimeControlAllowed || isPaused()) && ticks >= kAutoPauseTick)
        setPaused(!isPaused());
    if (controlFires("Record"))
        toggleTrackRecording();
}

void CSimulationThread::setPaused(bool pause)
{
    if (pause && !m_bPausingAllowed)
        return;
    m_uPauseCounter.store(pause ? kPausedCounter : 0, std::memory_order_release);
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

    // While a track is recorded, never faster than normal.
    const bool recording = (m_pRecorders[REC_SIMULATION] && m_pRecorders[REC_SIMULATION]->isRecording()) ||
                           (m_pRecorders[REC_CAMERA_RECORD] && m_pRecorders[REC_CAMERA_RECORD]->isRecording());
    if (recording)
        period = std::max(period, kStep);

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
        std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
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
