// The rangefinder, torpedo and rocket turret AIs.
#include "ai/ground/vehicleturret/VehicleTurretAIVariants.h"

#include "ai/ground/vehicleturret/VehicleTurretGeometry.h"
#include "ai/ground/vehicleturret/VehicleTurretKinds.h"

#include "vehicles/ships/Ship.h"
#include "vehicles/ships/TorpedoTurret.h"
#include "vehicles/turrets/RangefinderTurret.h"
#include "vehicles/turrets/VehicleTurret.h"

#include "objects/Damage.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
constexpr double kGravity = 9.8;
constexpr uint32_t kSegmentMask = 28;

// Both ends are lifted above the bodies' positions, the turret's by 2.5 and the target's by 3.5,
// so that the sight line does not start and end at ground level. Without a landscape there is
// nothing to hide behind and the answer is true.
bool visibleFrom(ISimulationHost* host, const double* t, const double* p)
{
    const MissionManagerSpace::DBLandscape* landscape = landscapeOf(host);
    const double from[3] = {t[0], t[1] + 2.5, t[2]}, to[3] = {p[0], p[1] + 3.5, p[2]};
    return !landscape || landscape->isVisible(from, to);
}
// Climbs the parent links to the root, so a mounted turret yields its carrier and a body without a
// parent yields itself. Null in gives null out.
CPhysicsBody* topmostOf(CPhysicsBody* body)
{
    while (body && body->getParent())
        body = body->getParent();
    return body;
}
} // namespace

// With t = tan(theta) the arc's height equation becomes A*t*t - w*t + (A + dy) = 0, where A =
// g*w*w / (2*v*v). For w 100, dy 0 and v 100, A is 4.9, delta 9903.96 and root 99.52, so the low
// root is 0.48 / 9.8 = 0.049, about 2.8 degrees. On false, theta keeps its old value.
bool rocketArcElevation(double w, double dy, double v, double& theta)
{
    // Written as negated comparisons so that NaN fails too. A zero w would also make A zero, and
    // the roots divide by 2 * A.
    if (!(v > 0) || !(w > 0))
        return false;
    const double A = kGravity * w * w / (2 * v * v);
    const double delta = w * w - 4 * A * (A + dy);
    if (delta < 0)
        return false;
    const double root = std::sqrt(delta);
    theta = std::min(std::atan((w - root) / (2 * A)), std::atan((w + root) / (2 * A)));
    return true;
}

// --- Rangefinder ---

CVehicleRangefinderTurretAI::CVehicleRangefinderTurretAI(int32_t gid, ISimulationHost* owner, int32_t typeCode)
    : CVehicleTurretAI(gid, owner, typeCode)
{
    m_fSearchInterval = m_fMaxSearchTime;
    // With a priority other than 0, isYawReachable and requestHullTurn do not count on the hull to
    // turn this mount. Being above 1, it also makes resetAim hold the yaw outside area mode.
    m_iPriority = 2;
}

bool CVehicleRangefinderTurretAI::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    CVehicleTurretAI::init(reader, attributes);
    if (reader)
    {
        m_fMinSeekTime = reader->GetVarFloat("minSeekTime", 3);
        m_fMinSearchTime = reader->GetVarFloat("minSearchTime", 10);
    }
    m_fMaxSearchTime = m_fMinSearchTime;
    m_fSeekTime = m_fMinSeekTime;
    // The first wait is the plain minimum. The later ones are drawn by control between one and two
    // times it, so a minimum of 10 leads to waits of 10 to 20.
    m_fSearchInterval = m_fMinSearchTime;
    m_iPriority = 2;
    return true;
}

