// The skill tables of the picture and the arithmetic its searches judge
// targets by: skill class, altitude margin and distance limit, target
// class, closing factor, stepped intercept, climb and flight times.
#include "ai/plane/monitor/GroupTacticalPicture.h"
#include "ai/plane/monitor/PictureMath.h"
#include "ai/plane/pilot/PilotMath.h"

#include "aircraft/Plane.h"

#include "objects/GameObject.h"
#include "objects/TypeCodes.h"

#include "platform/math/Transform.h"

#include <cmath>
#include <iterator>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// Supplies the numbers a target search compares: limits for a skill class, ratings of how one
// mover closes on another, and estimates in seconds for climbing, flying or meeting.
// attackAdvantage builds on closingFactor and timeToIntercept on timeToReach, so a change to
// either base shifts both levels. Nothing is stored; getSkillClass alone reads the picture's own
// state, the rest work from their arguments. A meeting that cannot happen comes back as kNever,
// while a missing aircraft gives 0 from the climb and flight times.
constexpr int32_t kLastFighterType = 2;
// Movers closer in height than this (m) count as level.
constexpr float kLevelGap = 50;

using Math::length3;

// Dividing the dot product by both lengths leaves the cosine, -1 to 1: {3, 0, 4} and {0, 0, 2}
// give 8 / 5 / 2 = 0.8.
float cosineBetween(const float a[3], const float b[3])
{
    const float la = length3(a), lb = length3(b);
    float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    // A zero vector stays unnormalised and gives 0.
    if (la > 0)
        dot /= la;
    if (lb > 0)
        dot /= lb;
    return dot;
}

float horizontalDistance(const float a[3], const float b[3])
{
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return std::sqrt(dx * dx + dz * dz);
}
} // namespace

bool CGroupTacticalPicture::isFighter(const CPlane* aircraft)
{
    return aircraft && aircraft->getPriorityType() <= kLastFighterType;
}

bool CGroupTacticalPicture::isEscortFighter(const CPlane* aircraft)
{
    // Narrower than isFighter: type 0 passes there but not here.
    return aircraft && (aircraft->getPriorityType() == 1 || aircraft->getPriorityType() == 2);
}

// Null stands for the leader. A fighter, or no leader at all, keeps the picture's skill; other
// aircraft are squeezed into class 1 or 2, so skill 2 reads as 1 and skill 4 as 2.
int32_t CGroupTacticalPicture::getSkillClass(const CPlane* aircraft) const
{
    if (!aircraft)
        aircraft = resolveLeader();
    if (!aircraft || isFighter(aircraft))
        return m_iSkill;
    return m_iSkill < 3 ? 1 : 2;
}

namespace
{
// A skill class's altitude margin and distance limit (m).
struct SClassLimits
{
    float altitudeMargin;
    float distanceLimit;
};

// Classes 0 to 4; any other class reads as class 1.
constexpr SClassLimits kClassLimits[] = {{100, 1000}, {0, 250}, {50, 500}, {75, 750}, {100, 1000}};

const SClassLimits& classLimits(int32_t skillClass)
{
    // Taken from the table itself, so an added row widens the accepted range without a second
    // edit.
    constexpr int32_t kClasses = static_cast<int32_t>(std::size(kClassLimits));
    return kClassLimits[skillClass >= 0 && skillClass < kClasses ? skillClass : 1];
}
} // namespace

float CGroupTacticalPicture::getAltitudeMargin(int32_t skillClass) { return classLimits(skillClass).altitudeMargin; }

float CGroupTacticalPicture::getClassDistanceLimit(int32_t skillClass) { return classLimits(skillClass).distanceLimit; }

int32_t CGroupTacticalPicture::classifyTarget(const CGameObject* object)
{
    if (!object)
        return 1;
    // The detail types are tested first, so a gun gets class 5 or 2 whatever its general type
    // says.
    if (object->getDetailType() == DET_AAA)
        return 5;
    if (object->getDetailType() == DET_ARTILLERY)
        return 2;
    switch (object->getType())
    {
    case GOT_PLANE:
        return 4;
    case GOT_SHIP:
    case GOT_SUBMARINE:
        return 2;
    case GOT_TANK:
    case GOT_PHYS_PLATFORM:
        return 3;
    default:
        // Vehicles class 2 as locomotives; our vehicles have none yet.
        return 1;
    }
}

