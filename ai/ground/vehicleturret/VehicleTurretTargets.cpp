// The vehicle turret AI's target search: candidates from the spatial grid
// around a point, thinned by depth, line of fire, elevation, recognition
// time and reach, and ranked by how fast the guns kill each against how
// fast it kills the own vehicle; the four searches weigh a commanded task
// against nearby threats by the command's priority.
#include "ai/ground/vehicleturret/VehicleTurretAI.h"

#include "ai/ground/vehicleturret/VehicleTurretGeometry.h"
#include "ai/ground/vehicleturret/VehicleTurretKinds.h"

#include "vehicles/CommObjProperties.h"
#include "vehicles/turrets/VehicleTurret.h"

#include "aircraft/Plane.h"

#include "world/Aerostat.h"

#include "objects/Bot.h"
#include "objects/Damage.h"
#include "objects/GridSearch.h"
#include "objects/ObjectGroup.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/math/Angles.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace AI
{
using namespace SimulationSystem;

namespace
{
constexpr uint32_t kAliveFlag = 8;
constexpr uint32_t kSegmentMask = 28;

// Null counts as dead, so the result of a lookup such as findBody can be passed in without a check
// of its own.
bool isAlive(const CPhysicsBody* body) { return body && body->isEnabled() && (body->getInfoFlags() & kAliveFlag); }

bool contains(const TVehicleTurretTargets& list, const CPhysicsBody* body)
{
    return std::find(list.begin(), list.end(), body) != list.end();
}
// Survivors keep their order, which matters because chooseBestTarget gives equal values to the
// earlier entry. The test runs exactly once per element, so a test with side effects, like the one
// in filterRecognizedVehicles, can go through here.
void removeIf(TVehicleTurretTargets& list, const std::function<bool(CPhysicsBody*)>& test)
{
    list.erase(std::remove_if(list.begin(), list.end(), test), list.end());
}

// The threat reference of an air target: what a typical aircraft gun does
// to the carrier.
const Kestrin::ArmorParameters* referenceParameters()
{
    // The last two entries are zero-filled, so the table has the same five entries as those that
    // bulletParameters reads from scripts.
    static const std::array<Kestrin::ArmorParameters, 5> s_Reference = {
        {{180, 640, 10}, {300, 580, 5}, {1000, 300, 0}, {}, {}}};
    return s_Reference.data();
}

// The main guns of the vehicle turrets a body carries.
std::vector<const SBulletKind*> carriedWeapons(const CPhysicsBody* body)
{
    // The pointers refer to the gun lists held by the child turrets, so the result is for
    // immediate use and must not outlive a change to those lists.
    std::vector<const SBulletKind*> weapons;
    for (const auto& [child, info] : body->getChildren())
        if (const auto* turret = dynamic_cast<const CVehicleTurret*>(child))
            for (const SBulletKind& kind : turret->getMainBulletKinds())
                weapons.push_back(&kind);
    return weapons;
}
} // namespace

// Hands out the turret's own list, not a copy; null when there is no turret.
const std::vector<SBulletKind>* CVehicleTurretAI::getGuns() const
{
    return m_pTurret ? &m_pTurret->getMainBulletKinds() : nullptr;
}

// The widest attack distance among the target classes whose priority is above 0. With land
// priority 0 and air priority 1 only the air distance counts; with neither above 0, or with
// distances of 0, the generic distance is used. The turret must exist.
float CVehicleTurretAI::getSearchRadius() const
{
    double r = 0;
    if (m_fLandPriority > 0)
        r = std::max(m_pTurret->getAttackDistanceGround(), m_pTurret->getAttackDistanceShip());
    if (m_fAirPriority > 0)
        r = std::max<double>(r, m_pTurret->getAttackDistanceAir());
    return static_cast<float>(r > 0 ? r : m_pTurret->getAttackDistanceGeneric());
}

// Appends to out and skips bodies already in it, so a caller wanting a fresh list must clear it
// first. Without a grid, a mission or a parent body nothing is added.
void CVehicleTurretAI::collectCandidates(double x, double z, double radius, bool air, bool ground,
                                         TVehicleTurretTargets& out)
{
    auto* grid = dynamic_cast<IGridSearch*>(getOwner());
    const MissionManagerSpace::Mission* mission = missionOf(getOwner());
    CPhysicsBody* parent = getParentBody();
    if (!grid || !mission || !parent)
        return;
    const double cell = grid->getGridCellSize();
    // The square window spans a whole number of cells to each side, at least one: radius 300 with
    // cells of 500 gives 0 whole cells, raised to 1, so half is 500. A cell size of 0 falls back
    // to the radius itself. The exact circle is tested per body further down.
    const double half = cell > 0 ? std::max(1.0, std::trunc(radius / cell)) * cell : radius;
    CQuickVector<CPhysicsBody*> window;
    if (!grid->collectBodiesInArea(x - half, z - half, x + half, z + half, window))
        return;
    const int16_t country = parent->getAttr().m_CountryID;
    const double centre[3] = {x, 0, z};
    for (int32_t i = 0; i < window.size(); ++i)
    {
        CPhysicsBody* object = window[i];
        if (!object || contains(out, object))
            continue;
        const int32_t type = object->getType();
        bool wanted = false;
        if (isAirTargetType(type) && air)
        {
            // An air body that is neither of these two classes stays unwanted, as there is nothing
            // to ask whether it can be engaged.
            if (const auto* plane = dynamic_cast<const CPlane*>(object))
                wanted = plane->isEngageable();
            else if (const auto* balloon = dynamic_cast<const CAerostat*>(object))
                wanted = balloon->isEngageable();
        }
        else if (isVehicleTargetType(type) && ground && object != parent)
        {
            // Unlike air bodies, a vehicle without these properties is accepted; only one whose
            // properties refuse engagement is left out.
            const auto* properties = dynamic_cast<const CCommObjProperties*>(object);
            wanted = !properties || properties->isEngageable();
        }
        else if (type == GOT_BOT && ground)
            wanted = !object->getParent();
        if (!wanted || horizontalDistance(object->getPosition(), centre) > radius ||
            !mission->areEnemies(country, object->getAttr().m_CountryID) || !isAlive(object))
            continue;
        out.push_back(object);
    }
}

// Drops a body only when it is both lower than -3 and more than 1000 from the observer: at height
// -5 it goes at distance 1200 but stays at 800. Without a landscape the list is left as it is.
void CVehicleTurretAI::removeDeepUnderwaterTargets(TVehicleTurretTargets& list)
{
    if (!landscapeOf(getOwner()))
        return;
    // Distance is measured from the seat of the controlled body when there is one, otherwise from
    // the turret.
    const CPhysicsBody* seat = getControlledBody() ? static_cast<const CPhysicsBody*>(getControlledBody()->getSeat())
                                                   : nullptr;
    const double* from = seat ? seat->getPosition() : m_pTurret->getPosition();
    removeIf(list, [from](CPhysicsBody* body) {
        return body->getPosition()[1] < -3 && distance3(body->getPosition(), from) > 1000;
    });
}

// Casts a segment from the muzzle to each candidate and looks at the first body reported. The
// candidate stays if nothing, or the candidate itself, is hit. Without a host or parent body the
// list is unchanged.
void CVehicleTurretAI::filterLineOfSight(TVehicleTurretTargets& list)
{
    ISimulationHost* host = getOwner();
    const MissionManagerSpace::Mission* mission = missionOf(host);
    CPhysicsBody* parent = getParentBody();
    if (!host || !parent)
        return;
    double muzzle[3];
    getMuzzlePoint(muzzle);
    const int16_t own = mission ? mission->getMissionCountryCoalition(parent->getAttr().m_CountryID) : 0;
    removeIf(list, [&](CPhysicsBody* candidate) {
        const double* p = candidate->getPosition();
        const double* m = candidate->getWorldTransform();
        // With a damage part the aim point moves 1 along the second row of the body's transform,
        // so it follows the body's tilt; without one it stays at the position, less 0.1 in height.
        const double lift = getDamagePart(candidate) ? 1.0 : 0.0;
        double aim[3] = {p[0] + m[4] * lift, p[1] + m[5] * lift - 0.1, p[2] + m[6] * lift};
        double d[3] = {aim[0] - muzzle[0], aim[1] - muzzle[1], aim[2] - muzzle[2]};
        // An aim point exactly on the muzzle has no direction to test, so the candidate is kept.
        if (!normalise(d))
            return false;
        // Runs 2 past the aim point so that the segment does not stop short of the candidate's own
        // shape.
        const double end[3] = {aim[0] + 2 * d[0], aim[1] + 2 * d[1], aim[2] + 2 * d[2]};
        CPhysicsBody* hit = host->findBodyOnSegment(muzzle, end, nullptr, kSegmentMask, parent->getGID());
        if (!hit || hit == candidate)
            return false;
        const int16_t coalition = mission ? mission->getMissionCountryCoalition(hit->getAttr().m_CountryID) : 0;
        // A blocker of another, non-zero coalition does not disqualify the candidate, since a shot
        // that hits it is acceptable. One of the own coalition or of coalition 0 does. Without a
        // mission both values are 0, so any other body in the way removes the candidate.
        return !(coalition != own && coalition != 0);
    });
}

// Elevation is the arcsine of height difference over distance, in radians: 50 higher at distance
// 1000 gives about 0.05. The clamp keeps rounding from pushing the ratio outside the domain of
// asin, and a distance of 0 counts as level.
bool CVehicleTurretAI::isBelowLowTargetAngle(const CPhysicsBody* body) const
{
    double muzzle[3];
    getMuzzlePoint(muzzle);
    const double d = distance3(body->getPosition(), muzzle);
    const double angle = d > 0 ? std::asin(std::clamp((body->getPosition()[1] - muzzle[1]) / d, -1.0, 1.0)) : 0;
    return angle < m_fLowTargetAngle;
}

void CVehicleTurretAI::removeLowAngleTargets(TVehicleTurretTargets& list)
{
    // Vehicles are exempt, so of the collected kinds this thins out aircraft, balloons and bots.
    removeIf(list, [this](CPhysicsBody* body) { return !isVehicleTargetType(body->getType()) && isBelowLowTargetAngle(body); });
}

// Multiplies the skill's base delay by factors for distance and for the angle off the turret's
// forward direction, a random 25 to 100 and the turret's modifier. With base 1, modifier 1,
// distance 500, 10 degrees off and a random part of 50: 0.5 * 0.55 * 75 = 20.6, cut to 20 ticks.
int32_t CVehicleTurretAI::computeRecognitionDelay(const CPhysicsBody* body) const
{
    if (!m_pTurret)
        return 0;
    const double D = m_fRecognitionDelay[skillEntry(getSkillLevel())];
    const double m = distance3(body->getPosition(), m_pTurret->getPosition());
    const double fDistance = m < 1000 ? m / 1000 : 1;
    const double* t = m_pTurret->getWorldTransform();
    // Both directions are flattened to the ground plane, so height does not add to the angle. If
    // either has no horizontal length, phi stays 0 and the smallest angle factor applies.
    double forward[3] = {t[0], 0, t[2]};
    double to[3] = {body->getPosition()[0] - t[12], 0, body->getPosition()[2] - t[14]};
    double phi = 0;
    if (normalise(forward) && normalise(to))
        phi = std::acos(std::clamp(forward[0] * to[0] + forward[2] * to[2], -1.0, 1.0));
    const double five = 5 * Math::kPi / 180, fifteen = 15 * Math::kPi / 180;
    // The slope joins the two flat parts without a jump: from 0.1 at 5 degrees it rises by 0.9
    // over the next 10 degrees and reaches 1.0 at 15.
    const double fAngle = phi < five ? 0.1 : phi < fifteen ? 0.1 + (phi - five) * 5.1566195 : 1.0;
    const double delay = D * fDistance * fAngle * (25 + uniformOpen(0, 75)) * m_pTurret->getAIAimDelayModifier();
    return core::limitedInt(std::trunc(delay), 0, 100000000, 0);
}

// Holds a vehicle back until its recognition delay has run out; other kinds pass untouched. Seen
// first at tick 1000 with a delay of 20, it is removed from the list until tick 1020. The records
// outlive the call, so every search that runs this filter shares and advances the same state.
void CVehicleTurretAI::filterRecognizedVehicles(TVehicleTurretTargets& list)
{
    const int32_t tick = now();
    removeIf(list, [this, tick](CPhysicsBody* body) {
        if (!isVehicleTargetType(body->getType()))
            return false;
        auto found = m_Recognition.find(body->getGID());
        if (found == m_Recognition.end())
        {
            SRecognitionRecord record;
            record.objectId = body->getGID();
            record.firstSeen = record.lastSeen = tick;
            record.recognisedAt = tick + computeRecognitionDelay(body);
            record.expiry = tick + kRecognitionKeepTicks;
            m_Recognition[body->getGID()] = record;
            // The first sighting removes the vehicle even if the computed delay is 0.
            return true;
        }
        SRecognitionRecord& record = found->second;
        record.lastSeen = tick;
        // Each sighting pushes the expiry back, so a brief loss of sight does not restart the
        // delay.
        record.expiry = tick + kRecognitionKeepTicks;
        if (tick < record.recognisedAt)
            return true;
        record.recognised = true;
        return false;
    });
    // Runs after the list was processed, so records renewed in this call survive. A vehicle whose
    // record is erased here starts over with a new delay. erase returns the next iterator, which
    // keeps the loop valid.
    for (auto i = m_Recognition.begin(); i != m_Recognition.end();)
        i = i->second.expiry < tick ? m_Recognition.erase(i) : std::next(i);
}

// Keeps targets that have a firing solution, lie within the attack distance for their type and
// fall inside the yaw and pitch the turret can reach.
void CVehicleTurretAI::filterReachableTargets(TVehicleTurretTargets& list)
{
    const float zero[3] = {0, 0, 0};
    ISimulationHost* host = getOwner();
    removeIf(list, [&](CPhysicsBody* body) {
        const double* p = body->getPosition();
        const double aim[3] = {p[0], p[1] + 1, p[2]};
        SFiringSolution solution;
        if (!computeFiringSolution(aim, zero, false, solution))
            return true;
        if (solution.distance > m_pTurret->getAttackDistance(body->getType()) || !isYawReachable(solution.yaw) ||
            !isPitchReachable(solution.pitch))
            return true;
        // Vehicles skip the visibility test; filterRecognizedVehicles is what gates them. Other
        // kinds need a visibility above 0.1, and without a host they are dropped.
        return !isVehicleTargetType(body->getType()) && (!host || host->getVisibility(m_pTurret, body, 0) <= 0.1f);
    });
}

// Rebuilds out from scratch, so in and out must be different lists: clearing out first would
// otherwise empty the input.
void CVehicleTurretAI::collectTargetsInArc(const TVehicleTurretTargets& in, TVehicleTurretTargets& out)
{
    out.clear();
    const float zero[3] = {0, 0, 0};
    for (CPhysicsBody* body : in)
    {
        const double* p = body->getPosition();
        const double aim[3] = {p[0], p[1] + 1, p[2]};
        SFiringSolution solution;
        if (!computeFiringSolution(aim, zero, false, solution) ||
            solution.distance > m_pTurret->getAttackDistance(body->getType()))
            continue;
        // The solution's angles are relative to where the gun points now, so the current ones are
        // added before comparing with the limits. Yaw 0.5 plus 0.4 gives 0.9, which is outside a
        // maximum of 0.8.
        const float y = m_pTurret->getYaw() + solution.yaw, q = m_pTurret->getPitch() + solution.pitch;
        if (y >= m_pTurret->getYawMin() && y <= m_pTurret->getYawMax() && q >= m_pTurret->getPitchMin() &&
            q <= m_pTurret->getPitchMax())
            out.push_back(body);
    }
}

// Reads the round's armour table once per script name and afterwards serves it from the cache. A
// failed read returns null and is not cached, so the next call tries again. The pointer refers to
// the cache entry.
const std::array<Kestrin::ArmorParameters, 5>* CVehicleTurretAI::bulletParameters(const std::string& script)
{
    auto found = m_BulletCache.find(script);
    if (found != m_BulletCache.end())
        return &found->second;
    CFGREADER* config = getOwner() ? getOwner()->getCachedConfig(script.c_str()) : nullptr;
    std::array<Kestrin::ArmorParameters, 5> parameters{};
    if (!config || Kestrin::CBullet::readArmorParameters(config, true, Kestrin::ARMOR_KIND_ROUND, parameters.data(),
                                                         true) != 0)
        return nullptr;
    return &(m_BulletCache[script] = parameters);
}

const CVehicleTurretAI::SExplosionParameters* CVehicleTurretAI::explosionParameters(const std::string& script)
{
    auto found = m_ExplosionCache.find(script);
    if (found != m_ExplosionCache.end())
        return &found->second;
    CFGREADER* config = getOwner() ? getOwner()->getCachedConfig(script.c_str()) : nullptr;
    if (!config)
        return nullptr;
    const float radius = config->GetVarFloat("Radius", 0);
    SExplosionParameters parameters;
    // An explosion counts only with a positive radius, sphere damage switched on and both tables
    // readable. Otherwise null is returned and estimateKillTime leaves the explosion out.
    if (!(radius > 0) || !config->GetVarBoolean("SphereHitDamage", true) ||
        Kestrin::CBullet::readArmorParameters(config, true, Kestrin::ARMOR_KIND_BLAST, parameters.blast.data(), true) !=
            0 ||
        Kestrin::CBullet::readArmorParameters(config, true, Kestrin::ARMOR_KIND_FRAGMENT, parameters.fragments.data(),
                                              true) != 0)
        return nullptr;
    // Damage is judged at an eighth of the full radius, and the fragments are spread over a sphere
    // of that size. Radius 16 and quantity 100 give radius 2 and density 1000 / (4 * pi * 4),
    // about 19.9. A missing quantity gives 0, so fragments add nothing.
    parameters.radius = radius / 8;
    parameters.density = static_cast<float>(config->GetVarFloat("ShrapnelQuantity", 0) * 10 /
                                            (4 * Math::kPi * parameters.radius * parameters.radius));
    return &(m_ExplosionCache[script] = parameters);
}

// Estimates how long a gun needs to use up the target's health, with direct hit, blast and
// fragments added together. The result never exceeds kWorstTime. A missing gun or damage part
// gives 0, the shortest time, not the longest.
float CVehicleTurretAI::estimateKillTime(const SBulletKind* gun, CDamage* target, float distance)
{
    if (!gun || !target)
        return 0;
    double b = 0;
    if (!gun->bulletScript.empty())
        if (const auto* parameters = bulletParameters(gun->bulletScript))
            b = Kestrin::CBullet::getDamageByDistance(parameters->data(), distance, target->getArmor());
    double e = 0;
    if (!gun->explosionScript.empty())
        if (const SExplosionParameters* explosion = explosionParameters(gun->explosionScript))
        {
            b += Kestrin::CBullet::getDamageByDistance(explosion->blast.data(), explosion->radius, target->getArmor());
            e = Kestrin::CBullet::getDamageByDistance(explosion->fragments.data(), explosion->radius,
                                                      target->getArmor()) *
                explosion->density;
        }
    // From here b is the health taken by one round. Fragments are divided by their own life rate,
    // hence the separate sum e, and a rate of 0 or less cancels its share.
    b = target->getLifeRate() > 0 ? b / target->getLifeRate() : 0;
    if (target->getLifeRateFrag() > 0)
        b += e / target->getLifeRateFrag();
    // Health 10, 6 per round and b = 2 give 30; at distance 1000 the factor of 2 makes it 60. A
    // round that does no damage gets kWorstTime, which also avoids a division by zero.
    const double t = b > 0 ? target->getHealth() * gun->timePerRound / b : kWorstTime;
    return static_cast<float>(std::min((distance * 0.001 + 1) * t, static_cast<double>(kWorstTime)));
}

// The first loaded gun is taken as a fallback, then each later loaded gun whose armour range holds
// the target's armour replaces it, so the last match wins. With armour 30 and ranges 0 to 20 and
// 20 to 0, the second is chosen, because a maximum of 0 means no upper limit. Returns -1 when
// every gun is empty.
int32_t CVehicleTurretAI::chooseGunForTarget(CPhysicsBody* target)
{
    CDamage* damage = getDamagePart(target);
    const float a = damage ? damage->getArmor() : 0.0f;
    const std::vector<SBulletKind>& guns = m_pTurret->getMainBulletKinds();
    int32_t taken = -1;
    for (size_t i = 0; i < guns.size(); ++i)
    {
        if (guns[i].roundsLeft <= 0)
            continue;
        const float high = guns[i].priorityArmorMax == 0 ? 100000.0f : guns[i].priorityArmorMax;
        if (a >= guns[i].priorityArmorMin ? (taken < 0 || a < high) : taken < 0)
            taken = static_cast<int32_t>(i);
    }
    return taken;
}

// The lowest value wins, and a tie stays with the earlier candidate. Besides returning the id, it
// switches the turret to the winner's ammunition and records the gun, so the last call made
// decides what is loaded. Callers that compare two lists must therefore repeat the call for the
// one they keep.
int32_t CVehicleTurretAI::chooseBestTarget(const TVehicleTurretTargets& list, float& score)
{
    const MissionManagerSpace::DBLandscape* landscape = landscapeOf(getOwner());
    CPhysicsBody* carrier = getParentBody() ? getParentBody() : m_pTurret;
    CDamage* own = getDamagePart(carrier);
    const std::vector<SBulletKind>& guns = m_pTurret->getMainBulletKinds();
    int32_t bestId = -1, bestGun = -1;
    double best = 0;
    bool found = false;
    for (CPhysicsBody* candidate : list)
    {
        const double* p = candidate->getPosition();
        // Needs a clear line over the landscape from 2.5 above the turret to 3.5 above the target.
        // Artillery fire does not need to see its target, so it skips this.
        if (!m_bArtilleryFire && landscape)
        {
            const double* t = m_pTurret->getPosition();
            const double from[3] = {t[0], t[1] + 2.5, t[2]}, to[3] = {p[0], p[1] + 3.5, p[2]};
            if (!landscape->isVisible(from, to))
                continue;
        }
        const int32_t type = candidate->getType();
        const double d = distance3(p, carrier->getPosition());
        double value = 0;
        int32_t gun = -1;
        if (isAirTargetType(type))
        {
            const double h = std::max(0.0, p[1] - carrier->getPosition()[1]);
            const double s = d * 0.01 + 10, k = h * 0.002 + 1;
            double u = -1;
            // The first pass admits loaded guns whose range includes armour 0; the second runs
            // only if none did and admits any loaded gun.
            for (int pass = 0; pass < 2 && gun < 0; ++pass)
                for (size_t i = 0; i < guns.size(); ++i)
                {
                    if (guns[i].roundsLeft <= 0 ||
                        (pass == 0 && !(guns[i].priorityArmorMin <= 0 && 0 < guns[i].priorityArmorMax)))
                        continue;
                    // At distance 1000 and 500 above the carrier, s = 20 and k = 2, so a gun with
                    // 1 per round gets 20 * 2 / 2 = 20. Distance raises the value, height lowers
                    // it.
                    double v = s * (guns[i].timePerRound + 1);
                    if (h > 0.01)
                        v /= k;
                    v = std::min(v, static_cast<double>(kWorstTime));
                    u = u < 0 ? v : std::min(u, v);
                    gun = static_cast<int32_t>(i);
                }
            if (gun < 0)
                continue;
            const double q = Kestrin::CBullet::getDamageByDistance(referenceParameters(), static_cast<float>(d),
                                                                    own ? own->getArmor() : 0.0f);
            const double L = own ? own->getLifeRate() * own->getHealth() * 0.15 : 0.0;
            // The second condition keeps L / q below kWorstTime, so a tiny q cannot blow the
            // quotient up.
            const double hits = q > 0 && q > L / kWorstTime ? L / q : kWorstTime;
            value = std::min((d * 0.001 + 1) * hits, static_cast<double>(kWorstTime)) * u;
            // Dividing by the priority makes a favoured class cheaper and so more likely to win;
            // the check avoids dividing by 0.
            if (m_fAirPriority > 0)
                value /= m_fAirPriority;
        }
        else if (isVehicleTargetType(type) || type == GOT_BOT)
        {
            CDamage* damage = getDamagePart(candidate);
            const float a = damage ? damage->getArmor() : 0.0f;
            double t = -1;
            // Guns made for this armour are tried first, any loaded gun only if there are none.
            // Among those admitted the shortest kill time wins, and on a tie the later gun.
            for (int pass = 0; pass < 2 && gun < 0; ++pass)
                for (size_t i = 0; i < guns.size(); ++i)
                {
                    if (guns[i].roundsLeft <= 0 ||
                        (pass == 0 && !(guns[i].priorityArmorMin <= a && a < guns[i].priorityArmorMax)))
                        continue;
                    const double v = estimateKillTime(&guns[i], damage, static_cast<float>(d));
                    if (t < 0 || v <= t)
                    {
                        t = v;
                        gun = static_cast<int32_t>(i);
                    }
                }
            if (gun < 0)
                continue;
            // The time of the quickest weapon the candidate carries against the own vehicle. Bots,
            // and vehicles without turret guns, keep kWorstTime and so count as the least threat.
            double o = kWorstTime;
            if (type != GOT_BOT)
                for (const SBulletKind* weapon : carriedWeapons(candidate))
                    o = std::min<double>(o, estimateKillTime(weapon, own, static_cast<float>(d)));
            // The product favours targets that are both dangerous and quick to kill: 20 * 30 = 600
            // beats 100 * 10 = 1000.
            value = o * t;
            if (m_fLandPriority > 0)
                value /= m_fLandPriority;
        }
        else if (type == GOT_STATIC)
        {
            // A static object is a last resort, passed over once something worth kWorstTime or
            // less has been found. It leaves gun at -1, so if it wins the ammunition is not
            // switched. collectCandidates does not gather statics; they come from a commanded
            // target or group.
            if (found && best <= kWorstTime)
                continue;
            value = kWorstTime;
        }
        else
            continue;
        if (!found || value < best)
        {
            found = true;
            best = value;
            bestId = candidate->getGID();
            bestGun = gun;
        }
    }
    if (!found)
    {
        score = kNoScore;
        return -1;
    }
    score = static_cast<float>(best);
    if (bestGun >= 0)
        m_pTurret->selectMainAmmunition(bestGun);
    m_iSelectedGun = bestGun;
    return bestId;
}

// Recognition comes last on purpose: a vehicle removed by an earlier filter does not start or
// renew its delay.
void CVehicleTurretAI::applySearchFilters(TVehicleTurretTargets& list)
{
    removeDeepUnderwaterTargets(list);
    filterLineOfSight(list);
    removeLowAngleTargets(list);
    filterRecognizedVehicles(list);
}

void CVehicleTurretAI::dropBeyondRadius(TVehicleTurretTargets& list, double radius) const
{
    const double* t = m_pTurret->getPosition();
    removeIf(list, [&](CPhysicsBody* body) {
        const int32_t type = body->getType();
        // Only kinds the turret is allowed to engage are measured; others, statics included, stay
        // at any distance.
        const bool allowed = (isAirTargetType(type) && isAirAllowed()) || ((isVehicleTargetType(type) || type == GOT_BOT) &&
                                                                     isGroundAllowed());
        return allowed && horizontalDistance(body->getPosition(), t) > radius;
    });
}

void CVehicleTurretAI::collectOthers(double radius, const TVehicleTurretTargets& exclude, TVehicleTurretTargets& out)
{
    const double* t = m_pTurret->getPosition();
    out.clear();
    collectCandidates(t[0], t[2], radius, isAirAllowed(), isGroundAllowed(), out);
    applySearchFilters(out);
    // Excluded bodies go after the filters, so their recognition records are still renewed here.
    removeIf(out, [&](CPhysicsBody* body) { return contains(exclude, body); });
    filterReachableTargets(out);
}

// Priority 0 searches the full radius and priority 1 the danger distance, capped at half of it:
// with R 2000 and danger distance 1500 it is 1000. Other priorities find nothing.
int32_t CVehicleTurretAI::searchFree()
{
    const float R = getSearchRadius();
    double radius;
    if (m_iSearchPriority == 0)
        radius = R;
    else if (m_iSearchPriority == 1)
        radius = std::min<double>(m_fDangerDistance, R / 2);
    else
        return -1;
    const double* t = m_pTurret->getPosition();
    TVehicleTurretTargets list;
    collectCandidates(t[0], t[2], radius, isAirAllowed(), isGroundAllowed(), list);
    // Reach is tested before the other filters here, unlike in the commanded searches, so a
    // vehicle out of reach does not begin its recognition delay.
    filterReachableTargets(list);
    applySearchFilters(list);
    float score = 0;
    return chooseBestTarget(list, score);
}

// Lets another target replace the commanded one only if its score is clearly lower: with 600 and a
// factor of 0.5 it must be under 300. Returns best when it stays.
int32_t CVehicleTurretAI::weighAgainstOthers(int32_t best, float bestScore, double radius,
                                             const TVehicleTurretTargets& exclude, bool medium)
{
    TVehicleTurretTargets others;
    collectOthers(radius, exclude, others);
    if (others.empty())
        return best;
    float other = 0;
    const int32_t id = chooseBestTarget(others, other);
    const bool taken = medium ? other < bestScore * m_fMediumCriteria : bestScore * m_fLowCriteria > other;
    if (id >= 0 && taken)
        return id;
    // The commanded target stays: its gun again.
    TVehicleTurretTargets again;
    // Ranking the others has already switched the ammunition, so the commanded target is ranked
    // alone to switch it back.
    if (CPhysicsBody* body = findBody(best))
        again.push_back(body);
    chooseBestTarget(again, other);
    return best;
}

// A dead or vanished target ends the command: the mode returns to the default and this call yields
// -1.
int32_t CVehicleTurretAI::searchAttackTarget()
{
    CPhysicsBody* target = findBody(m_iCommandTargetId);
    if (!isAlive(target))
    {
        m_iMode = m_iDefaultMode;
        return -1;
    }
    const float R = getSearchRadius();
    TVehicleTurretTargets list{target};
    dropBeyondRadius(list, R);
    applySearchFilters(list);
    filterReachableTargets(list);
    // At priority 2 and above nothing else is considered and no ranking takes place, so the
    // selected gun stays as it was.
    if (m_iPriority >= 2)
        return list.empty() ? -1 : target->getGID();
    const double radius = m_iPriority == 0 ? R : std::min<double>(m_fDangerDistance, R / 2);
    // The commanded target cannot be engaged right now, so the best of the others is taken without
    // any score to beat. The command itself stays in force.
    if (list.empty())
    {
        TVehicleTurretTargets others;
        collectOthers(radius, {}, others);
        float score = 0;
        return chooseBestTarget(others, score);
    }
    float score = 0;
    const int32_t best = chooseBestTarget(list, score);
    return best < 0 ? -1 : weighAgainstOthers(best, score, radius, list, m_iPriority == 1);
}

int32_t CVehicleTurretAI::searchAttackGroup()
{
    auto* group = dynamic_cast<IObjectGroup*>(getOwner() ? getOwner()->getObjectByGID(m_iCommandGroupId) : nullptr);
    // A missing group leaves the mode alone; only a group with no living member ends the command.
    if (!group)
        return -1;
    TVehicleTurretTargets members;
    for (int32_t i = 0; i < group->getGroupSize(); ++i)
        if (CPhysicsBody* body = findBody(group->getGroupMember(i)); isAlive(body))
            members.push_back(body);
    if (members.empty())
    {
        m_iMode = m_iDefaultMode;
        return -1;
    }
    // Copied before filtering so that members which are merely out of reach or not yet recognised
    // are also kept out of the others.
    const TVehicleTurretTargets all = members;
    const float R = getSearchRadius();
    dropBeyondRadius(members, R);
    applySearchFilters(members);
    filterReachableTargets(members);
    float score = 0;
    const int32_t best = chooseBestTarget(members, score);
    // Unlike the single target search, no engageable member means -1 at every priority, with no
    // look at other targets.
    if (m_iPriority >= 2 || best < 0)
        return best;
    const double radius = m_iPriority == 0 ? R : std::min<double>(m_fDangerDistance, R / 2);
    return weighAgainstOthers(best, score, radius, all, m_iPriority == 1);
}

// shell is set for the caller only on some of the paths that return -1; wherever a target id is
// returned it is false.
int32_t CVehicleTurretAI::searchAttackArea(bool& shell)
{
    shell = false;
    const bool air = m_bAreaAir && isAirAllowed(), ground = m_bAreaGround && isGroundAllowed();
    const float R = getSearchRadius();
    const double* t = m_pTurret->getPosition();
    TVehicleTurretTargets list;
    collectCandidates(t[0], t[2], R, isAirAllowed(), isGroundAllowed(), list);
    applySearchFilters(list);
    if (list.empty())
    {
        shell = m_bAreaShell;
        return -1;
    }
    const auto wantedKind = [air, ground](const CPhysicsBody* body) {
        const int32_t type = body->getType();
        return (isAirTargetType(type) && air) || ((isVehicleTargetType(type) || type == GOT_BOT) && ground);
    };
    const auto inArea = [this](const CPhysicsBody* body) {
        return horizontalDistance(body->getPosition(), m_AreaCentre) < m_fAreaRadius;
    };
    float score = 0;
    if (m_iPriority >= 2)
    {
        // Only the wanted kinds are held to the area; bodies of other kinds stay in the list and
        // are ranked wherever they are.
        removeIf(list, [&](CPhysicsBody* body) { return wantedKind(body) && !inArea(body); });
        filterReachableTargets(list);
        return chooseBestTarget(list, score);
    }
    TVehicleTurretTargets area, rest;
    for (CPhysicsBody* body : list)
        (wantedKind(body) && inArea(body) ? area : rest).push_back(body);
    filterReachableTargets(area);
    const double D = std::min<double>(m_fDangerDistance, R / 2);
    // Limits vehicles alone to the danger distance; aircraft and bots in the rest stay regardless
    // of how far away they are.
    const auto dropFar = [&](TVehicleTurretTargets& l) {
        removeIf(l, [&](CPhysicsBody* body) {
            return isVehicleTargetType(body->getType()) && horizontalDistance(body->getPosition(), t) >= D;
        });
    };
    if (area.empty())
    {
        if (m_iPriority == 1)
            dropFar(rest);
        filterReachableTargets(rest);
        return chooseBestTarget(rest, score);
    }
    float areaScore = 0;
    const int32_t a = chooseBestTarget(area, areaScore);
    // Possible even with a non-empty area list, for example when the landscape hides every target
    // or the guns are empty.
    if (a < 0)
    {
        shell = m_iPriority == 1 && m_bAreaShell;
        return -1;
    }
    if (m_iPriority == 1)
        dropFar(rest);
    filterReachableTargets(rest);
    if (rest.empty())
    {
        chooseBestTarget(area, areaScore);
        return a;
    }
    const int32_t b = chooseBestTarget(rest, score);
    // The same comparison as in weighAgainstOthers. The id is checked as well, because without a
    // choice score holds only kNoScore.
    const bool taken = m_iPriority == 1 ? score < areaScore * m_fMediumCriteria : areaScore * m_fLowCriteria > score;
    if (b >= 0 && taken)
        return b;
    chooseBestTarget(area, areaScore); // the area target's gun again
    return a;
}
} // namespace AI
