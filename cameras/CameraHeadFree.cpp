/*
 * Turns the three head axes into a look relative to the person and builds the first-person view
 * from it. In each simulation step update stores the look, field of view and tilt in a parameter
 * set and publishes it. getRenderView goes through renderTwoBodyView and builds its view from
 * m_renderParams with the same fillView. Until loadConfig has run once, update leaves the look
 * alone.
 */
#include "cameras/CameraHeadFree.h"

#include "cameras/CameraIds.h"
#include "cameras/Orientation.h"
#include "cameras/ViewMath.h"

#include "characters/BotHead.h"

#include "objects/PhysicsBody.h"


#include <algorithm>

namespace SimulationSystem
{
namespace
{
constexpr const char* kHeadFreeFile = "LuaScripts/Cameras/CameraHeadFree.cfg";
constexpr double kPi = 3.1415927;
constexpr double kTwoPi = 6.2831855;
} // namespace

CCameraHeadFree::CCameraHeadFree(CCameraManager* manager) : CFirstPersonCamera(manager, CAMERA_HEAD_FREE)
{
    m_renderParams = m_params.published();
}

void CCameraHeadFree::loadConfig(const char* path)
{
    CBaseCamera::loadConfig(path);
    readHeadLookKeys(path, kHeadFreeFile, 0.05f, m_headLook);
    resetView();
    m_bConfigured = 1;
}

// The ids are kept beside the pointers because getRenderView names the two bodies by id; -1 stands
// for none, and a null target clears the parent too.
void CCameraHeadFree::setTarget(CPhysicsBody* target)
{
    m_pTarget = target;
    m_pTargetParent = target ? target->getParent() : nullptr;
    m_nTargetId = target ? target->getGID() : -1;
    m_nParentId = m_pTargetParent ? m_pTargetParent->getGID() : -1;
}

void CCameraHeadFree::update(float dt)
{
    CBaseCamera::update(dt);
    if (!m_bConfigured)
        return;
    // Each axis value sets an angle, not a turning rate: 0.5 on the yaw axis is 90 degrees, and 0
    // is angle 0 again.
    m_fPitchInput = -kPi * inputAxis(AXIS_ROTATE_HF_PITCH);
    m_fYawInput = kPi * inputAxis(AXIS_ROTATE_HF_YAW);
    m_fRollInput = kPi * inputAxis(AXIS_ROTATE_HF_ROLL);
    m_fZoomFov = zoomedFov();
    // At most one turn is added or taken off, which is enough for axis values from -2 to 4: -0.5
    // gives -1.5708 and becomes 4.7124.
    if (m_fYawInput > kTwoPi)
        m_fYawInput -= kTwoPi;
    else if (m_fYawInput < 0)
        m_fYawInput += kTwoPi;
    m_fPitch = m_fPitchInput;
    m_fYaw = m_fYawInput;
    m_fRoll = m_fRollInput;
    m_fFov = m_fZoomFov;
    const TAxes look = Math::multiply(Math::multiply(turnZ(m_fPitch), turnY(m_fYaw)), turnX(m_fRoll));
    SParams& work = m_params.work();
    work.fov = m_fFov;
    if (m_pTarget)
    {
        readFocusCommands(*m_pTarget, work.headCommand20000, work.headCommand20002);
        std::fill(work.look, work.look + 16, 0.0);
        writeAxes(look, work.look);
        work.look[15] = 1;
        std::copy(m_explosionTiltOffset, m_explosionTiltOffset + 3, work.tilt);
        if (m_pTargetParent)
        {
            // The pull-out advances here, before fillView places the eye with it; fillView also
            // runs for rendering and must not step it.
            m_PullOut.stepWith(*m_pTarget, 1, m_pLandscape);
            fillView(m_viewState, m_pTarget->getWorldTransform(), m_pTargetParent->getWorldTransform(), work);
        }
    }
    m_params.publish();
}

void CCameraHeadFree::fillView(SViewState& out, const double transform[16], const double parent[16],
                               const SParams& params)
{
    // The look turned with the person.
    const TAxes turned = Math::multiply(axesOf(params.look), axesOf(parent));
    double head[16] = {};
    writeAxes(turned, head);
    head[15] = 1;
    const double position[3] = {transform[12], transform[13], transform[14]};
    m_PullOut.place(position, head, m_pLandscape, out);
    setFirstPersonValues(out, params, m_bAbsSnap);
    rotateOrientation(out.matrix, params.tilt);
    applyZoom(out);
}

const SViewState& CCameraHeadFree::getRenderView(const IRenderTable& table)
{
    return renderTwoBodyView(table, m_params, m_renderParams, m_nTargetId, m_nParentId,
                             [this](const double* transform, const double* parent) {
                                 fillView(m_renderView, transform, parent, m_renderParams);
                             });
}
} // namespace SimulationSystem
