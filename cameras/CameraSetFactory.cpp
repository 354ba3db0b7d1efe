/*
 * Turns camera type and view key numbers into new camera and switcher objects for one camera
 * manager. Two free functions hold the mappings, and the factory class's virtual methods forward
 * to them, so both routes give the same result. A camera is built from the manager alone, while a
 * switcher also takes a camera looked up in the manager at that moment. The cameras therefore have
 * to be in the manager before the switchers are made.
 */
#include "cameras/CameraSetFactory.h"

#include "cameras/CameraCockpit.h"
#include "cameras/CameraExtChase.h"
#include "cameras/CameraExtFixed.h"
#include "cameras/CameraExtFree.h"
#include "cameras/CameraFlyBy.h"
#include "cameras/CameraFree.h"
#include "cameras/CameraHeadFree.h"
#include "cameras/CameraIds.h"
#include "cameras/CameraManager.h"
#include "cameras/CameraSwitchers.h"
#include "cameras/CameraTurret.h"
#include "cameras/FirstPersonSwitchers.h"

namespace SimulationSystem
{
// Each call builds a fresh object and passes its ownership to the caller; the function itself
// keeps no record of what it made, so two calls with the same type give two separate cameras.
std::unique_ptr<CBaseCamera> makeViewCamera(CCameraManager& manager, int32_t cameraType)
{
    CCameraManager* m = &manager;
    switch (cameraType)
    {
    case CAMERA_COCKPIT: return std::make_unique<CCameraCockpit>(m);
    case CAMERA_EXT_FREE: return std::make_unique<CCameraExtFree>(m);
    case CAMERA_EXT_FIXED: return std::make_unique<CCameraExtFixed>(m);
    case CAMERA_FLYBY: return std::make_unique<CCameraFlyBy>(m);
    case CAMERA_EXT_CHASE: return std::make_unique<CCameraExtChase>(m);
    case CAMERA_FREE: return std::make_unique<CCameraFree>(m);
    case CAMERA_FIXED: return std::make_unique<CCameraFixed>(m);
    // The padlock type has no class of its own here: it is a CCameraFlyBy given CAMERA_PADLOCK as
    // an extra argument. A change to that class can therefore affect both views.
    case CAMERA_PADLOCK: return std::make_unique<CCameraFlyBy>(m, CAMERA_PADLOCK);
    case CAMERA_DEATH: return std::make_unique<CCameraDeath>(m);
    case CAMERA_SIGHT: return std::make_unique<CCameraSight>(m);
    case CAMERA_TRACK: return std::make_unique<CCameraTrack>(m);
    case CAMERA_BOMBAIM: return std::make_unique<CCameraBombAim>(m);
    case CAMERA_HEAD_FREE: return std::make_unique<CCameraHeadFree>(m);
    case CAMERA_TURRET: return std::make_unique<CCameraTurret>(m);
    case CAMERA_MAP_LIMIT: return std::make_unique<CCameraMapLimit>(m);
    case CAMERA_MOUSE_CONTROL: return std::make_unique<CCameraMouseControl>(m);
    case CAMERA_GOPRO: return std::make_unique<CCameraGoPro>(m);
    case CAMERA_VISOR: return std::make_unique<CCameraVisor>(m);
    default: return nullptr;
    }
}

std::unique_ptr<CCameraConcreteSwitcher> makeViewSwitcher(CCameraManager& manager, int32_t key)
{
    CCameraManager* m = &manager;
    // The lookup runs while the switcher is being built and yields a plain pointer, so the camera
    // stays the manager's and has to outlive its use by the switcher.
    auto camera = [&](int32_t type) { return manager.getCamera(type); };
    switch (key)
    {
    case SWITCHER_COCKPIT: return std::make_unique<CCameraCockpitSwitcher>(m, camera(CAMERA_COCKPIT));
    case SWITCHER_EXT_FREE: return std::make_unique<CCameraExtFreeSwitcher>(m, camera(CAMERA_EXT_FREE));
    case SWITCHER_EXT_FIXED: return std::make_unique<CCameraExtFixedSwitcher>(m, camera(CAMERA_EXT_FIXED));
    case SWITCHER_FLYBY: return std::make_unique<CCameraFlyBySwitcher>(m, camera(CAMERA_FLYBY));
    case SWITCHER_EXT_CHASE:
    {
        // This switcher needs two more cameras besides its own, so it is held in a local of its
        // concrete type until they are set. The braces around the case keep that local out of the
        // later labels, which could not otherwise jump past its initialization.
        auto chase = std::make_unique<CCameraExtChaseSwitcher>(m, camera(CAMERA_EXT_CHASE));
        chase->setSourceCameras(camera(CAMERA_COCKPIT), camera(CAMERA_FREE));
        return chase;
    }
    case SWITCHER_FREE: return std::make_unique<CCameraFreeSwitcher>(m, camera(CAMERA_FREE));
    case SWITCHER_FIXED: return std::make_unique<CCameraFixedSwitcher>(m, camera(CAMERA_FIXED));
    case SWITCHER_PADLOCK: return std::make_unique<CCameraPadlockSwitcher>(m, camera(CAMERA_PADLOCK));
    case SWITCHER_DEATH: return std::make_unique<CCameraDeathSwitcher>(m, camera(CAMERA_DEATH));
    case SWITCHER_SIGHT: return std::make_unique<CCameraSightSwitcher>(m, camera(CAMERA_SIGHT));
    case SWITCHER_TRACK: return std::make_unique<CCameraTrackSwitcher>(m, camera(CAMERA_TRACK));
    case SWITCHER_BOMBAIM: return std::make_unique<CCameraBombAimSwitcher>(m, camera(CAMERA_BOMBAIM));
    // Shares the CAMERA_FIXED camera with SWITCHER_FIXED and SWITCHER_COMMON, so view keys and
    // camera types do not pair one to one, and state set on that camera through one of these
    // switchers is seen by the others.
    case SWITCHER_DEFAULT_OP: return std::make_unique<CCameraDefaultOpSwitcher>(m, camera(CAMERA_FIXED));
    case SWITCHER_HEAD_FREE: return std::make_unique<CCameraHeadFreeSwitcher>(m, camera(CAMERA_HEAD_FREE));
    case SWITCHER_TURRET: return std::make_unique<CCameraTurretSwitcher>(m, camera(CAMERA_TURRET));
    case SWITCHER_VISOR: return std::make_unique<CCameraVisorSwitcher>(m, camera(CAMERA_VISOR));
    case SWITCHER_COMMON: return std::make_unique<CCameraCommonSwitcher>(m, camera(CAMERA_FIXED));
    case SWITCHER_MAP_LIMIT: return std::make_unique<CCameraMapLimitSwitcher>(m, camera(CAMERA_MAP_LIMIT));
    case SWITCHER_MOUSE_CONTROL:
        return std::make_unique<CCameraMouseControlSwitcher>(m, camera(CAMERA_MOUSE_CONTROL));
    case SWITCHER_GOPRO: return std::make_unique<CCameraGoProSwitcher>(m, camera(CAMERA_GOPRO));
    default: return nullptr;
    }
}

std::unique_ptr<CBaseCamera> CCameraSetFactory::createCamera(CCameraManager& manager, int32_t cameraType)
{
    return makeViewCamera(manager, cameraType);
}

std::unique_ptr<CCameraConcreteSwitcher> CCameraSetFactory::createSwitcher(CCameraManager& manager, int32_t key)
{
    return makeViewSwitcher(manager, key);
}
} // namespace SimulationSystem
