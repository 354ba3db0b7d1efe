/*
 * Flies a camera from the input axes and hands its states to a render side that blends between the
 * last two. Each configured step moves the wanted angles and position, lets the actual ones follow
 * smoothly, writes the result into a work buffer and rotates the buffers under a mutex. The render
 * call copies new states under the same mutex and then interpolates outside it. With a look target
 * set, the orientation comes from the direction to that body instead of the angles, in the step
 * and in the render call. The fixed and death cameras replace the step but use the same states.
 */
#include "cameras/CameraFree.h"

#include "cameras/CameraIds.h"
#include "cameras/Orientation.h"

#include "objects/MathHelpers.h"
#include "objects/PhysicsBody.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Quaternion.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr const char* kDefaultFile = "LuaScripts/Cameras/CameraFree.cfg";
constexpr double kLookTargetStandOff = 3.0; // closer than this the camera does not fly
constexpr double kCeiling = 10000.0;
constexpr uint32_t kHandOverGapMs = 40;
constexpr float kRenderStepPerMs = 0.05f; // the step between two states takes 20 ms
constexpr double kRetreatStep = 0.04;     // metres per 0.02 s
// The retreat subtracts its direction, so this negative vertical part makes the camera rise while
// it backs away.
constexpr double kRetreatDrop = -0.5000000126183913;

void setStart(CCameraFree::SPublishedState& state)
{
    state.view.cameraKind = 0;
    state.view.value = -1;
    setStartView(state.view);
}

void copyPosition(const double from[3], double to[3])
{
    std::copy(from, from + 3, to);
}
} // namespace

// The buffers and both render copies get start values, so a render call before the first hand-over
// already has states to blend.
CCameraFree::CCameraFree(CCameraManager* manager, int32_t cameraType) : CBaseCamera(manager, cameraType)
{
    for (SPublishedState& state : m_states)
        setStart(state);
    setStart(m_renderNewest);
    setStart(m_renderPrevious);
}

void CCameraFree::loadConfig(const char* path)
{
    readOwnConfig(path, kDefaultFile, {60.0f, 120.0f, 20.0f}, [this](const CFGREADER& reader) {
        m_dAngularVelocity = reader.GetVarFloat("AngularVelocity", 1.5f);
        m_dLinearVelocity = reader.GetVarFloat("LinearVelocity", 100.0f);
        m_dZoomVelocity = reader.GetVarFloat("ZoomVelocity", 0.5f);
        m_dRotateInert = reader.GetVarFloat("RotateInert", 0.05f);
        m_dFovInert = reader.GetVarFloat("FOVInert", 0.05f);
        m_dTransInert = reader.GetVarFloat("TransInert", 0.05f);
        m_dRotateSlow = reader.GetVarFloat("RotateSlow", 0.5f);
        m_dTransSlow = reader.GetVarFloat("TransSlow", 0.1f);
        m_dDefaultPitch = reader.GetVarFloat("DefaultPitch", 0.0f);
        m_dDefaultYaw = reader.GetVarFloat("DefaultYaw", 0.0f);
        m_defaultPosition[0] = reader.GetVarFloat("pos_x", 0.0f);
        m_defaultPosition[1] = reader.GetVarFloat("pos_y", 400.0f);
        m_defaultPosition[2] = reader.GetVarFloat("pos_z", 0.0f);
        m_defaultPosition[3] = 0;
        m_dClipDistance = reader.GetVarFloat("ClipDistance", 3000.0f);
    });
}

// The position and field of view jump to their defaults, while only the target angles are set, so
// the view turns there smoothly unless activate follows and snaps it.
void CCameraFree::resetView()
{
    m_dTargetPitch = m_dDefaultPitch;
    m_dTargetYaw = m_dDefaultYaw;
    m_fFov = m_fDefaultFov;
    std::copy(m_defaultPosition, m_defaultPosition + 4, m_wantedPosition);
    std::copy(m_defaultPosition, m_defaultPosition + 4, m_position);
}

void CCameraFree::activate()
{
    CBaseCamera::activate();
    m_dYaw = m_dTargetYaw;
    m_dPitch = m_dTargetPitch;
    // A zero time makes the next hand-over count as one after a gap, so the render side does not
    // sweep from the view held before the activation.
    m_nHandOverMs = 0;
}

