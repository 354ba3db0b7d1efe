// The vehicle turret AI's aiming: the firing solution with its lead, the
// skill's aim errors and how they are walked onto a target, the fire delay,
// the points of an area, the readiness of the guns and the carrier, and
// the turret's rest.
#include "ai/ground/vehicleturret/VehicleTurretAI.h"

#include "ai/ground/vehicleturret/VehicleTurretGeometry.h"
#include "ai/ground/vehicleturret/VehicleTurretKinds.h"

#include "ai/ground/vehicle/VehicleAI.h"

#include "vehicles/LandObject.h"
#include "vehicles/Tank.h"
#include "vehicles/turrets/VehicleTurret.h"

#include "objects/Damage.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/core/LimitedInt.h"
#include "platform/core/TickRate.h"
#include "platform/math/Angles.h"
#include "platform/math/Transform.h"
#include "platform/mission/Mission.h"
#include "platform/mission/PhysicsRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace AI
{
using namespace SimulationSystem;

namespace
{
constexpr int32_t kBarrelHits = 64;



// The speed of a body (its own velocity; 0 without one).
double speedOf(const CPhysicsBody* body)
{
    const float* v = body ? body->getVelocity() : nullptr;
    return v ? Math::length3InDouble(v) : 0.0;
}
} // namespace

// Scales a raw draw by 2^-31 and turns its sign: a draw of 2^30 gives -0.5. The state is the
// mission's own, taken by reference, so adding, removing or reordering draws changes the numbers
// that every later user of the sequence gets.
double CVehicleTurretAI::physicsRandom() const
{
    MissionManagerSpace::MissionManager* manager = getOwner() ? getOwner()->getMissionManager() : nullptr;
    MissionManagerSpace::Mission* mission = manager ? manager->getMission() : nullptr;
    static uint32_t s_uLocal = 0; // without a mission: a sequence of this thread's own
    uint32_t& state = mission ? mission->getPhysicsRandom() : s_uLocal;
    return static_cast<double>(MissionManagerSpace::drawPhysicsRandom(state)) * -0x1p-31;
}

// Points outside the unit circle are thrown away, and so is the exact centre, where the logarithm
// and the division fail. For u = v = 0.5, s is 0.5, f is 1.665 and both results are 0.83. About 79
// % of the tries succeed, so the fallback of two zeros, meaning no error, is a mere bound on the
// loop.
void CVehicleTurretAI::gaussianPair(double& g1, double& g2) const
{
    // The polar method over the physics random numbers.
    for (int attempt = 0; attempt < 64; ++attempt)
    {
        const double u = physicsRandom(), v = physicsRandom();
        const double s = u * u + v * v;
        if (s > 0 && s < 1)
        {
            const double f = std::sqrt(-2 * std::log(s) / s);
            g1 = u * f;
            g2 = v * f;
            return;
        }
    }
    g1 = g2 = 0;
}

// The muzzle's offset is given in the turret's axes, forward, up and side, which are rows 0, 4 and
// 8 of the transform; row 12 is the position. The index is clamped so that it stays inside the
// muzzle array. The turret must exist.
void CVehicleTurretAI::getMuzzlePoint(double out[3]) const
{
    const double* m = m_pTurret->getWorldTransform();
    const SGunFireState& gun = m_pTurret->getMainFireState();
    const float* o = gun.muzzles[std::clamp(gun.muzzle, 0, kMaxMuzzles - 1)];
    for (int i = 0; i < 3; ++i)
        out[i] = m[12 + i] + o[0] * m[i] + o[1] * m[4 + i] + o[2] * m[8 + i];
}

// Finds the lead by repetition: look up the flight time, move the point by the change in time,
// look up again. With times of 2.0, 2.2 and 2.21 the point stands at 0, 2.0 and 2.2 times the
// velocity. point is changed in place and returns the led position. When the passes run out, the
// last values are used as they are.
bool CVehicleTurretAI::leadByTable(const CBallisticTable& table, const double muzzle[3], double point[3],
                                   const float velocity[3], double direction[3], SFiringSolution& out) const
{
    float previous = 0, elevation = 0, time = 0;
    for (int32_t pass = 0; pass < kLeadPasses; ++pass)
    {
        // Only the difference is added, because the point already contains the motion of the
        // earlier passes.
        const float dt = pass == 0 ? 0.0f : time - previous;
        previous = time;
        for (int i = 0; i < 3; ++i)
            point[i] += dt * velocity[i];
        const double distance = horizontalDistance(point, muzzle);
        if (!table.lookup(static_cast<float>(distance), static_cast<float>(point[1] - muzzle[1]), elevation, time))
            return false;
        out.passes = pass + 1;
        // The first pass compares with a previous time of 0, so it cannot count as settled, and
        // neither can a time of exactly 0.
        if (pass > 0 && std::abs(time - previous) <= kLeadSettled && time != 0)
            break;
    }
    const double h = horizontalDistance(point, muzzle);
    direction[0] = h > 0 ? (point[0] - muzzle[0]) / h : 1;
    // The horizontal part has length 1, so the tangent of the table's elevation, which is in
    // degrees, is the matching height. The caller normalises the result.
    direction[1] = std::tan(elevation * Math::kPi / 180);
    direction[2] = h > 0 ? (point[2] - muzzle[2]) / h : 0;
    out.flightTime = time;
    return true;
}

// Runs the same repetition as leadByTable, with the physics engine's solution in place of the
// table. The engine returns the sine of the elevation.
bool CVehicleTurretAI::leadByPhysics(const double muzzle[3], double point[3], const float velocity[3],
                                     double direction[3], SFiringSolution& out) const
{
    // Capped like the table's lead: a flight time that does not settle
    // within the passes gives no solution.
    float previous = 0, time = 0;
    double sine = 0;
    bool settled = false;
    for (int32_t pass = 0; pass < kLeadPasses && !settled; ++pass)
    {
        const float dt = pass == 0 ? 0.0f : time - previous;
        previous = time;
        for (int i = 0; i < 3; ++i)
            point[i] += dt * velocity[i];
        if (!Kestrin::CBullet::calcParamsToFire(muzzle, point, m_pTurret->getMainMuzzleSpeed(), sine, time, false))
            return false;
        out.passes = pass + 1;
        settled = std::abs(time - previous) <= kLeadSettled && time != 0;
    }
    // A sine of 1 or more would bring a zero or a negative number under the root below; NaN is
    // caught by the negation.
    if (!settled || !(std::abs(sine) < 1))
        return false;
    for (int i = 0; i < 3; ++i)
        direction[i] = point[i] - muzzle[i];
    normalise(direction);
    // Sine over cosine is the tangent, so a sine of 0.6 lifts the direction by 0.6 / 0.8 = 0.75 of
    // its horizontal length.
    direction[1] = std::hypot(direction[0], direction[2]) * sine / std::sqrt(1 - sine * sine);
    out.flightTime = time;
    return true;
}

bool CVehicleTurretAI::computeFiringSolution(const double aimPoint[3], const float velocity[3], bool ballistic,
                                             SFiringSolution& out)
{
    if (!m_pTurret)
        return false;
    const double* m = m_pTurret->getWorldTransform();
    double F[3] = {m[0], 0, m[2]};
    if (!normalise(F))
        return false;
    double E[3] = {std::hypot(m[0], m[2]), m[1], 0};
    normalise(E);
    double muzzle[3];
    getMuzzlePoint(muzzle);
    double point[3] = {aimPoint[0], aimPoint[1], aimPoint[2]};
    // Taken before the lead, which moves point in place, so the distance is that to the given aim
    // point.
    out.distance = static_cast<float>(horizontalDistance(point, muzzle));
    out.passes = 0;
    double D[3];
    if (ballistic)
    {
        // The table at the selected gun when there is one; the physics
        // engine's solution otherwise.
        const bool tableAtGun = m_iSelectedGun >= 0 && m_iSelectedGun < static_cast<int32_t>(m_Tables.size());
        if (m_pTurret->isMainRealPhysic() && tableAtGun)
        {
            if (!leadByTable(*m_Tables[static_cast<size_t>(m_iSelectedGun)], muzzle, point, velocity, D, out))
                return false;
        }
        else if (!leadByPhysics(muzzle, point, velocity, D, out))
            return false;
    }
    else
        for (int i = 0; i < 3; ++i)
            D[i] = point[i] - muzzle[i];
    // Without ballistics this is the plain aim point, otherwise the led one.
    std::copy(point, point + 3, out.laidAt);
    if (!normalise(D))
        return false;
    double H[3] = {D[0], 0, D[2]};
    // A point straight above or below has no heading. Taking the barrel's own makes the yaw
    // difference 0 and leaves only pitch.
    if (!normalise(H))
        H[0] = F[0], H[2] = F[2];
    double K[3] = {std::hypot(D[0], D[2]), D[1], 0};
    normalise(K);
    // Yaw grows toward -z and pitch upward, as the turret turns.
    const double up[3] = {0, 1, 0}, side[3] = {0, 0, 1};
    out.yaw = static_cast<float>(signedAngle(F, H, up));
    out.pitch = static_cast<float>(signedAngle(E, K, side));
    return true;
}

bool CVehicleTurretAI::isPitchReachable(float pitchDifference) const
{
    const float p = m_pTurret->getPitch() + pitchDifference;
    return p >= m_pTurret->getPitchMin() && p <= m_pTurret->getPitchMax();
}

bool CVehicleTurretAI::isYawReachable(float yawDifference) const
{
    if (m_pTurret->turnsParentForAim() && m_iPriority == 0)
        return true;
    const float low = m_pTurret->getYawMin(), high = m_pTurret->getYawMax();
    float y = m_pTurret->getYaw() + yawDifference;
    if (y > high)
        y -= high - low;
    else if (y < low)
        y += high - low;
    return y >= low && y <= high;
}

// Draws the constant miss that computeAimPoint adds to the target's position, along the world's
// axes. It grows with distance: sigma 2 at twice the targeting distance and a draw of 1 give an
// offset of 4. Land targets get no height error, and for types in neither group the old offset
// stays.
void CVehicleTurretAI::drawTargetAimOffset(int32_t targetId)
{
    CPhysicsBody* target = findBody(targetId);
    if (!target || !m_pTurret)
        return;
    const double h = distance3(target->getPosition(), m_pTurret->getPosition());
    const double c = m_fTargetingDistance != 0 ? h / m_fTargetingDistance : 0;
    const int32_t type = target->getType();
    const int32_t entry = skillEntry(getSkillLevel());
    double g1, g2, g3, g4;
    if (isVehicleTargetType(type) || type == GOT_BOT)
    {
        const SAimErrorPair& pair = m_LandPair[entry];
        const double limit = pair.clampLimit();
        gaussianPair(g1, g2);
        // The limit applies to the draw before scaling, so it counts in sigmas.
        m_TargetOffset[0] = std::clamp(g1, -limit, limit) * pair.sigma * c;
        m_TargetOffset[1] = 0;
        m_TargetOffset[2] = std::clamp(g2, -limit, limit) * pair.sigma * c;
    }
    else if (isAirTargetType(type))
    {
        const SAimErrorPair& pair = m_AirPair[entry];
        const double limit = pair.clampLimit();
        gaussianPair(g1, g2);
        // The numbers come in pairs, so the three axes take four draws and g4 is dropped.
        gaussianPair(g3, g4);
        m_TargetOffset[0] = std::clamp(g1, -limit, limit) * pair.sigma * c;
        m_TargetOffset[1] = std::clamp(g2, -limit, limit) * pair.sigma * c;
        m_TargetOffset[2] = std::clamp(g3, -limit, limit) * pair.sigma * c;
    }
}

// The same draw for a point of an area, where no target exists to supply the distance and the
// type.
void CVehicleTurretAI::drawPointAimOffset(double distance, bool air)
{
    const double c = m_fTargetingDistance != 0 ? distance / m_fTargetingDistance : 0;
    const int32_t entry = skillEntry(getSkillLevel());
    const SAimErrorPair& pair = air ? m_AirPair[entry] : m_LandPair[entry];
    const double limit = pair.clampLimit();
    double g1, g2, g3, g4;
    gaussianPair(g1, g2);
    if (air)
    {
        gaussianPair(g3, g4);
        m_TargetOffset[0] = std::clamp(g1, -limit, limit) * pair.sigma * c;
        m_TargetOffset[1] = std::clamp(g2, -limit, limit) * pair.sigma * c;
        m_TargetOffset[2] = std::clamp(g3, -limit, limit) * pair.sigma * c;
    }
    else
    {
        m_TargetOffset[0] = std::clamp(g1, -limit, limit) * pair.sigma * c;
        m_TargetOffset[1] = 0;
        m_TargetOffset[2] = std::clamp(g2, -limit, limit) * pair.sigma * c;
    }
}

// Draws large starting errors when enough ticks have passed or the target has moved far since its
// position was last noted; refineAimError then shrinks them shot by shot. With a negative id only
// the time counts. The signs are drawn anew in every call, due or not.
void CVehicleTurretAI::resetStartAimError(int32_t targetId)
{
    int32_t interval = kStartErrorResetTicks;
    if (const auto* land = dynamic_cast<const CLandObject*>(getParentBody()))
        if (const std::vector<SBulletKind>* guns = getGuns(); guns && land && !guns->empty())
            interval += core::limitedInt(std::trunc(50.0f * (*guns)[0].timePerRound), 0, 100000000, 0);
    bool due = getParentBody() && now() - m_iLastResetTick > interval;
    if (targetId >= 0 && !due)
    {
        if (CPhysicsBody* target = findBody(targetId))
        {
            const double* p = target->getPosition();
            due = distance3(p, m_ResetPosition) > kStartErrorResetDistance;
            // The position is noted even when no reset is due, so the distance is the movement
            // between two calls.
            std::copy(p, p + 3, m_ResetPosition);
        }
    }
    if (due)
    {
        const float e = m_fStartAimErr[skillEntry(getSkillLevel())];
        const float k = m_pTurret ? m_pTurret->getAIStartAimErrModifier() : 1.0f;
        // The factor lies between 0.2 and 2.2, so a start error is never zero unless its setting
        // is. Yaw and pitch are drawn apart.
        m_fYawError = k * e * (0.2f + uniformClosed(0, 2));
        m_fPitchError = k * e * (0.2f + uniformClosed(0, 2));
        m_iHalvings = 0;
        m_iLastResetTick = now();
    }
    m_fYawSign = std::rand() % 2 ? 1.0f : -1.0f;
    m_fPitchSign = std::rand() % 2 ? 1.0f : -1.0f;
}

// Brings the aim closer with each call on the same target: an error of 0.02 becomes 0.01, then
// 0.005. A target seen for the first time is only noted here, and one that has moved too far
// starts again with fresh errors.
void CVehicleTurretAI::refineAimError()
{
    CPhysicsBody* target = findBody(m_iTargetId);
    if (target && distance3(target->getPosition(), m_ResetPosition) > kStartErrorResetDistance)
    {
        // Puts the last reset so far back that the elapsed time exceeds the interval. The id of -1
        // then skips the distance test, which has already been made here.
        m_iLastResetTick = -1000000; // due
        resetStartAimError(-1);
    }
    else if (m_iTargetId == m_iRefinedTargetId)
    {
        m_fYawError *= 0.5f;
        m_fPitchError *= 0.5f;
        ++m_iHalvings;
        m_fYawSign = std::rand() % 2 ? 1.0f : -1.0f;
        m_fPitchSign = std::rand() % 2 ? 1.0f : -1.0f;
    }
    m_iLastResetTick = now();
    m_iRefinedTargetId = m_iTargetId;
    if (target)
        std::copy(target->getPosition(), target->getPosition() + 3, m_ResetPosition);
}

// Turns the aim point about the vertical through the turret by an angle that grows with the
// target's speed across the line of sight. A standing target, or one moving straight in or out,
// gets no side error. With 10 across, an error of 0.02 and a factor of 0.1 the angle is 0.02,
// which is 20 at a distance of 1000. The pitch error then shifts the height.
void CVehicleTurretAI::applyAngularError(double A[3], const float v[3]) const
{
    const double* T = m_pTurret->getPosition();
    double u[3] = {A[0] - T[0], A[1] - T[1], A[2] - T[2]};
    const double J = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (!(J > 0))
        return;
    u[0] /= J, u[1] /= J, u[2] /= J;
    const double along = v[0] * u[0] + v[1] * u[1] + v[2] * u[2];
    // Taking away the part of the velocity along the line of sight leaves the part across it.
    const double w[3] = {v[0] - u[0] * along, v[1] - u[1] * along, v[2] - u[2] * along};
    const double theta = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]) * (m_fYawSign * m_fYawError) * m_fKvSide;
    const double x = u[0] * std::cos(theta) + u[2] * std::sin(theta);
    const double z = u[2] * std::cos(theta) - u[0] * std::sin(theta);
    A[0] = T[0] + J * x;
    A[1] = T[1] + J * u[1];
    A[2] = T[2] + J * z;
    const double o = std::sin(m_fPitchError) * J * m_fPitchSign;
    if (o >= -1)
        A[1] += o;
    else
    {
        // More than a metre low: the round falls short in front instead.
        const double s = 5 * m_fPitchError * J;
        // At distance 1000 with a pitch error of 0.002 and a negative sign, o is -2 and s is 10,
        // so the point comes 10 nearer along the line and 1 below it. The height is built afresh
        // from the turret, replacing the value set above.
        A[1] = T[1] + J * u[1] - 1 - s * u[1];
        A[0] -= s * x;
        A[2] -= s * z;
    }
}

