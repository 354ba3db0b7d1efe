/*
 * Steers a climbing turn by comparing the time needed to climb over terrain with the time needed
 * to reach it. Each tick fly() runs its timers down, replans once a second and feeds the
 * regulators from the roll target and the airspeed. plan() scores circles through scoreCircle(),
 * and planStraight() first checks whether a straight leg can go on. They share the direction, the
 * steep flag and the straight flag; whoever changes one must also clear m_bBankSet, or fly() keeps
 * holding the old roll target.
 */
#include "ai/plane/combat/SpiralUp.h"

#include "ai/plane/pilot/PilotMath.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneAIVision.h"

#include "ai/regulator/Curves.h"

#include "aircraft/Plane.h"

#include "platform/math/Angles.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
constexpr float kInverseG = 0.101936795f; // 1 / 9.81
constexpr float kQuarterSteepFactor = 0.07137691f; // kInverseG / tan 55

// A tie counts as not smallest, so equally bad circles leave the present one in place.
bool strictlySmallest(float x, float a, float b, float c) { return x < a && x < b && x < c; }
} // namespace

float CPlaneSpiralUp::planningRadius(float speed, bool steep)
{
    // The radius of a level turn, v * v / (g * tan bank): 100 m/s gives about 1019 m at 45 degrees
    // and 714 m at 55.
    return kInverseG * speed * speed / std::tan((steep ? kSteepBank : kShallowPlanBank) * kDegToRad);
}

float CPlaneSpiralUp::terrainElevation(const SFigureInputs& in, float x, float z)
{
    const float point[3] = {x, 0, z};
    return -static_cast<float>(in.aircraft->getTrueAltitude(point));
}

float CPlaneSpiralUp::climbTime(const SFigureInputs& in, float z, float margin)
{
    // Goes below zero when the table gives z less time than the present altitude, which the
    // callers take as no climb needed.
    return margin * (in.aircraft->getClimbTime(z) - in.aircraft->getClimbTime(in.altitude()));
}

float CPlaneSpiralUp::correctByClimbRate(const SFigureInputs& in, float t, float base, float z, float fallback,
                                         float climbRate)
{
    // Without a positive time base there is no needed rate to compare with.
    if (!(base > 0))
        return t;
    // Compares the climb rate needed over the time base with the present one; if the present rate
    // falls short, the height is climbed at the mean of both. For 300 m in 30 s, 10 m/s is needed;
    // at a present 4 m/s the mean is 7 and the time grows to about 43 s. A mean of 0.1 or less, as
    // in a steep descent, gives the fallback instead.
    const float needed = (z - in.altitude()) / base;
    if (climbRate >= needed)
        return t;
    const float mean = (climbRate + needed) / 2;
    return mean > 0.1f ? needed * base / mean : fallback;
}

float CPlaneSpiralUp::timeToClear(const SFigureInputs& in, float z, float margin, float threshold, float fallback,
                                  float climbRate)
{
    const float t = climbTime(in, z, margin);
    return t > threshold ? correctByClimbRate(in, t, t, z, fallback, climbRate) : t;
}

float CPlaneSpiralUp::elevationAt(const SFigureInputs& in, const float u[3], float distance)
{
    return terrainElevation(in, static_cast<float>(in.position[0]) + distance * u[0],
                            static_cast<float>(in.position[2]) + distance * u[2]);
}

float CPlaneSpiralUp::scoreCircle(const SFigureInputs& in, const SCircle& c)
{
    const float radius = planningRadius(c.speed, c.steep) + c.extraRadius;
    const float* n = c.normal;
    const float* u = c.direction;
    const float ox = static_cast<float>(in.position[0]), oz = static_cast<float>(in.position[2]);
    float first[2], second[2];
    // The normal points to the circle's centre, so radius * (n + u) lies a quarter turn on and 2 *
    // radius * n half a turn on. The steep circle is probed at these two, the shallow one sooner,
    // with its second point at the quarter turn.
    if (c.steep)
    {
        first[0] = ox + radius * (n[0] + u[0]), first[1] = oz + radius * (n[2] + u[2]);
        second[0] = ox + 2 * radius * n[0], second[1] = oz + 2 * radius * n[2];
    }
    else
    {
        first[0] = ox + radius * (0.203f * n[0] + 0.707f * u[0]), first[1] = oz + radius * (0.203f * n[2] + 0.707f * u[2]);
        second[0] = ox + radius * (n[0] + u[0]), second[1] = oz + radius * (n[2] + u[2]);
    }
    const float margin = c.steep ? 2.0f : 1.2f;
    const float z1 = terrainElevation(in, first[0], first[1]) + kClearance;
    const float z2 = terrainElevation(in, second[0], second[1]) + kClearance;
    float t1 = climbTime(in, z1, margin), t2 = climbTime(in, z2, margin);
    // Climbs of a second or less stay uncorrected. When the aircraft sinks too fast for a usable
    // mean rate, 50 or 100 s are added, which marks the circle as bad without making the scores
    // equal.
    if (t1 > 1)
        t1 = correctByClimbRate(in, t1, t1, z1, t1 + 50, c.climbRate);
    if (t2 > 1)
        t2 = correctByClimbRate(in, t2, t2, z2, t2 + 100, c.climbRate);
    // Flying time along the arc to the first point; the second takes twice as long. A shallow
    // circle of 1019 m at 100 m/s gives 8 s and 16 s, so climb times of 10 s and 20 s leave 2 s
    // and 4 s lacking. The nearer point counts four times, and the score is max(8, 4) = 8.
    const float flight = (c.steep ? Math::kPiF / 2 : Math::kPiF / 4) * radius / c.speed;
    const float d1 = std::max(0.0f, t1 - flight), d2 = std::max(0.0f, t2 - 2 * flight);
    const float score = std::max(4 * d1, d2);
    // Doubling makes the shallow circle win when both lack the same time.
    return c.steep ? 2 * score : score;
}

