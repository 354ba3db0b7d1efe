/*
 * Turns a target's position and velocity into an aim direction, and that direction into rate
 * commands for the joints of the turret's current position. Setting a target clears the solved and
 * limited flags, so the next update finds the ballistic lead, clamps it to the turret's sectors
 * and sets both flags again. Two directions come out of this: m_CommandedDirection is the wish
 * before the sector limits and is what the aim errors are measured against, while m_AimDirection
 * is the limited one the joints follow. Joint positions and commands are fractions of a joint's
 * span, not angles. The queries at the end test whether a position could cover a point, without
 * changing the solution.
 */
#include "turrets/TurretAimSolver.h"

#include "turrets/Turret.h"
#include "turrets/TurretController.h"
#include "turrets/TurretMath.h"
#include "turrets/TurretsMachineGun.h"

#include "ballistics/BallisticTable.h"
#include "ballistics/ProjectileParameters.h"

#include "characters/BotBody.h"

#include "world/TrashMotion.h"

#include "objects/MathHelpers.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// A sector's pitch limit is crossed only beyond this tolerance (0.1 degree).
constexpr double kSectorTolerance = 0.0017453293;
// Within this of the reference direction the joints go to their defaults.
constexpr double kWithinDefault = 0.017453293;
// The laid gun holds while its line is this close (5 and 2 degrees).
constexpr double kHoldCone = 0.087266465;
constexpr float kHoldError = 0.034906585f;
// A joint is aligned with its linked joint inside this angle.
constexpr double kAlignedAngle = Math::kRadiansPerDegree;
// "NoMoveFar": no move while the aim is this far off the joint's line.
constexpr double kNoMoveFarAngle = 1.3962634;

// Passes 0 as the last argument, so the frame's translation plays no part; sightPoint passes 1
// because it moves a point, not a direction.
void rotate(double out[3], const double v[3], const double* m)
{
    transform3d(out, v, m, 0.0);
}

// The rotation part of m inverted: the transpose of an orthonormal frame
// does not hold for a scaled one, so the general inverse is taken.
void inverseRotation(double out[16], const double* m)
{
    inverse4d(out, m);
    // Elements 12 to 14 hold the translation, which has no meaning for a direction.
    out[12] = out[13] = out[14] = 0;
}

// Heading in the X-Z plane in radians: 0 along +X, a quarter turn along +Z, with Y as the vertical
// axis.
double yawOf(const double v[3])
{
    return std::atan2(v[2], v[0]);
}

double pitchOf(const double v[3])
{
    return std::atan2(v[1], std::sqrt(v[0] * v[0] + v[2] * v[2]));
}

// The direction of v's heading at that pitch.
void headingAtPitch(double out[3], const double v[3], double pitch)
{
    double h[3] = {v[0], 0, v[2]};
    // A vertical direction has no heading, so +X stands in for it: (0, 5, 0) at pitch 0 gives (1,
    // 0, 0) and not a division by zero.
    if (length3d(h) < 1e-12)
        h[0] = 1;
    normalize3d(h);
    const double c = std::cos(pitch);
    out[0] = h[0] * c;
    out[1] = std::sin(pitch);
    out[2] = h[2] * c;
    normalize3d(out);
}

// A missing body or velocity reads as standing still, so callers can index the result without a
// test. The zero vector is static and shared.
const float* velocityOf(const CPhysicsBody* body)
{
    static const float kZero[3] = {0, 0, 0};
    const float* v = body ? body->getVelocity() : nullptr;
    return v ? v : kZero;
}

double squared(const float* v)
{
    return static_cast<double>(v[0]) * v[0] + static_cast<double>(v[1]) * v[1] + static_cast<double>(v[2]) * v[2];
}


bool isAiming(const CBot* bot)
{
    const auto* figure = botBodyOf(bot);
    return figure && figure->isAiming();
}

void sightPoint(const STurretPosition& position, double out[3])
{
    transform3d(out, position.m_SightPosition, position.m_BaseFrame, 1.0);
}

// The position's reference direction through a frame.
void referenceDirection(const STurretPosition& position, const double* frame, double out[3])
{
    rotate(out, position.getSightDirection(nullptr), frame);
    normalize3d(out);
}
} // namespace

