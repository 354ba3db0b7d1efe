// A projectile's hit on the aircraft, and the first stages of the systems
// damage behind it: engines, oil and water radiators, the injection tank,
// the fuel system and the control lines, with the holes hits make and the
// fire step.
#include "aircraft/Plane.h"

#include "aircraft/PlaneDamageMessages.h"
#include "aircraft/PlaneDamageTables.h"
#include "aircraft/PlaneMessages.h"

#include "objects/BatchObject.h"
#include "objects/Bot.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/math/Angles.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Kestrin.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// A hit passes on a fifth of the round's relative momentum: mass 0.1 at a relative speed of 500
// gives a vector of length 10, not 50.
constexpr double kPushShare = 0.2;
// At or below this relative speed a round gives no push. A hit that comes without a velocity has
// relative speed 0 and so gives none either.
constexpr float kLeastRelativeSpeed = 0.1f;
// Written to the spark timer when a spark is due. createSpark refuses while the timer is negative,
// so the minus sign is what makes the pause work.
constexpr double kSparkPeriod = -0.1;
// Compared with the summed damage of a hit, not with that of one fragment: 5 fragments of 3 give
// 15 and make no hole, 5 of 4 give 20 and may make one.
constexpr float kLeastHoleDamage = 20;
// Turns a hole's area in square metres into the leak that the oil, cooling and fuel systems are
// given.
constexpr double kLeakPerArea = 500;
// Types whose tanks catch fire at half the chance.
constexpr int32_t kHalfFireTypes[] = {7, 10, 12, 19, 21, 26, 29, 30, 55, 57, 59, 64, 80, 81, 84};
// The level a tank gets when it catches fire. hitFuelSystem draws for a new fire only while the
// tank's level is below it.
constexpr double kFireStart = 0.01;
// A pilot in the fire loses dt / 60 of life per step, so with dt in seconds the losses add up to 1
// after a minute.
constexpr double kFireLifeTime = 60;

// Decides whether onHit takes a round to the inner systems at all; the other shell types can
// strike the outer item only. Type 2, which onHit assumes when the ammunition names none, is in
// the set.
bool isPiercing(int32_t shellType)
{
    return shellType == 1 || shellType == 2 || shellType == 3 || shellType == 7 || shellType == 8;
}

// The count of hits and their damage of a systems hit.
void hitCountAndDamage(const Kestrin::SDirectHitToArmored* direct, const Kestrin::SExplosionHitToArmored* explosion,
                       int32_t& count, float& damage)
{
    // Both outputs start from zero, so old values of the caller never enter the sums. Two records
    // are added up: a round of 30 and 4 fragments of 5 give count 5 and damage 50.
    count = 0;
    damage = 0;
    if (direct)
    {
        count += 1;
        // m_fDamage2 is the damage left behind the part's protection. onHit sets it equal to
        // m_fDamage when there is no protection.
        damage += direct->m_fDamage2;
    }
    if (explosion)
    {
        count += explosion->m_iFragments;
        damage += static_cast<float>(explosion->m_iFragments) * explosion->m_fFragmentDamage;
    }
}
// A hit carries one record, a round's or a blast's: none is reported and
// answered with its code, both are reported with bothCode (0 for one).
int32_t checkHitRecords(const Kestrin::SDirectHitToArmored* direct, const Kestrin::SExplosionHitToArmored* explosion,
                        const char* function, int32_t bothCode, const std::string& model)
{
    if (!direct && !explosion)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                        DamageText::kNoHitRecords, model.c_str());
    if (direct && explosion)
    {
        // What two records lead to is left to the caller: hitSystems goes on and adds them up,
        // while the two hole calculations give 0.
        CDebugInfo::errorMessage(bothCode, true, true, __LINE__, function, DamageText::kBothHitRecords, model.c_str());
        return bothCode;
    }
    return 0;
}

// A hit on a named part: the name and at least one hit record; else the
// fault's code (reported), 0 when the hit can be taken.
int32_t checkPartHit(const char* part, const Kestrin::SDirectHitToArmored* direct,
                     const Kestrin::SExplosionHitToArmored* explosion, const char* function, const std::string& model)
{
    if (!part)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, "%s",
                                        DamageText::kConvexNameNull);
    // The code for two records becomes 0 here, so such a hit is reported but still taken. A
    // missing name or two missing records stop it.
    return checkHitRecords(direct, explosion, function, PlaneResult::kUnknownEntry, model) == PlaneResult::kNullPointer
               ? PlaneResult::kNullPointer
               : 0;
}
} // namespace

