/*
 * Computes a view from behind one body along the line to another, once per simulation step and
 * once per rendered frame. update gathers field of view, shake offsets and the chased body's
 * velocity into a parameter block, fills the simulation view and publishes the block;
 * getRenderView fills a second view from the render copy of that block and the bodies' render
 * matrices. Both go through fillChaseView, each with its own lead state, so neither side's
 * smoothing disturbs the other. The render side finds the bodies by id, the simulation side by
 * pointer, which is why the target setters store both.
 */
#include "cameras/CameraExtChase.h"

#include "cameras/CameraIds.h"
#include "cameras/HeadShake.h"
#include "cameras/Orientation.h"

#include "objects/PhysicsBody.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr const char* kDefaultFile = "LuaScripts/Cameras/CameraExtChase.cfg";
constexpr float kLeadGain = 8.0f;
constexpr float kMaxLeadDegrees = 20.0f;
constexpr float kLeadSmoothing = 0.02f;
constexpr double kRadiansPerDegree = 0.017453292;

// Ry then Rz applied to a column vector.
TVec3 turnColumn(const TVec3& v, double pitch, double yaw)
{
    // Both turns are about fixed axes, y first and z second. Swapping them gives another direction
    // whenever both angles are non-zero.
    const double cy = std::cos(static_cast<float>(yaw)), sy = std::sin(static_cast<float>(yaw));
    const TVec3 a(cy * v[0] + sy * v[2], v[1], -sy * v[0] + cy * v[2]);
    const double cp = std::cos(static_cast<float>(pitch)), sp = std::sin(static_cast<float>(pitch));
    return TVec3(cp * a[0] + sp * a[1], -sp * a[0] + cp * a[1], a[2]);
}
} // namespace

CCameraExtChase::CCameraExtChase(CCameraManager* manager) : CTargetCamera(manager, CAMERA_EXT_CHASE)
{
    setStartView(m_renderView);
}

// Defined here because the header only forward-declares CHeadShake, and unique_ptr needs the
// complete type to delete it.
CCameraExtChase::~CCameraExtChase() = default;

void CCameraExtChase::loadConfig(const char* path)
{
    readOwnConfig(path, kDefaultFile, {60.0f, 100.0f, 40.0f}, [this](const CFGREADER& reader) {
        m_pAngularShake = createShake(reader, "deviationangular");
        m_pPositionShake = createShake(reader, "deviationposition");
        m_dMaxDistance = reader.GetVarFloat("MaxDistance", 3000.0f);
        m_dZoomVelocity = reader.GetVarFloat("ZoomVelocity", 0.2f);
        // The second arguments apply when a key is absent, and they need not equal the member's
        // initial value: without Deviation the result is 3, not the 4 set in the class.
        m_dDistanceToTarget = reader.GetVarFloat("DistanceToTarget", 20.0f);
        m_dDeviation = reader.GetVarFloat("Deviation", 3.0f);
    });
}

// The body is not owned. Without one the id becomes -1.
void CCameraExtChase::setTarget(CPhysicsBody* target)
{
    m_pTarget = target;
    m_nTargetId = target ? target->getGID() : -1;
}

void CCameraExtChase::setSecondTarget(CPhysicsBody* target)
{
    m_pSecondTarget = target;
    m_nSecondTargetId = target ? target->getGID() : -1;
}

void CCameraExtChase::restartSmoothing()
{
    // The simulation and render fills each clear only their own flag, so both must be raised here.
    m_simLead.restart = 1;
    m_renderLead.restart = 1;
    for (float& v : m_params.work().chasedVelocity)
        v = 0;
}

void CCameraExtChase::setShakeLevel(float level)
{
    // Either shake may be null.
    for (CHeadShake* shake : {m_pAngularShake.get(), m_pPositionShake.get()})
        if (shake)
            shake->setLevel(level);
}

void CCameraExtChase::update(float dt)
{
    CBaseCamera::update(dt);
    if (!m_bConfigured)
        return;
    advanceShakes({m_pAngularShake.get(), m_pPositionShake.get()});

    SChaseParams& work = m_params.work();
    m_fFov = zoomedFov();
    work.fieldOfView = m_fFov;
    if (m_pAngularShake)
        m_pAngularShake->getOffset(work.angularShake);
    if (m_pPositionShake)
        m_pPositionShake->getOffset(work.positionalShake);
    for (int i = 0; i < 3; ++i)
        work.shakeAngles[i] = m_explosionTiltOffset[i];

    if (m_pTarget && m_pSecondTarget)
    {
        const float* chased = m_pSecondTarget->getVelocity();
        for (int i = 0; i < 3; ++i)
            work.chasedVelocity[i] = chased[i];
        // Full shake is reached at a speed of 10, and a speed of 5 gives level 0.5. The offsets
        // for this step were copied above, so the new level first shows in the next step.
        setShakeLevel(std::min(Math::length3(m_pTarget->getVelocity()) * 0.1f, 1.0f));
        fillChaseView(m_viewState, m_pTarget->getWorldTransform(), m_pSecondTarget->getWorldTransform(), work,
                      m_simLead);
    }
    else
    {
        // With either body absent the simulation view keeps its last content, but the block below
        // is still published with the current field of view.
        setShakeLevel(0);
    }
    m_params.publish();
}

