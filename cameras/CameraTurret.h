#pragma once
// The views out of a small viewpoint body instead of a head: the turret
// camera at a gunner's sight (`CTurretCamera`), the visor camera at a
// vehicle's vision slot (`CVisorCamera`) and the GoPro camera at an action
// camera mounted on a vehicle. The look turns about the viewpoint with the
// camera axes; the crash pull-out is the cockpit view's with a margin base
// of 1 m; the hand-over block is the head-free view's.
#include "cameras/TargetCamera.h"
#include "cameras/CameraCockpit.h"
#include "cameras/CameraHeadFree.h"
#include "cameras/CameraHost.h"
#include "cameras/ViewMath.h"

#include <cstdint>

namespace SimulationSystem
{
// What the three share: the viewpoint body, the hand-over blocks, the
// pull-out and the view of the body turned by the look.
class CViewpointCamera : public CFirstPersonCamera
{
public:
    using SParams = CCameraHeadFree::SParams;

    CViewpointCamera(CCameraManager* manager, int32_t cameraType);
    const SViewState& getRenderView(const IRenderTable& table) override;
    void setTarget(CPhysicsBody* target) override;

    float getZoomFov() const { return m_fZoomFov; }
    int32_t getViewTargetId() const { return m_nViewTargetId; }
    const SParams& getPublished() const { return m_params.published(); }
    const CPullOut& getPullOut() const { return m_PullOut; }
    double getRotateInert() const { return m_headLook.rotateInert; }
    double getFovInert() const { return m_headLook.fovInert; }

protected:
    // The hand-over of one step with the look (rows, relative to the
    // body): the pull-out and the simulation view with a target, then the
    // exchange.
    void publishStep(const TAxes& look);
    // The look turned with the viewpoint body.
    void fillView(SViewState& out, const double transform[16], const SParams& params);

    TParamHandOver<SParams> m_params;
    SParams m_renderParams;
    SHeadLookKeys m_headLook;
    float m_fZoomFov = 1.2217305f; // 70 degrees
    int32_t m_nViewTargetId = -1;
    CPullOut m_PullOut;
    // The GoPro view also writes the eye into the matrix's translation row.
    bool m_bTranslationInMatrix = false;
};

// The view through a turret camera object: the player turns the look with
// "CAM_TURRET_PITCH" and "CAM_TURRET_YAW" where the object allows it; the
// object gives the field-of-view range and may give the zoom.
class CCameraTurret : public CViewpointCamera
{
public:
    explicit CCameraTurret(CCameraManager* manager, int32_t cameraType = 14) : CViewpointCamera(manager, cameraType) {}
    // Halves the field of view under a headset when the sight is seen with
    // one eye.
    void applyZoom(SViewState& view) override;
    // Reads the file ("LuaScripts/Cameras/CameraTurret.cfg" when empty).
    void loadConfig(const char* path) override;
    void update(float dt) override;

    float getPitch() const { return m_fPitch; }
    float getYaw() const { return m_fYaw; }

private:
    float m_fPitch = 0, m_fYaw = 0;
};

// The turret camera configured from its own file and pointed at visor
// camera objects.
class CCameraVisor : public CCameraTurret
{
public:
    explicit CCameraVisor(CCameraManager* manager) : CCameraTurret(manager, 18) {}
    // The turret's keys, then the same keys again from the file
    // ("LuaScripts/Cameras/CameraVisor.cfg" when empty).
    void loadConfig(const char* path) override;
};

// The view from an action camera on a vehicle: its look and field of view
// follow "CAM_ROTATE_HF_PITCH", "CAM_ROTATE_GOPRO_YAW" and "CAM_ZOOM" by
// "RotateInert" and "FOVInert" per tick.
class CCameraGoPro : public CViewpointCamera, public IGoProCamera
{
public:
    explicit CCameraGoPro(CCameraManager* manager) : CViewpointCamera(manager, 17) {}
    // Reads the file ("LuaScripts/Cameras/CameraGoPro.cfg" when empty).
    void loadConfig(const char* path) override;
    void update(float dt) override;
    void setMaxFov(float fov) override { (void)fov; }
    // The head pitch and GoPro yaw axes to 0 and the look straight ahead.
    void resetLook() override;
    // The zoom axis to the value that gives this field of view (radians).
    void setZoomToFov(float fov) override;

    const TQuat& getLookRotation() const { return m_lookRotation; }

private:
    TQuat m_lookRotation{0, 0, 0, 1};
};
} // namespace SimulationSystem
