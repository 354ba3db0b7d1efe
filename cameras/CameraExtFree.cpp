/*
 * Orbits one target at a distance and angle set by the input axes. update turns input into wanted
 * angles, distance and field of view, eases the current values toward them, copies the result into
 * a block, fills the simulation view and publishes the block. getRenderView and getViewState build
 * their own views from that block through the same fillOrbitView. In point mode searchPoi casts a
 * ray along the view in each step that has a target, and setPoiMode(false) makes the last point
 * found the new orbit centre. resetPoi undoes this with the turn totals kept for it.
 */
#include "cameras/CameraExtFree.h"

#include "cameras/CameraHost.h"
#include "cameras/CameraIds.h"
#include "cameras/CameraManager.h"
#include "cameras/HeadShake.h"
#include "cameras/Orientation.h"

#include "collision/ConvexInstance.h"
#include "objects/MathHelpers.h"
#include "objects/PhysicsBody.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr const char* kDefaultFile = "LuaScripts/Cameras/CameraExtFree.cfg";
constexpr double kRadiusMargin = 3.0;
constexpr double kPoiRayLength = 100.0;
constexpr int kMaxPoiHits = 250;
constexpr double kMaxPoiDistanceSquared = 1000000.0;
constexpr double kMarkerAhead = 2.0;
constexpr float kMarkerSize = 0.01f;
} // namespace

CCameraExtFree::CCameraExtFree(CCameraManager* manager) : CTargetCamera(manager, CAMERA_EXT_FREE)
{
    setStartView(m_renderView);
}

// CHeadShake is complete only in this source file, and the unique_ptr members need that for
// deletion.
CCameraExtFree::~CCameraExtFree() = default;

void CCameraExtFree::loadConfig(const char* path)
{
    readOwnConfig(path, kDefaultFile, {60.0f, 120.0f, 20.0f}, [this](const CFGREADER& reader) {
        m_pAngularShake = createShake(reader, "deviationangular");
        m_pPositionShake = createShake(reader, "deviationposition");
        m_dAngularVelocity = reader.GetVarFloat("AngularVelocity", 1.5f);
        m_dLinearVelocity = reader.GetVarFloat("LinearVelocity", 25.0f);
        m_dZoomVelocity = reader.GetVarFloat("ZoomVelocity", 0.75f);
        m_dDefaultDistance = reader.GetVarFloat("DefaultDistanceToTarget", 25.0f);
        m_dDefaultPitch = reader.GetVarFloat("DefaultPitch", 0.0f);
        m_dDefaultYaw = reader.GetVarFloat("DefaultYaw", 0.0f);
        m_dMaxDistance = reader.GetVarFloat("MaxDistanceToTarget", 100.0f);
        m_dMinDistance = reader.GetVarFloat("MinDistanceToTarget", 7.0f);
        m_dRotateInert = reader.GetVarFloat("RotateInert", 0.05f);
        m_dFovInert = reader.GetVarFloat("FOVInert", 0.05f);
    });
}

void CCameraExtFree::resetView()
{
    // Only the wanted angles are set, so the view swings back over the following updates, while
    // distance and field of view change at once.
    m_dTargetPitch = m_dDefaultPitch;
    m_dTargetYaw = m_dDefaultYaw;
    m_dDistance = m_dDefaultDistance;
    m_fFov = m_fDefaultFov;
}

void CCameraExtFree::activate()
{
    CBaseCamera::activate();
    // The current angles jump to the wanted ones, so a newly activated view does not start with a
    // swing.
    m_dYaw = m_dTargetYaw;
    m_dPitch = m_dTargetPitch;
    m_fTargetFov = m_fFov = zoomedFov();
}

void CCameraExtFree::setAngles(double pitch, double yaw, double targetPitch, double targetYaw)
{
    // Current and wanted angles are given separately; passing different pairs starts an eased turn
    // from one to the other.
    m_dPitch = pitch;
    m_dYaw = yaw;
    m_dTargetPitch = targetPitch;
    m_dTargetYaw = targetYaw;
}