// With a current gun the table comes from its ammunition, otherwise from the turret's targeting
// script. m_pTable can stay null when the gun names no table, which buildSolution allows for.
CTurretAimSolver::CTurretAimSolver(CTurret* turret) : m_pTurret(turret)
{
    if (!m_pTurret)
        return;
    const int32_t current = m_pTurret->getCurrentGunIndex();
    if (const CTurretsGun* gun = m_pTurret->getGun(current))
        setAmmunition(current, gun->getCurrentAmmunitionSet());
    else
    {
        m_pTable = std::make_unique<CBallisticTable>();
        m_pTable->load(m_pTurret->getTargetingScript().c_str());
    }
}

CTurretAimSolver::~CTurretAimSolver() = default;

void CTurretAimSolver::setAmmunition(int32_t gunIndex, int32_t set)
{
    // The gun's table and drag stand until its set changes, once either is
    // found: the fire update asks every step, and a gun without a table of
    // its own would otherwise read its round's configuration each time.
    if (!m_pTurret || (gunIndex == m_iAmmunitionGun && set == m_iAmmunitionSet))
        return;
    const CTurretsGun* gun = m_pTurret->getGun(gunIndex);
    const std::string path = gun ? gun->getParallaxConfig(set) : m_pTurret->getTargetingScript();
    if (!path.empty())
    {
        m_pTable = std::make_unique<CBallisticTable>();
        m_pTable->load(path.c_str());
        m_iAmmunitionGun = gunIndex;
        m_iAmmunitionSet = set;
    }
    if (!gun || gun->getBulletConfig(set).empty())
        return;
    ISimulationHost* host = m_pTurret->getOwner();
    const CFGREADER* config = host ? host->getCachedConfig(gun->getFirstBulletConfig().c_str()) : nullptr;
    if (!config)
        return;
    Kestrin::BulletParameters projectile;
    readProjectileConfig(projectile, config);
    // The factor times speed squared is a deceleration, which is how buildSolution uses it. A mass
    // of zero or less leaves the former value in place and avoids the division.
    if (projectile.m_fMass > 0)
        m_fDrag = projectile.m_fCx0 * 0.6125f * projectile.m_fDragArea / projectile.m_fMass;
    m_iAmmunitionGun = gunIndex;
    m_iAmmunitionSet = set;
}

// A null velocity means a target at rest. Both flags must be cleared here, or update would go on
// using the direction solved for the former target.
void CTurretAimSolver::setTarget(const double position[3], const float velocity[3], int32_t kind)
{
    for (int i = 0; i < 3; ++i)
    {
        m_TargetPosition[i] = position[i];
        m_TargetVelocity[i] = velocity ? velocity[i] : 0.0f;
    }
    m_iTargetKind = kind;
    m_bSolved = 0;
    m_bLimitsApplied = 0;
}

// Marks the direction as solved, so update skips the ballistic lead and the aiming error but still
// applies the sector limits. The vector is not normalised here; update takes the arc cosine of its
// dot product with a unit vector, so it should have unit length.
void CTurretAimSolver::setAimDirection(const double direction[3])
{
    std::copy(direction, direction + 3, m_AimDirection);
    m_bSolved = 1;
    m_bLimitsApplied = 0;
}

// Starts a new stretch of the wandering error. The blend reached so far becomes the new start, so
// the offset does not jump: from 0.2 towards 0.6, half way through the circle time, the start
// becomes 0.4. This has to happen before the elapsed time is reset and the next goal is drawn.
void CTurretAimSolver::updateAimError(float amplitude)
{
    const double g = m_fErrorCircleTime != 0 ? m_fErrorElapsed / m_fErrorCircleTime : 0.0;
    for (int i = 0; i < 2; ++i)
        m_PreviousError[i] = (1 - g) * m_PreviousError[i] + g * m_NextError[i];
    m_fErrorElapsed = 0;
    ISimulationHost* host = m_pTurret ? m_pTurret->getOwner() : nullptr;
    // The signed 32-bit value over 2^31 gives a number above -1 and up to 1.
    for (int i = 0; i < 2; ++i)
        m_NextError[i] = -static_cast<double>(static_cast<int32_t>(drawPhysicsRandom(host))) / 2147483648.0;
    m_fErrorAmplitude = amplitude;
}

