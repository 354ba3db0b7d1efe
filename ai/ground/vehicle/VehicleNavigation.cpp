// The commander mode's navigation controller (steer target and speed cap
// to a speed demand and a wanted heading) and drive controller (those to
// throttle and steering demands).
#include "ai/ground/vehicle/VehicleNavigation.h"

#include "ai/ground/vehicle/VehicleAI.h"
#include "ai/ground/vehicle/VehicleMath.h"

#include "objects/PhysicsBody.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace AI
{
namespace
{
constexpr double kPi = std::numbers::pi;
// signedAngle negates the sign of the cross product, so measuring about the down axis gives the
// opposite sign to signedAngleUp: facing +x with the target at +z yields -pi / 2.
constexpr double kDownAxis[3] = {0, -1, 0};
constexpr double kUpAxis[3] = {0, 1, 0};
// Seconds the road drive point leads the path point by.
constexpr double kRoadLead = 1.2;
// The speed while the way is not clear.
constexpr float kCautiousSpeed = 3.0f;

double signOf(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

void unit(double v[3])
{
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l <= 0)
        return;
    for (int i = 0; i < 3; ++i)
        v[i] /= l;
}

// The side hint of a heading error: wrapped into [-pi, pi]; exactly 0 and
// anything beyond 3.1415 either way become -1.
double wrapError(double e)
{
    if (!std::isfinite(e))
        return -1;
    e = std::remainder(e, 2 * kPi);
    // The result is thus never 0, which lets update choose a side from signOf(e) alone.
    if (e == 0 || std::fabs(e) > 3.1415)
        return -1;
    return e;
}

// The unit vector of a direction, kept in floats.
void storeUnit(const float direction[3], float out[3])
{
    double d[3] = {direction[0], direction[1], direction[2]};
    unit(d);
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<float>(d[i]);
}
} // namespace

// --- navigation ---

void CVehicleNavigationController::setTarget(const float direction[3])
{
    storeUnit(direction, m_Steer);
}

// With S = 20 the limit is 1.5 up to speed 3, falls to 0.82 at 7.5 and reaches 0.14 at 12, where
// the fast branch takes over without a jump. Above 12 the gain shrinks instead: 0.8 k at 16 and
// 0.6 k beyond 20. A top speed that is not positive keeps the full limit and gain.
void CVehicleNavigationController::steeringLimit(double s, double S, double k, double& limit, double& gain)
{
    limit = 1.5;
    gain = k;
    if (!(S > 0) || s <= 0.15 * S)
        return;
    if (s > 0.6 * S)
    {
        limit = 0.14;
        const double f = s > S ? 0.6 : 1 - 0.4 * (s - 0.6 * S) / (S - 0.6 * S);
        gain = k * f;
        return;
    }
    limit = 1.5 - 1.36 * (s - 0.15 * S) / (0.6 * S - 0.15 * S);
}

float CVehicleNavigationController::fineTurn(float o, float v, double& brake)
{
    const float a = std::fabs(o);
    const auto sign = static_cast<float>(signOf(o));
    // A large angle or a real speed demand ends the fine turn; the brake is left as the caller had
    // it.
    if (a >= 0.2f || std::fabs(v) >= 0.001f)
    {
        m_fFineTurn = 0;
        return o;
    }
    if (a > 0.04f)
    {
        // At 0.04 the formula already gives 0.2, so this whole band comes out as a turn of 0.2
        // toward the error.
        o = std::clamp(2.5f * o + sign * 0.1f, -0.2f, 0.2f);
        brake = 0;
        m_fFineTurn = o;
        return o;
    }
    // Hysteresis: a turn begun above 0.04 goes on down to 0.01 in the same direction (0.02 gives
    // 0.08), while a hull at rest does not start for so small an error.
    if (a > 0.01f && signOf(o) == signOf(m_fFineTurn))
    {
        brake = 0;
        return std::clamp(2 * o + sign * 0.04f, -0.2f, 0.2f);
    }
    m_fFineTurn = 0;
    brake = 1;
    return 0;
}

void CVehicleNavigationController::update(float dt)
{
    CVehicleAI& ai = *m_pOwner;
    // Runs down before the body check, so the hold also expires while there is no body.
    m_fHoldTimer = std::max(0.0f, m_fHoldTimer - dt);
    const SimulationSystem::CPhysicsBody* body = ai.getVehicleBody();
    if (!body)
        return;
    const double U = ai.getSearchDist();
    double v = ai.getSpeedLimit();
    const double k = ai.getCoeff();
    const double* pos = body->getPosition();
    const double P[3] = {pos[0], pos[1], pos[2]};
    double F[3];
    ai.getHorizontalForward(F);
    const double steer[3] = {m_Steer[0], m_Steer[1], m_Steer[2]};
    const double speed = ai.getVehicleSpeed();
    // A reference, so fineTurn and the blocked case below write straight into the AI's brake
    // demand.
    double& brake = ai.getCommanderBrakeDemand();

    // Aim: the heading error and the drive point.
    double e = 0;
    double T[3] = {P[0], P[1], P[2]};
    double aim[3] = {steer[0], steer[1], steer[2]};
    double W[3] = {steer[0], steer[1], steer[2]};
    MissionManagerSpace::CVehiclePathAgent* agent = ai.getCommanderPathAgent();
    const bool onRoad = ai.isOnRoad() && agent;
    if (onRoad)
    {
        // Path points are ordered z, x, hence the swapped indices here and below.
        const MissionManagerSpace::TPathPoint here{P[2], P[0]};
        MissionManagerSpace::TPathPoint a1{}, d1{}, a2{}, d2{};
        agent->getPointAhead(U, here, 1.0, a1, d1, true, false);
        agent->getPointAhead(0.5 * U, here, 1.0, a2, d2, false, false);
        double dir[3] = {d1[1], 0, d1[0]};
        unit(dir);
        aim[0] = a2[1] - P[0];
        aim[1] = 0;
        aim[2] = a2[0] - P[2];
        unit(aim);
        e = VehicleMath::signedAngle(F, aim, kDownAxis);
        // The drive point uses the path point at the full search distance plus the lead (12
        // further at speed 10), while the heading error above uses the nearer point at half of it.
        T[0] = a1[1] + kRoadLead * speed * dir[0];
        T[1] = P[1];
        T[2] = a1[0] + kRoadLead * speed * dir[2];
        std::copy(dir, dir + 3, W);
    }
    else
        e = VehicleMath::signedAngle(F, steer, kDownAxis);
    e = wrapError(e);

    // Avoidance.
    SAvoidance avoid;
    uint8_t avoiding = 0;
    if (v > 0)
    {
        avoiding = ai.avoidObstacles(P, F, 2 * U, false, avoid);
        if (avoiding)
        {
            // From here on only the sign of e matters: it is forced to agree with the side the
            // search prefers.
            if (avoid.side > 0 && e < 0)
                e = 1;
            else if (avoid.side < 0 && e > 0)
                e = -1;
            else if (avoid.side == 0 && !avoid.unobstructed)
            {
                if (!avoid.wayOpen)
                {
                    // No way out: full brake and an early return, so the wanted heading stays that
                    // of the previous step and the back-off state is not touched.
                    brake = 1;
                    m_fSpeedDemand = 0;
                    return;
                }
                e = -1;
            }
            double side[3] = {ai.isNaval() ? F[0] : W[0], 0, ai.isNaval() ? F[2] : W[2]};
            const double base[3] = {side[0], 0, side[2]};
            // A quarter turn toward the sign of e. With base (1, 0, 0), e > 0 and U = 30 the drive
            // point lies 1 ahead and 30 toward +z.
            VehicleMath::rotateAboutUp(side, signOf(e) * kPi / 2);
            for (int i = 0; i < 3; i += 2)
                T[i] = P[i] + base[i] + U * side[i];
        }
    }

    // The wanted direction.
    double G[3] = {T[0] - P[0], 0, T[2] - P[2]};
    // The drive point coincides with the vehicle, as it does off the road without avoidance; the
    // aim direction stands in, since a zero vector has no heading.
    if (G[0] == 0 && G[2] == 0)
        std::copy(aim, aim + 3, G);
    unit(G);

    // Back-off cycle.
    if (ai.getStuckCounter() == kBackOffCount || ai.getAttemptCounter() == kBackOffCount)
        m_bBacking = 1;
    // Backing starts when either counter reaches its mark but ends only once both are below 1; the
    // hold then starts.
    if (m_bBacking && ai.getStuckCounter() < 1 && ai.getAttemptCounter() < 1)
    {
        m_bBacking = 0;
        m_fHoldTimer = kBackOffHold;
    }
    // Off the road the drive point counts only during the hold; otherwise the steer target
    // replaces it.
    if (!onRoad && m_fHoldTimer <= 0)
        std::copy(steer, steer + 3, G);

    // Speed.
    if (avoid.blocked)
        v *= 0.5;
    if (avoid.blocked || !avoid.unobstructed || avoid.avoiding || std::fabs(avoid.side) > 0.1f)
        v = std::min(v, static_cast<double>(kCautiousSpeed));

    // Turn angle.
    double A, w;
    steeringLimit(speed, ai.getMaxSpeedRoad(), k, A, w);
    const bool reverse = ai.isReverse();
    const double Fr[3] = {reverse ? -F[0] : F[0], 0, reverse ? -F[2] : F[2]};
    // In reverse both the front and the axis are flipped, so the angle is measured from the tail
    // with the opposite sign. The factor -w cancels the sign of signedAngle, which makes a forward
    // turn by o lead toward G.
    double o = VehicleMath::signedAngle(Fr, G, reverse ? kUpAxis : kDownAxis) * -w;
    o = std::clamp(o, -A, A);
    if (!reverse)
        o = fineTurn(static_cast<float>(o), static_cast<float>(v), brake);

    // Outputs.
    double demand = reverse ? -v : v;
    // A blocked vehicle drives opposite to its gear, and the rotation below is 0, so it backs off
    // in a straight line.
    if (avoid.blocked)
        demand = -demand;
    m_fSpeedDemand = static_cast<float>(demand);
    double heading[3] = {F[0], 0, F[2]};
    VehicleMath::rotateAboutUp(heading, avoid.blocked ? 0.0 : o);
    for (int i = 0; i < 3; ++i)
        m_Heading[i] = static_cast<float>(heading[i]);
}

// --- drive ---

float SDriveLoop::step(float x)
{
    // The first step has no earlier error, so the derivative is left out instead of being taken
    // against the initial 0.
    const float d = firstStep ? 0.0f : (x - lastError) / T;
    // Kept so that the drive controller can take back this step's integration.
    previousAccumulator = accumulator;
    accumulator += T * x;
    lastError = x;
    firstStep = 0;
    return kI * accumulator + kP * x + kD * d;
}

void CVehicleDriveController::setHeading(const float direction[3])
{
    storeUnit(direction, m_Heading);
}

void CVehicleDriveController::update(float dt)
{
    (void)dt; // the loops count control steps
    const SimulationSystem::CPhysicsBody* body = m_pOwner->getVehicleBody();
    if (!body)
        return;
    double F[3];
    m_pOwner->getHorizontalForward(F);
    const double H[3] = {m_Heading[0], m_Heading[1], m_Heading[2]};

    double l = 0;
    // The stored heading is a unit vector or zero; zero means none was set, and the error stays 0.
    if (VehicleMath::dot3(H, H) >= 0.25)
    {
        const double d = VehicleMath::dot3(F, H);
        const double angle = d > 1 ? 0.0 : (d < -1 ? kPi : std::acos(d));
        // Positive when the wanted heading lies toward +z of a hull facing +x: H = (0, 0, 1) and F
        // = (1, 0, 0) give pi / 2.
        l = -signOf(H[0] * F[2] - H[2] * F[0]) * angle;
        if (std::fabs(l) < kDeadBandDegrees * kPi / 180)
            l = 0;
    }
    // Stepped even for an error of 0, so the integral part of the steering persists inside the
    // dead band.
    m_fSteer = m_Turn.step(static_cast<float>(l));

    if (std::fabs(m_fWantedSpeed) >= 0.0001f)
    {
        const float* vel = body->getVelocity();
        const double along = F[0] * vel[0] + F[2] * vel[2];
        m_fSpeedOutput = m_Speed.step(static_cast<float>(m_fWantedSpeed - along));
        const bool raised = m_Speed.accumulator > m_Speed.previousAccumulator;
        const bool lowered = m_Speed.accumulator < m_Speed.previousAccumulator;
        // Anti-windup: while the output is at or past its limit of 1 either way, integration that
        // pushes further out is undone, so the loop recovers at once when the error turns. The
        // output itself is not clamped here.
        if ((m_fSpeedOutput >= 1 && raised) || (m_fSpeedOutput <= -1 && lowered))
            m_Speed.accumulator = m_Speed.previousAccumulator;
    }
    else
        m_fSpeedOutput = 0;
}
} // namespace AI
