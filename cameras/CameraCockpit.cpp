/*
 * Builds the first-person views in two passes. The update pass settles the field of view, steps
 * the ground pull-out, fills the view state and publishes the parameters; the render pass runs the
 * same fillView on the published parameters and a matrix from the render table. Both passes read
 * one CPullOut, which must be stepped before a view is filled. The derived cameras reuse this path
 * and change mainly which body is followed and where the field of view comes from.
 */
#include "cameras/CameraCockpit.h"

#include "cameras/BombSightAim.h"
#include "cameras/CameraManager.h"
#include "cameras/MouseControlCameraOperator.h"
#include "cameras/Orientation.h"
#include "cameras/RecordedCamera.h"
#include "cameras/RobotCameraOperator.h"
#include "cameras/ViewMath.h"

#include "characters/BotHead.h"

#include "objects/CommandFloat.h"
#include "objects/Controlled.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/common/Timer.h"
#include "platform/math/Quaternion.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr const char* kCockpitFile = "LuaScripts/Cameras/CameraCockpit.cfg";
constexpr double kNoLandscapeGround = 10;
// The pull-out: 10 m back along the eye's motion, 5 m above the ground;
// out over 2 s, held until 4 s (wrapping to 2 s while the eye stays low),
// back in by 5 s.
constexpr double kPullOutDistance = 10;
constexpr double kPullOutHeight = 5;
constexpr double kOut = 2, kHeld = 4, kBack = 5, kWrap = 2;
// The bomb sight leaves the ground by this much (m), more when inverted.
constexpr double kSightClearance = 1;

// Builds an orientation whose rows are forward, up and side, looking from one point to another
// with world Y as the up reference. When both points coincide there is no direction to normalise,
// so keep supplies the forward axis.
void look(const double from[3], const double to[3], const double keep[3], double m[16])
{
    double forward[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    const double length = std::sqrt(forward[0] * forward[0] + forward[1] * forward[1] + forward[2] * forward[2]);
    for (int i = 0; i < 3; ++i)
        forward[i] = length > 0 ? forward[i] / length : keep[i];
    const TVec3 f = toVec(forward);
    TVec3 side = crossProduct(f, TVec3(0, 1, 0));
    if (side.length() > 0)
        side = side.normalized();
    TVec3 up = crossProduct(side, f);
    if (up.length() > 0)
        up = up.normalized();
    TAxes rows;
    setRow(rows, 0, f);
    setRow(rows, 1, up);
    setRow(rows, 2, side);
    writeAxes(rows, m);
}
} // namespace

void readFocusCommands(const CPhysicsBody& eye, float& focus, float& focusNear)
{
    focus = commandFloatOr(&eye, HEAD_CMD_FOCUS, 0.0f);
    focusNear = commandFloatOr(&eye, HEAD_CMD_FOCUS_NEAR, 0.0f);
}

// The fallback counts as real ground for the callers. Without a landscape, an upright eye with a
// margin base of 1 starts a pull-out below a height of 11 m.
double cockpitGroundHeight(const MissionManagerSpace::DBLandscape* landscape, double x, double z)
{
    return landscape ? landscape->getHeight(x, z, nullptr, LANDSCAPE_SURFACE_HEIGHT) : kNoLandscapeGround;
}

// Advances the pull-out clock. m_fStart doubles as the running flag, with 0 meaning idle, so
// m_fElapsed is meaningful only while m_fStart is not 0.
void CPullOut::step(const double transform[16], const float velocity[3], double marginBase, double ground, double now)
{
    m_fElapsed = now - m_fStart;
    // transform[5] is the vertical part of the body's up axis. Upright it adds nothing; fully
    // inverted it is -1 and adds 0.5 m, so a base of 1 becomes 1.5.
    const double margin = 0.5 * std::max(-transform[5], 0.0) + marginBase;
    if (transform[13] - ground < margin)
    {
        if (m_fStart == 0)
        {
            m_fStart = now;
            const float length =
                std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]);
            // The direction is captured once, at the start, so later changes of velocity don't
            // swing the outside viewpoint. An eye at rest keeps a zero vector, which puts the
            // viewpoint straight above it.
            for (int i = 0; i < 3; ++i)
                m_Direction[i] = length > 0 ? velocity[i] / length : velocity[i];
            // The vertical part is made zero or negative because fill subtracts it: a climb of 0.6
            // becomes -0.6 and raises the viewpoint by 6 m instead of lowering it.
            if (m_Direction[1] > 0)
                m_Direction[1] = -m_Direction[1];
            m_fElapsed = 0;
            return;
        }
        // Moving the start forward repeats the hold while the eye stays low. With a start at 100
        // s, a step at 104.1 s moves it to 102 s and the elapsed time to 2.1 s. An eye that drops
        // low again during the return also goes back into the hold.
        if (m_fElapsed > kHeld)
        {
            m_fStart += kWrap;
            m_fElapsed = now - m_fStart;
            return;
        }
    }
    // Reached when the eye is clear of the ground, or low with the hold not yet over, so a
    // pull-out once begun plays to its end even if the eye climbs away at once.
    if (m_fElapsed > kBack)
        m_fStart = 0;
    m_fElapsed = now - m_fStart;
}

