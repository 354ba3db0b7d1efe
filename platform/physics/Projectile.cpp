// The flight model of one projectile: a point mass under gravity, drag by
// the Mach number through the air, and its engine's thrust along the nose.
#include "platform/physics/Kestrin.h"
#include "platform/physics/Terrain.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>

namespace Kestrin
{
namespace
{
constexpr float kSoundSpeed = 340.29f;      // m/s
constexpr float kTwoPi = 6.2831853f;
constexpr float kMinNoseSpeed = 0.1f;       // m/s: slower, the nose stays where it points
constexpr float kAimStep = 0.02f;           // s: the step of trial flights
constexpr float kAimMaxTime = 300.0f;       // s
constexpr double kMinElevation = -1.4835;   // -85°
constexpr double kMaxElevation = 1.4835;    // 85°
constexpr int kElevationSamples = 171;      // 1° apart
constexpr int kBisections = 30;

using Math::length3;

// One point-mass step: velocity from the forces of the present state, then
// the position from the new velocity. Answers the distance moved.
double stepPointMass(const BulletParameters& p, double position[3], double velocity[3], const float nose[3],
                     bool burning, float dt)
{
    float wind[3] = {0, 0, 0};
    if (const CAtmosphere* air = CAtmosphere::instance())
        air->getWind(position, 0, wind);
    const double u[3] = {velocity[0] - wind[0], velocity[1] - wind[1], velocity[2] - wind[2]};
    const double s = length3(u);
    double a[3] = {0, -g_SeaLevelGravitation, 0};
    if (p.m_fMass > 0)
    {
        if (s > 0)
        {
            const float rho = CAtmosphere::calcSimpleAirDensity(position[1]);
            const float cx = CBullet::getDragCoefficient(p, static_cast<float>(s) / kSoundSpeed);
            const double k = 0.5 * rho * s * cx * p.m_fDragArea / p.m_fMass; // × u gives the deceleration
            for (int i = 0; i < 3; ++i)
                a[i] -= k * u[i];
        }
        if (burning)
            for (int i = 0; i < 3; ++i)
                a[i] += p.m_fEngineThrust / p.m_fMass * nose[i];
    }
    for (int i = 0; i < 3; ++i)
        velocity[i] += a[i] * dt;
    const double moved[3] = {velocity[0] * dt, velocity[1] * dt, velocity[2] * dt};
    for (int i = 0; i < 3; ++i)
        position[i] += moved[i];
    return length3(moved);
}

// Step times add up with rounding: a burn ends within a microsecond of
// its duration.
bool isBurning(const BulletParameters& p, float flightTime)
{
    return p.m_fEngineThrust > 0 && flightTime + 1e-6f < p.m_fEngineDuration;
}

// The nose along the velocity once it is fast enough to point.
void followVelocity(const double velocity[3], float nose[3])
{
    const double s = length3(velocity);
    if (s < kMinNoseSpeed)
        return;
    for (int i = 0; i < 3; ++i)
        nose[i] = static_cast<float>(velocity[i] / s);
}

double groundBelow(const CEarth_Terrain* terrain, const double p[3])
{
    return terrain ? terrain->getGeneralSurfaceHeight(p[0], p[2]) : -1e300;
}
} // namespace

CBullet::CBullet() = default;
CBullet::~CBullet() = default;

void CBullet::init(const CEarth_Terrain* terrain)
{
    m_pParameters = std::make_unique<BulletParameters>();
    m_pTerrain = terrain;
    std::fill(m_Position, m_Position + 3, 0.0);
    std::fill(m_Velocity, m_Velocity + 3, 0.0);
    m_Direction[0] = 1;
    m_Direction[1] = m_Direction[2] = 0;
    m_fRoll = m_fDistance = m_fFlightTime = m_fEngineEffect = 0;
}

float CBullet::getDragCoefficient(const BulletParameters& p, float mach)
{
    if (mach > 1)
        return mach >= p.m_fMmax || p.m_fMmax <= 1 ? p.m_fCx1
                                                   : p.m_fCxMax + (p.m_fCx1 - p.m_fCxMax) * (mach - 1) / (p.m_fMmax - 1);
    return mach <= p.m_fMkr || p.m_fMkr >= 1 ? p.m_fCx0 : p.m_fCxMax + (p.m_fCx0 - p.m_fCxMax) * (1 - mach) / (1 - p.m_fMkr);
}

void CBullet::setPositionAndVelocity(const double* position, const float* velocity, const float* direction, float roll)
{
    if (position)
        std::copy(position, position + 3, m_Position);
    if (velocity)
        for (int i = 0; i < 3; ++i)
            m_Velocity[i] = velocity[i];
    const float d = direction ? std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                          direction[2] * direction[2])
                              : 0.0f;
    if (d > 0)
        for (int i = 0; i < 3; ++i)
            m_Direction[i] = direction[i] / d;
    else if (velocity)
        followVelocity(m_Velocity, m_Direction);
    m_fRoll = std::isfinite(roll) ? std::fmod(std::fmod(roll, kTwoPi) + kTwoPi, kTwoPi) : 0.0f;
    m_fEngineEffect = m_pParameters && isBurning(*m_pParameters, m_fFlightTime) ? 1.0f : 0.0f;
}