// Walks the list as a ring: the pick is the first visible candidate behind the present target, or
// the first visible one of the whole list when none follows. For 5, 7, 9 with 7 tracked the result
// is 9; with 9 tracked it wraps to 5. If no other candidate is visible the result is -1, even when
// the present target still is.
int32_t CVehicleRangefinderTurretAI::chooseBestTarget(const TVehicleTurretTargets& list, float& score)
{
    (void)score; // no score is written
    int32_t first = -1, after = -1;
    bool passedPresent = false;
    for (CPhysicsBody* candidate : list)
    {
        // The present target is recognised before the visibility test, so its place in the ring
        // counts even when it has gone out of sight.
        if (candidate->getGID() == m_iTargetId)
        {
            passedPresent = true;
            continue;
        }
        if (!visibleFrom(getOwner(), m_pTurret->getPosition(), candidate->getPosition()))
            continue;
        if (first < 0)
            first = candidate->getGID();
        if (passedPresent && after < 0)
            after = candidate->getGID();
    }
    return after >= 0 ? after : first;
}

// Stands in for the base class's version without calling it, so siege and cover are left as they
// are. Depending on priority and mode, the mount either holds its yaw or sweeps in search.
void CVehicleRangefinderTurretAI::resetAim()
{
    if (!m_pTurret)
        return;
    m_pTurret->setMainTrigger(0);
    if (!dynamic_cast<CVehicleRangefinderTurret*>(m_pTurret))
        return;
    m_pTurret->resetPitchCommand();
    const float yawMax = std::abs(m_pTurret->getYawMax());
    if (!(yawMax > 0))
        return;
    // Commanding the present yaw makes the mount stay where it points instead of swinging back to
    // the middle.
    if (m_iPriority > 1 && m_iMode != VTAI_MODE_AREA)
    {
        m_pTurret->setYawCommand(m_pTurret->getYaw() / yawMax);
        return;
    }
    if (!static_cast<CVehicleRangefinderTurret*>(m_pTurret)->isCycleSearch())
        return;
    const float yaw = m_pTurret->getYaw();
    // The command is kept one radian ahead of the present yaw, so the mount never arrives and goes
    // on turning as long as this is called.
    float d = yaw + m_fScanDirection;
    // Wrapping lets the sweep cross the rear: yaw 3.0 plus 1 is 4.0, which becomes -2.28, the same
    // bearing.
    if (m_pTurret->isFullCircle())
        d = static_cast<float>(std::remainder(d, 2 * Math::kPi));
    else
    {
        // The sweep turns round within 0.01 of a stop. d was already formed with the old
        // direction, so the reversal shows in the next call: with a maximum of 1.5 and yaw 1.495,
        // this call commands 1.5 and the next one 0.495.
        if (m_fScanDirection > 0 && yaw > m_pTurret->getYawMax() - 0.01f)
            m_fScanDirection = -1;
        else if (m_fScanDirection < 0 && yaw < m_pTurret->getYawMin() + 0.01f)
            m_fScanDirection = 1;
        d = std::clamp(d, m_pTurret->getYawMin(), m_pTurret->getYawMax());
    }
    m_pTurret->setYawCommand(d / yawMax);
}

