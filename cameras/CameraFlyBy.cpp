/*
 * Holds a camera at a fixed spot in the world, turns it to follow a moving target, and picks
 * another spot once the target has gone too far. A configured step with a target measures the
 * distance, places the camera if the flag asks for it, fills the work block, computes the view and
 * publishes the block. The render side repeats the view computation with its own block and the
 * transform it is given for the body. The map-limit variant keeps this step but overrides the
 * placement and the view computation.
 */
#include "cameras/CameraFlyBy.h"

#include "cameras/CameraIds.h"
#include "cameras/HeadShake.h"
#include "cameras/Orientation.h"

#include "objects/PhysicsBody.h"
#include "objects/StepRandom.h"

#include "platform/common/CfgReader.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr const char* kDefaultFile = "LuaScripts/Cameras/CameraFlyBy.cfg";
constexpr float kNearestSpot = 15.0f;
constexpr float kSlowestForwardWeight = 2.0f;
// The drift of the map-limit view fades within 15 ms of an activation.
constexpr double kDriftFadePerMs = 0.06666666666666667;

double lengthOf(const float v[3])
{
    return std::sqrt(static_cast<double>(v[0]) * v[0] + static_cast<double>(v[1]) * v[1] +
                     static_cast<double>(v[2]) * v[2]);
}

// A draw of 0 gives 0.1 and a draw of 32767 gives 1.0, so within that range the weight never
// vanishes and a new spot is never exactly on the target's forward axis.
float randomWeight()
{
    return static_cast<float>(effectRand()) * (0.9f / 32767.0f) + 0.1f;
}
} // namespace

CCameraFlyBy::CCameraFlyBy(CCameraManager* manager, int32_t cameraType) : CTargetCamera(manager, cameraType)
{
    setStartView(m_renderView);
}

CCameraFlyBy::~CCameraFlyBy() = default;

void CCameraFlyBy::loadConfig(const char* path)
{
    readOwnConfig(path, kDefaultFile, {60.0f, 120.0f, 20.0f}, [this](const CFGREADER& reader) {
        m_dZoomVelocity = reader.GetVarFloat("ZoomVelocity", 0.2f);
        m_fDefaultFromTarget = reader.GetVarFloat("DefaultFromTarget", 400.0f);
        m_fDefaultFromTargetRatio = reader.GetVarFloat("DefaultFromTargetRatio", 40.0f);
        m_fPositionRecalcMultiplyer = reader.GetVarFloat("PositionRecalcMultiplyer", 2.0f);
        m_pAngularShake = createShake(reader, "deviationangular");
        m_cameraPosition = TVec3();
    });
}

// No spot is chosen here, because that needs the target's transform; the flag leaves it to the
// next update that has a target.
void CCameraFlyBy::resetView()
{
    m_fFov = m_fDefaultFov;
    m_bPlacementNeeded = 1;
}

void CCameraFlyBy::activate()
{
    m_bPlacementNeeded = 1;
    CBaseCamera::activate();
}

// Has to come after activate, which raises the placement flag again and would discard this spot.
// Both hand-over blocks and the render copy get the position, so no reader is left with the old
// one.
void CCameraFlyBy::setViewState(const SViewState& view)
{
    double position[3] = {view.position[0], view.position[1], view.position[2]};
    liftAboveSurface(m_pLandscape, position);
    m_cameraPosition = toVec(position);
    m_params.forBoth([&position](SFlyByParams& block) { std::copy(position, position + 3, block.cameraPosition); });
    std::copy(position, position + 3, m_renderParams.cameraPosition);
    m_bPlacementNeeded = 0;
}

void CCameraFlyBy::setTarget(CPhysicsBody* target)
{
    m_pTarget = target;
    m_nTargetId = target ? target->getGID() : -1;
}

// With the default of 400, speed 50 gives 200 m, speed 2 gives 8 m and is raised to 15 m, and from
// speed 100 upward the result stays at 400 m.
float CCameraFlyBy::getPlacementDistance(float speed) const
{
    const float distance = m_fDefaultFromTarget * speed * 0.01f;
    if (distance < kNearestSpot)
        return kNearestSpot;
    return std::min(distance, m_fDefaultFromTarget);
}

void CCameraFlyBy::update(float dt)
{
    CBaseCamera::update(dt);
    if (!m_bConfigured)
        return;
    advanceShakes({m_pAngularShake.get()});
    m_fFadeIn = std::min(m_fFadeIn + dt, 1.0f);
    m_fFov = zoomedFov();
    SFlyByParams& work = m_params.work();
    work.fieldOfView = m_fFov;
    for (int i = 0; i < 3; ++i)
        work.shakeAngles[i] = m_explosionTiltOffset[i];

    // With nothing to aim at, no view is computed; the spot, field of view and tilt are still
    // published.
    if (!m_pTarget)
    {
        store(m_cameraPosition, work.cameraPosition);
        if (m_pAngularShake)
            m_pAngularShake->setLevel(0);
        m_params.publish();
        return;
    }

    const double* transform = m_pTarget->getWorldTransform();
    const TVec3f velocity = m_pTarget->getAbsVelocity();
    const float speed = static_cast<float>(lengthOf(velocity.data()));
    const double distance = (translationOf(transform) - m_cameraPosition).length();
    // The limit follows the present speed: with the defaults it is 400 m at speed 50 and 30 m for
    // a target at rest, so a target that merely slows down can also cause a new placement.
    if (distance > getPlacementDistance(speed) * m_fPositionRecalcMultiplyer)
        m_bPlacementNeeded = 1;
    if (m_bPlacementNeeded)
    {
        // The shake is scaled by the fade-in, so the first view from a new spot is steady and the
        // shake grows back until the summed dt reaches 1.
        m_fFadeIn = 0;
        placeCamera(transform, speed);
        m_bPlacementNeeded = 0;
    }

    if (m_pAngularShake)
    {
        float offset[3];
        m_pAngularShake->getOffset(offset);
        for (int i = 0; i < 3; ++i)
            work.lookOffset[i] = m_fFadeIn * offset[i];
    }
    store(m_cameraPosition, work.cameraPosition);
    computeView(m_viewState, transform, work);
    if (m_pAngularShake)
    {
        // For a target at speed 10 or more the level is 1.2 at distance 0, 0.7 at 100 m and 0.2 at
        // 200 m. A target at rest gives 0.2 at any distance.
        const float level = static_cast<float>((1.0 - 0.005 * distance) *
                                                   std::min(0.1 * lengthOf(m_pTarget->getVelocity()), 1.0) +
                                               0.2);
        m_pAngularShake->setLevel(level);
    }
    m_params.publish();
}

