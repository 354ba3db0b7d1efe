/*
 * Steers a plane to a point by keeping a wanted course, altitude and speed that the base class's
 * flight asks for through the overridden getters. Each step first serves a running sub-maneuver
 * (turn-around, stabilize or spiral) and, while one lasts, does nothing else. Otherwise it flies
 * the base step, updates the glide blend, looks for a reason to start a sub-maneuver and last
 * turns the course, which therefore takes effect in the next step. A later choice in the same step
 * replaces an earlier one, so a spiral over terrain wins over the other two. Starting a spiral
 * also sends the order to the rest of the group.
 */
#include "ai/plane/maneuvers/FlyTo.h"

#include "ai/plane/maneuvers/StoreRelease.h"

#include "ai/plane/pilot/HorizontalMath.h"
#include "ai/plane/maneuvers/KeepDirection.h"
#include "ai/plane/maneuvers/TerrainFloor.h"

#include "ai/plane/combat/SpiralUp.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneAIVision.h"

#include "ai/regulator/Curves.h"

#include "ai/plane/controller/AirfieldDialogue.h"
#include "ai/plane/controller/FlightMessages.h"

#include "aircraft/Plane.h"
#include "aircraft/SpeedUnits.h"

#include "objects/ApartPosts.h"
#include "objects/Bot.h"
#include "objects/MathHelpers.h"

#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// Above this altitude (m) the terrain ahead is not checked.
constexpr float kTerrainWatchCeiling = 2500;
// A point within this distance (m) and this far off the track (degrees)
// is reached by a turn-around over a point this far ahead (m).
constexpr float kTurnAroundRange = 500;
// Measured from the track over the ground, to either side.
constexpr float kTurnAroundBearing = 80;
constexpr float kTurnAroundAhead = 1600;
constexpr float kTurnAroundRadius = 100;
// Below this share of "MinCruiseCAS", descending with the gear up, the
// speed is regained first.
constexpr float kSlowShare = 0.75f;
// The course turns at kFarRate degrees a second from kFar (m) on, at
// kNearRate within kNear.
constexpr float kNear = 400, kFar = 5000, kNearRate = 60, kFarRate = 5;
// The weave fades in from l to l + h metres from the point (landing: the
// second pair).
constexpr float kWeaveNear = 500, kWeaveSpan = 1000, kLandingWeaveNear = 1500, kLandingWeaveSpan = 5000;

// The spiral: its turn radius per squared horizontal speed (s²/m), its
// quarter turn (radians), the climb's margin and the terrain's clearance (m).
constexpr float kSpiralRadiusFactor = 0.25230242377924106f;
constexpr float kQuarterTurn = 1.5707964f;
// The margin lengthens the computed climb times by a fifth; the clearance is added to the
// terrain's height under the spiral.
constexpr float kClimbMargin = 1.2f, kSpiralClearance = 50;
// The altitude is held after a spiral: the way back to the obstacle at the
// speed, 30 to 120 s, and 30 s more; a turn of (1 - cos) is this long (m).
constexpr float kHoldTurn = 1570.7964f, kHoldShortest = 30, kHoldLongest = 120, kHoldExtra = 30;

float position(const CPlane& aircraft, int axis) { return static_cast<float>(aircraft.getPosition()[axis]); }