// Gives the displacement of the aim point across the line of sight. The error clock advances even
// when there is no current position, and the result is then zero.
void CTurretAimSolver::computeErrorOffset(float dt, double out[3])
{
    out[0] = out[1] = out[2] = 0;
    if (m_fErrorElapsed < m_fErrorChangeTime)
        m_fErrorElapsed += dt;
    else
        m_fErrorElapsed = m_fErrorChangeTime;
    const STurretPosition* position = m_pTurret ? m_pTurret->getCurrentPosition() : nullptr;
    if (!position)
        return;
    const double J = m_fErrorCircleTime != 0 ? m_fErrorElapsed / m_fErrorCircleTime : 0.0;
    const double ex = (1 - J) * m_PreviousError[0] + J * m_NextError[0];
    const double ey = (1 - J) * m_PreviousError[1] + J * m_NextError[1];

    // A current index of -1, meaning no gun, is read as the first gun.
    const int32_t index = std::max(m_pTurret->getCurrentGunIndex(), 0);
    // Without a machine gun at that index the origin of the base frame serves as the viewpoint.
    double gunPoint[3] = {position->m_BaseFrame[12], position->m_BaseFrame[13], position->m_BaseFrame[14]};
    if (const auto* gun = machineGunOf(m_pTurret->getGun(index)))
    {
        const float* g = gun->getGunsightPosition();
        const double local[3] = {g[0], g[1], g[2]};
        transform3d(gunPoint, local, position->m_BaseFrame, 1.0);
    }
    double d[3] = {m_TargetPosition[0] - gunPoint[0], m_TargetPosition[1] - gunPoint[1],
                   m_TargetPosition[2] - gunPoint[2]};
    const double E = length3d(d);
    // Written as a negation so that NaN leaves here as well as a target at the viewpoint itself.
    if (!(E > 0))
        return;
    normalize3d(d);
    double second[3], third[3];
    // Builds two unit vectors square to the line of sight. The usual horizontal one, made from
    // d[2] and d[0], shrinks to nothing when the line is near vertical, so that case starts from
    // the X-Y plane instead.
    if (std::fabs(d[1]) >= 0.99)
    {
        second[0] = -d[1];
        second[1] = d[0];
        second[2] = 0;
        normalize3d(second);
        Math::cross(d, second, third);
    }
    else
    {
        third[0] = -d[2];
        third[1] = 0;
        third[2] = d[0];
        normalize3d(third);
        Math::cross(third, d, second);
    }
    // The crossing speed: target and shooter across the line of sight.
    const float* parent = velocityOf(m_pTurret->getParent());
    double across[3];
    for (int i = 0; i < 3; ++i)
        across[i] = m_TargetVelocity[i] - (m_pTurret->getParent() ? parent[i] : 0.0f);
    // Motion along the line of sight is taken out, so a target flying straight at the gun adds
    // nothing to the error.
    const double along = Math::dot(across, d);
    for (int i = 0; i < 3; ++i)
        across[i] -= along * d[i];
    // K scales the error angle in degrees, and the tangent turns that into a distance at range E.
    // With K = 1, ex = 0.5 and amplitude 2 the angle is 1 degree, about 8.7 units at a range of
    // 500.
    const double K = length3d(across) * m_fProjSpeedCoef + m_fAddCoef;
    const double a = E * std::tan(K * ex * m_fErrorAmplitude * Math::kRadiansPerDegree);
    const double b = E * std::tan(K * ey * m_fErrorAmplitude * Math::kRadiansPerDegree);
    double scale = 1;
    if (m_iTargetKind == GOT_AEROSTAT)
        scale = m_fBalloonTargetErrorCoeff;
    else if ((m_iTargetKind >= GOT_VEHICLE && m_iTargetKind <= GOT_VEHICLE_TURRET) || m_iTargetKind == GOT_SUBMARINE ||
             m_iTargetKind == GOT_PHYS_PLATFORM)
        scale = m_fGroundTargetErrorCoeff;
    for (int i = 0; i < 3; ++i)
        out[i] = (a * second[i] + b * third[i]) * scale;
}

// The frame in which sector yaw and pitch are measured. A locally mounted turret takes it from its
// attach site on the parent, otherwise its own world transform is used. The turret must not be
// null.
void CTurretAimSolver::referenceFrame(double out[16]) const
{
    const CPhysicsBody* parent = m_pTurret->getParent();
    const SAttachSite* site = parent ? parent->getAttachSite(m_pTurret) : nullptr;
    if (m_pTurret->isLocalPosRot() && parent && site)
        multiply4d(out, site->m_CurrentTransform, parent->getWorldTransform());
    else
        std::copy(m_pTurret->getWorldTransform(), m_pTurret->getWorldTransform() + 16, out);
}