// Handles a round's hit in order: the base class, the ammunition's data, the velocity relative to
// the aircraft, the push, then the damage. A piercing round goes through hitSystems first and may
// then strike the outer item, both with the same record. The push does not depend on
// vulnerability, so an invulnerable aircraft is still moved by hits.
void CPlane::onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
                   const double* position, const float* normal, const float* velocity, int32_t hitId)
{
    // Cleared before the first return, so the caller never reads a stale result, even when the hit
    // is dropped for want of a part name.
    if (result)
        *result = SHitResult{};
    if (!hit || !hit->m_Part.m_pName || !*hit->m_Part.m_pName)
        return;
    // The base class comes before the aeroplane check, so it sees the hit even on an aircraft
    // without physics, such as a network copy, for which initKestrin creates none.
    CDamage::onHit(result, attackerId, shot, hit, position, normal, velocity, hitId);
    const char* const function = DamageFunction::kBeamHit;
    if (!m_pAeroplane)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, DamageText::kBeamAeroplaneNull,
                                 getModelName().c_str());
        return;
    }
    const CFGREADER* ammo = shot ? ammoConfig(shot->m_pAmmoPath) : nullptr;
    Kestrin::ArmorParameters params[Kestrin::CBullet::kSpeedPoints] = {};
    Kestrin::CBullet::readArmorParameters(ammo, true, Kestrin::ARMOR_KIND_ROUND, params, true);
    const float mass = ammo ? ammo->GetVarFloat("Mass", 0.0f) : 0.0f;
    // The radius in metres becomes a diameter in millimetres: R of 0.01 gives 20. calcHitHoleLeak
    // counts on millimetres.
    const float calibre = (ammo ? ammo->GetVarFloat("R", 0.0f) : 0.0f) * 2000.0f;
    const int32_t shellType = ammo ? ammo->GetVarInt("shellType", 2) : 2;
    const double* at = position ? position : hit->m_Position;
    // The aircraft's own velocity is taken at the hit point, not at its centre, so that its
    // rotation can count towards the relative speed.
    const TVec3f own = getVelocityAt(at);
    float relative[3] = {0, 0, 0};
    if (velocity)
        for (int i = 0; i < 3; ++i)
            relative[i] = velocity[i] - own[i];
    const float speed = std::sqrt(relative[0] * relative[0] + relative[1] * relative[1] + relative[2] * relative[2]);
    const bool pushes = speed > kLeastRelativeSpeed && mass > 0;
    // Nothing is left to do for a hit that neither pushes nor may damage. Either one alone is
    // enough to go on.
    if (!pushes && !(m_dVulnerable > 0))
        return;
    SPlanePart part;
    if (!getPlanePart(getModelName().c_str(), m_collisionMap, hit->m_Part.m_pName, part))
        return;
    Kestrin::SUnitPart unit;
    unit.setName(hit->m_Part.m_pName, false);
    const char* name = unit.getName();
    // The index comes from the collision map, the count from the physics aeroplane, so the two
    // have to be compared before the item is fetched. Without bound items m_nItems is 0 and every
    // index fails here.
    if (part.itemIdx < 0 || part.itemIdx >= m_nItems)
    {
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function, DamageText::kBeamItemOutOfRange,
                                 m_nItems - 1, part.itemIdx, getModelName().c_str());
        return;
    }
    // The cast gives null both for an empty entry and for an object of another class; the check
    // below handles the two alike.
    auto* item = m_apItems ? dynamic_cast<Kestrin::CItem*>((*m_apItems)[static_cast<size_t>(part.itemIdx)]) : nullptr;
    if (!item)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, DamageText::kBeamItemNull,
                                 part.itemIdx, getModelName().c_str());
        return;
    }
    if (pushes)
    {
        // The push is given before the test for the leaving side, so a round that goes through a
        // part pushes it where it enters and where it leaves.
        const double force[3] = {kPushShare * mass * relative[0], kPushShare * mass * relative[1],
                                 kPushShare * mass * relative[2]};
        addExternalForce(part.itemIdx, at, force);
    }
    // A round that passes through a part meets it twice, where it goes in and
    // where it comes out (the surface faces the way it flies); it strikes the
    // part once, on its way in. Of the parts of one item it crosses it
    // strikes the item once, at the first it meets.
    const bool leaving = normal && normal[0] * relative[0] + normal[1] * relative[1] + normal[2] * relative[2] > 0;
    // Without a normal the hit counts as entering. With one, the sign of the dot product decides:
    // a normal of (1, 0, 0) and a relative velocity of (800, 0, 0) give 800, so the round is
    // leaving and does no damage.
    if (m_dVulnerable > 0 && !leaving)
    {
        Kestrin::SDirectHitToArmored record;
        record.m_iHitId = hitId;
        record.m_iAttackerId = attackerId;
        record.m_fCalibre = calibre;
        for (int i = 0; i < 3; ++i)
            record.m_Velocity[i] = relative[i];
        record.m_iShell = isPiercing(shellType) ? 1 : 0;
        // Damage is looked up by relative speed, so a round that catches up with a fleeing
        // aircraft arrives slower than the same round met head-on.
        record.m_fDamage = Kestrin::CBullet::getDamageBySpeed(params, speed, 0.0f);
        record.m_fDamage2 = record.m_fDamage;
        if (record.m_iShell)
        {
            // Protection lowers m_fDamage2 alone; m_fDamage keeps the value for an unprotected
            // part. A protection of 0 saves the second lookup, as both would be equal.
            const float protection = getPlanePartProtection(name, nullptr);
            if (protection != 0)
                record.m_fDamage2 = Kestrin::CBullet::getDamageBySpeed(params, speed, protection);
            hitSystems(attackerId, unit, &record, nullptr);
        }
        // Names that begin with '~' and engine parts do not strike the outer item. takeRoundStrike
        // stands last because the tests before it must pass first: an inner part must not use up
        // the item's one strike for this round.
        if (name[0] != '~' && getEngineNumberByPartName(name) == 0 && takeRoundStrike(hitId, part.itemIdx))
        {
            // Changed only after hitSystems has read the record, so the systems still see a
            // piercing round and just the item's strike is affected.
            if (!part.hitFlag)
                record.m_iShell = 0;
            item->directHit(part.zoneIdx, record);
        }
    }
    // Reached on the way out and by an invulnerable aircraft too; the spark timer keeps the number
    // of sparks down.
    createSpark(at);
}