void CCameraExtFree::update(float dt)
{
    CBaseCamera::update(dt);
    if (!m_bConfigured)
        return;
    advanceShakes({m_pAngularShake.get(), m_pPositionShake.get()});

    const double v = m_dAngularVelocity;
    // Input is applied per step and is not multiplied by dt, so the angular velocity is an angle
    // per simulation step.
    const float n = static_cast<float>(inputAxis(AXIS_ROTATE_PITCH) * v);
    // While the eye is held up by the ground, input that would push it
    // further down freezes the wanted pitch.
    const bool upright = m_viewState.matrix[5] >= 0;
    // Zero input counts in both cases, so with the stick at rest the remaining easing toward a
    // lower pitch also stops.
    if (m_bGroundLimited && ((n >= 0 && upright) || (n <= 0 && !upright)))
        m_dTargetPitch = m_dPitch;
    else
        m_dTargetPitch += n;
    m_dTargetYaw -= inputAxis(AXIS_ROTATE_YAW) * v;
    m_dLookPitch -= inputAxis(AXIS_ROTATE_EXT_PITCH) * v;
    m_dLookYaw += inputAxis(AXIS_ROTATE_EXT_YAW) * v;
    m_dPoiPitch -= inputAxis(AXIS_ROTATE_EXTPOI_PITCH) * v;
    m_dPoiYaw += inputAxis(AXIS_ROTATE_EXTPOI_YAW) * v;
    // The step grows with distance: with a linear velocity of 25 and input 0.01 it is 0.5 m at 25
    // m and 1 m at 75 m. The added velocity keeps it from dying away close to the target.
    m_dDistance -= (m_dDistance + m_dLinearVelocity) * inputAxis(AXIS_TRANS_FB);
    m_fTargetFov = zoomedFov();

    // The near limit follows the target's size: a radius of 8 m holds the eye at least 11 m from
    // the centre.
    const double nearest = m_fTargetRadius + kRadiusMargin;
    if (m_dDistance < nearest)
        m_dDistance = nearest;
    else if (m_dDistance > m_dMaxDistance)
        m_dDistance = m_dMaxDistance;

    smoothYawPitch(m_dYaw, m_dTargetYaw, m_dPitch, m_dTargetPitch, m_dRotateInert);
    // With 0.05 a twentieth of the remaining gap is closed per step, so zooming slows as it
    // arrives.
    m_fFov += static_cast<float>(m_dFovInert) * (m_fTargetFov - m_fFov);

    SOrbitParams& work = m_params.work();
    work.fieldOfView = m_fFov;
    work.distance = m_dDistance;
    work.pitch = m_dPitch;
    work.yaw = m_dYaw;
    for (int i = 0; i < 3; ++i)
    {
        work.shakeAngles[i] = m_explosionTiltOffset[i];
        // Both parts are in the target's frame, so the centre moves and turns with the body.
        // Without a chosen point the second part is zero and the orbit is about the centre of
        // mass.
        work.centre[i] = m_centreOfMass[i] + m_poiLocal[i];
    }
    work.lookPitch = m_dLookPitch;
    work.lookYaw = m_dLookYaw;
    work.poiPitch = m_dPoiPitch;
    work.poiYaw = m_dPoiYaw;
    work.poiMode = m_bPoiMode;
    float offset[3];
    if (m_pAngularShake)
    {
        m_pAngularShake->getOffset(offset);
        // Component 0 is later added to yaw and component 1 to pitch; the third is not used.
        work.angularShake[0] = offset[0];
        work.angularShake[1] = offset[1];
    }
    if (m_pPositionShake)
    {
        m_pPositionShake->getOffset(offset);
        for (int i = 0; i < 3; ++i)
            work.positionalShake[i] = offset[i];
    }

    if (m_pTarget)
    {
        // This is the one call that passes the ground flag, so render and auxiliary views cannot
        // alter the pitch limit.
        fillOrbitView(m_viewState, m_pTarget->getWorldTransform(), work, &m_bGroundLimited);
        // Has to follow the fill, because the ray starts from the position and matrix just
        // written.
        if (m_bPoiMode)
            searchPoi();
        // No shake at 10 m and closer and at 200 m and beyond, full shake
        // from 50 m to 160 m.
        const float distance = static_cast<float>(m_dDistance);
        // Worked at 30 m: (0.0333 - 0.005) * 20 = 0.57. The product turns negative outside 10 to
        // 200 m, and the clamp makes that zero.
        const float s = std::clamp((1.0f / 30.0f - distance / 6000.0f) * (distance - 10.0f), 0.0f, 1.0f);
        const TVec3f velocity = m_pTarget->getAbsVelocity();
        const float speed = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]);
        // The 0.2 keeps a slight shake on a standing target, and a speed of 8 gives level 1 where
        // the distance factor is 1.
        setShakeLevel((speed * 0.1f + 0.2f) * s);
    }
    else
    {
        if (m_pAngularShake)
            m_pAngularShake->setAmplitude(0);
        if (m_pPositionShake)
            m_pPositionShake->setAmplitude(0);
    }
    m_params.publish();
}