void CPullOut::fill(const double position[3], const double head[16], const MissionManagerSpace::DBLandscape* landscape,
                    double outPosition[3], double outMatrix[16]) const
{
    const double* p = position;
    double q[3] = {p[0] - kPullOutDistance * m_Direction[0], 0, p[2] - kPullOutDistance * m_Direction[2]};
    // The height starts from the ground under the eye, not from the eye itself. Level motion gives
    // 5 m above that ground; a direction with a vertical part of -0.8 gives 13 m.
    q[1] = cockpitGroundHeight(landscape, p[0], p[2]) + kPullOutHeight - kPullOutDistance * m_Direction[1];
    const double groundQ = cockpitGroundHeight(landscape, q[0], q[2]);
    // The ground under the viewpoint can be higher than under the eye, as on a slope, so a buried
    // viewpoint is lifted to 1 m above it.
    if (q[1] < groundQ)
        q[1] = groundQ + 1;
    const double e = m_fElapsed;
    double eye[3];
    for (int i = 0; i < 3; ++i)
    {
        // The square root makes the move out fast at first: half the distance is covered after 0.5
        // s of the 2 s. The return is linear over one second.
        if (e < kOut)
            eye[i] = p[i] + (q[i] - p[i]) * std::sqrt(static_cast<float>(e * 0.5));
        else if (e < kHeld)
            eye[i] = q[i];
        else if (e < kBack)
            eye[i] = q[i] + (p[i] - q[i]) * (e - kHeld);
        else
            eye[i] = p[i];
    }
    double lookMatrix[16] = {};
    // At elapsed 0 the eye still lies on its target, so the head's first row, its forward axis, is
    // passed as the fallback direction.
    look(eye, p, head, lookMatrix);
    const TQuat qH = quaternionOf(head), qL = quaternionOf(lookMatrix);
    TQuat blend;
    // The small exponent turns the view towards the eye almost at once: after 0.02 s the blend is
    // already about 0.76. On the way back the fifth power delays the turn, with only about 0.03 of
    // it done at half time.
    if (e < kOut)
        blend = Math::slerp(qH, qL, std::pow(e * 0.5, 0.06));
    else if (e < kHeld)
        blend = qL;
    else if (e < kBack)
        blend = Math::slerp(qL, qH, std::pow(e - kHeld, 5.0));
    else
        blend = qH;
    writeAxes(axesOfQuaternion(blend), outMatrix);
    std::copy(eye, eye + 3, outPosition);
}

void CPullOut::stepWith(const CPhysicsBody& eye, double marginBase, const MissionManagerSpace::DBLandscape* landscape)
{
    const double* t = eye.getWorldTransform();
    const TVec3f v = eye.getAbsVelocity();
    const float velocity[3] = {v[0], v[1], v[2]};
    step(t, velocity, marginBase, cockpitGroundHeight(landscape, t[12], t[14]), timer::timer.getTime());
}

void CPullOut::place(const double position[3], const double head[16],
                     const MissionManagerSpace::DBLandscape* landscape, SViewState& out, bool translationInMatrix) const
{
    if (isRunning())
    {
        fill(position, head, landscape, out.position, out.matrix);
        return;
    }
    std::copy(head, head + 16, out.matrix);
    if (translationInMatrix)
        std::copy(position, position + 3, out.matrix + 12);
    std::copy(position, position + 3, out.position);
}

CCameraCockpit::CCameraCockpit(CCameraManager* manager, int32_t cameraType) : CFirstPersonCamera(manager, cameraType)
{
    m_renderParams = m_params.published();
}

ICameraHost* CCameraCockpit::host() const
{
    return m_pManager ? &m_pManager->getHost() : nullptr;
}

double CCameraCockpit::groundAt(double x, double z) const
{
    return cockpitGroundHeight(m_pLandscape, x, z);
}

// The base class loads first, then the cockpit keys are read from the same path or the default
// file. Until m_bConfigured is set here, update stops after its base step.
void CCameraCockpit::loadConfig(const char* path)
{
    CBaseCamera::loadConfig(path);
    const char* file = path && *path ? path : kCockpitFile;
    CFGREADER reader(file, true, true);
    readFovKeys(reader, 70, 120, 20);
    m_fZoomVelocity = reader.GetVarFloat("ZoomVelocity", 0.5f);
    resetView();
    m_bConfigured = 1;
}