// How much longer than the turn allows the climb over the terrain at the
// quarter and the half turn of a spiral to one side takes (s, 0 when none).
float spiralShortfall(const CPlane& aircraft, const float u[3], float v, float side)
{
    // The radius grows with the square of the speed: at 100 m/s it is about 2523 m. The side
    // vector s is the track u turned by 90 degrees, to the side that `side` (1 or -1) selects.
    const float rho = kSpiralRadiusFactor * v * v;
    const float s[3] = {-u[2] * side, 0, u[0] * side};
    const float altitude = position(aircraft, 1);
    const float w = std::max(aircraft.getTurnOptimalCAS(altitude) * kKmhToMsF, 1.0f);
    // Seconds for a quarter turn, flown at the turn-optimal speed: with the 2523 m radius and 150
    // m/s, about 26 s. The lower limit of 1 m/s keeps the division finite.
    const float q = kQuarterTurn * rho / w;
    const float now = aircraft.getClimbTime(altitude);
    const float x0 = position(aircraft, 0), z0 = position(aircraft, 2);
    // After a quarter turn the aircraft is one radius ahead and one to the side; after a half turn
    // it is two radii to the side and none ahead.
    const float p1[2] = {x0 + (u[0] + s[0]) * rho, z0 + (u[2] + s[2]) * rho};
    const float p2[2] = {x0 + 2 * rho * s[0], z0 + 2 * rho * s[2]};
    // A climb time is the difference between two readings of `getClimbTime`. Terrain far enough
    // below the aircraft makes it negative, which counts as no shortfall.
    const float c1 =
        kClimbMargin * (aircraft.getClimbTime(CPlaneAI::CVision::terrainHeight(aircraft, p1[0], p1[1]) + kSpiralClearance) - now);
    const float c2 =
        kClimbMargin * (aircraft.getClimbTime(CPlaneAI::CVision::terrainHeight(aircraft, p2[0], p2[1]) + kSpiralClearance) - now);
    // The half turn has twice the quarter's time to climb. A climb of 30 s against a quarter of 26
    // s is 4 s short, and the worse of the two points decides.
    return std::max({c1 - q > 0 ? c1 - q : 0.0f, c2 - 2 * q > 0 ? c2 - 2 * q : 0.0f, 0.0f});
}
} // namespace

CPlaneFlyTo::CPlaneFlyTo(CController* owner, int32_t priority, const float point[3], float speed, float radius)
    : CPlaneFlyInDirection(owner, priority), m_vTarget{point[0], point[1], point[2]}, m_fSpeed(speed),
      m_fRadius(radius)
{
    if (const CPlane* aircraft = getAircraft())
    {
        float velocity[3];
        aircraft->getVelocity_wcs(velocity);
        float course[3];
        // The course starts on the present track, or on the nose when there is no horizontal
        // speed; the comma expression makes that fallback count as success. Without an aircraft it
        // stays at +x.
        if (horizontal::unit(velocity, course) || (aircraft->getHeadingVectorHorizontal(course), true))
            std::copy(course, course + 3, m_vCourse);
    }
}

CPlaneFlyTo::~CPlaneFlyTo() = default;

float CPlaneFlyTo::courseTurnRate(float distance)
{
    // Linear between the limits and constant outside them: 60 degrees a second up to 400 m, 32.5
    // at 2700 m, 5 from 5000 m on.
    const float b = clamp01((distance - kNear) / (kFar - kNear));
    return (1 - b) * kNearRate + b * kFarRate;
}

int32_t CPlaneFlyTo::status()
{
    const CPlane* aircraft = getAircraft();
    if (!aircraft)
        return MANEUVER_RUNNING;
    const float at[3] = {position(*aircraft, 0), 0, position(*aircraft, 2)};
    return horizontal::distance(at, m_vTarget) < m_fRadius ? MANEUVER_FINISHED : MANEUVER_RUNNING;
}

void CPlaneFlyTo::handleEvent(uint32_t senderId, const SAIEvent& event)
{
    (void)senderId;
    // Only the wish to weave is stored here; how strongly follows from the distance in `update`.
    if (event.m_uKind == FLIGHT_TASK_THREAT_ALERT)
        m_bWeave = event.m_iParam1 != 0;
    else if (CPlaneAI* ai = getAI())
        stores::handleReleaseTask(*ai, event, true);
}

void CPlaneFlyTo::getTargetDirection(float out[3])
{
    std::copy(m_vCourse, m_vCourse + 3, out);
}