// Two timers decide when to search: one runs while there is no target, the other measures how long
// the mount has been laid on its target. After the search the mount is deployed, uncovered and
// aimed, while the main trigger is held at 0.
void CVehicleRangefinderTurretAI::control(float timeStep)
{
    ++m_iTick;
    if (!m_pTurret || !m_pTurret->getParent())
        return;
    if (!m_pVehicleAI)
        updateVehicleAILink();
    // Reached only once a turret exists and has a parent, because the tables are read from the
    // turret's bullet kinds. For a search-only rangefinder both priorities become 0, so
    // computeAimPoint picks ground points and not air points.
    if (m_bFirstTick)
    {
        m_bFirstTick = false;
        buildFiringTables();
        if (auto* rangefinder = dynamic_cast<CVehicleRangefinderTurret*>(m_pTurret); rangefinder && rangefinder->isOnlySearch())
            m_fAirPriority = m_fLandPriority = 0;
    }
    if (standDownIfUnfit())
        return;
    stepAreaTime(timeStep);
    // Free mode without a target waits three times the minimum, 30 by default, instead of the
    // drawn interval.
    const float interval =
        m_iMode == VTAI_MODE_FREE && m_iTargetId < 0 ? 3 * m_fMinSearchTime : m_fSearchInterval;
    bool due = false;
    // While a target is held the timer goes on growing but cannot fire. If the target is lost
    // after a long hold, the next tick can therefore search at once.
    if (m_fSearchTimer >= interval && m_iTargetId < 0)
    {
        due = true;
        m_fSearchInterval = uniformClosed(1, 2) * m_fMinSearchTime;
        m_fSearchTimer = 0;
    }
    else
        m_fSearchTimer += timeStep;
    // The target has been watched long enough. The search that follows moves on, since
    // chooseBestTarget passes over the present target, and a new watch time of one to two times
    // the minimum is drawn.
    if (m_fTimeOnTarget >= m_fSeekTime)
    {
        due = true;
        m_fTimeOnTarget = 0;
        m_fSeekTime = uniformClosed(1, 2) * m_fMinSeekTime;
        m_fSearchInterval = uniformClosed(1, 2) * m_fMinSearchTime;
        m_fSearchTimer = 0;
    }
    // m_bSearchNow bypasses both timers; computeAimPoint sets it when the target turns out to be a
    // wreck.
    if (due || m_bSearchNow)
    {
        const int32_t before = m_iTargetId;
        runSearch(false);
        m_bSearchNow = false;
        if (m_iMode == VTAI_MODE_TARGET && m_iTargetId != before)
            m_fErrorRedrawTimer = 0;
    }
    double aim[3];
    float velocity[3];
    // Without errors the mount points at the target itself, and a wreck is dropped in the same
    // call. On false, resetAim has already run.
    if (!computeAimPoint(timeStep, aim, velocity, false))
        return;
    m_pTurret->setMainTrigger(0);
    bool coaxial = false;
    // The answer is not used, but the call still limits the carrier's speed when the turret is
    // loaded and needs a slow vehicle for pointing.
    isReadyToFire(coaxial);
    m_fErrorRedrawTimer += timeStep;
    if (m_fErrorRedrawTimer >= m_fSearchErrorTime)
        m_fErrorRedrawTimer = 0;
    SFiringSolution solution;
    // The order matters: the cover is asked to open only after the siege position is reached, and
    // no solution is computed before both are done.
    if (!prepareDeployment() || !isCoverOpen() || !computeFiringSolution(aim, velocity, false, solution))
        return;
    // The solution's angles are what is left to turn, so both within 0.0025 radians, about 0.14
    // degrees, means laid on. Ticks spent off the target pause the count and do not clear it.
    if (std::abs(solution.yaw) <= 0.0025f && std::abs(solution.pitch) <= 0.0025f)
        m_fTimeOnTarget += timeStep;
    m_pTurret->setMainTrigger(0);
    setAimCommands(solution);
}

// --- Torpedo ---

bool CVehicleTorpedoTurretAI::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    CVehicleTurretAI::init(reader, attributes);
    if (reader)
        m_fMinTargetMass = reader->GetVarFloat("minTargetMass", 200000);
    return true;
}

// A mount that is not a torpedo turret falls back to 1000.
float CVehicleTorpedoTurretAI::minimumDistance() const
{
    const auto* torpedo = dynamic_cast<const CVehicleTorpedoTurret*>(m_pTurret);
    return torpedo ? torpedo->getMinAttackDistance() : 1000.0f;
}