void CPlane::createSpark(const double position[3])
{
    // The spark starts with the velocity of the struck point, so it moves along with the aircraft
    // instead of staying behind at once.
    const TVec3f v = getVelocityAt(position);
    const float velocity[3] = {v[0], v[1], v[2]};
    createSpark(position, velocity);
}

void CPlane::createSpark(const double position[3], const float velocity[3])
{
    if (m_dSparkTimer < 0)
        return;
    // Set before the object is requested, so a host that creates none still starts the pause and
    // is not asked again at every hit.
    m_dSparkTimer = kSparkPeriod;
    ISimulationHost* host = getOwner();
    CBatchObject* spark = host ? host->createBatchObject(DamageObject::kSpark, 0) : nullptr;
    if (!spark)
        return;
    spark->setPosition(position);
    spark->setTrashVelocity(velocity, 0.0f);
    spark->setTrashOrientation(velocity, true);
}

// Passes a hit on a part through the systems in a fixed order until one claims it. The engines,
// the radiators and the injection tank end the dispatch once they have claimed a hit, even when it
// was too weak to do anything. The fuel system and the controls do not, so the same part can also
// reach the later stages. Without any record it returns kNullPointer before touching a system.
int32_t CPlane::hitSystems(int32_t attackerId, const Kestrin::SUnitPart& unit, const Kestrin::SDirectHitToArmored* direct,
                           const Kestrin::SExplosionHitToArmored* explosion)
{
    const char* const function = DamageFunction::kHitSystems;
    if (checkHitRecords(direct, explosion, function, PlaneResult::kUnknownEntry, getModelName()) ==
        PlaneResult::kNullPointer)
        return PlaneResult::kNullPointer;
    const char* part = unit.getName();
    int32_t count = 0;
    float damage = 0;
    hitCountAndDamage(direct, explosion, count, damage);

    // 1. Engines.
    const int32_t engines = hitEngines(part, direct, explosion);
    // Anything but kNotExists ends the dispatch: a struck engine, an engine object that is
    // missing, or a null part name. The string comparisons further down rely on that name.
    if (engines != PlaneResult::kNotExists)
        return engines;
    // 2. and 3. Oil and water radiators.
    bool claimed = false;
    // The claimed flag, not the result, says whether to stop, as an unclaimed hit returns 0 as
    // well. A part listed for both kinds of radiator is taken by the oil side.
    int32_t result = hitRadiators(true, part, count, damage, direct, explosion, claimed);
    if (claimed)
        return result;
    result = hitRadiators(false, part, count, damage, direct, explosion, claimed);
    if (claimed)
        return result;
    // 4. The injection tank.
    const int32_t type = m_planeType;
    // The name counts only together with the aircraft type; on other types the same name goes on
    // to the later stages.
    const bool mw50 = (type == 35 || type == 53 || type == 56 || type == 66) && std::strcmp(part, "~MW50tank") == 0;
    const bool water = (type == 52 || type == 62) && std::strcmp(part, "~wtank01") == 0;
    if (mw50 || water)
    {
        if (count == 0 || damage < kLeastHoleDamage)
            return PlaneResult::kNotExists;
        Kestrin::CInjectionSystem* injection = m_pAeroplane ? m_pAeroplane->getPointerToInjectionSystem() : nullptr;
        if (!injection)
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, "%s",
                                     DamageText::kInjectionNull);
        else
            for (int32_t i = 0; i < count; ++i)
                injection->hit();
        return 0;
    }
    // 5. The fuel system, 6. the control lines: neither ends the dispatch.
    if (Kestrin::CPipelineSystem* pipeline = m_pAeroplane ? m_pAeroplane->getPointerToPipelineFuelSystem() : nullptr)
    {
        if (direct)
            pipeline->directHit(part, *direct);
        if (explosion)
            pipeline->explosionHit(part, *explosion);
    }
    else
        hitFuelSystem(attackerId, part, direct, explosion);
    if (Kestrin::CControlSystem* controls = m_pAeroplane ? m_pAeroplane->getPointerToControlSystem() : nullptr)
    {
        if (direct)
            controls->directHit(unit, *direct);
        if (explosion)
            controls->explosionHit(unit, *explosion);
    }
    // 7. to 13.: guns, stores, ammunition, cockpit, panels, oxygen, turbochargers.
    result = hitLaterStages(attackerId, part, count, damage, direct, explosion, claimed);
    return claimed ? result : PlaneResult::kNotExists;
}