// Level 1 waits 2 to 3.5, level 2 waits 1 to 2.5 and the other levels 0 to 1.5.
float CVehicleTurretAI::drawFireDelay() const
{
    float delay = uniformClosed(0, 1.5f);
    if (getSkillLevel() == 1)
        delay += 2;
    else if (getSkillLevel() == 2)
        delay += 1;
    return delay;
}

// Offsets each axis on its own by up to the radius, so the points fill a box and not a circle.
// There is one try per call: a point that the mount cannot reach gives false and leaves out
// unchanged, and the caller can try again later.
bool CVehicleTurretAI::choosePointInArea(bool air, double out[3])
{
    // All three numbers are drawn even for a ground point, which needs two, so both kinds advance
    // the random sequence equally.
    const double r1 = physicsRandom(), r2 = physicsRandom(), r3 = physicsRandom();
    const MissionManagerSpace::DBLandscape* landscape = landscapeOf(getOwner());
    const auto ground = [landscape](double x, double z) {
        return landscape ? landscape->getHeight(x, z, nullptr, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND) : 0.0f;
    };
    double P[3];
    if (air)
    {
        P[0] = m_AreaCentre[0] + m_fAreaRadius * r1;
        P[1] = m_AreaCentre[1] + m_fAreaRadius * r2;
        P[2] = m_AreaCentre[2] + m_fAreaRadius * r3;
        const double h = ground(P[0], P[2]);
        // A point that falls into a hillside is raised to just above it.
        if (P[1] < h)
            P[1] = h + 0.5;
    }
    else
    {
        P[0] = static_cast<float>(m_AreaCentre[0]) + m_fAreaRadius * r1;
        P[2] = static_cast<float>(m_AreaCentre[2]) + m_fAreaRadius * r3;
        P[1] = ground(P[0], P[2]) + 0.1;
    }
    const float zero[3] = {0, 0, 0};
    SFiringSolution solution;
    // The call is virtual, so the turret kind's own solution decides what can be reached.
    if (!computeFiringSolution(P, zero, false, solution))
        return false;
    if (solution.distance > m_pTurret->getAttackDistanceGeneric() ||
        std::abs(m_pTurret->getYaw() + solution.yaw) >= m_pTurret->getYawMax())
        return false;
    std::copy(P, P + 3, out);
    return true;
}

