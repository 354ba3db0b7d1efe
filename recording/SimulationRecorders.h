#pragma once
// The track recorder factories of a simulation thread, installed in its
// recorder slots for as long as this object lives: the simulation track's
// (recording and playback, with its ACMI flight record), one that records
// camera tracks and one that plays them; and the thread's mission log
// manager. The camera tracker reads the thread's view state and asks its
// camera manager whether the current view is first-person.
//
// installTrackRecording makes the playback classes creatable and has every
// simulation thread made afterwards create its set.
#include "recording/AcmiExport.h"
#include "recording/CameraTracker.h"
#include "recording/MissionLogManager.h"
#include "recording/RecorderFactoryCameras.h"
#include "recording/RecorderFactorySim.h"
#include "simulation/SimulationNeighbours.h"

namespace SimulationSystem
{
class CSimulationThread;

class CSimulationRecorders : public IRecorderSet, private ICameraViewSource
{
public:
    explicit CSimulationRecorders(CSimulationThread& thread);
    CSimulationRecorders(const CSimulationRecorders&) = delete;
    CSimulationRecorders& operator=(const CSimulationRecorders&) = delete;
    // Closes the tracks and empties the thread's slots.
    ~CSimulationRecorders() override;

    CRecorderFactorySim& getSimulationTrack() { return m_simulation; }
    CRecorderFactoryCameras& getCameraRecorder() { return m_cameraRecord; }
    CRecorderFactoryCameras& getCameraPlayer() { return m_cameraPlayback; }
    CMissionLogManager& getMissionLog() { return m_missionLog; }

private:
    const SViewState& getViewState() const override;
    bool isFirstPersonView() const override;

    CSimulationThread& m_thread;
    CRecorderFactorySimTac m_simulation;
    CRecorderFactoryCameras m_cameraRecord;
    CRecorderFactoryCameras m_cameraPlayback;
    CSimulationLogSource m_logSource;
    CMissionLogManager m_missionLog;
};

// The playback objects' classes (track body, mission, camera and batch
// handler) enter the tables of creatable classes, and every simulation
// thread made afterwards creates its recorder set. Calling it again changes
// nothing.
void installTrackRecording();
} // namespace SimulationSystem
