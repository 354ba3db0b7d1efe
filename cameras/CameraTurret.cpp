/*
 * Turns a viewpoint body and a look relative to it into the picture of a gunner's sight, a vision
 * slot or an action camera. An update reads the control axes, eases the look towards them and ends
 * in publishStep, which builds the simulation view and hands the step's values over. getRenderView
 * later builds the picture to be drawn from its own block with the same fillView. Until loadConfig
 * has set m_bConfigured, an update does no more than the base camera's.
 */
#include "cameras/CameraTurret.h"

#include "cameras/CameraIds.h"
#include "cameras/CameraManager.h"
#include "cameras/Orientation.h"
#include "cameras/TurretCameraBody.h"

#include "characters/BotHead.h"

#include "objects/PhysicsBody.h"

#include "platform/input/ControlValue.h"
#include "platform/math/Quaternion.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
constexpr const char* kTurretFile = "LuaScripts/Cameras/CameraTurret.cfg";
constexpr const char* kVisorFile = "LuaScripts/Cameras/CameraVisor.cfg";
constexpr const char* kGoProFile = "LuaScripts/Cameras/CameraGoPro.cfg";
constexpr double kHalfPi = 1.5707964;
constexpr double kPi = 3.1415927;
// The turret look closes this share of its gap every tick.
constexpr float kTurretLookFollow = 0.05f;
constexpr float kTurretInert = 0.05f, kGoProInert = 0.2f;

// All 16 values are cleared first, so what writeAxes does not write is zero; the closing 1 makes
// it a full 4x4 matrix.
void storeLook(const TAxes& look, double out[16])
{
    std::fill(out, out + 16, 0.0);
    writeAxes(look, out);
    out[15] = 1;
}
} // namespace

CViewpointCamera::CViewpointCamera(CCameraManager* manager, int32_t cameraType) : CFirstPersonCamera(manager, cameraType)
{
    TAxes straight;
    straight.identity();
    // Both hand-over blocks and the render block start level, so a view built before the first
    // publishStep still has a usable rotation.
    m_params.forBoth([&straight](SParams& block) { storeLook(straight, block.look); });
    storeLook(straight, m_renderParams.look);
}

void CViewpointCamera::setTarget(CPhysicsBody* target)
{
    m_pTarget = target;
    // The id is kept beside the pointer because getRenderView finds the body by it in the render
    // table; -1 stands for no target.
    m_nViewTargetId = target ? target->getGID() : -1;
}

void CViewpointCamera::publishStep(const TAxes& look)
{
    SParams& work = m_params.work();
    beginFirstPersonStep(work, m_fFov, m_explosionTiltOffset, m_pTarget);
    // Without a target m_viewState keeps its last picture, but the block is still published below.
    if (m_pTarget)
    {
        storeLook(look, work.look);
        m_PullOut.stepWith(*m_pTarget, 1, m_pLandscape);
        fillView(m_viewState, m_pTarget->getWorldTransform(), work);
    }
    m_params.publish();
}

void CViewpointCamera::fillView(SViewState& out, const double transform[16], const SParams& params)
{
    double head[16] = {};
    // The look stands left of the body's axes because it is relative to the body; swapped, it
    // would turn about the world's axes.
    storeLook(Math::multiply(axesOf(params.look), axesOf(transform)), head);
    const double position[3] = {transform[12], transform[13], transform[14]};
    m_PullOut.place(position, head, m_pLandscape, out, m_bTranslationInMatrix);
    setFirstPersonValues(out, params, m_bAbsSnap);
    rotateOrientation(out.matrix, params.tilt);
    // A virtual call, so the turret's halving reaches both the simulation and the render view.
    applyZoom(out);
}

const SViewState& CViewpointCamera::getRenderView(const IRenderTable& table)
{
    return renderBodyView(table, m_params, m_renderParams, m_nViewTargetId,
                          [this](const double* transform) { fillView(m_renderView, transform, m_renderParams); });
}

void CCameraTurret::applyZoom(SViewState& view)
{
    CBaseCamera::applyZoom(view);
    // The eye flag is read from m_renderView whichever view is passed in, because update stores it
    // there.
    if (hasHeadMountedDisplay() && m_renderView.singleEye)
        view.fieldOfView *= 0.5f;
}

void CCameraTurret::loadConfig(const char* path)
{
    CBaseCamera::loadConfig(path);
    readHeadLookKeys(path, kTurretFile, kTurretInert, m_headLook);
    resetView();
    m_bConfigured = 1;
}

