/*
 * Gives a first-person camera its start view and reads its field of view and head-look keys from a
 * file.
 */
#include "cameras/TargetCamera.h"

#include "cameras/ViewMath.h"

#include "platform/common/CfgReader.h"

namespace SimulationSystem
{
CFirstPersonCamera::CFirstPersonCamera(CCameraManager* manager, int32_t cameraType) : CTargetCamera(manager, cameraType)
{
    setStartView(m_renderView, kFirstPersonStartFieldOfView);
}

void CFirstPersonCamera::readHeadLookKeys(const char* path, const char* fallback, float inertDefault, SHeadLookKeys& keys)
{
    const char* file = path && *path ? path : fallback;
    CFGREADER reader(file, true, true);
    readFovKeys(reader, 70, 120, 20);
    keys.rotateInert = reader.GetVarFloat("RotateInert", inertDefault);
    keys.fovInert = reader.GetVarFloat("FOVInert", inertDefault);
    keys.zoomVelocity = reader.GetVarFloat("ZoomVelocity", 0.5f);
    keys.angularVelocity = reader.GetVarFloat("AngularVelocity", 1.5f);
}
} // namespace SimulationSystem