// Needs a turret with a current position, which update checks first.
void CTurretAimSolver::buildSolution(float dt)
{
    const STurretPosition& position = *m_pTurret->getCurrentPosition();
    double S[3];
    sightPoint(position, S);
    double offset[3];
    computeErrorOffset(dt, offset);
    // The error goes into the stored target itself, so a second run without a new setTarget would
    // add it twice. The m_bSolved test in update prevents that.
    for (int i = 0; i < 3; ++i)
        m_TargetPosition[i] += offset[i];
    // The straight line to the target remains the answer when there is no table or the point is
    // outside it.
    double aim[3] = {m_TargetPosition[0] - S[0], m_TargetPosition[1] - S[1], m_TargetPosition[2] - S[2]};
    normalize3d(aim);
    float elevation = 0, time = 0;
    const double dx = m_TargetPosition[0] - S[0], dz = m_TargetPosition[2] - S[2];
    if (m_pTable && m_pTable->lookup(static_cast<float>(std::sqrt(dx * dx + dz * dz)),
                                     static_cast<float>(m_TargetPosition[1] - S[1]), elevation, time))
    {
        // Leads the target by the round's flight time: at 20 units per second and 1.5 seconds the
        // point moves 30 units ahead.
        double P[3];
        for (int i = 0; i < 3; ++i)
            P[i] = m_TargetPosition[i] + time * m_TargetVelocity[i];
        // The shooter's own speed carries the round on; its drag takes
        // some of that back.
        const float* v = velocityOf(m_pTurret->getRootBody());
        const double speed = std::sqrt(squared(v));
        if (speed > 0)
        {
            // Distance lost to drag, half of drag times speed squared times time squared. A speed
            // of 100, drag of 0.001 and 2 seconds give 20 units, by which the point moves back
            // against the shooter's motion.
            const double o = speed * speed * m_fDrag * time * time * 0.5;
            for (int i = 0; i < 3; ++i)
                P[i] -= o * v[i] / speed;
        }
        for (int i = 0; i < 3; ++i)
            aim[i] = P[i] - S[i];
        const double horizontal = std::sqrt(aim[0] * aim[0] + aim[2] * aim[2]);
        float second = 0, secondTime = 0;
        // The lead changes range and height, so the elevation is looked up again for the new
        // point. If that fails the first elevation stands; the flight time is not refined.
        if (m_pTable->lookup(static_cast<float>(horizontal), static_cast<float>(aim[1]), second, secondTime))
            elevation = second;
        const double s = std::sin(elevation * Math::kRadiansPerDegree);
        // Sine over cosine is the tangent, so the aim rises to the table's elevation: 100 units
        // out at 30 degrees becomes 57.7 units up.
        aim[1] = horizontal * s / std::sqrt(1 - s * s);
        normalize3d(aim);
    }
    std::copy(aim, aim + 3, m_AimDirection);
    m_bSolved = 1;
}

// Keeps m_AimDirection inside the pitch band of the sectors and reports whether it changed it.
// Each sector holds minimum yaw, maximum yaw, minimum pitch and maximum pitch, in radians in the
// reference frame. m_CommandedDirection is left alone.
bool CTurretAimSolver::applySectorLimits()
{
    const auto& sectors = m_pTurret->getSectorLimits();
    const STurretPosition* position = m_pTurret->getCurrentPosition();
    if (sectors.empty() || !position)
        return false;
    double frame[16], inverse[16];
    referenceFrame(frame);
    inverseRotation(inverse, frame);
    double G[3], A[3];
    const double gunLine[3] = {position->m_AimFrame[0], position->m_AimFrame[1], position->m_AimFrame[2]};
    rotate(G, gunLine, inverse);
    rotate(A, m_AimDirection, inverse);
    const double yG = yawOf(G), pG = pitchOf(G);
    double yA = yawOf(A), pA = pitchOf(A);

    double last[3] = {0, 0, 0};
    // Looks for a sector that contains the yaw but not the pitch, and on a hit leaves the clamped
    // direction in last. With a band of -5 to 30 degrees, a pitch of 40 becomes 30 and -10 becomes
    // -5, while 30.05 falls within the tolerance and counts as allowed.
    auto check = [&](double yaw, double pitch, const double* direction) {
        for (const auto& sector : sectors)
        {
            if (!(sector[0] <= yaw && yaw < sector[1] && (pitch <= sector[2] || pitch >= sector[3])))
                continue;
            double target = 0;
            if (pitch > sector[3] + kSectorTolerance)
                target = sector[3];
            else if (pitch >= sector[2] - kSectorTolerance)
                return false;
            else
                target = sector[2];
            headingAtPitch(last, direction, target);
            return true;
        }
        return false;
    };
    bool any = false;
    // The gun's present yaw is tested with the wanted pitch first, because the gun must respect
    // the sector it is still passing through on its way to the target.
    if (check(yG, pA, A))
    {
        std::copy(last, last + 3, A);
        pA = pitchOf(A);
        any = true;
    }
    // yA needs no update after a clamp, since headingAtPitch changes the pitch and keeps the
    // heading.
    const bool r2 = check(yA, pA, A);
    if (r2)
    {
        std::copy(last, last + 3, A);
        pA = pitchOf(A);
    }
    // Raising or lowering the aim for the target's sector may have broken the limit at the gun's
    // own yaw, so that is tested again.
    const bool r3 = check(yG, pA, A);
    if (r2 || r3)
        std::copy(last, last + 3, A);
    // Catches a gun that itself stands outside the band. Its result is not copied to A but stays
    // in last, which is what gets written back, so the latest hit wins.
    const bool r4 = check(yG, pG, A);
    any = any || r2 || r3 || r4;
    if (!any)
        return false;
    rotate(m_AimDirection, last, frame);
    normalize3d(m_AimDirection);
    return true;
}