// Judges each candidate where it is now, with zero velocity and 1 above its position, by range,
// yaw, the ship's torpedo assignments and visibility. A target with two or more assignments from
// this ship is left out. computeFiringSolution also sets the turret's course, so afterwards the
// course belongs to the last candidate tested until the next solution is computed.
void CVehicleTorpedoTurretAI::filterReachableTargets(TVehicleTurretTargets& list)
{
    const float zero[3] = {0, 0, 0};
    auto* ship = dynamic_cast<CShip*>(topmostOf(m_pTurret));
    ISimulationHost* host = getOwner();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](CPhysicsBody* body) {
                                  const double* p = body->getPosition();
                                  const double aim[3] = {p[0], p[1] + 1, p[2]};
                                  SFiringSolution solution;
                                  if (!computeFiringSolution(aim, zero, false, solution) ||
                                      solution.distance < minimumDistance() ||
                                      solution.distance > m_pTurret->getAttackDistance(body->getType()))
                                      return true;
                                  if (ship && ship->getTorpedoAssignments(body->getGID()) >= 2)
                                      return true;
                                  if (!isYawReachable(solution.yaw))
                                      return true;
                                  // Types that isVehicleTargetType accepts need no visibility;
                                  // other types need more than 0.1, and fail without a host.
                                  return !isVehicleTargetType(body->getType()) &&
                                         (!host || host->getVisibility(m_pTurret, body, 0) <= 0.1f);
                              }),
               list.end());
}

void CVehicleTorpedoTurretAI::collectTargetsInArc(const TVehicleTurretTargets& in, TVehicleTurretTargets& out)
{
    CVehicleTurretAI::collectTargetsInArc(in, out);
    const double* t = m_pTurret->getPosition();
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&](CPhysicsBody* body) {
                                 // Measured from the turret to the present position, whereas
                                 // filterReachableTargets measures from the shifted launch point.
                                 return horizontalDistance(body->getPosition(), t) < minimumDistance();
                             }),
              out.end());
}

// Drops a candidate when the line from the muzzle meets another body first and that body is
// friendly or neutral. With own coalition 1, a blocker of coalition 2 keeps the candidate, while
// one of 1 or 0 removes it. Without a host or a parent the list stays as it is.
void CVehicleTorpedoTurretAI::filterLineOfSight(TVehicleTurretTargets& list)
{
    ISimulationHost* host = getOwner();
    CPhysicsBody* parent = getParentBody();
    MissionManagerSpace::MissionManager* manager = host ? host->getMissionManager() : nullptr;
    const MissionManagerSpace::Mission* mission = manager ? manager->getMission() : nullptr;
    if (!host || !parent)
        return;
    CPhysicsBody* top = topmostOf(m_pTurret);
    double muzzle[3];
    getMuzzlePoint(muzzle);
    const int16_t own = mission ? mission->getMissionCountryCoalition(parent->getAttr().m_CountryID) : 0;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](CPhysicsBody* candidate) {
                                  if (topmostOf(candidate) == top)
                                      return false;
                                  const double* p = candidate->getPosition();
                                  const double* m = candidate->getWorldTransform();
                                  const CDamage* damage = getDamagePart(candidate);
                                  const double h = damage ? damage->getTargetHeight() : 0.0;
                                  // Elements 4 to 6 of the transform are the body's up axis, so
                                  // the target height follows a body that heels or tilts.
                                  const double aim[3] = {p[0] + m[4] * h, p[1] + m[5] * h, p[2] + m[6] * h};
                                  double d[3] = {aim[0] - muzzle[0], aim[1] - muzzle[1], aim[2] - muzzle[2]};
                                  if (!normalise(d))
                                      return false;
                                  // The segment runs 10 past the aim point, so that a body lying
                                  // just behind that point is still met.
                                  const double end[3] = {aim[0] + 10 * d[0], aim[1] + 10 * d[1], aim[2] + 10 * d[2]};
                                  CPhysicsBody* hit =
                                      host->findBodyOnSegment(muzzle, end, nullptr, kSegmentMask, parent->getGID());
                                  if (!hit || topmostOf(hit) == top || hit == candidate ||
                                      candidate->getType() == GOT_PLANE)
                                      return false;
                                  const int16_t c =
                                      mission ? mission->getMissionCountryCoalition(hit->getAttr().m_CountryID) : 0;
                                  return !(c != own && c != 0);
                              }),
               list.end());
}

