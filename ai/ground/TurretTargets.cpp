// The turret AI's target search: candidates gathered from the spatial grid
// around a point, ranked by a pairwise score of priority, distance and
// aspect angle.
#include "ai/ground/TurretAI.h"

#include "ai/ground/TurretQueries.h"
#include "ai/ground/TurretState.h"

#include "turrets/Turret.h"
#include "turrets/TurretAimSolver.h"

#include "aircraft/Plane.h"

#include "vehicles/CommObjProperties.h"

#include "objects/Bot.h"
#include "objects/Damage.h"
#include "objects/ExactCast.h"
#include "objects/GridSearch.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/math/Angles.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// The score's weights: one priority step against 150 m of distance, and
// against 30 degrees of aspect (the cover choice gives its own).
constexpr double kDistanceWeight = 0.006666667f;
constexpr double kAngleWeight = 0.00058177643f;
// A ground candidate counts as seen side-on.
constexpr double kGroundAspect = 1.5707963705062866;
// The preferred candidates' priority.
constexpr float kPreferredPriority = 4;
// Alive: no damage part, or health above this.
constexpr float kAliveHealth = 0.01f;
// The landscape test of a ground host's ground candidate: from above the
// turret to above the candidate.
constexpr double kLandscapeEyeHeight = 2.5;
constexpr double kLandscapeTargetHeight = 3.5;
// The smallest half-width of a gather's window, in cells.
constexpr int32_t kMinimumHalfWidth = 2;

// One entry of a ranking. Distance and angle (radians) are taken from the point the caller ranks
// around: the turret's parent, or the covered body in chooseCoverTarget. The object pointer is
// borrowed for the length of the choice.
struct SScored
{
    CPhysicsBody* object;
    double distance;
    double angle;
    double priority;
};

// With horizontalOnly the height axis (y) drops out: points 3 apart in x, 100 in y and 4 in z are
// 5 apart.
double distanceBetween(const double* a, const double* b, bool horizontalOnly)
{
    const double dx = a[0] - b[0], dy = horizontalOnly ? 0.0 : a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool isAlive(const CPhysicsBody* body)
{
    const CDamage* damage = getDamagePart(body);
    return !damage || damage->getHealth() > kAliveHealth;
}

// Usable: enabled (bodies hidden on a crew site are persons, never
// candidates here).
bool isUsable(const CPhysicsBody* body) { return body->isEnabled(); }

// The angle between the candidate's forward axis and its line to the
// point: 0 when it flies straight at it.
double aspectAngle(const CPhysicsBody* candidate, const double point[3])
{
    // The first three elements of the world transform are taken as the forward axis; it need not
    // be of unit length, since the cosine is divided by both lengths.
    const double* m = candidate->getWorldTransform();
    const double* p = candidate->getPosition();
    double to[3] = {point[0] - p[0], point[1] - p[1], point[2] - p[2]};
    const double toLength = std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]);
    const double axisLength = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    // A candidate at the point itself, or one with a zero axis, has no angle and counts as heading
    // straight in. The negated comparisons also catch NaN.
    if (!(toLength > 0) || !(axisLength > 0))
        return 0;
    const double c = (to[0] * m[0] + to[1] * m[1] + to[2] * m[2]) / (toLength * axisLength);
    // Rounding can push the cosine just past 1 or -1, where acos would return NaN and spoil every
    // sum in the ranking. Flying straight away gives pi, crossing at right angles pi/2.
    if (c > 1)
        return 0;
    if (c < -1)
        return M_PI;
    return std::acos(c);
}

// What an aspect rule answers for a candidate it leaves out.
constexpr double kRefused = -1;