void CCameraExtFree::setShakeLevel(float level)
{
    for (CHeadShake* shake : {m_pAngularShake.get(), m_pPositionShake.get()})
        if (shake)
            shake->setLevel(level);
}

// Builds the eye position first and the orientation second, from a transform and block supplied by
// the caller, so it can serve simulation and render data alike. groundLimited may be null;
// otherwise it is set or cleared only when there is a landscape.
void CCameraExtFree::fillOrbitView(SViewState& view, const double transform[16], const SOrbitParams& params,
                                   uint8_t* groundLimited) const
{
    // The orbit uses the angles without shake. The angular shake enters only the orientation
    // below, so it tilts the picture without swinging the eye around the target.
    const TVec3 forward = row(yawPitchAxes(params.pitch, params.yaw), 0);
    const TVec3 centre = translationOf(transform) + fromFrame(axesOf(transform), toVec(params.centre));
    TVec3 eye = centre - forward * params.distance + toVec(params.positionalShake);

    const double pitch = params.pitch + params.angularShake[1];
    const double yaw = params.yaw + params.angularShake[0];
    auto lookTurn = [&params](const TAxes& orientation) {
        // The look angles wrap the orbit orientation, pitch on the left and yaw on the right. They
        // turn the view while the eye stays where it is.
        return Math::multiply(Math::multiply(turnZ(params.lookPitch), orientation), turnY(params.lookYaw));
    };
    TAxes orientation = lookTurn(yawPitchAxes(pitch, yaw));

    if (m_pLandscape)
    {
        const double ground = heightBelow(*m_pLandscape, eye[0], eye[2]);
        if (eye[1] - ground >= kGroundClearance)
        {
            if (groundLimited)
                *groundLimited = 0;
        }
        else
        {
            // The lifted eye pitches down by the angle between the two lines
            // of sight, so that it still looks at the centre.
            const TVec3 before = (centre - eye).normalized();
            eye[1] = ground + kGroundClearance;
            const TVec3 after = (centre - eye).normalized();
            const double d = before.dot(after);
            // Rounding can push the product of two unit vectors slightly past 1, where acos yields
            // NaN.
            const double angle = d > 1 ? 0.0 : d < -1 ? kPiSingle : std::acos(d);
            // acos gives no direction, so the sign comes from comparing the turn's axis with the
            // sideways axis of the current yaw. Parallel lines give sign 0 and no correction.
            const double sideways = crossProduct(after, before).dot(row(turnY(yaw), 2));
            const double sign = sideways > 0 ? 1.0 : sideways < 0 ? -1.0 : 0.0;
            // The correction sits between pitch and yaw, so it acts as extra pitch. It is rebuilt
            // from the parts because it cannot be inserted into the finished product.
            orientation = lookTurn(Math::multiply(Math::multiply(turnZ(pitch), turnZ(-sign * angle)), turnY(yaw)));
            if (groundLimited)
                *groundLimited = 1;
        }
    }
    if (params.poiMode)
        orientation = Math::multiply(yawPitchAxes(params.poiPitch, params.poiYaw), orientation);

    view.fieldOfView = params.fieldOfView;
    store(eye, view.position);
    // Not normalised, so its length is the distance from eye to centre. It ignores the look and
    // point turns.
    store(centre - eye, view.lookVector);
    view.absoluteSnap = m_bAbsSnap;
    writeAxes(orientation, view.matrix);
    rotateOrientation(view.matrix, params.shakeAngles);
    const_cast<CCameraExtFree*>(this)->applyZoom(view);
}