// Finds the engine by comparing the name with "~eng01", "~eng02" and so on. Engine numbers count
// from 1, the aeroplane's engines from 0. A part that is no engine gives kNotExists, which
// hitSystems takes as leave to try the next stage.
int32_t CPlane::hitEngines(const char* part, const Kestrin::SDirectHitToArmored* direct,
                           const Kestrin::SExplosionHitToArmored* explosion)
{
    const char* const function = DamageFunction::kHitEngines;
    if (const int32_t fault = checkPartHit(part, direct, explosion, function, getModelName()))
        return fault;
    for (int32_t i = 1; i <= kMaxPlaneEngines; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "~eng0%i", i);
        if (std::strcmp(part, name) != 0)
            continue;
        // The loop runs to kMaxPlaneEngines, not m_nEngines, so "~eng03" on an aircraft with two
        // engines is reported as a missing engine instead of passing as an unknown part.
        Kestrin::CEngine* engine = i <= m_nEngines && m_pAeroplane ? m_pAeroplane->getPointerToEngine(i - 1) : nullptr;
        if (!engine)
            return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                            DamageText::kEngineNull, i, getModelName().c_str());
        if (direct)
            engine->directHit(*direct);
        if (explosion)
            engine->explosionHit(*explosion);
        return kEngineHitResult;
    }
    return PlaneResult::kNotExists;
}