// Aims along the position's reference direction. Both flags are set, so update neither solves for
// the target nor clamps a second time. The commanded direction is copied before the limits, as in
// update.
void CTurretAimSolver::aimReferenceDirection(const STurretPosition& position)
{
    double frame[16];
    referenceFrame(frame);
    referenceDirection(position, frame, m_AimDirection);
    std::copy(m_AimDirection, m_AimDirection + 3, m_CommandedDirection);
    applySectorLimits();
    m_bSolved = 1;
    m_bLimitsApplied = 1;
}

// Returns the flag that getSightDirection fills in, not whether aiming succeeded; with no position
// it is false.
bool CTurretAimSolver::targetGunSightPoint()
{
    const STurretPosition* position = m_pTurret ? m_pTurret->getCurrentPosition() : nullptr;
    if (!position || m_pTurret->getPositionCount() == 0)
        return false;
    bool user = false;
    position->getSightDirection(&user);
    aimReferenceDirection(*position);
    return user;
}

void CTurretAimSolver::update(float dt)
{
    if (!m_pTurret || m_pTurret->getPositionCount() == 0)
        return;
    STurretPosition* position = m_pTurret->getCurrentPosition();
    if (!position)
        return;
    if (m_pTurret->stopsIfAimingProhibited() && !m_pTurret->isAimingAllowed())
        return;
    if (!m_bSolved)
        buildSolution(dt);
    // Must come before the limits, so that the aim errors show how far the gun is from the wish
    // and not from the clamped direction.
    std::copy(m_AimDirection, m_AimDirection + 3, m_CommandedDirection);
    if (!m_bLimitsApplied)
    {
        applySectorLimits();
        m_bLimitsApplied = 1;
    }
    // With laying disabled the direction is still solved and limited, but the joint commands are
    // not touched.
    if (!m_bLayingEnabled)
        return;

    double R[3];
    referenceDirection(*position, position->m_BaseFrame, R);
    const double x = Math::dot(R, m_CommandedDirection);
    const bool changing = m_pTurret->isChangePending();
    const CBot* bot = m_pTurret->getCrewMember();
    const bool userDirection = m_pTurret->holdsKeptUserDirection();
    bool within = false, hold = false;
    // Resting and holding apply to a crewed gun with no position change pending, whose crew member
    // is not aiming or whose user direction is being kept.
    if (bot && !changing && (!isAiming(bot) || userDirection))
    {
        const double angle = std::acos(std::clamp(x, -1.0, 1.0));
        within = x > 0 && angle < kWithinDefault;
        double pitch = 0, yaw = 0;
        // A gun already laid stays put until the error reaches 2 degrees on either axis, which
        // stops it from hunting around the solution.
        if (m_bLaid && x > 0 && angle < kHoldCone && getCurrentAim(&pitch, &yaw))
            hold = static_cast<float>(std::max(std::fabs(yaw), std::fabs(pitch))) < kHoldError;
    }
    const auto* controller = bot ? turretControllerOf(bot->getActiveController()) : nullptr;
    // A controller that suspends laying forces the hold whatever the error is, and m_bLaid keeps
    // its value in this case.
    if (bot && (!isAiming(bot) || userDirection) && controller && controller->isLayingSuspended())
    {
        hold = true;
        within = false;
    }
    else if (!hold)
        m_bLaid = 0;
    // Leaves m_RateCommands as they are. After a normal laying they are zero, because m_bLaid is
    // set only when no joint was told to move.
    if (hold)
        return;
    bool moved = false;
    for (int32_t j = static_cast<int32_t>(position->m_Joints.size()) - 1; j >= 0; --j)
    {
        const double command = jointCommand(*position, j, within, changing, dt);
        // m_RateCommands must have an entry for each joint, since there is no bounds check here.
        position->m_RateCommands[static_cast<size_t>(j)] = command;
        moved = moved || command != 0;
    }
    // At rest on the solution the gun is laid: within the rest direction,
    // or with its line inside the hold tolerance of the commanded one.
    double pitch = 0, yaw = 0;
    const bool onLine = getCurrentAim(&pitch, &yaw) &&
                        static_cast<float>(std::max(std::fabs(yaw), std::fabs(pitch))) < kHoldError;
    if (m_bLaid && moved)
        m_bLaid = 0;
    else if (!m_bLaid && !moved && (within || onLine))
        m_bLaid = 1;
}