// The candidates to score around the turret's parent: those not preferred
// within maxDistance of it, usable and seen from it, at their priority and
// the angle aspect(candidate, priority) gives unless it refuses them; then
// the preferred ones within reach, usable and seen, at the preferred
// priority and their aspect angle when preferredAspect, else 0.
template <typename Aspect>
std::vector<SScored> scoreInReach(CTurretAI& ai, CPhysicsBody* parent, const TTurretTargets& candidates,
                                  const TTurretTargets& preferred, float maxDistance, bool preferredAspect,
                                  Aspect aspect)
{
    const double* R = parent->getPosition();
    std::vector<SScored> scored;
    for (CPhysicsBody* candidate : candidates)
    {
        // A body on both lists is scored once, in the preferred pass below; otherwise it would
        // compete with itself at two priorities.
        if (!candidate || contains(preferred, candidate))
            continue;
        const double d = distanceBetween(candidate->getPosition(), R, false);
        // A candidate exactly at maxDistance still counts. The distance comes first, so the host
        // is not asked about the visibility of bodies out of reach.
        if (d > maxDistance || !isUsable(candidate) || !ai.isTargetVisible(parent, candidate))
            continue;
        const float p = ai.getTargetPriority(candidate);
        const double a = aspect(candidate, p);
        // The exact comparison holds because the refusal is a constant passed through unchanged,
        // and real aspect angles lie between 0 and pi.
        if (a == kRefused)
            continue;
        scored.push_back({candidate, d, a, p});
    }
    for (CPhysicsBody* object : preferred)
    {
        if (!object)
            continue;
        // The aspect rule is not asked here, so a caller's minimum priority or angle limit does
        // not bind preferred objects; distance, use and sight still do. Their priority of 4 is one
        // step above the highest that getTargetPriority gives.
        const double d = distanceBetween(object->getPosition(), R, false);
        if (d <= maxDistance && isUsable(object) && ai.isTargetVisible(parent, object))
            scored.push_back({object, d, preferredAspect ? aspectAngle(object, R) : 0, kPreferredPriority});
    }
    return scored;
}

// The candidate with the highest score (strictly: of equal ones the first
// scored); accept may refuse one. Null when none is taken.
template <typename Accept>
CPhysicsBody* bestScored(const std::vector<SScored>& scored, double angleWeight, Accept accept, float* bestScore)
{
    CPhysicsBody* best = nullptr;
    double top = -1000000;
    for (const SScored& i : scored)
    {
        // The sum over all pairs, where a candidate's pair with itself adds 0, so a lone candidate
        // scores 0. Priority 3 at 600 m against priority 2 at 300 m, at equal angles: the first
        // gets 1 - 2 = -1, the second -1 + 2 = 1 and wins. The order is that of each one's own
        // merit, but the size of a score grows with the number of candidates.
        double score = 0;
        for (const SScored& j : scored)
            score += (i.priority - j.priority) + (j.distance - i.distance) * kDistanceWeight +
                     (j.angle - i.angle) * angleWeight;
        // The accept test runs just for a candidate that would take the lead, which spares costly
        // tests. A refusal leaves top as it was, so a lower scored candidate can still win.
        if (score > top && accept(i.object))
        {
            top = score;
            best = i.object;
        }
    }
    // When nothing is chosen bestScore keeps the value the caller gave it, so the result must be
    // checked before the score is used.
    if (best && bestScore)
        *bestScore = static_cast<float>(top);
    return best;
}

MissionManagerSpace::Mission* missionOf(ISimulationHost* host)
{
    MissionManagerSpace::MissionManager* manager = host ? host->getMissionManager() : nullptr;
    return manager ? manager->getMission() : nullptr;
}
} // namespace

// Anything that is not a plane, null included, ranks 0, as does a plane whose type is outside 1 to
// 7. A minimum priority of 2 therefore shuts out all ground vehicles.
float CTurretAI::getTargetPriority(CPhysicsBody* object)
{
    const CPlane* plane = object ? object->asPlane() : nullptr;
    if (!plane)
        return 0;
    const int32_t type = plane->getPriorityType();
    if (type == 1 || type == 2)
        return 3;
    if (type >= 3 && type <= 7)
        return 2;
    return 0;
}