// Serves both kinds of radiator. A part that matches sets claimed only after its item index and
// engine have been checked; on a bad record claimed stays false and hitSystems goes on. Once
// claimed, kNotExists means that no hole was made and 0 that the hit was worked through.
int32_t CPlane::hitRadiators(bool oil, const char* part, int32_t count, float damage,
                             const Kestrin::SDirectHitToArmored* direct, const Kestrin::SExplosionHitToArmored* explosion,
                             bool& claimed)
{
    claimed = false;
    const char* const function = DamageFunction::kHitSystems;
    const SPlaneRadiatorSite* radiators = oil ? m_aOilRadiators : m_aWaterRadiators;
    const auto& convexes = oil ? m_aOilRadiatorConvexes : m_aWaterRadiatorConvexes;
    auto& damages = oil ? m_aOilRadiatorDamage : m_aWaterRadiatorDamage;
    for (int32_t r = 0; r < kPlaneRadiators; ++r)
    {
        const SPlaneRadiatorSite& radiator = radiators[r];
        bool named = false;
        for (const std::string& name : convexes[static_cast<size_t>(r)])
            named = named || name == part;
        if (!named)
            continue;
        // The first record that names the part decides.
        if (radiator.part < 0)
        {
            CDebugInfo::errorMessage(kNotInitialisedResult, true, true, __LINE__, function,
                                     oil ? DamageText::kOilRadiatorNotInit : DamageText::kWaterRadiatorNotInit, r + 1);
            return 0;
        }
        if (radiator.part >= m_nItems)
        {
            CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                     oil ? DamageText::kOilRadiatorItem : DamageText::kWaterRadiatorItem, r + 1,
                                     m_nItems - 1, radiator.part);
            return 0;
        }
        // The radiator's engine number counts from 1, so 0 is as invalid as one beyond m_nEngines.
        if (radiator.engine < 1 || radiator.engine > m_nEngines)
        {
            CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                     oil ? DamageText::kOilRadiatorEngine : DamageText::kWaterRadiatorEngine, r + 1,
                                     m_nEngines, radiator.engine);
            return 0;
        }
        if (!m_abItemExists || !m_abItemExists[radiator.part])
            CDebugInfo::errorMessage(kItemAbsentResult, true, true, __LINE__, function,
                                     oil ? DamageText::kOilRadiatorAbsent : DamageText::kWaterRadiatorAbsent, r + 1,
                                     radiator.part);
        Kestrin::CEngine* engine = m_pAeroplane ? m_pAeroplane->getPointerToEngine(radiator.engine - 1) : nullptr;
        if (!engine)
            return 0;
        claimed = true;
        if (count == 0 || damage < kLeastHoleDamage)
            return PlaneResult::kNotExists;
        SPlaneRadiatorDamage& state = damages[static_cast<size_t>(r)];
        // Hits are counted even if the draw below makes no hole; holes are counted apart.
        state.hits += count;
        const uint32_t holes = calcNumHitHoles(direct, explosion);
        if (holes == 0)
            return PlaneResult::kNotExists;
        state.holes += static_cast<int32_t>(holes);
        // One draw gives the size for all holes of this hit, so the leak handed on is the number
        // of holes times a single value.
        const double leak = calcHitHoleLeak(direct, explosion);
        if (oil)
        {
            if (Kestrin::COilSystem* system = engine->getPointerToOilSystem(); !system)
                CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                         DamageText::kOilSystemNull, r + 1);
            else if (leak > 0)
                system->hitHole(holes * leak, false);
        }
        else
        {
            if (Kestrin::CCoolingSystem* system = engine->getPointerToCoolingSystem(); !system)
                CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                         DamageText::kCoolingSystemNull, r + 1);
            else if (leak > 0)
                system->hitHole(holes * leak);
        }
        return 0;
    }
    return 0;
}

// Draws whether a hit makes holes, and how many. The result is random, so a second call for the
// same hit can differ; callers keep the number and reuse it. Two records, or none, give 0.
uint32_t CPlane::calcNumHitHoles(const Kestrin::SDirectHitToArmored* direct,
                                 const Kestrin::SExplosionHitToArmored* explosion) const
{
    const char* const function = DamageFunction::kCalcNumHitHoles;
    if (checkHitRecords(direct, explosion, function, PlaneResult::kDuplicate, getModelName()) != 0)
        return 0;
    const uint32_t n = direct ? 1u : static_cast<uint32_t>(std::max(explosion->m_iFragments, 0));
    const double d = direct ? direct->m_fDamage2 : explosion->m_fFragmentDamage;
    // The chance rises with damage but never reaches 1: damage 20 gives about 0.09, damage 200
    // gives 0.5.
    double p = 1 - 1 / (0.005 * d + 1);
    if (n > 1)
        p = 1 - std::pow(1 - p, static_cast<double>(n));
    if (!Kestrin::CRandomizer::instance().isEvent(p))
        return 0;
    // Returning n also covers a blast without fragments, which gives 0 holes even if the draw
    // succeeds.
    if (n <= 1)
        return n;
    // The expected share of the fragments, rounded, but at least one since the draw has succeeded:
    // 3 fragments at 0.875 give about 3 holes.
    return std::max(1u, core::limitedInt<uint32_t>(n * p + 0.5));
}

