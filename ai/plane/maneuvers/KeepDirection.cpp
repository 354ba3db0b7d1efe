/*
 * Steers an aircraft along a horizontal course at a wanted altitude and speed, by answering the
 * direction, altitude and speed queries of the base flight maneuver. Both classes let the base
 * update run each step and keep a clock that status() reads. The first hold also samples how its
 * height over the target changes in update(), and status() judges the latest sample, so update()
 * has to run between status checks. The second derives both its direction and its altitude from
 * the share of airspeed regained.
 */
#include "ai/plane/maneuvers/KeepDirection.h"

#include "ai/plane/pilot/HorizontalMath.h"
#include "ai/plane/maneuvers/TerrainFloor.h"

#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PilotMath.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneAIVision.h"

#include "ai/regulator/Curves.h"

#include "aircraft/Plane.h"

#include "objects/MathHelpers.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// An until-altitude hold ends this near its altitude (m), or once the
// aircraft climbs away from its target slower than this (m/s).
constexpr float kAltitudeReached = 50;
constexpr float kClosingRate = 0.1f;
} // namespace

// m_bUntilAltitude stays false here, so this hold ends by the clock whatever time is given. The
// angle is stored but has no effect without a target.
CPlaneKeepDirection::CPlaneKeepDirection(CController* owner, int32_t priority, float time, const float direction[3],
                                         float angle, float altitude, float speed)
    : CPlaneFlyInDirection(owner, priority), m_fTime(time), m_uTargetId(kNoObject), m_fAngle(angle),
      m_fAltitude(altitude), m_fSpeed(speed)
{
    horizontal::unit(direction, m_vDirection);
}

CPlaneKeepDirection::CPlaneKeepDirection(CController* owner, int32_t priority, float time, uint32_t targetId,
                                         float angle, float altitude, float speed)
    : CPlaneFlyInDirection(owner, priority), m_fTime(time), m_bUntilAltitude(time == 0), m_uTargetId(targetId),
      m_fAngle(angle), m_fAltitude(altitude), m_fSpeed(speed)
{
}

CGameObject* CPlaneKeepDirection::target() const
{
    // The id is looked up again on each call instead of keeping a pointer, so a target that
    // disappears shows up as null here.
    if (m_uTargetId == kNoObject || !getOwner())
        return nullptr;
    return CObjectRef(getOwner()->getOwner(), m_uTargetId).getObject();
}

int32_t CPlaneKeepDirection::status()
{
    // The test is strict: with 1 s and steps of 0.25 s the clock stands at 0 after four updates
    // and the hold still runs; the fifth ends it.
    if (!m_bUntilAltitude)
        return m_fTime < 0 ? MANEUVER_FINISHED : MANEUVER_RUNNING;
    CPlaneAI* ai = getAI();
    const CPlane* aircraft = getAircraft();
    const CPlane* other =
        m_uTargetId == kNoObject || !getOwner() ? nullptr : CObjectRef(getOwner()->getOwner(), m_uTargetId).getPlane();
    const SPlaneAIProfile* profile = ai ? ai->getProfile() : nullptr;
    if (!aircraft || !other || !profile)
        return MANEUVER_FINISHED;
    const double* at = aircraft->getPosition();
    const double* there = other->getPosition();
    const double dx = there[0] - at[0], dy = there[1] - at[1], dz = there[2] - at[2];
    const double range = std::sqrt(dx * dx + dy * dy + dz * dz);
    // dy is the target's height minus the own one, so -dy is the height above the target. With a
    // forestallingAltitude of 1000 the hold ends beyond 1500 m of range or more than 1000 m above
    // the target.
    if (range > 1.5 * profile->forestallingAltitude || -dy > profile->forestallingAltitude ||
        std::fabs(at[1] - m_fAltitude) < kAltitudeReached)
        return MANEUVER_FINISHED;
    // Before the first sample the rate is still its initial 0, which would end the hold at once,
    // hence the sample count.
    return m_iSamples > 0 && m_fHeightRate < kClosingRate ? MANEUVER_FINISHED : MANEUVER_RUNNING;
}

