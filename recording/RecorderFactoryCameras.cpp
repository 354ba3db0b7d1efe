/*
 * Records and plays one camera recorder; the first playback call takes two ticks, so three
 * recorded ticks last two successful calls.
 */
#include "recording/RecorderFactoryCameras.h"

#include <memory>

#include "recording/CameraTracker.h"

namespace SimulationSystem
{
void CRecorderFactoryCameras::createRecorders()
{
    addRecorder(std::make_unique<CCameraRecorder>(this, m_pView));
}

bool CRecorderFactoryCameras::tick()
{
    if (!tickRecorders())
        return false;
    if (isPlaying() && getTickCount() == 1)
        return tickRecorders();
    return true;
}
} // namespace SimulationSystem