void CCameraExtChase::fillChaseView(SViewState& view, const double followed[16], const double chased[16],
                                    const SChaseParams& params, SChaseLead& lead)
{
    const TVec3 from = translationOf(followed);
    const TVec3 to = translationOf(chased);
    // Only the eye's base point takes the positional shake; the separation is measured between the
    // unshaken bodies.
    const TVec3 base = from + toVec(params.positionalShake);
    const double separation = static_cast<float>((to - from).length());
    // Scaling by the separation makes the shake act as an angle: an offset of 0.01 moves the aim 5
    // m at 500 m and 1 m at 100 m, which looks the same on screen.
    const TVec3 aim = to + toVec(params.angularShake) * separation;
    const TVec3 line = aim - base;
    const double length = line.length();
    // Coinciding points would divide by zero, so the zero vector is passed on as it is.
    const TVec3 d0 = length > 0 ? line / length : line;

    double line0[3];
    store(d0, line0);
    double rows[16] = {};
    lookAtRows(line0, rows);
    const TAxes axes = axesOf(rows);
    const TVec3 forward = row(axes, 0);
    const TVec3 up = row(axes, 1);
    const TVec3 side = crossProduct(up, forward).normalized();
    const TVec3 velocity = toVec(params.chasedVelocity);
    // Degrees; a body on top of the other gives no lead.
    float yawLead = 0;
    float pitchLead = 0;
    if (length > 0)
    {
        // The lead grows with the speed across the view and shrinks with distance: 100 across at
        // 400 m gives 8 * 100 / 400 = 2 degrees. The limit of 20 degrees is met once that speed is
        // 2.5 times the distance.
        yawLead = std::clamp(static_cast<float>(kLeadGain * side.dot(velocity) / length), -kMaxLeadDegrees,
                             kMaxLeadDegrees);
        pitchLead = std::clamp(static_cast<float>(-kLeadGain * up.dot(velocity) / length), -kMaxLeadDegrees,
                               kMaxLeadDegrees);
    }
    if (lead.restart)
    {
        lead.leadYaw = yawLead;
        lead.leadPitch = pitchLead;
    }
    else
    {
        // Closes 2 percent of the gap per call: toward a lead of 10 degrees, 0 becomes 0.2 and
        // then 0.396. After a restart the value is taken whole instead, so the view does not drift
        // in from an earlier pair of bodies.
        lead.leadYaw += (yawLead - lead.leadYaw) * kLeadSmoothing;
        lead.leadPitch += (pitchLead - lead.leadPitch) * kLeadSmoothing;
    }
    const TVec3 d1 = turnColumn(d0, lead.leadPitch * kRadiansPerDegree, lead.leadYaw * kRadiansPerDegree);
    double view1[16] = {};
    const double direction[3] = {d1[0], d1[1], d1[2]};
    // The axes are built again from the led direction, so that the upward shift of the eye is
    // square to the final line of sight.
    lookAtRows(direction, view1);
    TVec3 eye = base - d1 * m_dDistanceToTarget + row(axesOf(view1), 1).normalized() * m_dDeviation;
    double position[3];
    store(eye, position);
    // Only the position is raised; the axes written below keep the direction found before the
    // lift.
    liftAboveSurface(m_pLandscape, position);

    view.fieldOfView = params.fieldOfView;
    for (int i = 0; i < 3; ++i)
        view.position[i] = position[i];
    view.absoluteSnap = m_bAbsSnap;
    writeAxes(axesOf(view1), view.matrix);
    // Cleared only after the lead has been taken, so a restart lasts for exactly one fill of this
    // side.
    lead.restart = 0;
    rotateOrientation(view.matrix, params.shakeAngles);
    applyZoom(view);
}

const SViewState& CCameraExtChase::getRenderView(const IRenderTable& table)
{
    // The callback uses the render block and render lead only, leaving the simulation's view and
    // smoothing untouched.
    return renderTwoBodyView(table, m_params, m_renderParams, m_nTargetId, m_nSecondTargetId,
                             [this](const double* followed, const double* chased) {
                                 fillChaseView(m_renderView, followed, chased, m_renderParams, m_renderLead);
                             });
}
} // namespace SimulationSystem