void CCameraExtFree::searchPoi()
{
    const std::vector<Collision::CConvexInstance*>* parts = m_pTarget->getVisualParts();
    // Leaves the marker and the previous search result as they were.
    if (!parts || parts->empty())
        return;
    const TVec3 eye = toVec(m_viewState.position);
    const TVec3 forward = row(axesOf(m_viewState.matrix), 0);
    const Collision::Vec3d from{eye[0], eye[1], eye[2]};
    const TVec3 far = eye + forward * kPoiRayLength;
    const Collision::Vec3d to{far[0], far[1], far[2]};
    Collision::Vec3d points[kMaxPoiHits];
    Collision::Vec3d normals[kMaxPoiHits];
    int count = 0;
    for (const Collision::CConvexInstance* part : *parts)
    {
        // At the limit points + count would be the end of the array, with no room left for a hit.
        if (count >= kMaxPoiHits)
            break;
        // Hits are appended behind those of earlier parts, and the capacity passed shrinks to
        // match. A negative result counts as none, so it cannot move the write position back.
        if (part)
            count += std::max(0, part->intersectSegment(from, to, points + count, normals + count,
                                                        kMaxPoiHits - count, 0));
    }
    // The last hit within 1000 m.
    int chosen = -1;
    // Later hits overwrite earlier ones, so the choice depends on the order of parts and hits, not
    // on nearness to the eye.
    for (int i = 0; i < count; ++i)
    {
        const TVec3 hit(points[i][0], points[i][1], points[i][2]);
        if ((hit - eye).lengthSquared() < kMaxPoiDistanceSquared)
            chosen = i;
    }
    SPoiMarker marker;
    // The marker lies on the line of sight close to the eye, not at the hit, and so stays in the
    // middle of the view.
    store(eye + forward * kMarkerAhead, marker.position);
    marker.size = kMarkerSize;
    marker.state = chosen >= 0 ? POI_MARKER_FOUND : POI_MARKER_SEARCHING;
    if (m_pManager)
        m_pManager->getHost().setPoiMarker(marker);
    // Kept for setPoiMode(false), which acts on the most recent search.
    m_bPoiFound = chosen >= 0 ? 1 : 0;
    if (chosen >= 0)
        m_poi = TVec3(points[chosen][0], points[chosen][1], points[chosen][2]);
}

TVec3 CCameraExtFree::toTargetFrame(const TVec3& point) const
{
    // Through the inverse of the target's transform, in single precision.
    float transform[16];
    float inverse[16];
    // Requires a target; setPoiMode and resetPoi check for one before they call this.
    toMatrix4f(transform, m_pTarget->getWorldTransform());
    invertRigidTransform4f(inverse, transform);
    TVec3 local;
    for (int c = 0; c < 3; ++c)
        local[c] = static_cast<float>(point[0]) * inverse[c] + static_cast<float>(point[1]) * inverse[4 + c] +
                   static_cast<float>(point[2]) * inverse[8 + c] + inverse[12 + c];
    return local;
}