// Gives the position, as a fraction of the joint's span, that would turn its local +X axis onto
// the aim. The result can lie outside 0 to 1; jointCommand does the clamping.
double CTurretAimSolver::solvedPosition(const STurretPosition& position, const STurretJoint& joint) const
{
    (void)position;
    double inverse[16];
    inverseRotation(inverse, joint.m_World);
    double local[3];
    rotate(local, m_AimDirection, inverse);
    normalize3d(local);
    const double along = Math::dot(local, joint.m_Axis);
    // Only the part of the aim square to the axis can be reached by turning, so the part along the
    // axis is dropped.
    for (int i = 0; i < 3; ++i)
        local[i] -= along * joint.m_Axis[i];
    normalize3d(local);
    const double x[3] = {1, 0, 0};
    double a = signedAngleAroundAxisd(x, local, joint.m_Axis);
    const double span = joint.getSpan();
    const double p = joint.m_dPosition;
    // A joint with stops may have to go the long way round. With a sector of -120 to 120 degrees,
    // a joint at 120 asked for +100 more would overshoot by 100, beyond half the 120-degree gap.
    // The turn becomes -260, towards the other stop.
    if (!joint.m_bCycled)
    {
        const double c = joint.m_dSectorMin + span * p;
        const double half = (2 * Math::kPi - span) / 2;
        if (joint.m_dSectorMin - (c + a) > half)
            a += 2 * Math::kPi;
        else if ((c + a) - joint.m_dSectorMax > half)
            a -= 2 * Math::kPi;
    }
    if (joint.m_bHasAimingStep)
    {
        const double step = joint.m_dAimingStep * Math::kRadiansPerDegree;
        // Truncation goes towards zero: with a step of 5 degrees a turn of 12 becomes 10, and one
        // of 4 becomes none.
        if (step > 0.001)
            a = std::trunc(a / step) * step;
    }
    // From position 0.5 with a span of 180 degrees, a turn of 45 gives 0.75. A zero span leaves
    // the joint where it is.
    return static_cast<float>(span != 0 ? p + a / span : p);
}