// Without a host nothing is visible, and a visibility of exactly 0.5 is not enough.
bool CTurretAI::isTargetVisible(CPhysicsBody* observer, CPhysicsBody* target)
{
    ISimulationHost* host = getOwner();
    return host && host->getVisibility(observer, target, 0) > 0.5f;
}

float CTurretAI::getLowAmmoRangeFactor(int32_t enoughCount, int32_t gunGroup)
{
    if (CBot* crew = getControlledBody())
    {
        // The rounds are counted once per mission tick and the answer is kept for later calls in
        // that tick. A crew without an owner yields the stored key, so the last answer stands, as
        // it does when there is no crew.
        const int32_t key = crew->getOwner() ? crew->getOwner()->getMissionTickCount() : m_iAmmoCheckKey;
        if (key != m_iAmmoCheckKey)
        {
            m_iAmmoCheckKey = key;
            // Cleared first, so a seat that has no turret counts as short of ammunition and gets
            // the reduced factor.
            m_bEnoughAmmo = false;
            if (auto* turret = turretOf(crew->getSeat()))
                m_bEnoughAmmo = turret->allGunsHaveRoundsBeyond(enoughCount, gunGroup);
        }
    }
    return m_bEnoughAmmo ? 1.0f : m_Tuning.lowAmmoDistanceK;
}

float CTurretAI::getFireRangeScale(int32_t gunGroup)
{
    return getLowAmmoRangeFactor(m_Tuning.enoughAmmoCount, gunGroup) * m_fSearchRangeScale;
}

namespace
{
// One pass of a gather: the window's bodies through the common filters and
// the kind test, aimable ones first.
template <typename Kind>
void gatherFiltered(CTurretAI& ai, const double point[3], float radius, bool horizontalOnly, int32_t halfWidth,
                    TTurretTargets& list, Kind kind, const double* maxAngle)
{
    CTurret* turret = ai.getTurret();
    CPhysicsBody* parent = turret ? turret->getParent() : nullptr;
    ISimulationHost* host = ai.getOwner();
    // Asked of the host by its class: several searches a tick.
    IGridSearch* grid = castByClass<IGridSearch>(host);
    const MissionManagerSpace::Mission* mission = missionOf(host);
    // Leaving here, or on a failed grid query below, keeps the list as the caller passed it; it is
    // not emptied.
    if (!parent || !hasCapableCrew(*turret) || !grid || !mission)
        return;
    const double c = grid->getGridCellSize();
    if (!(c > 0))
        return;
    // The window is a square in x and z centred on the point, halfWidth cells to each side. It
    // only preselects: the distance test below cuts its corners down to the radius.
    const double n = static_cast<double>(halfWidth) * c;
    CQuickVector<CPhysicsBody*> window;
    if (!grid->collectBodiesInArea(point[0] - n, point[2] - n, point[0] + n, point[2] + n, window))
        return;
    const CTurretAimSolver* solver = ai.getAimSolver();
    const int16_t country = parent->getAttr().m_CountryID;
    bool aimableFound = false;
    for (int32_t i = 0; i < window.size(); ++i)
    {
        CPhysicsBody* object = window[i];
        if (!object || !isUsable(object) || !kind(object) || object == parent || !ai.isTargetVisible(parent, object) ||
            distanceBetween(object->getPosition(), point, horizontalOnly) > radius ||
            !mission->areEnemies(country, object->getAttr().m_CountryID) || !isAlive(object))
            continue;
        // The angle is measured towards the turret's parent, while the radius is measured from the
        // point, and the two may differ. An angle equal to the limit is outside.
        const bool withinAngle = !maxAngle || aspectAngle(object, parent->getPosition()) < *maxAngle;
        // The first body a gun can be laid on drops everything listed before it, and from then on
        // bodies out of aim are passed over. Out of aim, aimable, out of aim leaves just the
        // second, if its angle fits. Without a solver nothing counts as aimable and all that pass
        // the filters stay.
        if (solver && solver->aimAnyGun(object->getPosition()))
        {
            if (!aimableFound)
                list.clear();
            aimableFound = true;
            if (withinAngle)
                list.push_back(object);
        }
        else if (!aimableFound && withinAngle && !(maxAngle && contains(list, object)))
            list.push_back(object);
    }
}

int32_t halfWidthFor(ISimulationHost* host, float radius)
{
    const IGridSearch* grid = castByClass<IGridSearch>(host);
    const double c = grid ? grid->getGridCellSize() : 0;
    if (!(c > 0))
        return kMinimumHalfWidth;
    // Rounds up to whole cells: with cells of 1000 m, a radius of 2500 gives trunc(3.499) = 3 and
    // 2000 gives trunc(2.999) = 2.
    const double cells = std::trunc(radius / c + 0.999);
    // The cap at 1000 cells is applied before the cast, so a huge or infinite radius cannot
    // overflow the integer. NaN fails the comparison and gets the minimum.
    return cells > kMinimumHalfWidth ? static_cast<int32_t>(std::min(cells, 1000.0)) : kMinimumHalfWidth;
}
} // namespace