void CCameraTurret::update(float dt)
{
    CBaseCamera::update(dt);
    if (!m_bConfigured)
        return;
    float pitchTarget = 0, yawTarget = 0;
    auto* sight = dynamic_cast<CTurretCamera*>(m_pTarget);
    if (sight)
    {
        if (sight->isRotationEnabled())
        {
            // An axis at 1 asks for a quarter turn of pitch, with the sign reversed, or half a
            // turn of yaw.
            pitchTarget = static_cast<float>(-inputAxis(AXIS_TURRET_PITCH) * kHalfPi);
            yawTarget = static_cast<float>(inputAxis(AXIS_TURRET_YAW) * kPi);
        }
        m_fMinFov = sight->getMinimumFov();
        m_fMaxFov = sight->getMaximumFov();
        bool valid = false, rightEyeAim = false;
        const bool singleEye = sight->getEyeSettings(valid, rightEyeAim);
        if (valid)
        {
            m_renderView.singleEye = singleEye ? 1 : 0;
            m_renderView.rightEyeAim = rightEyeAim ? 1 : 0;
        }
        // A locked look gets zero targets, so it glides back to straight ahead instead of jumping.
        if (sight->isLookLocked())
            pitchTarget = yawTarget = 0;
    }
    // Without a viewpoint the field of view stays where it was.
    if (m_pTarget)
    {
        bool zoomValid = false;
        // The sight's own zoom wins over the player's axis only when it reports one as valid.
        const float zoom = sight ? sight->getZoomInput(zoomValid) : 0.0f;
        m_fZoomFov = zoomAxisFov(m_fMinFov, m_fMaxFov, zoomValid ? zoom : inputAxis(AXIS_ZOOM));
        m_fFov = m_fZoomFov;
    }
    // The share is per tick and dt plays no part: a gap of 1 rad is 0.95 after one tick and about
    // half after 14.
    m_fYaw += (yawTarget - m_fYaw) * kTurretLookFollow;
    m_fPitch += (pitchTarget - m_fPitch) * kTurretLookFollow;
    publishStep(Math::multiply(turnZ(m_fPitch), turnY(m_fYaw)));
}

void CCameraVisor::loadConfig(const char* path)
{
    CCameraTurret::loadConfig(path);
    readHeadLookKeys(path, kVisorFile, kTurretInert, m_headLook);
    resetView();
    m_bConfigured = 1;
}

void CCameraGoPro::loadConfig(const char* path)
{
    CBaseCamera::loadConfig(path);
    readHeadLookKeys(path, kGoProFile, kGoProInert, m_headLook);
    resetView();
    m_lookRotation = TQuat(0, 0, 0, 1);
    m_bTranslationInMatrix = true;
    m_bConfigured = 1;
}

void CCameraGoPro::resetLook()
{
    // The axes have to go to 0 together with the look, or the next update would turn it back to
    // their old angles.
    if (m_pManager)
        for (int32_t axis : {AXIS_ROTATE_HF_PITCH, AXIS_ROTATE_GOPRO_YAW})
            if (inputinterface::AxisValue* control = m_pManager->getAxisControl(axis))
                control->setValue(0);
    m_lookRotation = TQuat(0, 0, 0, 1);
}

void CCameraGoPro::setZoomToFov(float fov)
{
    inputinterface::AxisValue* control = m_pManager ? m_pManager->getAxisControl(AXIS_ZOOM) : nullptr;
    if (!control)
        return;
    // The axis runs against the angle: with a range of 40 to 120 degrees, 60 gives t = 0.25 and an
    // axis value of 0.5. Angles outside the range end at -1 or 1.
    const float t = (fov - m_fMinFov) / (m_fMaxFov - m_fMinFov);
    control->setValue(std::clamp(1.0 - 2.0 * t, -1.0, 1.0));
}

void CCameraGoPro::update(float dt)
{
    CBaseCamera::update(dt);
    if (!m_bConfigured)
        return;
    // Without a viewpoint the look turns back straight ahead and the field
    // of view stays where it was.
    double pitch = 0, yaw = 0;
    float fovTarget = m_fZoomFov;
    if (m_pTarget)
    {
        pitch = -inputAxis(AXIS_ROTATE_HF_PITCH) * kHalfPi;
        yaw = inputAxis(AXIS_ROTATE_GOPRO_YAW) * kPi;
        fovTarget = zoomedFov();
    }
    m_fZoomFov += static_cast<float>((fovTarget - m_fZoomFov) * m_headLook.fovInert);
    double target[16] = {};
    storeLook(Math::multiply(turnZ(pitch), turnY(yaw)), target);
    // The rotation is eased as a whole, not as two angles: at a share of 0.2 a gap of 90 degrees
    // closes by 18 degrees, then by 14.4.
    m_lookRotation = Math::slerp(m_lookRotation, quaternionOf(target), m_headLook.rotateInert);
    m_fFov = m_fZoomFov;
    publishStep(axesOfQuaternion(m_lookRotation));
}
} // namespace SimulationSystem