void CCameraFree::setSecondTarget(CPhysicsBody* target)
{
    m_pLookTarget = target;
    m_nLookTargetId = target ? target->getGID() : -1;
}

// Returns a reference to one shared record that the next call overwrites; a caller that needs to
// keep the view must copy it.
const SViewState& CCameraFree::getViewState() const
{
    copyPosition(m_viewState.position, m_auxView.position);
    std::copy(m_viewState.matrix, m_viewState.matrix + 16, m_auxView.matrix);
    m_auxView.fieldOfView = m_viewState.fieldOfView;
    m_auxView.absoluteSnap = m_viewState.absoluteSnap;
    m_auxView.value = m_nTargetId;
    return m_auxView;
}

void CCameraFree::update(float dt)
{
    CBaseCamera::update(dt);
    if (!m_bConfigured)
        return;
    // With the defaults the slow mode halves the rate from 1.5 to 0.75.
    const double rotation = m_dAngularVelocity * (m_bSlowMode ? m_dRotateSlow : 1.0);
    if (!m_pLookTarget)
    {
        m_dTargetPitch -= rotation * inputAxis(AXIS_ROTATE_PITCH);
        m_dTargetYaw += rotation * inputAxis(AXIS_ROTATE_YAW);
    }
    m_fTargetFov = zoomedFov();
    smoothYawPitch(m_dYaw, m_dTargetYaw, m_dPitch, m_dTargetPitch, m_dRotateInert);
    // Closes a fixed share of the remaining gap: with 0.05, a field of view of 1.0 heading for 0.6
    // becomes 0.98 after one step.
    m_fFov += static_cast<float>(m_dFovInert) * (m_fTargetFov - m_fFov);

    // While looking at a target, the axes are those of the view matrix left by the previous step,
    // so forward means toward the target.
    const TAxes axes = m_pLookTarget ? axesOf(m_viewState.matrix) : yawPitchAxes(m_dPitch, m_dYaw);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m_axes[r][c] = static_cast<float>(axes.m[r][c]);

    // Faster the higher above the ground.
    double speed = m_dLinearVelocity;
    // At 400 m above the ground the default gives 500 rather than 100, and the slow mode then cuts
    // the whole sum to 50.
    if (m_pLandscape)
        speed = (m_position[1] - heightBelow(*m_pLandscape, m_position[0], m_position[2])) + m_dLinearVelocity;
    if (m_bSlowMode)
        speed *= m_dTransSlow;

    double lookDistance = 0;
    if (m_pLookTarget)
    {
        lookDistance = (toVec(m_pLookTarget->getPosition()) - toVec(m_position)).length();
        // Dropping the target here has to precede the test below, which then allows free movement
        // in the same step.
        if (lookDistance > m_dClipDistance)
            setSecondTarget(nullptr);
    }
    if (!m_pLookTarget || lookDistance > kLookTargetStandOff)
    {
        const double fb = speed * inputAxis(AXIS_TRANS_FB);
        const double lr = speed * inputAxis(AXIS_TRANS_LR);
        const double ud = speed * inputAxis(AXIS_TRANS_UD);
        for (int i = 0; i < 3; ++i)
            m_wantedPosition[i] += m_axes[0][i] * fb + m_axes[2][i] * lr;
        // Up and down follow the world's vertical axis, not the camera's, so a pitched view still
        // climbs straight up.
        m_wantedPosition[1] += ud;
        clampToMapLimits(m_pLandscape, m_wantedPosition[0], m_wantedPosition[2]);
    }
    for (int i = 0; i < 4; ++i)
        m_position[i] += (m_wantedPosition[i] - m_position[i]) * m_dTransInert;
    // Ground and ceiling are applied after the smoothing, so that the smoothing cannot leave the
    // published position below the ground. The ceiling comes last and wins if the two conflict.
    liftAboveHeightBelow(m_pLandscape, m_position);
    m_position[1] = std::min(m_position[1], kCeiling);

    // Filled without the lock, because the render side reads only the newest and previous buffers;
    // this one becomes visible to it through handOver.
    SPublishedState& work = *m_pWork;
    std::copy(m_explosionTiltOffset, m_explosionTiltOffset + 3, work.shakeAngles);
    work.view.fieldOfView = m_fFov;
    copyPosition(m_position, work.view.position);
    m_viewState.fieldOfView = m_fFov;
    m_viewState.absoluteSnap = m_bAbsSnap;
    copyPosition(m_position, m_viewState.position);
    if (!m_pLookTarget)
    {
        TAxes turned;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                turned.m[r][c] = m_axes[r][c];
        writeAxes(turned, m_viewState.matrix);
        rotateOrientation(m_viewState.matrix, work.shakeAngles);
    }
    else
    {
        // The look-at starts from the position stored just above, so that copy has to come first.
        lookAtRows(m_viewState.position, m_pLookTarget->getPosition(), m_viewState.matrix);
        rotateOrientation(m_viewState.matrix, work.shakeAngles);
        applyZoom(m_viewState);
    }
    std::copy(m_viewState.matrix, m_viewState.matrix + 16, work.view.matrix);
    handOver();
}