// coaxialLoaded is set before the first return, so the caller learns about the second gun even
// while the main one is loading.
bool CVehicleTurretAI::isReadyToFire(bool& coaxialLoaded)
{
    coaxialLoaded = m_pTurret->hasSecondGun() && m_pTurret->isCoaxialBurstLoaded();
    if (!m_pTurret->isMainBurstLoaded())
        return false;
    if (m_pTurret->stopsVehicleWhenPointing() && m_pVehicleAI)
    {
        // The limit is requested while the gun is loaded, and readiness follows once the vehicle
        // has slowed to it. The 0.01 allows for a speed that settles just above the limit.
        m_pVehicleAI->setTimedSpeedLimit(m_fMaxVehicleSpeedToAttack);
        CPhysicsBody* parent = getParentBody();
        return speedOf(parent ? parent : m_pTurret) <= m_fMaxVehicleSpeedToAttack + 0.01;
    }
    return true;
}

// Called again each tick until it returns true; the mount unfolds over several calls. One turret
// at a time may be in siege, and a hull that still has to turn comes first, so the mount folds
// again until the hull is aligned. A mount without a siege argument needs none of this and is
// ready.
bool CVehicleTurretAI::prepareDeployment()
{
    CPhysicsBody* parent = getParentBody();
    if (auto* land = dynamic_cast<CLandObject*>(parent); land && land->isOtherTurretInSiege(m_pTurret))
        return false;
    if (m_pTurret->turnsParentForAim() && m_pVehicleAI && m_pVehicleAI->isHullAimRequested() &&
        !m_pVehicleAI->isHullAligned())
    {
        m_pTurret->setSiegeDirection(-1);
        return false;
    }
    if (m_pTurret->getSiegeArgNum() < 0)
        return true;
    if (m_pVehicleAI)
        m_pVehicleAI->setTimedSpeedLimit(m_pTurret->stopsVehicleWhenPointing() ? 0.0f : m_fMaxVehicleSpeedToAttack);
    // Unfolding starts only once the vehicle is slow enough; until then the direction is left
    // alone.
    if (speedOf(parent) < m_fMaxVehicleSpeedToAttack)
        m_pTurret->setSiegeDirection(1);
    return m_pTurret->getSiegeValue() >= 0.99f;
}