float CPlaneFlyTo::getTargetAltitude()
{
    CPlaneAI* ai = getAI();
    const CPlane* aircraft = getAircraft();
    const float floor = terrainFloor(ai);
    const SPlaneAIProfile* profile = ai ? ai->getProfile() : nullptr;
    if (!aircraft || !profile)
        return std::max(m_vTarget[1], floor);
    const float at[3] = {position(*aircraft, 0), position(*aircraft, 1), position(*aircraft, 2)};
    const float dy = m_vTarget[1] - at[1];
    // At least 1 m, because the glide below divides by it right over the point.
    const float d = std::max(horizontal::distance(at, m_vTarget), 1.0f);
    float own[3];
    aircraft->getVelocity_ocs(own);
    const float v = std::hypot(own[0], own[2]);
    // The run the climb rate needs for the height, or the distance when that is longer.
    const float run = profile->maxClimbRate > 0 ? v * std::fabs(dy) / profile->maxClimbRate : d;
    // When the distance covers the run, this is simply the point's altitude. When it does not, the
    // wish goes beyond it in proportion: climbing 1000 m at 50 m/s while flying 200 m/s takes 4000
    // m, so from 2000 m away the wish is 2000 m above the aircraft instead of 1000.
    const float glide = at[1] + (dy / d) * std::max(run, d);
    const float b = m_fGlideBlend;
    // Fully blended, the wish is the point's altitude plus the remaining error: 10 m too low asks
    // for 10 m above the point. The terrain floor is applied last, so it overrides both parts.
    return std::max(b * (m_vTarget[1] + b * dy) + (1 - b) * glide, floor);
}

void CPlaneFlyTo::update(double dt)
{
    const auto [ai, aircraft, profile] = getAIPilot();
    if (!aircraft || !profile || !isPlaneMovingOrAirborne(aircraft))
        return;
    const float step = static_cast<float>(dt);
    const float at[3] = {position(*aircraft, 0), position(*aircraft, 1), position(*aircraft, 2)};
    const float distance = horizontal::distance(at, m_vTarget);
    if (m_bWeave)
    {
        const bool landing = ai->isLanding();
        const float l = landing ? kLandingWeaveNear : kWeaveNear, h = landing ? kLandingWeaveSpan : kWeaveSpan;
        // Half strength at 1000 m from the point, or at 4000 m when landing, and none within the
        // near limit.
        m_fWeaveFactor = clamp01((distance - l) / h);
    }
    else
        m_fWeaveFactor = 0;

    // The spiral is ended from here, once the aircraft is above the altitude stored at its start.
    // This must come before the sub-maneuver's step, so that normal flight resumes in the same
    // step.
    if (dynamic_cast<CPlaneSpiralUp*>(m_pSubManeuver.get()) && at[1] > m_fHoldAltitude)
    {
        m_pSubManeuver.reset();
        float velocity[3], track[3], toObstacle[3];
        aircraft->getVelocity_wcs(velocity);
        const float speed = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]);
        const float offset[3] = {m_vObstacle[0] - at[0], 0, m_vObstacle[2] - at[2]};
        const float r = std::hypot(offset[0], offset[2]);
        float cosine = 1;
        if (horizontal::unit(velocity, track) && horizontal::unit(offset, toObstacle))
            cosine = track[0] * toObstacle[0] + track[2] * toObstacle[2];
        // With the obstacle 6000 m straight behind and 150 m/s, the way is 6000 + 2 * 1571 m,
        // about 61 s, and the hold about 91 s. The limits keep the sum between 60 and 150 s.
        m_fHoldAltitudeTime =
            std::min(std::max((r + (1 - cosine) * kHoldTurn) / std::max(speed, 1.0f), kHoldShortest), kHoldLongest) +
            kHoldExtra;
    }
    if (m_pSubManeuver)
    {
        m_pSubManeuver->update(dt);
        const int32_t state = m_pSubManeuver->status();
        if (state == MANEUVER_FINISHED || state == MANEUVER_CANNOT_RUN)
            m_pSubManeuver.reset();
        return;
    }
    // Runs down only in steps without a sub-maneuver, since those return above.
    m_fHoldAltitudeTime = m_fHoldAltitudeTime > 0 ? m_fHoldAltitudeTime - step : 0;
    CPlaneFlyInDirection::update(dt);

    // Near the point's altitude the wish blends from the glide path into it.
    const float dy = m_vTarget[1] - at[1];
    const float r = std::max(profile->refAltError, 1.0f);
    const float a = clamp01(std::fabs(dy) / r), e = clamp01((std::fabs(dy) - r) / r);
    // The blend changes by up to 1 a second, depending on the altitude error. With a refAltError
    // of 200 m it rises at full rate at 0 m, at half rate at 100 m, stands still at 200 m, and
    // falls at full rate from 400 m on. Moving gradually keeps the wish from jumping between its
    // two forms.
    m_fGlideBlend = std::clamp(m_fGlideBlend + ((1 - e) * (1 - a) - e) * step, 0.0f, 1.0f);

    float velocity[3], track[3], toTarget[3];
    aircraft->getVelocity_wcs(velocity);
    if (!horizontal::unit(velocity, track))
        aircraft->getHeadingVectorHorizontal(track);
    const float offset[3] = {m_vTarget[0] - at[0], 0, m_vTarget[2] - at[2]};
    horizontal::unit(offset, toTarget);
    const float bearing = signedAngleDeg(track, toTarget, horizontal::kUp);
    // A turn-around is itself a fly-to; without this test it could start another inside itself.
    if (!m_bTurnAround)
        startSubManeuvers(*aircraft, bearing, distance);
    if (at[1] < kTerrainWatchCeiling)
        checkTerrain(*aircraft);
    turnCourse(*aircraft, step);
}