int32_t CBullet::simulation(float dt)
{
    if (!m_pParameters || !(dt > 0))
        return FLIGHT_ON;
    const BulletParameters& p = *m_pParameters;
    // A projectile the hit pass let lie under the ground for a whole step
    // (there is no ground body to meet) ends here, on the surface.
    const double ground = groundBelow(m_pTerrain, m_Position);
    if (m_Position[1] < ground)
    {
        m_Position[1] = ground;
        std::fill(m_Velocity, m_Velocity + 3, 0.0);
        m_fEngineEffect = 0;
        return FLIGHT_DETONATE;
    }
    const bool burning = isBurning(p, m_fFlightTime);
    m_fDistance += static_cast<float>(stepPointMass(p, m_Position, m_Velocity, m_Direction, burning, dt));
    m_fFlightTime += dt;
    m_fEngineEffect = isBurning(p, m_fFlightTime) ? 1.0f : 0.0f;
    followVelocity(m_Velocity, m_Direction);
    m_fRoll = std::fmod(m_fRoll + p.m_fSpin * dt, kTwoPi);
    if (m_fRoll < 0)
        m_fRoll += kTwoPi;
    if (p.m_fMaxDistance > 0 && m_fDistance > p.m_fMaxDistance)
        return FLIGHT_OVER;
    return FLIGHT_ON;
}

namespace
{
// Flies a copy of a projectile's state on until it meets the ground: the
// crossing point and the flight time there; false beyond limit metres or
// 300 s of flight.
bool flyToGround(const BulletParameters& p, const double from[3], const double startVelocity[3],
                 const float startNose[3], float flightTime, const CEarth_Terrain& terrain, float limit,
                 double outPoint[3], float* outTime)
{
    double position[3] = {from[0], from[1], from[2]};
    double velocity[3] = {startVelocity[0], startVelocity[1], startVelocity[2]};
    float nose[3] = {startNose[0], startNose[1], startNose[2]};
    float time = flightTime;
    double flown = 0;
    while (time - flightTime < kAimMaxTime && flown <= limit)
    {
        const double before[3] = {position[0], position[1], position[2]};
        const double groundBefore = terrain.getGeneralSurfaceHeight(before[0], before[2]);
        flown += stepPointMass(p, position, velocity, nose, isBurning(p, time), kAimStep);
        time += kAimStep;
        followVelocity(velocity, nose);
        const double groundAfter = terrain.getGeneralSurfaceHeight(position[0], position[2]);
        if (position[1] <= groundAfter)
        {
            // Where the step crossed the surface, the surface taken as
            // straight between the two ends.
            const double above = before[1] - groundBefore;
            const double below = groundAfter - position[1];
            const double t = above + below > 0 ? std::clamp(above / (above + below), 0.0, 1.0) : 1.0;
            for (int i = 0; i < 3; ++i)
                outPoint[i] = before[i] + (position[i] - before[i]) * t;
            if (outTime)
                *outTime = time - flightTime - kAimStep * static_cast<float>(1.0 - t);
            return flown <= limit;
        }
    }
    return false;
}
} // namespace

