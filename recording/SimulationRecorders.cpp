#include "recording/SimulationRecorders.h"

#include "simulation/SimulationThread.h"

namespace SimulationSystem
{
CSimulationRecorders::CSimulationRecorders(CSimulationThread& thread)
    : m_thread(thread), m_cameraRecord(&thread, this), m_cameraPlayback(&thread, this)
{
    m_thread.setRecorderFactory(CSimulationThread::REC_CAMERA_RECORD, &m_cameraRecord);
    m_thread.setRecorderFactory(CSimulationThread::REC_CAMERA_PLAYBACK, &m_cameraPlayback);
}

CSimulationRecorders::~CSimulationRecorders()
{
    m_cameraRecord.closeTrack();
    m_cameraPlayback.closeTrack();
    m_thread.setRecorderFactory(CSimulationThread::REC_CAMERA_RECORD, nullptr);
    m_thread.setRecorderFactory(CSimulationThread::REC_CAMERA_PLAYBACK, nullptr);
}

const SViewState& CSimulationRecorders::getViewState() const
{
    return m_thread.getViewState();
}

bool CSimulationRecorders::isFirstPersonView() const
{
    const ICameraManager* cameras = m_thread.getCameraManager();
    return cameras && cameras->getCurrentCamera() && cameras->isFirstPersonView();
}
} // namespace SimulationSystem