void CCameraCockpit::setTarget(CPhysicsBody* target)
{
    ICameraHost* cameras = host();
    // The host is given the body as passed in, before an aiming head is swapped for its owner's
    // robot camera operator below.
    if (cameras)
        cameras->setViewedBodies(target, m_pSecondTarget);
    m_pTarget = target;
    if (dynamic_cast<const CBotAimingHead*>(target) && target->getOwner())
        if (CPhysicsBody* rig = target->getOwner()->findFirstObjectOfType(GOT_ROBOTCAMERAOPERATOR))
            m_pTarget = rig;
    // The id is taken after the swap, so the render pass looks up the matrix of the body actually
    // followed.
    m_nTargetId = m_pTarget ? m_pTarget->getGID() : -1;
}

void CCameraCockpit::setSecondTarget(CPhysicsBody* target)
{
    m_pSecondTarget = target;
    if (ICameraHost* cameras = host())
        cameras->setViewedBodies(m_pTarget, target);
    m_nSecondTargetId = target ? target->getGID() : -1;
}

void CCameraCockpit::clampFov()
{
    m_fFov = m_fFov < m_fMinFov ? m_fMinFov : std::min(m_fMaxFov, m_fFov);
}

void CCameraCockpit::updateFov()
{
    double z = 0;
    const auto* rig = dynamic_cast<const CRobotCameraOperator*>(m_pTarget);
    if (const auto* head = dynamic_cast<const CBotHead*>(m_pTarget))
    {
        float sightFov = -1;
        // A valid sight angle is used as it is, bypassing both the zoom formula and the clamp.
        if (head->getViewAngles(&sightFov) && sightFov > 0)
        {
            m_fFov = sightFov;
            return;
        }
        z = std::max(head->getSightZoom(), head->getZoomInput());
    }
    else if (rig)
        z = rig->getFov();
    m_fLastZoomInput = z;
    // The field of view is recomputed only when the input changes. For a rig the input already is
    // the field of view; otherwise 1 gives the minimum, -1 the maximum and 0 the middle, so limits
    // of 20 and 120 degrees give 70.
    if (z != m_fPrevZoomInput)
    {
        m_fPrevZoomInput = z;
        m_fFov = rig ? static_cast<float>(z)
                     : static_cast<float>(m_fMinFov + (m_fMaxFov - m_fMinFov) * 0.5 * (1 - z));
    }
    clampFov();
}

void CCameraCockpit::update(float dt)
{
    CBaseCamera::update(dt);
    if (!m_bConfigured)
        return;
    updateFov();
    SParams& work = m_params.work();
    beginFirstPersonStep(work, m_fFov, m_explosionTiltOffset, m_pTarget);
    if (m_pTarget)
    {
        if (m_pTarget->hasValidPosition())
        {
            double marginBase = 1;
            const CPhysicsBody* parent = m_pTarget->getParent();
            // The vehicle is looked for two levels up, as the parent of the eye's parent. If it is
            // a CControlled, its own camera restriction replaces the 1 m margin base.
            if (const auto* vehicle = parent ? dynamic_cast<const CControlled*>(parent->getParent()) : nullptr)
                marginBase = vehicle->getCameraRestrict();
            // The pull-out is stepped before fillView, which reads its state. A robot camera
            // operator doesn't step it, so flying low cannot start one for that rig.
            if (!dynamic_cast<const CRobotCameraOperator*>(m_pTarget))
                m_PullOut.stepWith(*m_pTarget, marginBase, m_pLandscape);
            fillView(m_viewState, m_pTarget->getWorldTransform(), work);
        }
    }
    // Published last, so the render pass is handed a finished parameter block; this happens
    // without a target too.
    m_params.publish();
}

void CCameraCockpit::fillView(SViewState& out, const double transform[16], const SParams& params)
{
    double head[16];
    std::copy(transform, transform + 16, head);
    // The tilt turns only this copy of the orientation; the position is read from the untouched
    // transform.
    rotateOrientation(head, params.tilt);
    const double position[3] = {transform[12], transform[13], transform[14]};
    m_PullOut.place(position, head, m_pLandscape, out);
    setFirstPersonValues(out, params, m_bAbsSnap);
    if (const auto* bothead = dynamic_cast<const CBotHead*>(m_pTarget))
    {
        out.singleEye = out.sight = out.rightEyeAim = 0;
        if (bothead->getViewAngles(nullptr))
        {
            // Aiming through the sight returns before applyZoom, since the sight already
            // determines the field of view.
            out.singleEye = out.sight = 1;
            return;
        }
    }
    applyZoom(out);
}

const SViewState& CCameraCockpit::getRenderView(const IRenderTable& table)
{
    renderBodyView(table, m_params, m_renderParams, m_nTargetId,
                   [this](const double* transform) { fillView(m_renderView, transform, m_renderParams); });
    m_renderView.cameraKind = static_cast<uint8_t>(m_nCameraType);
    return m_renderView;
}