void CPlaneSpiralUp::fly(const SFigureInputs& in, double dt)
{
    const float step = static_cast<float>(dt);
    if (m_fReplan > 0)
        m_fReplan -= step;
    if (m_fSpare > 0)
        m_fSpare = std::max(0.0f, m_fSpare - step);
    // The holds run out before planning, so plan() already sees the shallow bank or the ended
    // straight leg. Clearing m_bBankSet makes the roll target follow in this same tick.
    if (m_fSteepHold > 0)
    {
        m_fSteepHold -= step;
        if (m_fSteepHold <= 0)
            m_bBankSet = false, m_bSteep = false;
    }
    if (m_fStraightHold > 0)
    {
        m_fStraightHold -= step;
        if (m_fStraightHold <= 0)
            m_bStraight = false, m_bBankSet = false;
    }
    // The timer starts at zero, so the first tick plans before a roll target is set.
    if (m_fReplan <= 0)
    {
        plan(in);
        m_fReplan = 1;
    }
    if (!m_bBankSet)
    {
        m_bBankSet = true;
        const float bank = m_bSteep ? kSteepBank : kShallowBank;
        m_fRollTarget = m_bStraight ? 0.0f : static_cast<float>(m_iDirection) * bank;
    }
    const float climbCAS = in.aircraft->getMaxClimbCAS();
    // Airspeed beyond the best climb speed is turned into climb. With a best climb speed of 270
    // the demand is 0 up to 240, about 6.8 at 270 and 25 from 350 on, so a slow aircraft is
    // levelled to regain speed.
    float ePitch = 25 * clamp01((in.cas - (climbCAS - 30)) / 110) - in.P;
    const float limit = in.ai->limitByAttackAngle(20) * figure::loadFade(in.ny, 0.9f, in.na);
    ePitch = in.ai->limitByAttackAngle(clampTo(ePitch, limit));
    feed(in, m_fRollTarget - in.R, ePitch, coordinatedYaw(in, -in.S, 5), kFullThrottle, dt);
}

void CPlaneSpiralUp::planStraight(const SFigureInputs& in, float v, float radius, const float u[3], float climbRate,
                                  bool& far)
{
    const float alt = in.altitude();
    // Each probe compares the time to climb over a point with the time to fly there; a positive
    // difference means the aircraft would arrive too low.
    const float zAhead = elevationAt(in, u, 1.2f * radius) + kClearance;
    float tAhead = climbTime(in, zAhead, 1.2f);
    if (tAhead > 0)
        tAhead = correctByClimbRate(in, tAhead, tAhead, zAhead, 1000, climbRate);
    const float dAhead = tAhead - 1.2f * radius / v;

    float dVision = 0;
    if (const CPlaneAI::CVision* vision = in.ai->getVision())
    {
        const float* point = vision->getHighestPoint();
        const float dx = point[0] - static_cast<float>(in.position[0]);
        const float dz = point[2] - static_cast<float>(in.position[2]);
        const float distance = std::sqrt(dx * dx + dz * dz);
        // The highest point seen counts only if it stands above the aircraft and nearer than the
        // probe ahead.
        if (vision->getHighestHeight() > alt && distance < 1.2f * radius)
        {
            const float z = point[1] + kClearance;
            float t = climbTime(in, z, 1.2f);
            if (t > 0)
                t = correctByClimbRate(in, t, t, z, 1000, climbRate);
            dVision = std::max(0.0f, t - distance / v);
        }
    }

    const float zFar = elevationAt(in, u, kFarProbe) + kFarClearance;
    float tFar = climbTime(in, zFar, 1.2f);
    // The needed rate is taken over tAhead, not over the far time itself; when tAhead is not
    // positive, the far time stays uncorrected.
    if (tFar > 0)
        tFar = correctByClimbRate(in, tFar, tAhead, zFar, 1000, climbRate);
    const float dFar = tFar - kFarProbe / v;
    // Besides ending the leg, a far conflict asks for the steep bank and tells plan() through far
    // not to try straight ahead again.
    if (dFar > 0)
        m_bSteep = true, far = true;
    if (dAhead > 0 || dVision > 0 || dFar > 0)
        m_bStraight = false, m_bBankSet = false, m_fStraightHold = 0;
}

