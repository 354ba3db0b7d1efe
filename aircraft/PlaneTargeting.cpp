// Where the aircraft's stores would hit: the impact of a bomb released now,
// of a bomb released at the bomb sight's settings (the bomb sight's
// solution), and of a rocket fired now. Each prediction is recomputed a
// little over five times a second (the timer drawn from 0.2 to 0.26 s); in
// between its point glides towards the next result so that the aiming aid
// moves smoothly.
#include "aircraft/Plane.h"

#include "aircraft/PlaneMessages.h"

#include "ballistics/Ballistics.h"

#include "objects/Bot.h"

#include "platform/math/Angles.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/DynamicBody.h"
#include "platform/physics/Kestrin.h"

#include <cmath>
#include <limits>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// A push range this short (m) has no direction of its own: stores fall.
constexpr double kShortestPush = 0.01;
// Below this (m/s^2) a store does not leave its holder.
constexpr double kLeastPushAcceleration = 0.01;
// Recomputations come this far apart (s), plus up to kTimerSpread.
constexpr double kTimerBase = 0.2;
constexpr double kTimerSpread = 0.06;
// The bomb sight's vector closes this share of the gap to its target a call.
constexpr double kSightEasing = 0.01;
// A rocket prediction moving faster than this (m/s) is not shown.
constexpr double kFastestRocketPoint = 1000;

double nextTimer()
{
    return kTimerBase + kTimerSpread * Kestrin::CRandomizer::instance().getRandom();
}

// The timer of a prediction runs down by dt; true when it has run out (a
// new one is drawn into next).
bool predictionDue(SImpactPrediction& prediction, double dt, double& next)
{
    prediction.timer -= static_cast<float>(dt);
    if (prediction.timer > 0)
        return false;
    next = nextTimer();
    prediction.timer = static_cast<float>(next);
    return true;
}

void glide(SImpactPrediction& prediction, double dt)
{
    for (int i = 0; i < 3; ++i)
        prediction.point[i] += prediction.velocity[i] * dt;
}

void invalidate(SImpactPrediction& prediction)
{
    prediction.valid = false;
    prediction.hit = 0;
    for (double& v : prediction.velocity)
        v = 0;
}

double length3(const double v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// a + b t
void advance(const double a[3], const double b[3], double t, double out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] + b[i] * t;
}
} // namespace

bool CPlane::storeLeaving(int32_t s, double release[3], double push[3], double& acceleration, double& pushTime) const
{
    const SPayloadSlot& config = m_Config.payloadSlots[static_cast<size_t>(s)];
    const SPayloadSlotState& slot = m_Stores->slots[static_cast<size_t>(s)];
    const float* p = config.pushRange;
    const double length = std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]);
    const double release_ocs[3] = {double(config.attachPos[0]) + p[0], double(config.attachPos[1]) + p[1],
                                   double(config.attachPos[2]) + p[2]};
    m_pDynamicBody->calcPosition_bcsByPosition_ocs(release_ocs, release);
    float direction[3] = {0, -1, 0};
    if (length > kShortestPush)
        for (int i = 0; i < 3; ++i)
            direction[i] = static_cast<float>(p[i] / length);
    double d[3];
    siteVector(slot.store ? getAttachSite(slot.store) : nullptr, direction, d);
    m_pDynamicBody->calcVector_bcsByVector_ocs(d, push);
    // What pulls the store along its push, in the aircraft's axes: the
    // aircraft's own acceleration and gravity.
    const Kestrin::Vec3& a = m_pDynamicBody->getAcceleration_ocs();
    const double up[3] = {0, Kestrin::g_SeaLevelGravitation, 0};
    double g[3];
    m_pDynamicBody->calcVector_ocsByVector_bcs(up, g);
    acceleration = 0;
    for (int i = 0; i < 3; ++i)
        acceleration -= d[i] * (a[i] + g[i]);
    if (acceleration < kLeastPushAcceleration)
        return false;
    pushTime = std::sqrt(2 * length / acceleration);
    return true;
}

void CPlane::calcBombTargeting(int32_t s, double dt)
{
    SPayloadSlotState& slot = m_Stores->slots[static_cast<size_t>(s)];
    SImpactPrediction& prediction = slot.impact;
    glide(prediction, dt);
    double next = 0;
    if (!predictionDue(prediction, dt, next))
        return;
    const auto* bomb = dynamic_cast<const CBallistics*>(slot.store);
    double release[3], push[3], acceleration = 0, pushTime = 0;
    if (!bomb || !m_pDynamicBody || !storeLeaving(s, release, push, acceleration, pushTime))
    {
        invalidate(prediction);
        return;
    }
    double carried[3];
    pointVelocity(release, carried);
    double velocity[3];
    advance(carried, push, acceleration * pushTime, velocity);
    // Once shown, the point glides to where a bomb released one period
    // from now would fall.
    double start[3];
    advance(release, carried, prediction.valid ? pushTime + next : pushTime, start);
    double hit[3];
    float flight = 0;
    if (!bomb->aim(hit, start, velocity, m_pTerrain[1].get(), &flight, std::numeric_limits<float>::max()))
    {
        invalidate(prediction);
        return;
    }
    prediction.hit = 1;
    prediction.time = pushTime + flight;
    if (!prediction.valid)
    {
        std::copy(hit, hit + 3, prediction.point);
        prediction.valid = true;
        return;
    }
    for (int i = 0; i < 3; ++i)
        prediction.velocity[i] = (hit[i] - prediction.point[i]) / next;
}