// Gives the leak of one hole; the caller multiplies it by the number of holes.
double CPlane::calcHitHoleLeak(const Kestrin::SDirectHitToArmored* direct,
                               const Kestrin::SExplosionHitToArmored* explosion) const
{
    const char* const function = DamageFunction::kCalcHitHoleLeak;
    if (checkHitRecords(direct, explosion, function, PlaneResult::kDuplicate, getModelName()) != 0)
        return 0;
    // The factor 2.5e-7 holds the quarter of the circle formula and the step from square
    // millimetres to square metres: calibre 20 gives about 0.000314.
    const double area = direct ? double(direct->m_fCalibre) * direct->m_fCalibre * 2.5e-7 * Math::kPi
                               : Kestrin::CDamageModel::getSteelFragmentProjectionArea(explosion->m_fFragmentMass);
    const double r = Kestrin::CRandomizer::instance().getRandom();
    // The draw scales the leak between half and full size for values from 0 to 1: calibre 20 gives
    // between about 0.079 and 0.157.
    return (r + 1) * 0.5 * area * kLeakPerArea;
}

// Handles tanks for aeroplanes without a pipeline system, in three steps: holes and their leak, a
// possible fire, and for a blast a possible burst. Hits and holes add up in m_aFuelTanks, so a
// later hit that makes no new hole can still set a tank with old holes alight.
int32_t CPlane::hitFuelSystem(int32_t attackerId, const char* part, const Kestrin::SDirectHitToArmored* direct,
                              const Kestrin::SExplosionHitToArmored* explosion)
{
    const char* const function = DamageFunction::kHitFuelSystem;
    if (const int32_t fault = checkPartHit(part, direct, explosion, function, getModelName()))
        return fault;
    if (!m_pAeroplane)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, DamageText::kAirplaneNull,
                                        getPlaneClassName().c_str());
    Kestrin::CFuelSystem* fuel = m_pAeroplane->getPointerToFuelSystem();
    if (!fuel)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                        DamageText::kFuelSystemNullModel, getModelName().c_str());
    if (m_dDamageable == 0)
        return PlaneResult::kNotExists;
    int32_t count = 0;
    float damage = 0;
    hitCountAndDamage(direct, explosion, count, damage);
    if (count == 0 || damage < kLeastHoleDamage)
        return PlaneResult::kNotExists;
    int32_t index = -1;
    const EDamageLookup found = findDamageTank(m_planeType, part, index);
    if (found == DAMAGE_BAD_TYPE)
    {
        CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, function, "%s", DamageText::kAssert);
        return PlaneResult::kNotExists;
    }
    if (found != DAMAGE_FOUND)
        return PlaneResult::kNotExists;
    SClassicFuelTank& tank = m_aFuelTanks[index];
    tank.hits += count;
    if (const uint32_t holes = calcNumHitHoles(direct, explosion); holes > 0)
    {
        tank.holes += static_cast<int32_t>(holes);
        const double leak = calcHitHoleLeak(direct, explosion);
        if (leak > 0)
        {
            if (Kestrin::CFuelSystem* now = m_pAeroplane->getPointerToFuelSystem())
                now->hitHole(holes * leak);
            else
                CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, "%s",
                                         DamageText::kFuelSystemGone);
        }
    }
    // A tank without a hole has nothing to burn, so neither fire nor burst is drawn for it.
    if (tank.holes == 0)
        return 0;
    // Comes after the holes have been counted and the leak passed on; a tank without a part loses
    // fuel but skips the fire and the burst.
    if (tank.part < 0)
    {
        CDebugInfo::errorMessage(kNotInitialisedResult, true, true, __LINE__, function, DamageText::kFuelTankNotInit,
                                 index + 1);
        return 0;
    }
    // Fire.
    const double v = m_dVulnerable;
    if (tank.fireLevel < kFireStart)
    {
        double vf = v;
        for (int32_t t : kHalfFireTypes)
            if (t == m_planeType)
                vf *= 0.5;
        // The chance grows with the leak of the whole fuel system, not of this tank alone. A leak
        // of 25 at vulnerability 1 gives x = 1 and a chance of 0.5; a half-fire type gets x = 0.5
        // and about 0.33. A blast doubles x.
        double x = fuel->getFuelLeak() * vf * 0.04;
        if (explosion)
            x *= 2;
        if (Kestrin::CRandomizer::instance().isEvent(1 - 1 / (x + 1)))
            tank.fireLevel = kFireStart;
    }
    // An explosion's blast may burst the tanks.
    if (explosion)
    {
        const double capacity = fuel->getFuelSystemCapacity();
        // Written as a negated comparison so that zero and not-a-number are caught too, before the
        // division below.
        if (!(capacity > 0))
            return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, "%s",
                                            DamageText::kFuelSystemNotInit);
        // Emptier tanks burst more easily: at vulnerability 1 the chance is 0.005 with full tanks
        // and 0.02 with empty ones.
        if (Kestrin::CRandomizer::instance().isEvent(v * (0.02 - 0.015 * fuel->getFuel() / capacity)))
        {
            explosionFuelTanks(attackerId);
            tank.fireLevel = 1;
        }
    }
    return 0;
}

