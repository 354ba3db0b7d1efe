/*
 * Keeps a camera near a rest offset in the frame of one target, trailing its turns and movement.
 * The simulation step runs update, which advances m_simFollow by fixed factors, fills m_viewState
 * and publishes field of view and shake angles. The render step takes that block and advances
 * m_renderFollow by factors scaled to the elapsed time. Both share advanceFollow and fillView and
 * differ in how the offset reacts to the previous camera position. setTarget has to run first,
 * since it seeds both follow states and the render clock.
 */
#include "cameras/CameraExtFixed.h"

#include "cameras/CameraIds.h"
#include "cameras/Orientation.h"

#include "objects/PhysicsBody.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Quaternion.h"
#include "platform/win/Time.h"

#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr const char* kDefaultFile = "LuaScripts/Cameras/CameraExtFixed.cfg";
constexpr double kRenderVelocityFactor = 0.02;
} // namespace

CCameraExtFixed::CCameraExtFixed(CCameraManager* manager, int32_t cameraType) : CTargetCamera(manager, cameraType)
{
    m_viewAngles[2] = degreesToRadians(-15.0f);
    setStartView(m_renderView);
}

void CCameraExtFixed::loadConfig(const char* path)
{
    readOwnConfig(path, kDefaultFile, {60.0f, 120.0f, 20.0f}, [this](const CFGREADER& reader) {
        // The current values are the defaults, so a file without a key keeps it.
        auto read = [&reader](const char* key, double value) {
            return static_cast<double>(reader.GetVarFloat(key, static_cast<float>(value)));
        };
        // k, kx, ky and kz are the shares kept per 0.02 s step, so values between 0 and 1 give
        // lag. For k a value near 1 turns slowly; for kx, ky and kz a value near 1 holds the
        // camera close to its offset.
        k = read("k", k);
        kx = read("kx", kx);
        ky = read("ky", ky);
        kz = read("kz", kz);
        m_restOffset = TVec3(read("x0", m_restOffset[0]), read("y0", m_restOffset[1]), read("z0", m_restOffset[2]));
        const char* angleKeys[3] = {"ax0", "ay0", "az0"};
        // The file holds degrees and the member radians, so the default is converted back first:
        // -0.2618 is offered as -15 and returns as -0.2618.
        for (int i = 0; i < 3; ++i)
            m_viewAngles[i] =
                degreesToRadians(reader.GetVarFloat(angleKeys[i], static_cast<float>(m_viewAngles[i] / degreesToRadians(1.0f))));
    });
}

void CCameraExtFixed::handleInput()
{
    m_fFov = zoomedFov();
}

void CCameraExtFixed::update(float dt)
{
    CBaseCamera::update(dt);
    if (!m_bConfigured)
        return;
    // Virtual call: CCameraSight overrides it with an empty body, which leaves m_fFov alone for
    // the rest of this step.
    handleInput();
    SViewParams& work = m_params.work();
    work.fieldOfView = m_fFov;
    for (int i = 0; i < 3; ++i)
        work.shakeAngles[i] = m_explosionTiltOffset[i];
    if (m_pTarget)
    {
        advanceSimFollow(m_pTarget->getWorldTransform());
        fillView(m_viewState, work, m_simFollow);
    }
    m_params.publish();
}

template <class TOffsetStep>
void CCameraExtFixed::advanceFollow(SFollowState& f, const double transform[16], double keep, TOffsetStep&& offsetStep)
{
    f.orientation = Math::slerp(quaternionOf(transform), f.previousOrientation, keep);
    // Stored for the next call, so the blend accumulates; this is what turns one small step into a
    // lag.
    f.previousOrientation = f.orientation;
    const TAxes axes = axesOfQuaternion(f.orientation);
    const TVec3 position = translationOf(transform);
    // The previous camera position in the smoothed frame of the target.
    const TVec3 previous = toFrame(axes, f.previousCameraPosition - position);
    for (int i = 0; i < 3; ++i)
    {
        f.offset[i] = m_restOffset[i] + (f.offset[i] - m_restOffset[i]) * keep;
        offsetStep(i, previous[i]);
    }
    // The world position is rebuilt from the target's present position, so the offset alone
    // carries the lag in movement.
    f.cameraPosition = position + fromFrame(axes, f.offset);
    f.previousCameraPosition = f.cameraPosition;
}

void CCameraExtFixed::advanceSimFollow(const double transform[16])
{
    const double keep[3] = {kx, ky, kz};
    SFollowState& f = m_simFollow;
    // If the target moves 2 m forward, the old camera position lies at -27 instead of -25 in its
    // frame. With kx 0.75 the offset becomes -27 + 2 * 0.75 = -25.5, so the camera falls back half
    // a metre. A factor of 1 would ignore the old position.
    advanceFollow(f, transform, k, [&](int i, double previous) {
        f.offset[i] = previous + (f.offset[i] - previous) * keep[i];
    });
}

