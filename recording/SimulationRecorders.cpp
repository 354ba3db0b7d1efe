/*
 * Puts a set of track recorder factories and a mission log into a simulation thread's slots when
 * it is constructed, and takes them out again when it is destroyed. installTrackRecording
 * registers the creators of the playback classes and the function that makes such a set. Questions
 * about the current view are passed on to the thread and its camera manager.
 */
#include "recording/SimulationRecorders.h"

#include <memory>

#include "ballistics/BatchFactory.h"
#include "objects/GameObjectFactory.h"
#include "recording/HandlerTracker.h"
#include "recording/MissionTracker.h"
#include "recording/TrackBody.h"
#include "recording/TrackCamera.h"
#include "simulation/SimulationThread.h"

namespace SimulationSystem
{
namespace
{
IRecorderSet* makeRecorderSet(CSimulationThread& thread)
{
    return new CSimulationRecorders(thread);
}

std::unique_ptr<CBatchHandler> makeTrackHandler(CBatchFactory* factory)
{
    return std::make_unique<CTrackHandler>(factory, nullptr);
}
} // namespace

CSimulationRecorders::CSimulationRecorders(CSimulationThread& thread)
    : m_thread(thread), m_simulation(&thread), m_cameraRecord(&thread, this), m_cameraPlayback(&thread, this),
      m_logSource(thread), m_missionLog(m_logSource)
{
    // The thread and the observer hold addresses inside this object, so it must stay in place
    // until the destructor has run. The log is built on m_logSource, which therefore has to be
    // declared before it.
    m_thread.setMissionLogManager(&m_missionLog);
    m_missionLog.setEventObserver([this](const SMissionLogEvent& event) { m_simulation.noteMissionEvent(event); });
    m_thread.setRecorderFactory(CSimulationThread::REC_SIMULATION, &m_simulation);
    m_thread.setRecorderFactory(CSimulationThread::REC_CAMERA_RECORD, &m_cameraRecord);
    m_thread.setRecorderFactory(CSimulationThread::REC_CAMERA_PLAYBACK, &m_cameraPlayback);
}

CSimulationRecorders::~CSimulationRecorders()
{
    // The tracks are closed while the factories are still in their slots; the slots are emptied
    // before the members die, so the thread keeps no pointer to a destroyed factory.
    m_simulation.closeTrack();
    m_cameraRecord.closeTrack();
    m_cameraPlayback.closeTrack();
    m_thread.setRecorderFactory(CSimulationThread::REC_SIMULATION, nullptr);
    m_thread.setRecorderFactory(CSimulationThread::REC_CAMERA_RECORD, nullptr);
    m_thread.setRecorderFactory(CSimulationThread::REC_CAMERA_PLAYBACK, nullptr);
    m_thread.setMissionLogManager(nullptr);
}

const SViewState& CSimulationRecorders::getViewState() const
{
    return m_thread.getViewState();
}

bool CSimulationRecorders::isFirstPersonView() const
{
    const ICameraManager* cameras = m_thread.getCameraManager();
    // Without a manager or a current camera the view counts as not first-person.
    return cameras && cameras->getCurrentCamera() && cameras->isFirstPersonView();
}

void installTrackRecording()
{
    // The static's initializer runs once per process, so repeated calls add no second
    // registration.
    static const bool installed = [] {
        registerCreator("CTrackBody", &makeCreator<CNetCreator<CTrackBody>>);
        registerCreator("CTrackCamera", &makeCreator<CNetCreator<CTrackCamera>>);
        registerCreator("CTrackMission", &makeCreator<CSimCreator<CTrackMission>>);
        registerBatchHandlerClass(&makeTrackHandler);
        return true;
    }();
    (void)installed;
    setRecorderSetMaker(&makeRecorderSet);
}
} // namespace SimulationSystem