void CPlaneSpiralUp::plan(const SFigureInputs& in)
{
    float velocity[3];
    in.aircraft->getVelocity_wcs(velocity);
    const float climbRate = velocity[1];
    float u[3];
    const float horizontal = figure::horizontalTrack(velocity, in.heading, u);
    // The floor of 10 m/s keeps the radius above zero and the divisions by v defined when there is
    // hardly any horizontal speed.
    const float v = std::max(horizontal, 10.0f);
    const float radius = planningRadius(v, m_bSteep);
    float n[3];
    if (m_iDirection == 1)
        figure::cross(u, figure::kUp, n);
    else
        figure::cross(figure::kUp, u, n);
    const float back[3] = {-n[0], -n[1], -n[2]};
    bool far = false, changed = false;

    if (m_bStraight)
        planStraight(in, v, radius, u, climbRate, far);
    // If planStraight() has just ended the leg, the flag is down and the circles are scored in
    // this same pass.
    if (m_bStraight)
        return;

    auto score = [&](const float* normal, bool steep, float extra) {
        SCircle c{{normal[0], normal[1], normal[2]}, v, steep, {u[0], u[1], u[2]}, climbRate, extra};
        return scoreCircle(in, c);
    };
    // A present circle with score 0 is kept without looking at the others. Otherwise the first
    // clear one is taken, in this order: the other direction, the other bank, then both changed.
    float f = score(n, m_bSteep, 0);
    if (f > 0)
    {
        float h = score(back, m_bSteep, m_bSteep ? 150.0f : 55.0f);
        if (h <= 0)
        {
            m_bBankSet = false;
            m_iDirection = -m_iDirection;
            m_fSpare = m_bSteep ? 2.0f : 4.0f;
            // Leaves before the hold is set below, so a steep hold already running goes on
            // unchanged.
            return;
        }
        m_bBankSet = false;
        float i = score(n, !m_bSteep, 50), k = score(back, !m_bSteep, 100);
        if (i <= 0)
            m_bSteep = !m_bSteep, changed = true;
        else if (k <= 0)
            m_bSteep = !m_bSteep, m_iDirection = -m_iDirection, changed = true;
        else
        {
            bool straight = false;
            if (!far)
            {
                const float alt = in.altitude();
                const float d2 = 1.2f * (in.aircraft->getClimbTime(elevationAt(in, u, 2 * radius) + kClearance) -
                                         in.aircraft->getClimbTime(alt));
                const float d1 = 1.2f * (in.aircraft->getClimbTime(elevationAt(in, u, radius) + kClearance) -
                                         in.aircraft->getClimbTime(alt));
                // Time lacking one radius ahead weighs four times, as on a circle, and at the far
                // probe ten times: at 100 m/s the far point is 2.5 s away, so a 4 s climb scores
                // 15.
                const float g = std::max(0.0f, 4 * (d1 - radius / v));
                const float zFar = elevationAt(in, u, kFarProbe) + kFarClearance;
                const float t = correctByClimbRate(in, climbTime(in, zFar, 1.2f), d2, zFar, 1000, climbRate);
                const float fFar = std::max(0.0f, 10 * (t - kFarProbe / v));
                if (fFar > 0)
                    far = true;
                const float worst = std::max(g, fFar);
                // Straight ahead must be free of conflict or strictly better than all four
                // circles.
                if (worst <= 0 || (worst < f && worst < h && worst < i && worst < k))
                {
                    straight = true;
                    m_bStraight = true;
                    // The leg lasts 1 s if a probed climb takes at least as long as the flight to
                    // it, else 2 s.
                    const bool soon = 2 * radius / v <= d2 || radius / v <= d1 || kFarProbe / v <= t;
                    m_fStraightHold = soon ? 1.0f : 2.0f;
                }
            }
            if (!straight)
            {
                // A far conflict favours the steep circles.
                if (far && m_bSteep)
                    f *= 0.25f, h *= 0.25f;
                else if (far)
                    i *= 0.25f, k *= 0.25f;
                if (strictlySmallest(h, f, i, k))
                    m_iDirection = -m_iDirection;
                else if (m_bSteep && strictlySmallest(i, f, h, k))
                    m_bSteep = false, changed = true;
                else if (m_bSteep && strictlySmallest(k, f, h, i))
                    m_bSteep = false, m_iDirection = -m_iDirection, changed = true;
            }
        }
    }
    if (!m_bSteep)
        m_fSteepHold = 0;
    else if (changed || far)
    {
        // The time of a quarter turn at 55 degrees, about 11.2 s at 100 m/s. A far conflict holds
        // the steep bank for all of it, 11 s, and a plain change of circle for a quarter of it in
        // whole seconds, here 2 s, but for no less than 1 s.
        const float quarter = kQuarterSteepFactor * v * v * (Math::kPiF / 2) / v;
        m_fSteepHold = far ? std::round(quarter) : std::max(1.0f, std::floor(quarter / 4));
        m_fSpare = 2;
    }
}
} // namespace AI