// Returns a signed share of the joint's drive speed, from -1 to 1. It also updates the joint's
// aligned and manual drive flags, and may replace the aim direction while a position change is
// pending.
double CTurretAimSolver::jointCommand(STurretPosition& position, int32_t index, bool within, bool changing, float dt)
{
    STurretJoint& joint = position.m_Joints[static_cast<size_t>(index)];
    const STurretJoint* next = position.getJoint(joint.m_iNextLinkedId);
    if (next)
    {
        const double d = solvedPosition(position, *next);
        const STurretJoint* prev = next->m_bDependFromPrevious ? position.getJoint(next->m_iPrevLinkedId) : nullptr;
        if (prev)
        {
            const double g = prev->m_dPosition;
            // Wakes this joint when the next one needs a position across the middle and more than
            // half a span from its predecessor: with that predecessor at 0.8, a goal of 0.2 is
            // below 0.3 and clears the flag.
            if ((g > 0.5 && d < 0.5 && d < g - 0.5) || (g < 0.5 && d > 0.5 && d > g + 0.5))
                joint.m_bAligned = 0;
        }
    }
    // An aligned joint rests, unless the joints are being sent to their defaults.
    if (joint.m_bAligned && !within)
        return 0;
    // During a position change the target is ignored and the joints turn to the reference
    // direction. It must precede the goal below, which reads m_AimDirection.
    if (changing)
        aimReferenceDirection(position);

    const double p = joint.m_dPosition;
    const double span = joint.getSpan();
    double e = within ? joint.m_dDefaultPosition : solvedPosition(position, joint);
    if (!within && joint.m_bDependFromPrevious)
        if (const STurretJoint* prev = position.getJoint(joint.m_iPrevLinkedId))
        {
            // Keeps the goal within half a span of the previous joint when the two lie on opposite
            // sides of the middle: 0.8 and a goal of 0.2 give 0.3, while 0.2 and a goal of 0.9
            // give 0.7.
            const double g = prev->m_dPosition;
            if (g > 0.5 && e < 0.5 && e <= g - 0.5)
                e = std::min(g - 0.5, 0.5);
            else if (g < 0.5 && e > 0.5)
                e = std::min(g + 0.5, e);
        }
    if (!joint.m_bCycled)
        e = std::clamp(e, 0.0, 1.0);
    double f = std::fabs(e - p);
    if (!joint.m_bCycled && joint.m_bNoMoveFar)
    {
        double line[3] = {joint.m_World[0], joint.m_World[1], joint.m_World[2]};
        normalize3d(line);
        if (std::acos(std::clamp(Math::dot(line, m_AimDirection), -1.0, 1.0)) > kNoMoveFarAngle)
            f = 0;
    }

    double speed = m_pTurret->getJointDriveSpeed(joint);
    const CBot* bot = m_pTurret->getCrewMember();
    const CController* controller = bot ? bot->getActiveController() : nullptr;
    const float target[3] = {static_cast<float>(m_TargetVelocity[0]), static_cast<float>(m_TargetVelocity[1]),
                             static_cast<float>(m_TargetVelocity[2])};
    const bool fast = squared(target) >= 3 ||
                      (m_pTurret->getParent() && squared(velocityOf(m_pTurret->getParent())) >= 1);
    double m = 0;
    // m is the zone before the goal in which the joint slows down, scaled with the drive speed and
    // then turned into a fraction of the span. An artificial controller gets no such zone while
    // the target or the parent moves fast, and so runs at full speed up to the last step.
    if (!(controller && controller->isArtificial() && fast) && joint.m_dAngularSpeed != 0)
        m = joint.m_dPrecisionAngle / joint.m_dAngularSpeed * speed;
    m = span != 0 ? m / span : 0.0;
    double u = 1;
    // Two thresholds keep the manual drive from flickering: with a manual speed of 4 it starts
    // below 2, ends above 4 and stays as it was in between.
    auto updateManual = [&joint](double v) {
        if (joint.m_bManualDrive)
        {
            if (v > joint.m_dManualAngularSpeed)
                joint.m_bManualDrive = 0;
        }
        else if (v < 0.5 * joint.m_dManualAngularSpeed)
            joint.m_bManualDrive = 1;
    };
    if (f < m && m > 0.0001)
    {
        // Slows in proportion to the distance left, with a floor of 1 percent so that the joint
        // does not creep for ever: f = 0.01 in a zone of 0.05 gives 0.2.
        u = std::max(f / m, 0.01);
        speed *= u;
        updateManual(speed);
    }
    else
        updateManual(10 * speed);
    // P is the travel of this step at the reduced speed. When less than P is left, the command
    // shrinks to end on the goal. At a drive of one span per second, dt = 0.1 and u = 0.2, P is
    // 0.02; with 0.01 left the command is 0.5 * 0.2 = 0.1, which moves exactly 0.01.
    const double P = span != 0 ? dt * speed / span : 0.0;
    const double c = (f >= P ? 1.0 : f / P) * u;
    double command = 0;
    // The small dead band stops rounding noise from counting as movement, which would keep update
    // from marking the gun as laid.
    if (e < p - 0.000001)
        command = -c;
    else if (e > p + 0.000001)
        command = c;

    if (next)
    {
        double axis[3];
        rotate(axis, joint.m_Axis, joint.m_World);
        normalize3d(axis);
        // Flattens a joint's first world axis onto the plane this joint turns in, so the
        // comparison ignores any tilt of the next joint.
        auto projected = [&axis](const double* m, double out[3]) {
            out[0] = m[0];
            out[1] = m[1];
            out[2] = m[2];
            const double along = Math::dot(out, axis);
            for (int i = 0; i < 3; ++i)
                out[i] -= along * axis[i];
            normalize3d(out);
        };
        double a[3], b[3];
        projected(joint.m_World, a);
        projected(next->m_World, b);
        // Takes effect from the next step; the command already worked out for this one is still
        // returned.
        if (std::fabs(signedAngleAroundAxisd(a, b, axis)) < kAlignedAngle)
            joint.m_bAligned = 1;
    }
    // A NaN or infinity from degenerate frames becomes no movement and does not reach the rate
    // commands.
    return std::isfinite(command) ? command : 0.0;
}

