#pragma once
// The camera track factories of a simulation thread, installed in its
// recorder slots for as long as this object lives: one records camera
// tracks, one plays them. The camera tracker reads the thread's view state
// and asks its camera manager whether the current view is first-person.
#include "recording/CameraTracker.h"
#include "recording/RecorderFactoryCameras.h"

namespace SimulationSystem
{
class CSimulationThread;

class CSimulationRecorders : private ICameraViewSource
{
public:
    explicit CSimulationRecorders(CSimulationThread& thread);
    CSimulationRecorders(const CSimulationRecorders&) = delete;
    CSimulationRecorders& operator=(const CSimulationRecorders&) = delete;
    // Closes the tracks and empties the thread's slots.
    ~CSimulationRecorders() override;

    CRecorderFactoryCameras& getCameraRecorder() { return m_cameraRecord; }
    CRecorderFactoryCameras& getCameraPlayer() { return m_cameraPlayback; }

private:
    const SViewState& getViewState() const override;
    bool isFirstPersonView() const override;

    CSimulationThread& m_thread;
    CRecorderFactoryCameras m_cameraRecord;
    CRecorderFactoryCameras m_cameraPlayback;
};
} // namespace SimulationSystem