// Runs once per step: sets the common burning flag from the tank and engine flags, wears down the
// pilot, draws for a tank explosion and last moves the burning time on.
void CPlane::fireSimulation(double dt)
{
    m_bBurning = m_bTankFire || m_bEngineFire;
    if (m_bBurning)
    {
        if (CBot* pilot = getCrewMember())
        {
            bool engineBurns = false;
            // The engine flag is part of the loop condition, so no engine is looked at without it.
            // An engine counts as burning only if its physics object exists and its fire intensity
            // is above 0.
            for (int32_t e = 1; m_bEngineFire && e <= m_nEngines; ++e)
                engineBurns = engineBurns || (m_pAeroplane && m_pAeroplane->getPointerToEngine(e - 1) &&
                                              getEngineFireIntensity(e) > 0);
            bool cockpitBurns = false;
            // The cockpit is looked at only when no engine burns, so the pilot loses one share per
            // step however many fires there are.
            if (!engineBurns && m_bTankFire && m_pAeroplane)
            {
                if (const Kestrin::CPipelineSystem* pipeline = m_pAeroplane->getPointerToPipelineFuelSystem())
                    cockpitBurns = pipeline->isFireInCockpit();
                else
                    cockpitBurns = m_aFuelTanks[0].part == 0 && m_aFuelTanks[0].fireLevel > 0;
            }
            if (engineBurns || cockpitBurns)
                pilot->reduceLife(static_cast<float>(dt / kFireLifeTime));
        }
    }
    if (m_bTankFire && m_pAeroplane && !m_pAeroplane->getPointerToPipelineFuelSystem())
    {
        const double c = m_planeType == 83 || m_planeType == 100 ? 120 : 60;
        // The chance per step grows with the time burnt: after 30 seconds with c = 60 and dt =
        // 0.02 it is about 0.00017. Over the first minute the chances add up to about 0.5. The
        // larger c of 120 makes the explosion come later.
        if (Kestrin::CRandomizer::instance().isEvent(m_burningTime / c * (dt / c)))
            explosionFuelTanks(-1);
    }
    // Moved on after the draw, so the first burning step has a chance of 0. It runs through any
    // fire, so an engine fire before the tank fire counts, and it restarts from 0 once nothing
    // burns.
    m_burningTime = m_bBurning ? m_burningTime + dt : 0;
}

// Engines count from 1. A number out of range reads as no fire, so callers need no check of their
// own.
double CPlane::getEngineFireIntensity(int32_t engine) const
{
    return engine >= 1 && engine <= kMaxPlaneEngines
               ? m_ExteriorAnimation.engines[static_cast<size_t>(engine - 1)].filteredFire
               : 0.0;
}

void CPlane::setEngineFireIntensity(int32_t engine, double intensity)
{
    // A number out of range is ignored, in step with the getter, so no write lands outside the
    // array.
    if (engine >= 1 && engine <= kMaxPlaneEngines)
        m_ExteriorAnimation.engines[static_cast<size_t>(engine - 1)].filteredFire = intensity;
}
} // namespace SimulationSystem
