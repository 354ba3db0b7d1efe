/*
 * Steers a bomb sight mounted on a carrier and reports where it looks. An update builds the
 * levelling matrix m_Roll, takes an aim direction from the player's settings or the carrier's
 * solution, slerps the sight's orientation towards it and hands the resulting angles back to the
 * carrier. Directions pass through the world, aircraft, stabilised (roll taken out up to a limit)
 * and attach site frames. In the aircraft frame x is forward, y up and z right, so straight down
 * is (0, -1, 0).
 */
#include "cameras/BombSightAim.h"

#include "cameras/RigMath.h"

#include "objects/AnimationVal.h"
#include "objects/BombSightCarrier.h"
#include "objects/MathHelpers.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"
#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr float kLeastSmoothing = 0.0001f;
constexpr float kMostRollLimit = 80; // degrees
// The cosine of about 0.08 degrees: closer to the vertical than this, the heading is too weakly
// defined to use.
constexpr double kStraightDown = 0.999999;
// Tells a direction of about unit length from the zero vector that remains when there is no
// solution.
constexpr double kShortestDirection = 0.9;
constexpr int32_t kAimArgument = 10;

// v x M for the 3 x 3 part of a matrix of rows (stride 4 for a 4 x 4).
void rowTimes(const double v[3], const double* m, int stride, double out[3])
{
    // The copy lets out be the same array as v.
    const double r[3] = {v[0], v[1], v[2]};
    for (int j = 0; j < 3; ++j)
        out[j] = r[0] * m[j] + r[1] * m[stride + j] + r[2] * m[2 * stride + j];
}

// The components of v along the rows of M (v x M transposed).
void alongRows(const double v[3], const double* m, int stride, double out[3])
{
    const double r[3] = {v[0], v[1], v[2]};
    for (int i = 0; i < 3; ++i)
        out[i] = r[0] * m[i * stride] + r[1] * m[i * stride + 1] + r[2] * m[i * stride + 2];
}

// Keeps the share moved per step above 0 and at most 1: 0 would freeze the sight and more than 1
// would overshoot. A value of -2 gives 0.0001, and 3 gives 1.
float limitedSmoothing(float value)
{
    return value <= 0 ? kLeastSmoothing : std::min(value, 1.0f);
}

Math::Vector<4, float> quat(const float q[4])
{
    return Math::Vector<4, float>(q[0], q[1], q[2], q[3]);
}
} // namespace

CBombSiteAim::CBombSiteAim(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CPhysicsBody(gid, networkType, owner, GOT_BOMBAIM)
{
}

IBombSightCarrier* CBombSiteAim::carrier() const
{
    // Null without a parent and also when the parent is no bomb sight carrier, so a non-null
    // result proves there is a parent.
    return dynamic_cast<IBombSightCarrier*>(getParent());
}

bool CBombSiteAim::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CPhysicsBody::init(reader, attributes))
        return false;
    if (reader)
    {
        // Each limit only when given; degrees in the file.
        float degrees = 0;
        for (auto [key, limit] : {std::pair{"maxf", &m_fMaxF}, std::pair{"maxb", &m_fMaxB},
                                  std::pair{"maxl", &m_fMaxL}, std::pair{"maxr", &m_fMaxR}})
            if (reader->GetVarFloat(degrees, key, 0))
                *limit = degrees * Math::kRadiansPerDegreeF;
        // True aims by the pitch and yaw settings, false by the carrier's solution. The current
        // value is the default.
        reader->GetVarBoolean(m_bPlayerAngles, "sightType", m_bPlayerAngles);
        float value = 0;
        if (reader->GetVarFloat(value, "smoothparam", m_fSmooth))
            m_fSmooth = limitedSmoothing(value);
        if (reader->GetVarFloat(value, "fovsmoothparam", m_fFovSmooth))
            m_fFovSmooth = limitedSmoothing(value);
        // The sign is dropped, so -95 degrees becomes 80. A limit that is not negative also keeps
        // the clamp range in update valid.
        if (reader->GetVarFloat(value, "rollstabilizationlimit", 0))
            m_fRollLimit = std::min(std::abs(value), kMostRollLimit) * Math::kRadiansPerDegreeF;
    }
    setLocalFlags(getLocalFlags() & ~kSightActive);
    if (carrier())
    {
        double position[3];
        // Makes a first step towards the carrier's solution, whatever the sight type, before the
        // first update. The position is not needed here.
        stepTowardsAim(false, position);
    }
    return true;
}