void CCameraMouseControl::setTarget(CPhysicsBody* target)
{
    if (ICameraHost* cameras = host())
        cameras->setViewedBodies(target, m_pSecondTarget);
    m_pTarget = target;
    // Two ids are kept: the eye body's for the position and, after the swap below, the rig's for
    // the orientation. getRenderView needs both.
    m_nEyeBodyId = target ? target->getGID() : -1;
    if (target && target->getOwner())
        if (CPhysicsBody* rig = target->getOwner()->findFirstObjectOfType(GOT_MOUSECONTROLCAMERAOPERATOR))
            m_pTarget = rig;
    m_nTargetId = target ? m_pTarget->getGID() : -1;
}

// Without a rig the view counts as first person.
bool CCameraMouseControl::isFirstPersonView() const
{
    const auto* rig = dynamic_cast<const CMouseControlCameraOperator*>(m_pTarget);
    return !(rig && rig->getMode() == CMouseControlCameraOperator::kThirdPerson);
}

void CCameraMouseControl::updateFov()
{
    const auto* rig = dynamic_cast<const CMouseControlCameraOperator*>(m_pTarget);
    const double f = rig ? rig->getFov() : 0;
    if (m_fLastZoomInput != f)
    {
        m_fPrevZoomInput = m_fLastZoomInput;
        m_fFov = static_cast<float>(f);
    }
    clampFov();
}

const SViewState& CCameraMouseControl::getRenderView(const IRenderTable& table)
{
    if (const auto* rig = dynamic_cast<const CMouseControlCameraOperator*>(m_pTarget))
        m_renderView.viewMode = static_cast<uint8_t>(rig->getMode());
    m_params.take(m_renderParams);
    if (const double* transform = table.findWorldMatrix(m_nTargetId))
    {
        double view[16];
        std::copy(transform, transform + 16, view);
        // The rig's matrix supplies the orientation and the eye body's the position. If the eye is
        // not in the table the rig's own position stays; if the rig is not, the previous pose is
        // kept.
        if (const double* eye = table.findWorldMatrix(m_nEyeBodyId))
            std::copy(eye + 12, eye + 15, view + 12);
        fillView(m_renderView, view, m_renderParams);
    }
    m_renderView.cameraKind = static_cast<uint8_t>(m_nCameraType);
    m_renderView.value = m_nTargetId;
    return m_renderView;
}

void CCameraBombAim::setTarget(CPhysicsBody* target)
{
    m_pTarget = target;
    m_pBombSight = dynamic_cast<CBombSiteAim*>(target);
    // The sight smooths its own zoom, so its value is taken directly here and in updateFov,
    // without clamping.
    if (m_pBombSight)
        m_fFov = m_pBombSight->getZoom();
    m_nTargetId = target ? target->getGID() : -1;
}

void CCameraBombAim::setSightActive(bool on)
{
    if (m_pBombSight)
        m_pBombSight->setSightActive(on);
}

void CCameraBombAim::updateFov()
{
    if (m_pBombSight)
        m_fFov = m_pBombSight->getZoom();
}

// Answers false while there is no target or its position is not valid. The limit grows with
// inversion: on its side the sight needs 1 m, with transform[5] at -0.5 it needs 1.25 m.
bool CCameraBombAim::mustLeave() const
{
    if (!m_pTarget || !m_pTarget->hasValidPosition())
        return false;
    const double* t = m_pTarget->getWorldTransform();
    return t[13] - groundAt(t[12], t[14]) < kSightClearance + 0.5 * std::max(-t[5], 0.0);
}

void CCameraTrack::setTarget(CPhysicsBody* target)
{
    m_pTarget = target;
    // The cast gives null for a body that is not a recorded camera; the view then follows the body
    // and keeps its present field of view, within the limits.
    m_pTrackCamera = dynamic_cast<IRecordedCamera*>(target);
    if (!target)
    {
        m_nTargetId = -1;
        return;
    }
    if (m_pTrackCamera)
        m_fFov = m_pTrackCamera->getRecordedFov();
    clampFov();
    m_nTargetId = target->getGID();
}

void CCameraTrack::updateFov()
{
    if (!m_pTarget)
        return;
    if (m_pTrackCamera)
        m_fFov = m_pTrackCamera->getRecordedFov();
    clampFov();
}

void CCameraTrack::update(float dt)
{
    // The tilt source is dropped before the base step so that the step runs without it.
    m_pExplosionTilt.reset();
    CCameraCockpit::update(dt);
    // Without a recorded camera the flag keeps its last value, which is 0 at first.
    if (m_bConfigured && m_pTarget && m_pTrackCamera)
        m_bFirstPerson = m_pTrackCamera->isRecordedFirstPerson() ? 1 : 0;
}
} // namespace SimulationSystem