// Requests the opening and reports whether it is complete, so it gives false for as long as the
// cover is moving. resetAim closes it again.
bool CVehicleTurretAI::isCoverOpen()
{
    if (m_pTurret->getCoverArgNum() < 0)
        return true;
    m_pTurret->setCoverDirection(1);
    return m_pTurret->getCoverValue() >= 0.99f;
}

// Looks 100 along the barrel for the mount's own carrier. Other bodies in the way do not count as
// blocking. Between tests, while m_fBarrelTimer is below 0.1, the last answer stays in force.
void CVehicleTurretAI::updateBarrelClearance(float timeStep)
{
    (void)timeStep;
    if (!m_bProcessColls)
    {
        m_bBarrelClear = true;
        return;
    }
    if (m_fBarrelTimer < 0.1f)
        return;
    m_fBarrelTimer = 0;
    CPhysicsBody* parent = getParentBody();
    // For a turret mounted on another turret the grandparent is taken, so that the hull below
    // counts; otherwise it is the parent, or the turret itself when it stands alone.
    CPhysicsBody* tested = parent && parent->getParent() ? parent->getParent() : (parent ? parent : m_pTurret);
    double from[3];
    getMuzzlePoint(from);
    const double* m = m_pTurret->getWorldTransform();
    const double to[3] = {from[0] + 100 * m[0], from[1] + 100 * m[1], from[2] + 100 * m[2]};
    ISimulationHost* host = getOwner();
    CPhysicsBody* hit = host ? host->findBodyOnSegment(from, to, nullptr, 0xFFFFFFFFu, m_pTurret->getGID()) : nullptr;
    (void)kBarrelHits;
    bool own = false;
    // The hit may be a part of the carrier, so its parents are followed until the tested body or
    // the root is reached.
    for (CPhysicsBody* body = hit; body && !own; body = body->getParent())
        own = body == tested;
    m_bBarrelClear = !own;
}