// Publishes the work buffer by rotating pointers instead of copying. With A as work, B as newest
// and C as previous, A becomes newest, B previous and C the next work buffer. That buffer still
// holds an old state, so a step must overwrite whatever it changes.
void CCameraFree::handOver()
{
    std::lock_guard<std::mutex> guard(m_lock);
    const uint32_t now = timeGetTime();
    // The unsigned difference stays right when the millisecond timer wraps around.
    if (now - m_nHandOverMs <= kHandOverGapMs)
    {
        SPublishedState* oldPrevious = m_pPrevious;
        m_pPrevious = m_pNewest;
        m_pNewest = m_pWork;
        m_pWork = oldPrevious;
    }
    else
    {
        // After a gap both ends are the new state: no interpolation spans it.
        *m_pNewest = *m_pWork;
        *m_pPrevious = *m_pWork;
    }
    m_nHandOverMs = now;
    m_bPublished = 1;
}

const SViewState& CCameraFree::getRenderView(const IRenderTable& table)
{
    const uint32_t now = timeGetTime();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_bPublished)
        {
            // The copies let the blending run without the lock, and they serve again in later
            // calls until another state is published.
            m_renderNewest = *m_pNewest;
            m_renderPrevious = *m_pPrevious;
            m_nRenderHandOverMs = m_nHandOverMs;
            m_bPublished = 0;
        }
    }
    // The picture runs up to one step behind: 10 ms after a hand-over t is 0.5, and from 20 ms on
    // the newest state is shown as it is.
    const float t = std::clamp(static_cast<float>(now - m_nRenderHandOverMs) * kRenderStepPerMs, 0.0f, 1.0f);
    m_renderView.fieldOfView = m_renderNewest.view.fieldOfView;
    m_renderView.absoluteSnap = m_bAbsSnap;
    for (int i = 0; i < 3; ++i)
        m_renderView.position[i] =
            (1.0f - t) * m_renderPrevious.view.position[i] + t * m_renderNewest.view.position[i];
    // Aiming from the blended eye at the body's matrix in this table keeps the target centred,
    // which blending two older orientations would not. An id without a matrix falls through to the
    // slerp.
    if (const double* look = table.findWorldMatrix(m_nLookTargetId))
    {
        lookAtRows(m_renderView.position, look + 12, m_renderView.matrix);
        // The matrix was just rebuilt, so the tilt has to be applied again; the matrices blended
        // in the other branch already contain it.
        rotateOrientation(m_renderView.matrix, m_renderNewest.shakeAngles);
        applyZoom(m_renderView);
    }
    else
    {
        const TQuat q = Math::slerp(quaternionOf(m_renderPrevious.view.matrix), quaternionOf(m_renderNewest.view.matrix),
                                    static_cast<double>(t));
        writeAxes(axesOfQuaternion(q), m_renderView.matrix);
    }
    m_renderView.value = m_nTargetId;
    return m_renderView;
}

void CCameraFree::setViewState(const SViewState& view)
{
    takeViewState(view);
}