void CTurretAI::gatherTargets(const double point[3], float radius, bool horizontalOnly, TTurretTargets& list, bool air,
                              bool land)
{
    // Both tests may apply to one object: a plane that is not engageable falls through to the land
    // test instead of being refused at once.
    auto kind = [air, land](CPhysicsBody* object) {
        if (air)
            if (const CPlane* plane = object->asPlane(); plane && plane->isEngageable())
                return true;
        if (land && isGroundOrNavalVehicleType(object->getType()))
            if (const auto* properties = dynamic_cast<const CCommObjProperties*>(object);
                properties && properties->isEngageable())
                return true;
        return false;
    };
    // The window widens with the radius here, whereas the two gathers by type keep the minimum of
    // two cells to each side. The list then goes through filterCandidates, which those two do not
    // call.
    gatherFiltered(*this, point, radius, horizontalOnly, halfWidthFor(getOwner(), radius), list, kind, nullptr);
    filterCandidates(list);
}

void CTurretAI::gatherTargetsByType(const double point[3], float radius, bool horizontalOnly, TTurretTargets& list,
                                    const std::vector<int32_t>& types)
{
    auto kind = [&types](CPhysicsBody* object) {
        return std::find(types.begin(), types.end(), object->getType()) != types.end();
    };
    // With the fixed half-width, bodies more than two cells away along x or z are outside the
    // window, however large the radius.
    gatherFiltered(*this, point, radius, horizontalOnly, kMinimumHalfWidth, list, kind, nullptr);
}

void CTurretAI::gatherBackFireTargets(const double point[3], float radius, bool horizontalOnly, float maxAngle,
                                      TTurretTargets& list, const std::vector<int32_t>& types)
{
    auto kind = [&types](CPhysicsBody* object) {
        return std::find(types.begin(), types.end(), object->getType()) != types.end();
    };
    // gatherFiltered takes the limit by pointer, null meaning no limit, so this double must live
    // until the call returns.
    const double angle = maxAngle;
    gatherFiltered(*this, point, radius, horizontalOnly, kMinimumHalfWidth, list, kind, &angle);
}