// Starts from an empty list, so it can be called again. Kinds without a targeting script add no
// table, and when no table fits the selected gun, computeFiringSolution falls back to the physics
// engine.
void CVehicleTurretAI::buildFiringTables()
{
    m_Tables.clear();
    m_bTablesBuilt = true;
    if (!m_pTurret)
        return;
    for (const SBulletKind& kind : m_pTurret->getMainBulletKinds())
    {
        if (kind.targetingScript.empty())
            continue;
        auto table = std::make_unique<CBallisticTable>();
        table->load(kind.targetingScript.c_str());
        m_Tables.push_back(std::move(table));
    }
}

// Keeps the mount from swinging home between engagements. computeAimPoint sets m_iEngagedUntil
// 1000 ticks ahead each time it finds something to aim at, and 0 means not set. The call that sees
// a time run out clears it but still refuses, so rest begins with the next call.
bool CVehicleTurretAI::mayRest()
{
    if (m_iEngagedUntil != 0 || m_iLostTargetFold != 0)
    {
        if (m_iEngagedUntil != 0 && now() >= m_iEngagedUntil)
            m_iEngagedUntil = 0;
        if (m_iLostTargetFold != 0 && now() >= m_iLostTargetFold)
            m_iLostTargetFold = 0;
        return false;
    }
    CPhysicsBody* top = getTopmostBody();
    const int32_t type = top ? top->getType() : 0;
    if (type == GOT_SHIP && !m_pVehicleAI)
        return true;
    if (m_pVehicleAI && m_pVehicleAI->isManeuvering())
        return true;
    // In a commanded mode the mount stays where it points.
    return !isCommandedMode(m_iMode);
}