void CBombSiteAim::setSightActive(bool on)
{
    setLocalFlags(on ? getLocalFlags() | kSightActive : getLocalFlags() & ~kSightActive);
}

// The setting is a fraction of the limit on its side: 0.5 with a forward limit of 60 degrees gives
// 30, and -0.5 with a backward limit of 20 gives -10. Without an owner it is 0.
double CBombSiteAim::settingPitch() const
{
    const float pitch = getOwner() ? getOwner()->getSightSettings().pitch : 0;
    return pitch * (pitch > 0 ? m_fMaxF : m_fMaxB);
}

double CBombSiteAim::settingYaw() const
{
    const float yaw = getOwner() ? getOwner()->getSightSettings().yaw : 0;
    return yaw * (yaw > 0 ? m_fMaxR : m_fMaxL);
}

// Needs a parent; callers check for one first. Only the 3 x 3 part of the matrix is used, so this
// converts directions, not points.
void CBombSiteAim::worldToAircraft(const double in[3], double out[3]) const
{
    alongRows(in, getParent()->getWorldTransform(), 4, out);
}

void CBombSiteAim::aircraftToWorld(const double in[3], double out[3]) const
{
    rowTimes(in, getParent()->getWorldTransform(), 4, out);
}

// Undoes destabilise: m_Roll is a pure rotation, so projecting on its rows reverses multiplying by
// it.
void CBombSiteAim::stabilise(const double in[3], double out[3]) const
{
    alongRows(in, m_Roll, 3, out);
}

void CBombSiteAim::destabilise(const double in[3], double out[3]) const
{
    rowTimes(in, m_Roll, 3, out);
}

void CBombSiteAim::worldToStabilised(const double in[3], double out[3]) const
{
    double aircraft[3];
    // Without a parent the world axes stand in for the aircraft's.
    if (getParent())
        worldToAircraft(in, aircraft);
    else
        std::copy(in, in + 3, aircraft);
    stabilise(aircraft, out);
}

void CBombSiteAim::computeAimDirection(bool playerAngles, double out[3]) const
{
    double local[3] = {0, 0, 0};
    if (playerAngles)
    {
        const double p = settingPitch(), q = settingYaw();
        // Pitch tilts away from straight down and yaw turns that tilt about the vertical: pitch 0
        // gives (0, -1, 0), and pitch 30 degrees with yaw 0 gives (0.5, -0.866, 0).
        local[0] = std::sin(p) * std::cos(q);
        local[1] = -std::cos(p);
        local[2] = std::sin(p) * std::sin(q);
    }
    else if (const IBombSightCarrier* plane = carrier())
    {
        double solution[3];
        if (plane->getBombSightSolution(solution))
        {
            double aircraft[3];
            // The solution is a world direction; it is brought into the stabilised frame so that
            // both sources continue from the same axes.
            worldToAircraft(solution, aircraft);
            stabilise(aircraft, local);
            normaliseIfLong(local);
        }
    }
    // Catches a missing carrier or solution, where local is still zero, and aims straight down
    // instead.
    if (std::sqrt(Math::dot(local, local)) < kShortestDirection)
    {
        local[0] = local[2] = 0;
        local[1] = -1;
    }
    double aircraft[3];
    destabilise(local, aircraft);
    if (!getParent())
    {
        std::copy(aircraft, aircraft + 3, out);
        return;
    }
    aircraftToWorld(aircraft, out);
    // A parent matrix that maps the direction to zero would leave nothing to normalise, so the
    // local direction is returned.
    if (std::sqrt(Math::dot(out, out)) == 0)
    {
        std::copy(local, local + 3, out);
        return;
    }
    normaliseIfLong(out);
}

void CBombSiteAim::stepTowardsAim(bool playerAngles, double position[3])
{
    double direction[3];
    computeAimDirection(playerAngles, direction);
    computeSightOrientation(direction, position, m_Target);
    // The old orientation is saved first because the slerp starts from it. With a smoothing of
    // 0.1, a target 10 degrees away is approached by 1 degree, then by 0.9. The position is not
    // smoothed.
    std::copy(m_Current, m_Current + 4, m_Previous);
    const Math::Vector<4, float> q = Math::slerp(quat(m_Previous), quat(m_Target), m_fSmooth);
    for (int i = 0; i < 4; ++i)
        m_Current[i] = q[i];
}

