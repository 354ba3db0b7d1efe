/*
 * Gives the base switcher its default command rule and camera update, plus a camera type lookup
 * that tolerates a missing switcher or camera.
 */
#include "cameras/CameraSwitcher.h"

#include "cameras/BaseCamera.h"
#include "cameras/CameraIds.h"
#include "cameras/CameraManager.h"

namespace SimulationSystem
{
CCameraConcreteSwitcher::CCameraConcreteSwitcher(CCameraManager* manager, CBaseCamera* camera, int32_t viewId,
                                                 std::initializer_list<int32_t> commandIds)
    : m_pManager(manager), m_commandIds(commandIds), m_nViewId(viewId), m_pCamera(camera)
{
}

bool CCameraConcreteSwitcher::acceptsCommand(CCameraConcreteSwitcher* current, int32_t commandId)
{
    (void)current;
    // The range test includes both ends and comes before the manager check, so chase commands pass
    // even without a manager.
    if (commandId >= CMD_CHASE_ENEMY_AIR && commandId <= CMD_CHASE_ALLIED_LAND)
        return true;
    return m_pManager && m_pManager->areAllViewsAllowed();
}

int32_t cameraTypeOf(const CCameraConcreteSwitcher* switcher)
{
    const CBaseCamera* camera = switcher ? switcher->getCamera() : nullptr;
    return camera ? camera->getCameraType() : CAMERA_NONE;
}

void CCameraConcreteSwitcher::update(float dt)
{
    // Asks the virtual getCamera, not m_pCamera, so an override decides which camera is updated.
    if (CBaseCamera* camera = getCamera())
        camera->update(dt);
}
} // namespace SimulationSystem