bool CBullet::AimSimulation(double outPoint[3], const CEarth_Terrain* terrain, float limit) const
{
    if (!m_pParameters || !terrain)
        return false;
    return flyToGround(*m_pParameters, m_Position, m_Velocity, m_Direction, m_fFlightTime, *terrain, limit, outPoint,
                       nullptr);
}

bool CBullet::AimFromState(const BulletParameters& params, const double from[3], const double velocity[3],
                           const CEarth_Terrain* terrain, float limit, double outPoint[3], float* outTime)
{
    if (!terrain)
        return false;
    float nose[3] = {1, 0, 0};
    followVelocity(velocity, nose);
    return flyToGround(params, from, velocity, nose, 0, *terrain, limit, outPoint, outTime);
}

namespace
{
// The height a launch at elevation reaches at the horizontal distance of
// the target, relative to the target; false when it never gets there.
bool trialHeight(const BulletParameters& p, const double from[3], const double to[3], const CEarth_Terrain* terrain,
                 double elevation, float speed, double& error, float& time)
{
    const double dx = to[0] - from[0], dz = to[2] - from[2];
    const double range = std::sqrt(dx * dx + dz * dz);
    const double hx = range > 0 ? dx / range : 1.0, hz = range > 0 ? dz / range : 0.0;
    const float nose0[3] = {static_cast<float>(std::cos(elevation) * hx), static_cast<float>(std::sin(elevation)),
                            static_cast<float>(std::cos(elevation) * hz)};
    double position[3] = {from[0], from[1], from[2]};
    double velocity[3] = {nose0[0] * speed, nose0[1] * speed, nose0[2] * speed};
    float nose[3] = {nose0[0], nose0[1], nose0[2]};
    double along = 0;
    for (time = 0; time < kAimMaxTime; time += kAimStep)
    {
        const double beforeAlong = along;
        const double beforeY = position[1];
        stepPointMass(p, position, velocity, nose, isBurning(p, time), kAimStep);
        followVelocity(velocity, nose);
        along = (position[0] - from[0]) * hx + (position[2] - from[2]) * hz;
        if (along >= range)
        {
            const double t = along > beforeAlong ? (range - beforeAlong) / (along - beforeAlong) : 1.0;
            error = beforeY + (position[1] - beforeY) * t - to[1];
            time += static_cast<float>(t) * kAimStep;
            return true;
        }
        // Falling below the target before reaching it, it never rises again.
        if (along < beforeAlong || (velocity[1] < 0 && position[1] < to[1]) ||
            (terrain && position[1] < terrain->getGeneralSurfaceHeight(position[0], position[2])))
            return false;
    }
    return false;
}
} // namespace