void CCameraExtFree::setPoiMode(bool on)
{
    m_bPoiMode = on ? 1 : 0;
    if (on)
    {
        // The search starts from the present line of sight, without the turn left over from an
        // earlier one.
        m_dPoiPitch = m_dPoiYaw = 0;
        return;
    }
    // Comes before the early return, so the host gets a default marker even when no point was
    // found.
    if (m_pManager)
        m_pManager->getHost().setPoiMarker(SPoiMarker());
    if (!m_bPoiFound || !m_pTarget)
        return;
    // Measured from where the eye stands now, so the change of centre does not alter the range to
    // the chosen point by itself.
    m_dDistance = (toVec(m_viewState.position) - m_poi).length();
    // The orbit centre is the centre of mass plus this offset: the chosen
    // point becomes the centre.
    m_poiLocal = toTargetFrame(m_poi) - toVec(m_centreOfMass);
    m_dPitch += m_dPoiPitch;
    m_dYaw += m_dPoiYaw;
    // The totals collect the turns of several choices in a row, so that one resetPoi can take them
    // all back.
    m_dPoiPitchTotal += m_dPoiPitch;
    m_dPoiYawTotal += m_dPoiYaw;
}

void CCameraExtFree::resetPoi()
{
    if (!m_pTarget)
        return;
    m_poi = toVec(m_pTarget->getPosition());
    m_dDistance = (toVec(m_viewState.position) - m_poi).length();
    m_poiLocal = toTargetFrame(m_poi);
    m_dPitch -= m_dPoiPitchTotal;
    m_dYaw -= m_dPoiYawTotal;
    // Zeroed after use, so a second reset does not subtract the same turns again.
    m_dPoiPitchTotal = m_dPoiYawTotal = 0;
}

void CCameraExtFree::resetLookTurn()
{
    // Orbit angles and distance are untouched, so only the direction of view returns.
    m_dLookPitch = m_dLookYaw = 0;
}

const SViewState& CCameraExtFree::getViewState() const
{
    // Uses the published block with the target's present transform and writes a separate view,
    // leaving the simulation and render views alone. With no target the last auxiliary view is
    // returned with id -1.
    if (m_pTarget)
        fillOrbitView(m_auxView, m_pTarget->getWorldTransform(), m_params.published(), nullptr);
    m_auxView.value = m_nTargetId;
    return m_auxView;
}

const SViewState& CCameraExtFree::getRenderView(const IRenderTable& table)
{
    return renderBodyView(table, m_params, m_renderParams, m_nTargetId, [this](const double* transform) {
        fillOrbitView(m_renderView, transform, m_renderParams, nullptr);
    });
}

void CCameraExtFree::setTarget(CPhysicsBody* target)
{
    // Cleared before the null check, so dropping the target also drops its centre of mass. The
    // radius is kept until another target replaces it.
    for (float& c : m_centreOfMass)
        c = 0;
    if (target)
        m_fTargetRadius = target->getRadius(false);
    m_pTarget = target;
    if (!target)
    {
        m_nTargetId = -1;
        return;
    }
    const float* centre = target->getCenterOfMassOf();
    for (int i = 0; i < 3; ++i)
        m_centreOfMass[i] = centre[i];
    m_nTargetId = target->getGID();
    m_poi = toVec(target->getPosition());
    // The wanted angles and the distance are not touched: update eases from zero toward those
    // angles and fits the distance to the new radius.
    m_dPitch = m_dYaw = 0;
    m_poiLocal = TVec3();
    // The totals belong to points on the former target; kept, they would make resetPoi turn the
    // view of the new one.
    m_dPoiPitchTotal = m_dPoiYawTotal = 0;
    m_dLookPitch = m_dLookYaw = 0;
}
} // namespace SimulationSystem