// Builds a rotation whose first row is the aim direction, whose third is a level sideways axis and
// whose second is their cross product. Position is the site's offset, or zero without a site.
void CBombSiteAim::computeSightOrientation(const double direction[3], double position[3], float rotation[4]) const
{
    const SAttachSite* site = getParent() ? getParent()->getAttachSite(this) : nullptr;
    double stabilised[3], d[3];
    worldToStabilised(direction, stabilised);
    if (site)
        alongRows(stabilised, site->m_CurrentTransform, 4, d);
    else
        std::copy(stabilised, stabilised + 3, d);
    normaliseIfLong(d);
    if (d[1] < -kStraightDown)
    {
        d[0] = d[2] = 0;
        d[1] = -1;
    }
    const double g = d[0], e = d[1], f = d[2];
    double a[3];
    if (std::abs(e) > kStraightDown)
    {
        // Near the vertical the direction carries no heading, so the sideways axis comes from the
        // yaw setting. It matches what the branches below give for the same yaw, so the picture
        // does not jump on passing straight down.
        const double q = m_bPlayerAngles ? settingYaw() : 0;
        a[0] = m_bPlayerAngles ? -std::sin(q) : 0;
        a[1] = 0;
        a[2] = m_bPlayerAngles ? std::cos(q) : 1;
    }
    else if (g > 0)
    {
        // Both branches give a level axis at right angles to d with z not negative. Swinging the
        // aim from forward to backward through straight down therefore does not turn the frame
        // half round.
        a[0] = -f;
        a[1] = 0;
        a[2] = g;
    }
    else
    {
        a[0] = f;
        a[1] = 0;
        a[2] = -g;
    }
    normaliseIfLong(a);
    double second[3];
    Math::cross(a, d, second);
    normaliseIfLong(second);
    double frame[9];
    setFrameRows(frame, d, second, a);
    frameQuaternion(frame, rotation);
    for (int i = 0; i < 3; ++i)
        position[i] = site ? site->m_CurrentTransform[12 + i] : 0;
}

// Returns the tilt from straight down as a fraction of the forward limit, or as a negative
// fraction of the backward one. Lateral gets the heading in the same manner. It also stores the
// lateral value for later calls, so it changes the object.
float CBombSiteAim::computeSightAngles(const double forward[3], float& lateral)
{
    double v[3];
    worldToStabilised(forward, v);
    normaliseIfLong(v);
    bool down = false;
    if (v[1] < -kStraightDown)
    {
        v[0] = v[2] = 0;
        v[1] = -1;
        down = true;
    }
    const double x = v[0], y = v[1], z = v[2];
    // The clamp keeps rounding from pushing the argument outside the range of acos, which would
    // give NaN.
    const double tilt = std::acos(std::clamp(-y, -1.0, 1.0)); // 0 straight down
    float vertical = 0;
    // A tilt of 30 degrees gives 0.5 with a forward limit of 60; backward with a limit of 20 it
    // gives -1.
    if (x > 0 && m_fMaxF != 0)
        vertical = static_cast<float>(std::min(tilt, double(m_fMaxF)) / m_fMaxF);
    else if (m_fMaxB != 0)
        vertical = static_cast<float>(std::max(-tilt, -double(m_fMaxB)) / m_fMaxB);
    if (down)
    {
        // Straight down has no heading, so the last one is held instead of jumping to an arbitrary
        // value.
        lateral = m_fLastLateral;
        return vertical;
    }
    const double flat = std::sqrt(x * x + z * z);
    const double c = std::clamp(flat > 0 ? x / flat : x, -1.0, 1.0);
    double heading = std::acos(c);
    // Folds the heading into -90 to 90 degrees, since a backward aim is already told by the
    // negative vertical value. For x = -0.5 and z = 0.5 the acos gives 135 degrees, which becomes
    // -45.
    if (z <= 0)
        heading = x >= 0 ? -heading : Math::kPi - heading;
    else if (x < 0)
        heading -= Math::kPi;
    if (heading > 0 && m_fMaxR != 0)
        lateral = static_cast<float>(std::min(heading, double(m_fMaxR)) / m_fMaxR);
    else if (heading <= 0 && m_fMaxL != 0)
        lateral = static_cast<float>(std::max(heading, -double(m_fMaxL)) / m_fMaxL);
    else
        lateral = static_cast<float>(heading);
    m_fLastLateral = lateral;
    return vertical;
}