bool CBullet::Aim(float outDirection[3], const BulletParameters& params, const double from[3], const double to[3],
                  const CEarth_Terrain* terrain, float* outTime, float speed)
{
    if (!(speed > 0))
        speed = params.m_fDefaultStartSpeed;
    if (!(speed > 0) || !outDirection)
        return false;
    const double dx = to[0] - from[0], dz = to[2] - from[2];
    const double range = std::sqrt(dx * dx + dz * dz);
    if (range < 0.001)
        return false;
    // The lowest elevation whose trajectory passes the target: the first
    // sign change of the height error from below (a trial that meets the
    // ground or never gets there counts as below), refined by bisection.
    auto errorAt = [&](double elevation, float& time) {
        double error = 0;
        return trialHeight(params, from, to, terrain, elevation, speed, error, time) ? error : -1e300;
    };
    double low = kMinElevation;
    for (int k = 0; k < kElevationSamples; ++k)
    {
        const double e = kMinElevation + (kMaxElevation - kMinElevation) * k / (kElevationSamples - 1);
        float time = 0;
        if (errorAt(e, time) < 0)
        {
            low = e;
            continue;
        }
        if (k == 0)
            return false; // even the steepest dive passes over
        double high = e;
        for (int i = 0; i < kBisections; ++i)
        {
            const double mid = 0.5 * (low + high);
            float midTime = 0;
            (errorAt(mid, midTime) < 0 ? low : high) = mid;
        }
        errorAt(high, time);
        const double hx = dx / range, hz = dz / range;
        outDirection[0] = static_cast<float>(std::cos(high) * hx);
        outDirection[1] = static_cast<float>(std::sin(high));
        outDirection[2] = static_cast<float>(std::cos(high) * hz);
        if (outTime)
            *outTime = time;
        return true;
    }
    return false;
}

namespace
{
constexpr int kLeadIterations = 12;
constexpr double kLeadTolerance = 0.05; // m of miss at the target

// The trial flight from from at velocity until it has come range metres
// along the unit vector axis: where it is then and when; false when it
// meets terrain (may be null) or the time limit first, or stops gaining.
bool flyAlong(const BulletParameters& p, const CEarth_Terrain* terrain, const double from[3], const double velocity0[3],
              const double axis[3], double range, float timeLimit, double outPoint[3], float& outTime)
{
    double position[3] = {from[0], from[1], from[2]};
    double velocity[3] = {velocity0[0], velocity0[1], velocity0[2]};
    float nose[3] = {0, 0, 0};
    followVelocity(velocity, nose);
    double along = 0;
    for (float time = 0; time < timeLimit; time += kAimStep)
    {
        const double before[3] = {position[0], position[1], position[2]};
        const double beforeAlong = along;
        stepPointMass(p, position, velocity, nose, isBurning(p, time), kAimStep);
        followVelocity(velocity, nose);
        along = (position[0] - from[0]) * axis[0] + (position[1] - from[1]) * axis[1] + (position[2] - from[2]) * axis[2];
        if (along >= range)
        {
            const double t = along > beforeAlong ? (range - beforeAlong) / (along - beforeAlong) : 1.0;
            for (int i = 0; i < 3; ++i)
                outPoint[i] = before[i] + (position[i] - before[i]) * t;
            outTime = time + static_cast<float>(t) * kAimStep;
            return true;
        }
        if (along <= beforeAlong)
            return false;
        if (terrain && position[1] <= terrain->getGeneralSurfaceHeight(position[0], position[2]))
            return false;
    }
    return false;
}

// The lead solution shared by both solvers: the target's place after t
// seconds is where(t); the aim point is moved by each trial's miss until
// the bullet meets the target.
template <class Where>
bool solveLead(const BulletParameters& p, const CEarth_Terrain* terrain, const double from[3], double speed,
               Where where, float timeLimit, double maxDistance, double outAim[3], double outTarget[3], float& outTime)
{
    if (!(speed > 0))
        return false;
    double predicted[3];
    where(0.0, predicted);
    double d[3] = {predicted[0] - from[0], predicted[1] - from[1], predicted[2] - from[2]};
    double t = length3(d) / speed;
    double correction[3] = {0, 0, 0};
    for (int k = 0; k < kLeadIterations; ++k)
    {
        where(t, predicted);
        for (int i = 0; i < 3; ++i)
            d[i] = predicted[i] - from[i];
        const double range = length3(d);
        if (range < 0.001 || range > maxDistance)
            return false;
        const double axis[3] = {d[0] / range, d[1] / range, d[2] / range};
        const double aim[3] = {predicted[0] + correction[0], predicted[1] + correction[1], predicted[2] + correction[2]};
        const double a[3] = {aim[0] - from[0], aim[1] - from[1], aim[2] - from[2]};
        const double aimLength = length3(a);
        if (aimLength < 0.001)
            return false;
        const double velocity[3] = {a[0] / aimLength * speed, a[1] / aimLength * speed, a[2] / aimLength * speed};
        double arrival[3];
        float time = 0;
        if (!flyAlong(p, terrain, from, velocity, axis, range, timeLimit, arrival, time))
            return false;
        double miss = 0;
        for (int i = 0; i < 3; ++i)
        {
            const double m = predicted[i] - arrival[i];
            correction[i] += m;
            miss += m * m;
        }
        const double change = std::fabs(time - t);
        t = time;
        if (std::sqrt(miss) < kLeadTolerance && change < 1e-3)
        {
            std::copy(aim, aim + 3, outAim);
            where(t, outTarget);
            outTime = static_cast<float>(t);
            return true;
        }
    }
    return false;
}
} // namespace