void CCameraExtFixed::advanceRenderFollow(const double transform[16], double d, const TVec3& e)
{
    SFollowState& f = m_renderFollow;
    advanceFollow(f, transform, d, [&](int i, double previous) {
        // The gap feeds a velocity rather than the offset itself, which evens out uneven frames. A
        // gap of -2 from rest gives velocity -0.04, and with e 0.75 the offset moves by -0.01.
        f.offsetVelocity[i] += ((previous - f.offset[i]) - f.offsetVelocity[i]) * kRenderVelocityFactor;
        f.offset[i] += (1.0 - e[i]) * f.offsetVelocity[i];
    });
}

void CCameraExtFixed::fillView(SViewState& view, const SViewParams& params, const SFollowState& follow)
{
    // The view angles stand to the left of the target's axes, so they turn the camera relative to
    // the target, not to the world.
    const TAxes turn =
        Math::multiply(Math::multiply(turnZ(m_viewAngles[2]), turnY(m_viewAngles[1])), turnX(m_viewAngles[0]));
    const TAxes axes = Math::multiply(turn, axesOfQuaternion(follow.orientation));
    store(follow.cameraPosition, view.position);
    // The lift changes only the view. The follow state keeps the unlifted position, so the ground
    // does not feed back into the lag.
    liftAboveSurface(m_pLandscape, view.position);
    view.fieldOfView = params.fieldOfView;
    view.absoluteSnap = m_bAbsSnap;
    // Re-orthonormalised: the side from forward and up, then up from both.
    const TVec3 forward = row(axes, 0).normalized();
    const TVec3 up = row(axes, 1).normalized();
    const TVec3 side = crossProduct(forward, up).normalized();
    TAxes rows;
    setRow(rows, 0, forward);
    setRow(rows, 1, crossProduct(side, forward));
    setRow(rows, 2, side);
    writeAxes(rows, view.matrix);
    rotateOrientation(view.matrix, params.shakeAngles);
    applyZoom(view);
}

const SViewState& CCameraExtFixed::getRenderView(const IRenderTable& table)
{
    m_params.take(m_renderParams);
    if (const double* transform = table.findWorldMatrix(m_nTargetId))
    {
        const uint32_t now = timeGetTime();
        // The millisecond counter is 32 bits wide and wraps to zero after about 49.7 days.
        // Widening before subtracting turns that into a negative difference, which is replaced by
        // one 0.02 s step.
        double dt = (static_cast<int64_t>(now) - static_cast<int64_t>(m_nRenderTimeMs)) * 0.001;
        if (dt < 0)
            dt = 0.02;
        m_nRenderTimeMs = now;
        // n is the elapsed time in 0.02 s steps. A 0.01 s frame has n 0.5 and keeps 0.75^0.5 =
        // 0.866, so two such frames keep 0.75, the same as one step.
        const double n = 50.0 * dt;
        const TVec3 e(std::pow(kx, n), std::pow(ky, n), std::pow(kz, n));
        advanceRenderFollow(transform, std::pow(k, n), e);
        fillView(m_renderView, m_renderParams, m_renderFollow);
    }
    // Without a matrix for the target the last view is returned, still marked with the current id.
    m_renderView.value = m_nTargetId;
    return m_renderView;
}

void CCameraExtFixed::setTarget(CPhysicsBody* target)
{
    m_pTarget = target;
    m_nTargetId = target ? target->getGID() : -1;
    if (!target)
        return;
    const double* transform = target->getWorldTransform();
    const TQuat q = quaternionOf(transform);
    // The simulation side starts from the target's own position, whereas the render side below
    // starts settled at the rest offset with no offset velocity.
    m_simFollow.previousCameraPosition = translationOf(transform);
    m_simFollow.orientation = m_simFollow.previousOrientation = q;
    m_renderFollow.orientation = m_renderFollow.previousOrientation = q;
    m_renderFollow.cameraPosition = translationOf(transform) + fromFrame(axesOf(transform), m_restOffset);
    m_renderFollow.previousCameraPosition = m_renderFollow.cameraPosition;
    m_renderFollow.offset = m_restOffset;
    m_renderFollow.offsetVelocity = TVec3();
    // Restarting the clock keeps the time before this target out of the first frame's step.
    m_nRenderTimeMs = timeGetTime();
}

// The type number and the empty handleInput are what set it apart; following and rendering are
// inherited.
CCameraSight::CCameraSight(CCameraManager* manager) : CCameraExtFixed(manager, CAMERA_SIGHT) {}
} // namespace SimulationSystem