void CBombSiteAim::update(float timeStep)
{
    (void)timeStep;
    IBombSightCarrier* plane = carrier();
    const SAttachSite* site = getParent() ? getParent()->getAttachSite(this) : nullptr;
    if (!plane || !site)
        return;
    // From its second tick on, the sight serves the player only.
    if (++m_iUpdates > 1 && plane->isPilotNotPlayer())
    {
        // Leaves before the outputs, so the carrier gets nothing more from this sight on this
        // tick.
        markForRemoval(true);
        return;
    }
    const SSightSettings settings = getOwner() ? getOwner()->getSightSettings() : SSightSettings();
    m_fTargetZoom = settings.zoom;
    // The zoom before the step is kept beside the new one. The step covers a fixed share of the
    // gap per tick, not per second.
    m_fPrevZoom = m_fZoom;
    m_fZoom += (m_fTargetZoom - m_fZoom) * m_fFovSmooth;
    std::fill(m_SightPosition, m_SightPosition + 3, 0.0);
    // With a limit of 30 degrees, a reported roll of 45 is levelled by 30 and the other 15 stay
    // visible in the sight.
    const double roll = std::clamp(plane->getBombSightRoll(), -double(m_fRollLimit), double(m_fRollLimit));
    const double c = std::cos(roll), s = std::sin(roll);
    const double levelling[9] = {1, 0, 0, 0, c, -s, 0, s, c};
    // Must come before stepTowardsAim, which converts directions through m_Roll.
    std::copy(levelling, levelling + 9, m_Roll);
    stepTowardsAim(m_bPlayerAngles, m_SightPosition);
    // The sight's forward axis: its own, levelled, on its site, in the world.
    const double rotation[4] = {m_Current[0], m_Current[1], m_Current[2], m_Current[3]};
    double m[16] = {};
    quaternionToMatrix3d(rotation, m);
    double forward[3] = {m[0], m[1], m[2]}, levelled[3], onSite[3];
    destabilise(forward, levelled);
    rowTimes(levelled, site->m_CurrentTransform, 4, onSite);
    aircraftToWorld(onSite, m_WorldForward);
    float lateral = 0;
    const float vertical = computeSightAngles(m_WorldForward, lateral);
    plane->setBombSightOutputs(m_bPlayerAngles, vertical, lateral);
    if (!m_bPlayerAngles)
    {
        double solution[3];
        const bool solved = plane->getBombSightSolution(solution);
        // The flag follows the solution on each such tick and is cleared as soon as there is none.
        // The airspeed is passed on either way.
        setLocalFlags(solved ? getLocalFlags() | kSolution : getLocalFlags() & ~kSolution);
        plane->setBombSightAirspeed(static_cast<float>(plane->getBombSightTAS(settings.height, settings.speed)));
    }
}

void CBombSiteAim::collectArgValues(TAnimationVals& list)
{
    CPhysicsBody::collectArgValues(list);
    addAnimationVal(list, kAimArgument, 1.0f, 0);
}

void CBombSiteAim::fillChildRenderState(SBodyRenderRecord& record)
{
    // Uses the smoothed orientation, not the target, so the drawn sight moves as gradually as the
    // reported angles.
    const double rotation[4] = {m_Current[0], m_Current[1], m_Current[2], m_Current[3]};
    double m[16] = {};
    quaternionToMatrix3d(rotation, m);
    double frame[9];
    for (int r = 0; r < 3; ++r)
    {
        const double row[3] = {m[r * 4], m[r * 4 + 1], m[r * 4 + 2]};
        // m_Current is held relative to the levelled frame, so each axis is turned back by m_Roll
        // before the quaternion is made.
        destabilise(row, frame + r * 3);
    }
    for (int i = 0; i < 3; ++i)
    {
        record.m_State.m_Position[i] = m_SightPosition[i];
        record.m_State.m_Velocity[i] = 0;
    }
    frameQuaternion(frame, record.m_State.m_Orientation);
}
} // namespace SimulationSystem