void CPlaneFlyTo::startSubManeuvers(const CPlane& aircraft, float bearing, float distance)
{
    CPlaneAI* ai = getAI();
    const SPlaneAIProfile& profile = *ai->getProfile();
    float heading[3];
    aircraft.getHeadingVectorHorizontal(heading);
    if (std::fabs(bearing) >= kTurnAroundBearing && distance <= kTurnAroundRange)
    {
        // The point lies ahead of the nose at the target's altitude. Flying there first gains the
        // distance to turn back, instead of circling a point too near to reach; this fly-to
        // resumes once it is within 100 m of it.
        const float ahead[3] = {position(aircraft, 0) + heading[0] * kTurnAroundAhead, m_vTarget[1],
                                position(aircraft, 2) + heading[2] * kTurnAroundAhead};
        auto turn = std::make_unique<CPlaneFlyTo>(getOwner(), getPriority(), ahead, m_fSpeed, kTurnAroundRadius);
        turn->m_bTurnAround = true;
        m_pSubManeuver = std::move(turn);
    }
    float velocity[3];
    aircraft.getVelocity_wcs(velocity);
    // With the gear commanded down, a slow descent is left alone.
    if (ai->getCAS() < kSlowShare * profile.minCruiseCAS && velocity[1] < 0 && !aircraft.getGearDnCommand())
    {
        // A turn-around of this tick gives way.
        m_pSubManeuver.reset();
        m_pSubManeuver = std::make_unique<CPlaneStabilize>(getOwner(), getPriority(), heading, profile.minCruiseCAS);
    }
}

void CPlaneFlyTo::checkTerrain(const CPlane& aircraft)
{
    const CPlaneAI::CVision* vision = getAI()->getVision();
    if (!vision)
        return;
    const float altitude = position(aircraft, 1), height = vision->getHighestHeight();
    if (height <= altitude)
    {
        // Terrain level with the aircraft still counts as clear.
        m_fTerrainClear = 1;
        return;
    }
    m_fTerrainClear = 0;
    // Too high to outclimb before it is reached: a climbing spiral.
    const float* obstacle = vision->getHighestPoint();
    const double* at = aircraft.getPosition();
    const double dx = obstacle[0] - at[0], dy = obstacle[1] - at[1], dz = obstacle[2] - at[2];
    float velocity[3];
    aircraft.getVelocity_wcs(velocity);
    const float speed = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]);
    // Time to the obstacle along the straight line, at the mean of the present speed and the best
    // climbing speed. For 6000 m at a mean of 150 m/s that is 40 s: a climb needing 45 s starts a
    // spiral, one needing 35 s does not.
    const float reach = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz)) /
                        std::max((speed + aircraft.getMaxClimbCAS() / kMsToKmhF) / 2, 1.0f);
    if (aircraft.getClimbTime(height) - aircraft.getClimbTime(altitude) > reach && !m_bTurnAround &&
        !aircraft.getGearDnCommand())
        startSpiral(aircraft, obstacle);
}