// Triggers are released in every case, but the mount turns home only when mayRest agrees.
// Otherwise the old commands stand and it remains laid on its last aim.
void CVehicleTurretAI::resetAim()
{
    if (!m_pTurret)
        return;
    m_pTurret->setMainTrigger(0);
    m_pTurret->setCoaxialTrigger(0);
    const bool rest = mayRest();
    if (rest)
    {
        m_pTurret->resetYawCommand();
        m_pTurret->resetPitchCommand();
    }
    if (m_pTurret->getSiegeValue() > 0)
    {
        // The speed stays limited until the mount has folded completely.
        if (m_pVehicleAI)
            m_pVehicleAI->setTimedSpeedLimit(m_fMaxVehicleSpeedToAttack);
        // Folding waits until the turret is back at the middle, so it does not fold while turned
        // aside.
        if (rest && std::abs(m_pTurret->getYaw()) < 0.001f)
            m_pTurret->setSiegeDirection(-1);
    }
    if (m_pTurret->getCoverValue() > 0)
        m_pTurret->setCoverDirection(-1);
}

// Supplies the point to aim at, from the target if there is one and otherwise from the area under
// ground attack. On false resetAim has already been called, so the caller has nothing left to do
// but return. With neither a target nor a ground attack, the lookup of -1 ends in that same reset.
bool CVehicleTurretAI::computeAimPoint(float timeStep, double aim[3], float velocity[3], bool withErrors)
{
    velocity[0] = velocity[1] = velocity[2] = 0;
    if (!(m_bGroundAttack && m_iTargetId < 0))
    {
        CPhysicsBody* target = findBody(m_iTargetId);
        if (!target)
        {
            m_iTargetId = -1;
            resetAim();
            return false;
        }
        CDamage* damage = getDamagePart(target);
        if (damage && damage->getHealth() <= 0)
        {
            // The wreck is kept in sight for a while before it is dropped.
            m_bSearchNow = true;
            m_fSearchTimer = 0;
            // With errors, the first call on a wreck only sets the drop time and later calls
            // compare with it. Without errors the wreck goes at once.
            if (!withErrors || (m_iDropTick >= 0 && now() >= m_iDropTick))
            {
                m_iTargetId = -1;
                m_iDropTick = -1;
            }
            else if (m_iDropTick < 0)
                m_iDropTick = now() + static_cast<int32_t>(2 + uniformClosed(0, 2)) * core::kTicksPerSecond;
            resetAim();
            return false;
        }
        if (!isVehicleTargetType(target->getType()) && isBelowLowTargetAngle(target))
        {
            m_iTargetId = -1;
            resetAim();
            return false;
        }
        if (const float* v = target->getVelocity())
            std::copy(v, v + 3, velocity);
        m_iEngagedUntil = now() + 1000;
        const double* p = target->getPosition();
        const double* m = target->getWorldTransform();
        const double height = damage ? damage->getTargetHeight() : 0.0;
        // The target height is laid along the body's own up axis, so the point stays on a tilted
        // vehicle. The drawn offset is added in world axes.
        for (int i = 0; i < 3; ++i)
            aim[i] = p[i] + m[4 + i] * height + (withErrors ? m_TargetOffset[i] : 0.0);
        // Comes after the offset, because it turns the finished point about the turret.
        if (withErrors && isVehicleTargetType(target->getType()))
            applyAngularError(aim, velocity);
        // Must be chosen before computeFiringSolution runs, which picks its table by this index.
        m_iSelectedGun = chooseGunForTarget(target);
        m_bAirPoint = m_fAirPriority > m_fLandPriority;
        return true;
    }
    // A timer at 0 means that a new point is needed. The timer advances only after a point was
    // found, so a failed choice is repeated in the next call.
    if (m_fPointTimer <= 0)
    {
        const MissionManagerSpace::DBLandscape* landscape = landscapeOf(getOwner());
        const double ground = landscape ? landscape->getHeight(m_AreaCentre[0], m_AreaCentre[2], nullptr,
                                                               MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND)
                                        : 0.0;
        // With errors, air points also need an area whose centre lies more than 10 above the
        // ground; otherwise the fire goes to the ground.
        m_bAirPoint = m_fAirPriority > m_fLandPriority && (!withErrors || m_AreaCentre[1] > ground + 10);
        double point[3];
        if (!choosePointInArea(m_bAirPoint, point))
        {
            resetAim();
            return false;
        }
        for (int i = 0; i < 3; ++i)
            m_GroundPoint[i] = point[i] + (withErrors ? m_TargetOffset[i] : 0.0);
        m_fFireDelay = drawFireDelay();
        m_bFireDelayArmed = true;
        m_iSelectedGun = chooseGunForTarget(nullptr);
        // The offset has moved the point sideways, so its height is read again to put it back on
        // the terrain.
        if (!m_bAirPoint && landscape)
            m_GroundPoint[1] = landscape->getHeight(m_GroundPoint[0], m_GroundPoint[2], nullptr,
                                                    MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND) +
                               0.1;
    }
    m_iEngagedUntil = now() + 1000;
    m_fPointTimer += timeStep;
    if (m_fPointTimer >= m_fGroundAttackTime)
        m_fPointTimer = 0;
    std::copy(m_GroundPoint, m_GroundPoint + 3, aim);
    return true;
}