// Directions count, speeds do not. With a flying straight at b, the result is 1 if b flies towards
// or away from a, 0.5 if b's course is 60 degrees off, and 0 if b crosses at a right angle or
// stands still.
float closingFactor(const float a[3], const float va[3], const float b[3], const float vb[3])
{
    const float line[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float h = cosineBetween(va, line);
    const float m = cosineBetween(va, vb);
    return h > 0 ? h * std::fabs(m) : 0.0f;
}

float attackAdvantage(const float a[3], const float va[3], const float b[3], const float vb[3])
{
    const float line[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float distance = length3(line);
    // The negated test also catches NaN, and it keeps the division below from meeting 0.
    if (!(distance > 0))
        return 0;
    return altitudeFactor(a[1] - b[1]) * closingFactor(a, va, b, vb) / distance;
}

float CGroupTacticalPicture::horizontalClosingTime(const float a[3], const float va[3], const float b[3],
                                                   const float vb[3])
{
    float u[2] = {b[0] - a[0], b[2] - a[2]};
    const float distance = std::hypot(u[0], u[1]);
    if (distance > 0)
        u[0] /= distance, u[1] /= distance;
    // Relative speed along the line from a to b: 1000 m apart with 100 m/s chasing 60 m/s closes
    // at 40 m/s, so 25 s. Movers at the same spot have a zero line and get kNever, not 0.
    const float closing = (va[0] - vb[0]) * u[0] + (va[2] - vb[2]) * u[1];
    return closing > 0 ? distance / closing : kNever;
}

float CGroupTacticalPicture::verticalClosingTime(const float a[3], const float va[3], const float b[3],
                                                 const float vb[3])
{
    const float gap = b[1] - a[1];
    if (std::fabs(gap) < kLevelGap)
        return 0;
    const float rate = va[1] - vb[1];
    const auto sign = [](float x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); };
    // The gap is at least 50 m here, so equal signs also mean that the rate is not 0 and the
    // division is defined.
    if (sign(gap) != sign(rate))
        return kNever;
    return gap / rate;
}

// Moves both along straight horizontal courses until the separation stops shrinking. The step that
// ends the loop counts in both the time and the separation: 100 m/s towards a still point 250 m
// away, step 1, gives 150, 50, 50 and returns 3 if the threshold is above 50.
float CGroupTacticalPicture::interceptGeometry(const float a[3], const float va[3], const float b[3],
                                               const float vb[3], float step, float lookAhead, float threshold)
{
    float pa[2] = {a[0], a[2]}, pb[2] = {b[0], b[2]};
    const auto separation = [&] { return std::hypot(pb[0] - pa[0], pb[1] - pa[1]); };
    float t = 0;
    float before = separation();
    float after = before;
    // A step that gains nothing ends the stepping, and so does the look-ahead.
    for (;;)
    {
        t += step;
        pa[0] += va[0] * step, pa[1] += va[2] * step;
        pb[0] += vb[0] * step, pb[1] += vb[2] * step;
        after = separation();
        if (!(after < before) || t >= lookAhead)
            break;
        before = after;
    }
    return after < threshold ? t : kNever;
}

// Climb time is the difference of two readings of the aircraft's climb curve; a lower altitude
// costs nothing.
float CGroupTacticalPicture::climbTimeTo(const CPlane* aircraft, float altitude)
{
    if (!aircraft)
        return 0;
    const float own = static_cast<float>(aircraft->getPosition()[1]);
    return altitude >= own ? aircraft->getClimbTime(altitude) - aircraft->getClimbTime(own) : 0.0f;
}

float CGroupTacticalPicture::climbTimeBetween(const CPlane* aircraft, float a, float b, float c)
{
    if (!aircraft || a < c)
        return 0;
    return aircraft->getClimbTime(a + b) - aircraft->getClimbTime(c);
}

float CGroupTacticalPicture::timeToReach(const CPlane* aircraft, const float p[3], const float q[3])
{
    if (!aircraft)
        return 0;
    const float climb = q[1] >= p[1] ? aircraft->getClimbTime(q[1]) - aircraft->getClimbTime(p[1]) : 0.0f;
    // Both speeds are the configuration's km/h; the distance is metres.
    const float speed = aircraft->getMaxTAS(q[1]) / kMsToKmhF;
    if (!(speed > 0))
        return kNever;
    // Ground covered during the climb is taken off the distance: 10000 m with a 60 s climb at 50
    // m/s leaves 7000 m, which at 60 m/s makes about 177 s in all.
    return (horizontalDistance(p, q) - aircraft->getMaxClimbCAS() / kMsToKmhF * climb) / speed + climb;
}

// One correction, not a full solution: the target is moved on by the time to its present position,
// then the flight is timed again to that point.
float CGroupTacticalPicture::timeToIntercept(const CPlane* aircraft, const float p[3], const float q[3],
                                             const float v[3])
{
    const float t = timeToReach(aircraft, p, q);
    const float ahead[3] = {q[0] + t * v[0], q[1] + t * v[1], q[2] + t * v[2]};
    return timeToReach(aircraft, p, ahead);
}
} // namespace AI