void CPlaneFlyTo::startSpiral(const CPlane& aircraft, const float obstacle[3])
{
    float velocity[3], u[3];
    aircraft.getVelocity_wcs(velocity);
    if (!horizontal::unit(velocity, u))
        aircraft.getHeadingVectorHorizontal(u);
    const float v = std::hypot(velocity[0], velocity[2]);
    // The side is random unless the terrain speaks against it: the other one is taken only when
    // this one falls short and the other falls short by less. Equal shortfalls keep the random
    // side.
    float side = Kestrin::CRandomizer::instance().getRandom() > 0.5f ? -1.0f : 1.0f;
    const float shortfall = spiralShortfall(aircraft, u, v, side);
    if (shortfall > 0 && spiralShortfall(aircraft, u, v, -side) < shortfall)
        side = -side;
    const int32_t direction = static_cast<int32_t>(side);
    m_pSubManeuver.reset();
    m_pSubManeuver = std::make_unique<CPlaneSpiralUp>(getOwner(), getPriority(), direction);
    // Fixed at the start, because `update` compares the aircraft with it to end the spiral. The
    // obstacle is copied too, for the way back computed then.
    m_fHoldAltitude = getTargetAltitude();
    std::copy(obstacle, obstacle + 3, m_vObstacle);
    // The flight climbs the same way.
    CPlaneAI* ai = getAI();
    const CAirfieldDialogue* dialogue = ai->getAirfieldDialogue();
    CPhysicsBody* pilot = dialogue ? dialogue->getBody() : nullptr;
    if (!pilot)
        return;
    SObjectMessage task;
    task.m_uKind = FLIGHT_TASK_SPIRAL_CLIMB;
    task.m_iParam1 = direction;
    // Clamped first, because converting a float outside the integer's range is undefined. The
    // fraction is cut off: 3120.7 is sent as 3120.
    task.m_iParam2 = static_cast<int32_t>(std::clamp(m_fHoldAltitude, -1.0e6f, 1.0e6f));
    // Slot 0 is left out. A slot without a plane, or a plane without a pilot, is skipped and the
    // rest still get the order.
    for (int32_t slot = 1; slot < ai->getGroupSize(); ++slot)
        if (CPlane* member = ai->getGroupPlane(slot))
            if (CPhysicsBody* memberPilot = CAirfieldDialogue::pilotOf(member))
                postAfterApartStep([pilot, memberPilot, task] { pilot->sendMessage(memberPilot, task); });
}

void CPlaneFlyTo::turnCourse(const CPlane& aircraft, float dt)
{
    const float offset[3] = {m_vTarget[0] - position(aircraft, 0), 0, m_vTarget[2] - position(aircraft, 2)};
    float toTarget[3];
    // Right over the point there is no direction to it, so the course stays.
    if (!horizontal::unit(offset, toTarget))
        return;
    float gamma = signedAngleDeg(m_vCourse, toTarget, horizontal::kUp);
    // A point exactly behind measures 0 degrees: it is 180 either way.
    if (gamma == 0 && m_vCourse[0] * toTarget[0] + m_vCourse[2] * toTarget[2] < 0)
        gamma = 180;
    const float d = std::hypot(offset[0], offset[2]);
    // Within 2 degrees the turn fades out: at 5000 m and a step of 0.1 s, 10 degrees off turns by
    // 0.5 and 1 degree off by 0.25. The outer limit keeps a long step from turning past the point.
    const float angle = std::min(courseTurnRate(d) * dt * clamp01(std::fabs(gamma) * 0.5f), std::fabs(gamma));
    horizontal::turn(m_vCourse, gamma > 0 ? angle : -angle);
    // Restores unit length, so that rounding errors do not build up over many small turns.
    normalize3f(m_vCourse);
}
} // namespace AI