// Records the burst first, even when the barrel turns out to be blocked. In that case the triggers
// are not touched here and keep the values set before.
void CVehicleTurretAI::pullTriggers(const double aim[3], const float velocity[3], const SFiringSolution& solution,
                                    bool mainMayFire, bool coaxialLoaded)
{
    m_LastBurst.tick = now();
    m_LastBurst.targetId = m_iTargetId;
    std::copy(aim, aim + 3, m_LastBurst.aim);
    std::copy(velocity, velocity + 3, m_LastBurst.velocity);
    m_LastBurst.solution = solution;
    updateBarrelClearance(0);
    CPhysicsBody* target = findBody(m_iTargetId);
    if (m_bBarrelClear)
    {
        if (mainMayFire)
            m_pTurret->setMainTrigger(1);
        float coaxial = 0;
        if (m_pTurret->hasSecondGun() && target && coaxialLoaded &&
            distance3(aim, m_pTurret->getPosition()) < m_pTurret->getSecondarySearchDistance())
        {
            CDamage* damage = getDamagePart(target);
            const std::vector<SBulletKind>& kinds = m_pTurret->getCoaxialBulletKinds();
            // An empty list or a limit of 0 means no practical limit on armour. With a limit of
            // 30, a target of armour 20 is fired at while rounds remain, and one of 40 is not.
            const float band = kinds.empty() || kinds[0].priorityArmorMax == 0 ? 100000.0f : kinds[0].priorityArmorMax;
            const bool rounds = !kinds.empty() && kinds[0].roundsLeft > 0;
            // Targets without a damage part or with practically no armour are fired at without
            // looking at the rounds left.
            if (!damage || damage->getArmor() < 0.001f || (damage->getArmor() < band && rounds))
                coaxial = 1;
        }
        m_pTurret->setCoaxialTrigger(coaxial);
    }
    if (m_pTurret->isMainBurstLoaded())
        m_bReRefine = true;
    m_fPostShotTimer = 2;
    float fuse = 0;
    const bool airTarget = target && isAirTargetType(target->getType());
    if (m_bHasFuse && (airTarget || (m_bGroundAttack && !target && m_bAirPoint)))
    {
        const int32_t entry = skillEntry(getSkillLevel());
        // The fuse is the flight time plus a random share of the skill's spread: a flight of 4
        // with bounds of -0.2 and 0.3 gives 3.8 to 4.3. For ground targets it stays 0.
        fuse = solution.flightTime + m_fMinFuse[entry] + (m_fMaxFuse[entry] - m_fMinFuse[entry]) * uniformClosed(0, 1);
    }
    m_pTurret->setFuse(fuse);
    m_pTurret->setTargetPoint(aim);
}

