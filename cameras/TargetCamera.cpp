#include "cameras/TargetCamera.h"

#include "platform/common/CfgReader.h"

namespace SimulationSystem
{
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