void CPlane::calcBombsightTargeting(int32_t s, double dt, float altitude, float speed, float windAngle,
                                    float windSpeed)
{
    SPayloadSlotState& slot = m_Stores->slots[static_cast<size_t>(s)];
    SImpactPrediction& prediction = slot.bombsight;
    for (int i = 0; i < 3; ++i)
        prediction.point[i] += (m_BombSight.target[i] - prediction.point[i]) * kSightEasing;
    double next = 0;
    if (!predictionDue(prediction, dt, next))
        return;
    const auto* bomb = dynamic_cast<const CBallistics*>(slot.store);
    double release[3], push[3], acceleration = 0, pushTime = 0;
    if (!bomb || !m_pDynamicBody)
    {
        invalidate(prediction);
        return;
    }
    if (!storeLeaving(s, release, push, acceleration, pushTime))
    {
        // No solution: the sight looks down the aircraft's vertical.
        invalidate(prediction);
        const double* m = m_pDynamicBody->getOrientation();
        for (int i = 0; i < 3; ++i)
            m_BombSight.target[i] = -m[3 + i];
        return;
    }
    // The aircraft as the sight's settings have it: their true airspeed
    // along the horizontal heading, and their wind turned from the heading
    // towards the right wing by the wind angle (degrees).
    double tas = calcTAS(altitude, speed);
    if (tas == 0)
        tas = speed;
    float heading[3];
    getHeadingVectorHorizontal(heading);
    const double right[3] = {-heading[2], 0, heading[0]};
    const double c = std::cos(windAngle * Math::kRadiansPerDegree), w = std::sin(windAngle * Math::kRadiansPerDegree);
    double carried[3];
    for (int i = 0; i < 3; ++i)
        carried[i] = tas * heading[i] + windSpeed * (heading[i] * c + right[i] * w);
    double velocity[3];
    advance(carried, push, acceleration * pushTime, velocity);
    const double lead = prediction.valid ? next : 0;
    double start[3], later[3], hit[3];
    advance(release, carried, lead, later);
    advance(later, carried, pushTime, start);
    if (!bomb->aim(hit, start, velocity, m_pTerrain[1].get(), nullptr, std::numeric_limits<float>::max()))
    {
        invalidate(prediction);
        return;
    }
    prediction.hit = 1;
    for (int i = 0; i < 3; ++i)
        m_BombSight.target[i] = hit[i] - later[i];
    if (!prediction.valid)
    {
        std::copy(m_BombSight.target, m_BombSight.target + 3, prediction.point);
        prediction.valid = true;
    }
}

void CPlane::calcRocketTargeting(int32_t s, double dt)
{
    SPayloadSlotState& slot = m_Stores->slots[static_cast<size_t>(s)];
    SImpactPrediction& prediction = slot.impact;
    if (prediction.valid)
        glide(prediction, dt);
    double next = 0;
    if (!predictionDue(prediction, dt, next))
        return;
    const auto* rocket = dynamic_cast<const CBallistics*>(slot.store);
    if (!rocket || !rocket->getParameters() || !m_pDynamicBody)
    {
        invalidate(prediction);
        return;
    }
    const SPayloadSlot& config = m_Config.payloadSlots[static_cast<size_t>(s)];
    double release[3], push[3], acceleration = 0, pushTime = 0;
    storeLeaving(s, release, push, acceleration, pushTime);
    const double mount_ocs[3] = {config.attachPos[0], config.attachPos[1], config.attachPos[2]};
    double mount[3], velocity[3];
    m_pDynamicBody->calcPosition_bcsByPosition_ocs(mount_ocs, mount);
    pointVelocity(mount, velocity);
    const float* p = config.pushRange;
    if (std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]) > kShortestPush)
        advance(velocity, push, slot.pushSpeed, velocity);
    const float range = rocket->getParameters()->m_fMaxDistance;
    double hit[3];
    if (!rocket->aim(hit, release, velocity, m_pTerrain[1].get(), nullptr,
                     range > 0 ? range : std::numeric_limits<float>::max()))
    {
        invalidate(prediction);
        return;
    }
    prediction.hit = 1;
    double implied[3];
    for (int i = 0; i < 3; ++i)
        implied[i] = (hit[i] - prediction.point[i]) / next;
    if (prediction.valid)
    {
        std::copy(implied, implied + 3, prediction.velocity);
        return;
    }
    // A point that jumps (the first one, or after a gap) is shown from the
    // next recomputation on.
    std::copy(hit, hit + 3, prediction.point);
    prediction.valid = length3(implied) < kFastestRocketPoint;
    for (double& v : prediction.velocity)
        v = 0;
}

bool CPlane::getBombSightSolution(double out[3]) const
{
    const SAimingImpact& sight = m_AimingRecord->bombsightImpact;
    if (!sight.valid)
        return false;
    std::copy(sight.point, sight.point + 3, out);
    return true;
}

double CPlane::getBombSightRoll() const
{
    if (!m_pDynamicBody)
        return 0;
    double yaw = 0, pitch = 0, roll = 0;
    m_pDynamicBody->getYawPitchRoll(yaw, pitch, roll);
    return roll;
}

bool CPlane::isPilotNotPlayer() const
{
    const CBot* pilot = getCrewMember();
    return pilot && !pilot->isPlayerControlled();
}

void CPlane::setBombSightOutputs(bool playerAngles, float vertical, float lateral)
{
    float* outputs = m_BombSight.outputs[playerAngles ? 1 : 0];
    outputs[0] = vertical;
    outputs[1] = lateral;
}
} // namespace SimulationSystem