void CCameraFlyBy::placeCamera(const double transform[16], float speed)
{
    // The two draws are separate statements because the order of evaluation inside the constructor
    // call would be unspecified.
    const float a = randomWeight();
    const float b = randomWeight();
    // At speed 50 the default ratio gives 20 against side weights of at most 1, almost straight
    // ahead; at speed 5 or less it is 2, which leaves the spot clearly off to the side.
    const float f = std::max(m_fDefaultFromTargetRatio * speed * 0.01f, kSlowestForwardWeight);
    const TVec3 weights = TVec3(f, a, b).normalized();
    const TAxes axes = axesOf(transform);
    const TVec3 direction = fromFrame(axes, weights).normalized();
    double position[3];
    store(translationOf(transform) + direction * getPlacementDistance(speed), position);
    liftAboveSurface(m_pLandscape, position);
    m_cameraPosition = toVec(position);
}

void CCameraFlyBy::fillView(SViewState& view, const TVec3& eye, const double transform[16],
                            const SFlyByParams& params)
{
    const TVec3 target = translationOf(transform);
    const double distance = (target - toVec(params.cameraPosition)).length();
    // Scaling the offset by the distance makes it act as an angle: 0.01 moves the aim by 3 m at
    // 300 m and by 1 m at 100 m, the same swing on screen.
    const TVec3 aim = target + toVec(params.lookOffset) * distance;
    view.fieldOfView = params.fieldOfView;
    store(eye, view.position);
    double aimPoint[3];
    store(aim, aimPoint);
    lookAtOrientation(aimPoint, view.position, view.matrix);
    view.absoluteSnap = m_bAbsSnap;
    // The tilt turns the finished look-at matrix, so it has to follow the call that writes that
    // matrix.
    rotateOrientation(view.matrix, params.shakeAngles);
    applyZoom(view);
}

void CCameraFlyBy::computeView(SViewState& view, const double transform[16], const SFlyByParams& params)
{
    fillView(view, toVec(params.cameraPosition), transform, params);
}

const SViewState& CCameraFlyBy::getRenderView(const IRenderTable& table)
{
    return renderBodyView(table, m_params, m_renderParams, m_nTargetId,
                          [this](const double* transform) { computeView(m_renderView, transform, m_renderParams); });
}

CCameraMapLimit::CCameraMapLimit(CCameraManager* manager) : CCameraFlyBy(manager, CAMERA_MAP_LIMIT) {}

void CCameraMapLimit::update(float dt)
{
    // Drops the request left by activate or resetView. If the base step raises it again because of
    // the distance, only the fade-in restarts, since placeCamera is empty here.
    m_bPlacementNeeded = 0;
    CCameraFlyBy::update(dt);
    for (int i = 0; i < 3; ++i)
        m_drift[i] += m_driftVelocity[i] * dt;
}

// The velocity is sampled once, so the drift stays a straight line even if the target turns later.
// Without a target the former drift, velocity and start time remain.
void CCameraMapLimit::activate()
{
    CCameraFlyBy::activate();
    if (!m_pTarget)
        return;
    const TVec3f velocity = m_pTarget->getAbsVelocity();
    for (int i = 0; i < 3; ++i)
        m_driftVelocity[i] = velocity[i];
    m_drift = TVec3();
    m_dResetTimeMs = timeGetTime();
}

void CCameraMapLimit::placeCamera(const double[16], float) {}

void CCameraMapLimit::computeView(SViewState& view, const double transform[16], const SFlyByParams& params)
{
    const TVec3 target = translationOf(transform);
    double x = target[0];
    double z = target[2];
    clampToMapLimits(m_pLandscape, x, z);
    // Only x and z are clamped; the height is the target's own unless the ground forces it up.
    double spot[3] = {x, target[1], z};
    liftAboveSurface(m_pLandscape, spot);
    const double elapsed = (static_cast<double>(timeGetTime()) - m_dResetTimeMs) * kDriftFadePerMs;
    // The weight is 0.6 after 6 ms and 0 from 15 ms on, after which the growing drift no longer
    // moves the eye.
    const double weight = 1.0 - std::clamp(elapsed, 0.0, 1.0);
    fillView(view, toVec(spot) + m_drift * weight, transform, params);
}
} // namespace SimulationSystem