// The timeout is read from the ship at the top, so one value holds back all of its torpedo mounts.
// A carrier that is not a ship never holds fire here.
bool CVehicleTorpedoTurretAI::isFireAllowed()
{
    const auto* ship = dynamic_cast<const CShip*>(topmostOf(m_pTurret));
    return !(ship && ship->getTorpedoLaunchTimeout() > 0.1f);
}

// Takes the nearest ship or submarine that is heavy enough and, outside artillery fire, visible
// over the landscape. A tracked target at 5000 counts as 4500, so a rival at 4600 does not replace
// it.
int32_t CVehicleTorpedoTurretAI::chooseBestTarget(const TVehicleTurretTargets& list, float& score)
{
    CPhysicsBody* parent = getParentBody() ? getParentBody() : m_pTurret;
    int32_t best = -1;
    double bestDistance = 0;
    for (CPhysicsBody* candidate : list)
    {
        const int32_t type = candidate->getType();
        if ((type != GOT_SHIP && type != GOT_SUBMARINE) || candidate->getMass() < m_fMinTargetMass)
            continue;
        if (!m_bArtilleryFire && !visibleFrom(getOwner(), m_pTurret->getPosition(), candidate->getPosition()))
            continue;
        double d = distance3(candidate->getPosition(), parent->getPosition());
        if (candidate->getGID() == m_iTargetId)
            d *= 0.9; // the tracked target stays unless another is more than 10 % nearer
        if (best < 0 || d < bestDistance)
        {
            best = candidate->getGID();
            bestDistance = d;
        }
    }
    // score is written only when nothing was found; otherwise the caller's value stays.
    if (best < 0)
        score = kNoScore;
    return best;
}