CPhysicsBody* CTurretAI::chooseTarget(const TTurretTargets& candidates, const TTurretTargets& preferred,
                                      float minPriority, float maxDistance)
{
    CTurret* turret = getTurret();
    CPhysicsBody* parent = turret ? turret->getParent() : nullptr;
    if (!parent)
        return nullptr;
    const double* R = parent->getPosition();
    // A parent that is itself a ground or naval vehicle makes the landscape test below apply; an
    // airborne turret skips it.
    const bool groundHost = isGroundOrNavalVehicleType(parent->getType());
    const std::vector<SScored> scored =
        scoreInReach(*this, parent, candidates, preferred, maxDistance, false, [&](CPhysicsBody* candidate, float p) {
            if (p < minPriority)
                return kRefused;
            // Ground candidates share one fixed angle, so the way a vehicle happens to face does
            // not affect its rank.
            return isGroundOrNavalVehicleType(candidate->getType()) ? kGroundAspect : aspectAngle(candidate, R);
        });
    MissionManagerSpace::MissionManager* manager = getOwner() ? getOwner()->getMissionManager() : nullptr;
    const MissionManagerSpace::DBLandscape* landscape = manager ? manager->getDBLandscape() : nullptr;
    // Elements 12 to 14 of the turret's transform hold its position, so the sight line starts at
    // the gun mount rather than at the parent's origin.
    const double* eye = turret->getWorldTransform() + 12;
    // The test guards the final choice, so it applies to preferred objects too, though they skip
    // the priority rule. Without a landscape every candidate is accepted.
    auto accept = [&](const CPhysicsBody* candidate) {
        if (!groundHost || !landscape || !isGroundOrNavalVehicleType(candidate->getType()))
            return true;
        const double* p = candidate->getPosition();
        const double from[3] = {eye[0], eye[1] + kLandscapeEyeHeight, eye[2]};
        const double to[3] = {p[0], p[1] + kLandscapeTargetHeight, p[2]};
        return landscape->isVisible(from, to);
    };
    return bestScored(scored, kAngleWeight, accept, nullptr);
}

CPhysicsBody* CTurretAI::chooseCoverTarget(CPhysicsBody* protectedBody, const TTurretTargets& candidates,
                                           float minPriority, float maxDistance, float degreesPerPoint, float& score)
{
    CTurret* turret = getTurret();
    // degreesPerPoint is a divisor below, so zero is refused along with a missing turret, parent
    // or protected body. The score is then left untouched.
    if (!turret || !turret->getParent() || !protectedBody || !(degreesPerPoint != 0))
        return nullptr;
    // Distances and angles are taken from the protected body, not from the turret: the attacker
    // nearest to it and pointing most directly at it ranks highest. Visibility and use are not
    // tested here, so the candidates should come already filtered.
    const double* R = protectedBody->getPosition();
    std::vector<SScored> scored;
    for (CPhysicsBody* candidate : candidates)
    {
        if (!candidate)
            continue;
        const double d = distanceBetween(candidate->getPosition(), R, false);
        const float p = getTargetPriority(candidate);
        if (d > maxDistance || p < minPriority)
            continue;
        const double a = isGroundOrNavalVehicleType(candidate->getType()) ? kGroundAspect : aspectAngle(candidate, R);
        scored.push_back({candidate, d, a, p});
    }
    const double weight = static_cast<double>(Math::kRadiansPerDegreeF) / degreesPerPoint;
    return bestScored(scored, weight, [](const CPhysicsBody*) { return true; }, &score);
}

CPhysicsBody* CTurretAI::chooseBackFireTarget(const TTurretTargets& candidates, const TTurretTargets& preferred,
                                              float minPriority, float maxAngle, float maxDistance)
{
    CTurret* turret = getTurret();
    CPhysicsBody* parent = turret ? turret->getParent() : nullptr;
    if (!parent)
        return nullptr;
    const double* R = parent->getPosition();
    // Preferred objects get their true aspect angle here, unlike in chooseTarget, but are not held
    // to maxAngle, so one that has left the cone can still be chosen. Other candidates must be
    // strictly inside it.
    const std::vector<SScored> scored =
        scoreInReach(*this, parent, candidates, preferred, maxDistance, true, [&](CPhysicsBody* candidate, float p) {
            const double a = aspectAngle(candidate, R);
            return p >= minPriority && a < maxAngle ? a : kRefused;
        });
    return bestScored(scored, kAngleWeight, [](const CPhysicsBody*) { return true; }, nullptr);
}
} // namespace AI