// Splits the error between the gun's line and the commanded direction into pitch and yaw, in
// radians. Both pointers must be valid, as they are zeroed before any test.
bool CTurretAimSolver::getCurrentAim(double* pitchError, double* yawError) const
{
    *pitchError = *yawError = 0;
    const STurretPosition* position = m_pTurret ? m_pTurret->getCurrentPosition() : nullptr;
    if (!position || m_pTurret->getPositionCount() == 0)
        return false;
    const double* g = position->m_AimFrame;
    const double* c = m_CommandedDirection;
    SAimErrors& last = m_LastAim;
    // The last result is reused while the position, gun line and commanded direction are bit for
    // bit the same. Anything else the errors come to depend on must join this key.
    if (last.position == position && std::memcmp(last.forward, g, sizeof last.forward) == 0 &&
        std::memcmp(last.commanded, c, sizeof last.commanded) == 0)
    {
        *pitchError = last.pitch;
        *yawError = last.yaw;
        return true;
    }
    double gh[3] = {g[0], 0, g[2]}, ch[3] = {c[0], 0, c[2]};
    const double gl = length3d(gh), cl = length3d(ch);
    normalize3d(gh);
    normalize3d(ch);
    const double up[3] = {0, 1, 0};
    *yawError = signedAngleAroundAxisd(gh, ch, up);
    // Pitch is compared in a plane of horizontal length against height, so a yaw error does not
    // leak into it: a level gun and a command 30 degrees up differ by 30 degrees whatever their
    // headings.
    double gv[3] = {gl, g[1], 0}, cv[3] = {cl, c[1], 0};
    normalize3d(gv);
    normalize3d(cv);
    const double side[3] = {0, 0, -1};
    *pitchError = signedAngleAroundAxisd(gv, cv, side);
    last.position = position;
    std::copy(g, g + 3, last.forward);
    std::copy(c, c + 3, last.commanded);
    last.pitch = *pitchError;
    last.yaw = *yawError;
    return true;
}

// Tests the straight line from the sight to the point, with no ballistics or lead. The position's
// own aim sector and the turret's sectors must both allow it. Unlike applySectorLimits there is no
// pitch tolerance, so a pitch exactly on a limit is refused. The turret must not be null when a
// position is given.
bool CTurretAimSolver::canPositionAim(const STurretPosition* position, const double point[3]) const
{
    if (!position)
        return false;
    double S[3];
    sightPoint(*position, S);
    double dir[3] = {point[0] - S[0], point[1] - S[1], point[2] - S[2]};
    normalize3d(dir);
    if (!position->isInAimSector(point))
        return false;
    double frame[16], inverse[16];
    referenceFrame(frame);
    inverseRotation(inverse, frame);
    double local[3];
    rotate(local, dir, inverse);
    const double yaw = yawOf(local), pitch = pitchOf(local);
    for (const auto& sector : m_pTurret->getSectorLimits())
        if (sector[0] < yaw && yaw < sector[1] && (pitch <= sector[2] || pitch >= sector[3]))
            return false;
    return true;
}

bool CTurretAimSolver::aimAnyGun(const double point[3]) const
{
    for (int32_t i = 0; m_pTurret && i < m_pTurret->getPositionCount(); ++i)
        if (canPositionAim(m_pTurret->getPosition(i), point))
            return true;
    return false;
}

// A sole position is returned without testing the point, so a result does not prove the point can
// be reached. With several, the first that can aim wins, and null means none can.
STurretPosition* CTurretAimSolver::selectGunForTarget(const double point[3]) const
{
    const int32_t count = m_pTurret ? m_pTurret->getPositionCount() : 0;
    if (count == 1)
        return m_pTurret->getCurrentPosition();
    for (int32_t i = 0; i < count; ++i)
        if (canPositionAim(m_pTurret->getPosition(i), point))
            return m_pTurret->getPosition(i);
    return nullptr;
}

// Returns 0 for one position and also for none or a null turret, so 0 does not promise that a
// position exists. -1 means that there are several and none can aim at the point.
int32_t CTurretAimSolver::selectGunIndexForTarget(const double point[3]) const
{
    const int32_t count = m_pTurret ? m_pTurret->getPositionCount() : 0;
    if (count <= 1)
        return 0;
    for (int32_t i = 0; i < count; ++i)
        if (canPositionAim(m_pTurret->getPosition(i), point))
            return i;
    return -1;
}
} // namespace SimulationSystem