// Turns the differences into absolute angles and hands them over as fractions of the maximum. On a
// full circle, yaw 3.0 + 0.5 wraps to -2.78 and is sent as -0.89.
void CVehicleTurretAI::setAimCommands(const SFiringSolution& solution)
{
    const float yawMax = std::abs(m_pTurret->getYawMax());
    float yaw = std::clamp(m_pTurret->getYaw() + solution.yaw, static_cast<float>(-5 * Math::kPi),
                           static_cast<float>(5 * Math::kPi));
    yaw = static_cast<float>(std::remainder(yaw, 2 * Math::kPi));
    yaw = std::clamp(yaw, m_pTurret->getYawMin(), m_pTurret->getYawMax());
    m_pTurret->setYawCommand(yawMax > 0 ? yaw / yawMax : 0);
    const float pitchMax = std::abs(m_pTurret->getPitchMax());
    const float pitch = std::clamp(m_pTurret->getPitch() + solution.pitch, m_pTurret->getPitchMin(), m_pTurret->getPitchMax());
    // The lower side is divided by the maximum too: with limits of -0.1 and 0.35, full depression
    // is sent as -0.29 and not as -1.
    m_pTurret->setPitchCommand(pitchMax > 0 ? pitch / pitchMax : 0);
}

// Asks the vehicle to turn when the aim lies outside the mount's own yaw limits. Once requested,
// the angle is refreshed on each call even if the aim is back inside, so the hull follows a moving
// target.
void CVehicleTurretAI::requestHullTurn(const double aim[3], const SFiringSolution& solution)
{
    if (!m_pVehicleAI || !m_pTurret->turnsParentForAim() || m_iPriority != 0)
        return;
    const float y = m_pTurret->getYaw() + solution.yaw;
    const bool outside = y < m_pTurret->getYawMin() || y > m_pTurret->getYawMax();
    if (!outside && !m_pVehicleAI->isHullAimRequested())
        return;
    CPhysicsBody* parent = getParentBody();
    const SAttachSite* site = parent ? parent->getAttachSite(m_pTurret) : nullptr;
    if (!site)
        return;
    const double* p = parent->getWorldTransform();
    const double* s = site->m_SiteTransform;
    // The site's forward axis in the world.
    double forward[3];
    for (int i = 0; i < 3; ++i)
        forward[i] = s[0] * p[i] + s[1] * p[4 + i] + s[2] * p[8 + i];
    forward[1] = 0;
    const double* T = m_pTurret->getPosition();
    double to[3] = {aim[0] - T[0], 0, aim[2] - T[2]};
    if (!normalise(forward) || !normalise(to))
        return;
    const double up[3] = {0, 1, 0};
    const float half = m_pTurret->getHalfYawRange();
    // Both last values scale with the mount's half range: 0.5 gives 0.45 and 0.18.
    m_pVehicleAI->requestHullAimAtTarget(static_cast<float>(signedAngle(forward, to, up)), m_pTurret->getGID(),
                                         0.9f * half, 0.36f * half);
}
} // namespace AI