bool CBullet::AimToTarget(const BulletParameters& params, const CEarth_Terrain* terrain, const double from[3],
                          const float startVelocity[3], const double target[3], const float targetVelocity[3],
                          double outAimPoint[3], double outTargetPoint[3], float* outTime, float maxDistance)
{
    if (!from || !startVelocity || !target || !targetVelocity || !outAimPoint || !outTargetPoint)
        return false;
    auto where = [&](double t, double out[3]) {
        for (int i = 0; i < 3; ++i)
            out[i] = target[i] + targetVelocity[i] * t;
    };
    double aim[3], predicted[3];
    float time = 0;
    if (!solveLead(params, terrain, from, Math::length3InDouble(startVelocity), where, kAimMaxTime, maxDistance, aim,
                   predicted, time))
        return false;
    for (int i = 0; i < 3; ++i)
    {
        outAimPoint[i] = aim[i];
        outTargetPoint[i] = predicted[i];
    }
    if (outTime)
        *outTime = time;
    return true;
}

bool CBullet::AimSpherical(const BulletParameters& params, const double from[3], const float startVelocity[3],
                           const double target[3], const float targetVelocity[3], const float targetAcceleration[3],
                           float timeLimit, double outAimPoint[3], float* outTime)
{
    if (!from || !startVelocity || !target || !targetVelocity || !outAimPoint || !(timeLimit > 0))
        return false;
    auto where = [&](double t, double out[3]) {
        for (int i = 0; i < 3; ++i)
            out[i] = target[i] + targetVelocity[i] * t + (targetAcceleration ? 0.5 * targetAcceleration[i] * t * t : 0.0);
    };
    double aim[3], predicted[3];
    float time = 0;
    if (!solveLead(params, nullptr, from, Math::length3InDouble(startVelocity), where, std::min(timeLimit, kAimMaxTime),
                   1e300, aim, predicted, time) ||
        time > timeLimit)
        return false;
    for (int i = 0; i < 3; ++i)
        outAimPoint[i] = aim[i];
    if (outTime)
        *outTime = time;
    return true;
}

bool CBullet::BulletSpeedAndTime(const BulletParameters& params, float startSpeed, float distance, float* outSpeed,
                                 float* outTime)
{
    if (!(startSpeed > 0) || !(distance >= 0))
        return false;
    // Level flight along x at sea level, with no ground to meet; the
    // distance is the path flown.
    double position[3] = {0, 0, 0};
    double v[3] = {startSpeed, 0, 0};
    float nose[3] = {1, 0, 0};
    double flown = 0;
    for (float time = 0; time < kAimMaxTime; time += kAimStep)
    {
        const double step = stepPointMass(params, position, v, nose, isBurning(params, time), kAimStep);
        followVelocity(v, nose);
        if (flown + step >= distance)
        {
            const double t = step > 0 ? (distance - flown) / step : 1.0;
            if (outTime)
                *outTime = time + static_cast<float>(t) * kAimStep;
            if (outSpeed)
                *outSpeed = static_cast<float>(length3(v));
            return true;
        }
        flown += step;
        if (length3(v) < kMinNoseSpeed)
            return false;
    }
    return false;
}
} // namespace Kestrin
