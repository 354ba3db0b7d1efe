#pragma once
// The track recorder factories of a simulation thread, installed in its
// recorder slots for as long as this object lives: the simulation track's
// (recording and playback), one that records camera tracks and one that
// plays them. The camera tracker reads the thread's view state and asks its
// camera manager whether the current view is first-person.
//
// installTrackRecording makes the playback classes creatable and has every
// simulation thread made afterwards create its set.
#include "recording/CameraTracker.h"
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

private:
    const SViewState& getViewState() const override;
    bool isFirstPersonView() const override;

    CSimulationThread& m_thread;
    CRecorderFactorySim m_simulation;
    CRecorderFactoryCameras m_cameraRecord;
    CRecorderFactoryCameras m_cameraPlayback;
};

// The playback objects' classes (track body, mission, camera and batch
// handler) enter the tables of creatable classes, and every simulation
// thread made afterwards creates its recorder set. Calling it again changes
// nothing.
void installTrackRecording();
} // namespace SimulationSystem
