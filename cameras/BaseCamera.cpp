/*
 * Keeps the state the view cameras share and smooths the zoom their views take on. A concrete
 * camera reads its file through readCommonConfig or readOwnConfig, which set the configured mark
 * that update waits for. setHeadZoom sets targets, update moves the current values towards them
 * tick by tick, and applyZoom turns those values into a field of view. Angles are degrees in the
 * files and radians in the members.
 */
#include "cameras/BaseCamera.h"

#include "cameras/CameraIds.h"
#include "cameras/CameraManager.h"
#include "cameras/HeadShake.h"
#include "cameras/ViewMath.h"

#include "platform/common/CfgReader.h"
#include "platform/input/Input.h"
#include "platform/math/Angles.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace SimulationSystem
{
namespace
{
constexpr float kSixtyDegrees = 1.0471976f;
} // namespace

bool hasHeadMountedDisplay()
{
    return input::g_pInputInterface && input::g_pInputInterface->getHeadset();
}

float getHeadMountedDisplayFov()
{
    input::IHMD* headset = input::g_pInputInterface ? input::g_pInputInterface->getHeadset() : nullptr;
    return headset ? headset->getFieldOfView() : 0.0f;
}

CBaseCamera::CBaseCamera(CCameraManager* manager, int32_t cameraType)
    : m_pManager(manager), m_nCameraType(cameraType)
{
    m_renderView.cameraKind = static_cast<uint8_t>(cameraType);
    m_viewState.position[1] = 600;
    // Steps of 5 hit the diagonal of the 4 x 4 matrix: elements 0, 5, 10 and 15.
    for (int i = 0; i < 4; ++i)
        m_viewState.matrix[i * 5] = 1;
    m_viewState.fieldOfView = kSixtyDegrees;
}

// Defined here, where CHeadShake is a complete type, because the unique_ptr member needs that to
// delete it.
CBaseCamera::~CBaseCamera() = default;

void CBaseCamera::applyZoom(SViewState& view)
{
    if (hasHeadMountedDisplay())
    {
        // Head zoom 1 gives the headset's own field of view and 0 the camera's minimum. The
        // incoming value is overwritten, not blended.
        view.fieldOfView = m_fMinFov + (getHeadMountedDisplayFov() - m_fMinFov) * m_fHeadZoom;
        return;
    }
    // With limits 0.2 and 1.0 and a blend of 0.25 the target is 0.4; a view at 1.0 with weight 0.5
    // then gets 0.7. Weight 0 leaves the view's own value alone.
    const float target = m_fMinFov + (m_fMaxFov - m_fMinFov) * m_fZoomBlend;
    view.fieldOfView += (target - view.fieldOfView) * m_fZoomWeight;
}

void CBaseCamera::loadConfig(const char* path)
{
    if (!path || !*path)
        return;
    CFGREADER reader(path, true, false);
    // Without the block a tilt loaded earlier stays in place.
    if (std::unique_ptr<CHeadShake> tilt = createShake(reader, "explosiontilt"))
        m_pExplosionTilt = std::move(tilt);
    m_renderView.singleEye = reader.GetVarBoolean("SingleEye", false) ? 1 : 0;
    m_renderView.alignRightEye = reader.GetVarBoolean("AlignRightEye", false) ? 1 : 0;
}

void CBaseCamera::readCommonConfig(const char* path)
{
    if (!path || !*path)
        return;
    {
        CFGREADER reader(path, true, false);
        // The zero defaults mean that a key missing from the file leaves its angle at 0.
        readFovKeys(reader, 0.0f, 0.0f, 0.0f);
    }
    CBaseCamera::loadConfig(path);
    m_bConfigured = 1;
}

void CBaseCamera::readFovKeys(const CFGREADER& reader, float defaultDegrees, float maxDegrees, float minDegrees)
{
    m_fDefaultFov = reader.GetVarFloat("DefaultFOVGrad", defaultDegrees) * Math::kRadiansPerDegreeF;
    m_fMaxFov = reader.GetVarFloat("MaximumFOVGrad", maxDegrees) * Math::kRadiansPerDegreeF;
    m_fMinFov = reader.GetVarFloat("MinimumFOVGrad", minDegrees) * Math::kRadiansPerDegreeF;
    m_bAbsSnap = reader.GetVarBoolean("ISABSSNAP", false) ? 1 : 0;
}

void CBaseCamera::readOwnConfig(const char* path, const char* fallback, SFovDefaults fov,
                                const std::function<void(const CFGREADER&)>& readOwnKeys)
{
    const char* file = path && *path ? path : fallback;
    CBaseCamera::loadConfig(file);
    CFGREADER reader(file, true, true);
    readFovKeys(reader, fov.defaultDegrees, fov.maxDegrees, fov.minDegrees);
    readOwnKeys(reader);
    // The camera's own override runs here, so every key must already be in the members. The
    // configured mark follows last.
    resetView();
    m_bConfigured = 1;
}

std::unique_ptr<CHeadShake> CBaseCamera::createShake(const CFGREADER& reader, const char* block) const
{
    const CFGREADER* settings = reader.GetBlock(block);
    if (!settings)
        return nullptr;
    auto shake = std::make_unique<CHeadShake>();
    shake->init(m_pManager, settings);
    return shake;
}

double CBaseCamera::inputAxis(int32_t axis) const
{
    return axisValue(m_pInputValues, axis);
}

float CBaseCamera::zoomedFov() const
{
    return zoomAxisFov(m_fMinFov, m_fMaxFov, inputAxis(AXIS_ZOOM));
}

float CBaseCamera::getShakeStep() const
{
    return m_pManager ? m_pManager->getShakeStepTime() : 0.0f;
}

void CBaseCamera::advanceShakes(std::initializer_list<CHeadShake*> shakes) const
{
    const float step = getShakeStep();
    for (CHeadShake* shake : shakes)
        if (shake)
            shake->update(step);
}

void CBaseCamera::setViewState(const SViewState& view)
{
    // The whole record is copied, so the render view's camera kind and stereo flags are replaced
    // by those of the given view.
    m_viewState = view;
    m_renderView = view;
}

void CBaseCamera::update(float dt)
{
    (void)dt;
    if (!m_bConfigured)
        return;
    if (m_pExplosionTilt)
    {
        m_pExplosionTilt->update(getShakeStep());
        m_pExplosionTilt->setAmplitude(m_pManager ? m_pManager->getTiltAmplitude() : 0.0f);
        m_pExplosionTilt->setFrequency(m_pManager ? m_pManager->getTiltFrequency() : 0.0f);
        m_pExplosionTilt->getOffset(m_explosionTiltOffset);
    }
    // Without a settings store the record reads 0, which the clamp makes 0.01.
    const float speed = std::clamp(m_vrZoomSpeed.getValue(), 0.01f, 1.0f);
    // Each tick closes a fixed share of the gap, whatever dt is: at speed 0.3 a weight going from
    // 0 to 1 passes 0.3, 0.51 and 0.657.
    m_fHeadZoom += (m_fHeadZoomTarget - m_fHeadZoom) * speed;
    m_fZoomBlend += (m_fZoomBlendTarget - m_fZoomBlend) * speed;
    m_fZoomWeight += (m_fZoomWeightTarget - m_fZoomWeight) * speed;
    // The approach alone would only creep closer. Landing on exactly 0 lets applyZoom, without a
    // headset, leave the view unchanged.
    if (std::fabs(m_fZoomWeight - m_fZoomWeightTarget) < 0.01f)
        m_fZoomWeight = m_fZoomWeightTarget;
}

void CBaseCamera::activate()
{
    m_bActivated = 1;
    // Value and target are set together, so update has no gap to close. Zoom blend and weight keep
    // what they had.
    m_fHeadZoom = 1.0f;
    m_fHeadZoomTarget = 1.0f;
}

void CBaseCamera::setHeadZoom(float factor, float blend)
{
    m_fHeadZoomTarget = factor;
    if (factor >= 1.0f)
    {
        // The blend target is kept, so the view eases out of the same zoomed angle while the
        // weight falls.
        m_fZoomWeightTarget = 0;
        return;
    }
    m_fZoomWeightTarget = 1;
    m_fZoomBlendTarget = blend;
    // A zoom that starts from rest does not sweep from the old blend.
    if (m_fZoomWeight < 0.001f)
        m_fZoomBlend = blend;
}

void CBaseCamera::getRenderViewSegment(float eye[3], float end[3]) const
{
    for (int i = 0; i < 3; ++i)
    {
        eye[i] = static_cast<float>(m_renderView.position[i]);
        // The first matrix row is the view direction. The sum is made in double and narrowed to
        // float last.
        end[i] = static_cast<float>(m_renderView.position[i] + m_renderView.matrix[i] * 100.0);
    }
}
} // namespace SimulationSystem