// Takes the state by value because the lift changes its position. Wanted and actual values are set
// alike, so the next step does not glide away from the view taken over.
void CCameraFree::takeViewState(SViewState state)
{
    liftAboveHeightBelow(m_pLandscape, state.position);
    for (int i = 0; i < 3; ++i)
        m_wantedPosition[i] = m_position[i] = state.position[i];
    m_wantedPosition[3] = m_position[3] = 1;

    const TAxes axes = axesOf(state.matrix);
    // The clamp keeps a rounding error just beyond 1 from turning asin into NaN.
    m_dPitch = std::asin(std::clamp(axes.m[0][1], -1.0, 1.0));
    // The arcsine covers only a quarter turn either way. A negative vertical part of the up axis
    // means the view is upside down: a sine of 0.5 then stands for 150 degrees, not 30.
    if (axes.m[1][1] < 0)
        m_dPitch = kPiSingle - m_dPitch;
    m_dYaw = std::asin(std::clamp(-axes.m[2][0], -1.0, 1.0));
    if (axes.m[2][2] < 0)
        m_dYaw = kPiSingle - m_dYaw;
    m_dTargetPitch = m_dPitch;
    m_dTargetYaw = m_dYaw;

    m_fFov = m_fTargetFov = m_renderView.fieldOfView = state.fieldOfView;
    std::copy(state.matrix, state.matrix + 16, m_renderView.matrix);
    copyPosition(state.position, m_renderView.position);
    m_viewState = state;

    m_pWork->view.fieldOfView = state.fieldOfView;
    std::copy(state.matrix, state.matrix + 16, m_pWork->view.matrix);
    copyPosition(state.position, m_pWork->view.position);
    // Both ends of the blend get the same state, so the render side shows it at once whatever the
    // time since the last hand-over.
    std::lock_guard<std::mutex> guard(m_lock);
    *m_pPrevious = *m_pWork;
    *m_pNewest = *m_pWork;
    m_bPublished = 1;
}

// Returns a copy made under the lock, since a hand-over can give the buffer behind the pointer
// another role.
CCameraFree::SPublishedState CCameraFree::getNewestState() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return *m_pNewest;
}

CCameraFree::SPublishedState CCameraFree::getPreviousState() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return *m_pPrevious;
}

uint32_t CCameraFree::getHandOverMs() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nHandOverMs;
}

// The tilt turns a local copy, so it does not build up from step to step in the stored view. Both
// render states get the same matrix, which makes the blended orientation independent of t.
void CCameraFixed::update(float dt)
{
    CBaseCamera::update(dt);
    double matrix[16];
    std::copy(m_viewState.matrix, m_viewState.matrix + 16, matrix);
    rotateOrientation(matrix, m_explosionTiltOffset);
    std::lock_guard<std::mutex> guard(m_lock);
    std::copy(matrix, matrix + 16, m_renderNewest.view.matrix);
    std::copy(matrix, matrix + 16, m_renderPrevious.view.matrix);
}

void CCameraDeath::setViewState(const SViewState& view)
{
    takeViewState(view);
    double direction[3] = {view.matrix[0], kRetreatDrop, view.matrix[2]};
    // Unit length makes the retreat step depend on the scale alone; the constant vertical part
    // rules out a zero vector.
    normalize3d(direction);
    std::copy(direction, direction + 3, m_retreatDirection);
}

// Calls the base step directly, so the flight axes do not steer this camera. At dt 0.02 it moves
// 0.04 m.
void CCameraDeath::update(float dt)
{
    CBaseCamera::update(dt);
    // A zero dt would divide by zero below; the camera then stays put but is still handed over.
    if (dt != 0)
    {
        const double scale = kRetreatStep * static_cast<float>(0.02f / dt);
        for (int i = 0; i < 3; ++i)
            m_position[i] -= m_retreatDirection[i] * scale;
    }
    // The position is enough here, because takeViewState has put the same matrix and field of view
    // into the buffers that rotate.
    copyPosition(m_position, m_pWork->view.position);
    copyPosition(m_position, m_viewState.position);
    handOver();
}
} // namespace SimulationSystem