bool CVehicleTorpedoTurretAI::computeFiringSolution(const double aimPoint[3], const float velocity[3], bool ballistic,
                                                    SFiringSolution& out)
{
    (void)ballistic;
    auto* torpedo = dynamic_cast<CVehicleTorpedoTurret*>(m_pTurret);
    const float s = torpedo ? torpedo->getTorpedoSpeed() : 12.0f;
    CPhysicsBody* carrier = topmostOf(m_pTurret);
    double muzzle[3];
    getMuzzlePoint(muzzle);
    const float* cv = carrier ? carrier->getVelocity() : nullptr;
    // The launch point is moved ahead by two seconds of the carrier's horizontal motion.
    const double L[3] = {muzzle[0] + (cv ? 2 * cv[0] : 0), muzzle[1], muzzle[2] + (cv ? 2 * cv[2] : 0)};
    double d = horizontalDistance(aimPoint, L), t = 0;
    // Each pass moves the target by the running time found so far and measures again. With speed
    // 12 and a target 1200 away fleeing at 6, d goes 1800, 2100, 2250, 2325, closing in on the
    // true 2400.
    for (int i = 0; i < 4; ++i)
    {
        t = s > 0 ? d / s : 0;
        const double moved[3] = {aimPoint[0] + t * velocity[0], 0, aimPoint[2] + t * velocity[2]};
        d = horizontalDistance(moved, L);
    }
    out.distance = static_cast<float>(d);
    // Zero means no change of pitch, since setAimCommands adds it to the present one.
    out.pitch = 0;
    out.flightTime = 0;
    const double predicted[3] = {aimPoint[0] + t * velocity[0], aimPoint[1] + t * velocity[1],
                                 aimPoint[2] + t * velocity[2]};
    double D[3] = {predicted[0] - L[0], predicted[1] - muzzle[1], predicted[2] - L[2]};
    normalise(D);
    double h[3] = {D[0], 0, D[2]};
    normalise(h);
    // The heading relative to the carrier, limited to the launch sectors.
    const double* c = carrier->getWorldTransform();
    double forward[3] = {c[0], c[1], c[2]}, up[3] = {c[4], c[5], c[6]};
    double alpha = signedAngle(forward, D, up) * 180 / Math::kPi;
    // The limits work in degrees. A result of -999 or less is no limit and leaves alpha alone.
    if (torpedo)
        if (const float limited = torpedo->nearestYawLimit(static_cast<float>(alpha)); limited > -999)
            alpha = limited;
    double flat[3] = {c[0], 0, c[2]};
    normalise(flat);
    const double a = alpha * Math::kPi / 180;
    // The carrier's flattened heading turned about the vertical by alpha.
    double w[3] = {flat[0] * std::cos(a) + flat[2] * std::sin(a), 0, flat[2] * std::cos(a) - flat[0] * std::sin(a)};
    normalise(w);
    const double* m = m_pTurret->getWorldTransform();
    double f[3] = {m[0], 0, m[2]};
    normalise(f);
    const double vertical[3] = {0, 1, 0};
    // The yaw is the turn still needed from the barrel's present heading, not an angle from the
    // carrier's bow.
    out.yaw = static_cast<float>(signedAngle(f, w, vertical));
    if (torpedo)
    {
        const double beta = signedAngle(f, h, vertical);
        const double r = torpedo->getApproxTurnRadius();
        const double sigma = std::sin(beta), kappa = std::cos(beta);
        const double L2 = std::hypot(d - sigma * r, kappa * r);
        // With the target dead ahead the two angles are equal and gamma is 0. A target inside the
        // turning circle has no tangent to it, so the course stays uncorrected.
        double gamma = L2 > 0 && r < L2 ? std::asin(r / L2) - std::atan2(kappa * r, d - sigma * r) : 0;
        if (beta < 0)
            gamma = -gamma;
        const double course[3] = {h[0] * std::cos(gamma) + h[2] * std::sin(gamma), 0,
                                  h[2] * std::cos(gamma) - h[0] * std::sin(gamma)};
        torpedo->setCourse(course);
    }
    return true;
}

// --- Rocket ---

bool CVehicleRocketTurretAI::computeFiringSolution(const double aimPoint[3], const float velocity[3], bool ballistic,
                                                   SFiringSolution& out)
{
    (void)velocity;
    (void)ballistic;
    const double* T = m_pTurret->getPosition();
    double d[3] = {aimPoint[0] - T[0], aimPoint[1] - T[1], aimPoint[2] - T[2]};
    const double v = m_pTurret->getMainMuzzleSpeed();
    const double w = std::hypot(d[0], d[2]);
    double theta = 0;
    // No arc reaches the point, so there is no solution and out is left unwritten.
    if (!rocketArcElevation(w, d[1], v, theta))
        return false;
    out.distance = static_cast<float>(w);
    out.flightTime = 0;
    double u[3] = {d[0], d[1], d[2]};
    normalise(u);
    double l[3] = {std::cos(theta) * v * u[0], v * std::sin(theta), std::cos(theta) * v * u[2]};
    normalise(l);
    // The launch vector in the turret's axes: yaw about its up axis, then
    // the pitch above its barrel's flattened direction.
    const double* m = m_pTurret->getWorldTransform();
    const double px = m[0] * l[0] + m[1] * l[1] + m[2] * l[2];
    const double py = m[4] * l[0] + m[5] * l[1] + m[6] * l[2];
    const double pz = m[8] * l[0] + m[9] * l[1] + m[10] * l[2];
    // atan2 grows toward the third axis while turret yaw grows away from it, hence the minus sign:
    // a launch vector along that axis gives -90 degrees.
    const double psi = -std::atan2(pz, px);
    out.yaw = static_cast<float>(psi);
    out.pitch = static_cast<float>(std::atan2(py, std::hypot(px, pz)));
    return true;
}
} // namespace AI