void CPlaneKeepDirection::update(double dt)
{
    m_fTime -= static_cast<float>(dt);
    CPlaneFlyInDirection::update(dt);
    const CPlane* aircraft = getAircraft();
    const CGameObject* other = target();
    const auto* body = dynamic_cast<const CPhysicsBody*>(other);
    // A step of zero would divide by zero below. The clock above has already run, so a timed hold
    // still expires when its target is gone.
    if (!aircraft || !body || !(dt > 0))
        return;
    const float delta = static_cast<float>(aircraft->getPosition()[1] - body->getPosition()[1]);
    const float step = static_cast<float>(dt);
    // The first sample has no predecessor and takes the whole difference, so an aircraft 200 m
    // above its target passes the rate test. After that, growing from 200 to 201 m in 0.5 s gives
    // 2 m/s.
    m_fHeightRate = m_iSamples > 0 ? (delta - m_fLastHeightDiff) / step : delta / step;
    m_fLastHeightDiff = delta;
    ++m_iSamples;
}

void CPlaneKeepDirection::getTargetDirection(float out[3])
{
    const CPlane* aircraft = getAircraft();
    const auto* body = dynamic_cast<const CPhysicsBody*>(target());
    if (aircraft && body)
    {
        const double* at = aircraft->getPosition();
        const double* there = body->getPosition();
        const float offset[3] = {static_cast<float>(there[0] - at[0]), 0, static_cast<float>(there[2] - at[2])};
        // Right above or below the target there is no horizontal direction to turn, and the stored
        // one is used.
        if (horizontal::unit(offset, out))
        {
            horizontal::turn(out, m_fAngle);
            normalize3f(out);
            return;
        }
    }
    std::copy(m_vDirection, m_vDirection + 3, out);
}

float CPlaneKeepDirection::getTargetAltitude()
{
    return std::max(m_fAltitude, terrainFloor(getAI()));
}

CPlaneStabilize::CPlaneStabilize(CController* owner, int32_t priority, const float direction[3], float speed)
    : CPlaneFlyInDirection(owner, priority), m_fSpeed(speed)
{
    horizontal::unit(direction, m_vDirection);
}

float CPlaneStabilize::regained() const
{
    const CPlane* aircraft = getAircraft();
    // 50 m/s is 180 km/h, so with 360 km/h to regain the share is 0.5. A wanted speed of 0 or less
    // gives 0 and avoids the division.
    return aircraft && m_fSpeed > 0 ? clamp01(aircraft->getTAS() * kMsToKmhF / m_fSpeed) : 0.0f;
}

int32_t CPlaneStabilize::status()
{
    CPlaneAI* ai = getAI();
    const CPlane* aircraft = getAircraft();
    if (!aircraft)
        return MANEUVER_RUNNING;
    // A wingman keeps it at least as many whole seconds as its place.
    if (static_cast<int32_t>(m_fTime) < ai->getPositionInGroup())
        return MANEUVER_RUNNING;
    // Reached only after the place rule is met, so regaining the speed early does not release a
    // wingman before its turn.
    return m_fTime > kLongest || aircraft->getTAS() * kMsToKmhF >= m_fSpeed ? MANEUVER_FINISHED : MANEUVER_RUNNING;
}

void CPlaneStabilize::update(double dt)
{
    CPlaneFlyInDirection::update(dt);
    m_fTime += static_cast<float>(dt);
}

void CPlaneStabilize::getTargetDirection(float out[3])
{
    const CPlane* aircraft = getAircraft();
    if (!aircraft)
    {
        std::copy(m_vDirection, m_vDirection + 3, out);
        return;
    }
    float heading[3];
    aircraft->getHeadingVectorHorizontal(heading);
    const float s = regained();
    // With no speed regained the present heading is kept, which asks for no turn; at full speed
    // the given direction alone counts. The weighted sum is shorter than a unit vector when the
    // two differ, so it is normalised.
    for (int i = 0; i < 3; ++i)
        out[i] = s * m_vDirection[i] + (1 - s) * heading[i];
    normalize3f(out);
}

float CPlaneStabilize::getTargetAltitude()
{
    CPlaneAI* ai = getAI();
    const CPlane* aircraft = getAircraft();
    if (!aircraft)
        return kTerrainMargin;
    // Half the speed regained asks for 25 m below. The reference is the present altitude, taken
    // anew on each call, so the aircraft keeps trading height for speed until the share reaches 1
    // or the terrain floor stops it.
    const float below = static_cast<float>(aircraft->getPosition()[1]) - (1 - regained()) * 50;
    return std::max(below, terrainFloor(ai));
}
} // namespace AI
