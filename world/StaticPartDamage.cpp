// The shared steps of falling static parts: debris, emitters, dependants
// and the set-damage command's random choice.
#include "world/StaticPartDamage.h"
#include "world/StaticBlockConfig.h"
#include "world/StaticEmitter.h"
#include "world/WorldHost.h"

#include "collision/bodies/SolidDebris.h"

#include "objects/BatchObject.h"
#include "objects/BodyContact.h"
#include "objects/Damage.h"
#include "objects/MissionLookup.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include "platform/core/LimitedInt.h"
#include "platform/mission/DamageableStatic.h"
#include "platform/mission/Mission.h"
#include "platform/physics/Kestrin.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// Turns hits, blasts and contacts into damage shares for a static's part and carries out what its
// fall sets off. The functions keep no state of their own: configuration, levels and host come in
// as arguments. chooseDebris yields the choice that spawnPartDebris takes, and partEmitterList
// yields a list that nearestEmitter can search for an entry to give to createEmitterAt. Levels run
// from 0 for intact upwards, and a damage share is the damage divided by the part's durability.
constexpr float kNoEmitterDistance = 999999.0f;
constexpr int32_t kRandMax = 32767;
} // namespace

bool writeStaticLevel(ISimulationHost* host, int32_t staticId, int32_t part, float level)
{
    if (IWorldHost* world = worldHostOf(host))
        return world->setStaticDamage(staticId, part, level);
    MissionManagerSpace::MissionManager* manager = missionManagerOf(host);
    if (!manager || !manager->getMission())
        return false;
    manager->lockObjects();
    // The target is looked up and used only while the lock is held. An id that names no damageable
    // static changes nothing, yet the result is still true, since false here means that no mission
    // is there.
    if (MissionManagerSpace::MDamageableStatic* target =
            MissionManagerSpace::asDamageableStatic(manager->getObjectByID(staticId)))
        target->setDamageLevel(part, level);
    manager->unlockObjects();
    return true;
}

float bulletPartDamage(CFGREADER* ammo, float speed, float shield, float scaledDurability)
{
    Kestrin::ArmorParameters records[Kestrin::CBullet::kSpeedPoints] = {};
    Kestrin::CBullet::readArmorParameters(ammo, true, 0, records, true);
    const float damage = Kestrin::CBullet::getDamageBySpeed(records, speed, shield);
    // A damage of 30 on a scaled durability of 120 takes a share of 0.25.
    return scaledDurability > 0 ? damage / scaledDurability : kUnknownDamage;
}

float explosionPartDamage(const CBatchExplosion& explosion, const SExplosionExposure& exposure, const SHitPart* shape,
                          const float* direction, float durability, float durabilityK, float shield)
{
    float d = kUnknownDamage;
    if (durability > 0)
    {
        const Kestrin::ArmorParameters* blast = explosion.getArmorParametersSpec1();
        d = blast ? Kestrin::CBullet::getDamageByDistance(blast, exposure.m_fDistance, shield) / durability : 0.0f;
    }
    // Blast and fragments divide by different durabilities. With durability 100 and factor 0.5, a
    // blast of 20 adds 0.2, and three fragments of 5 each add 15 / 50 = 0.3, which makes 0.5 in
    // all.
    const float scaled = durability * durabilityK;
    if (scaled > 0)
        if (const Kestrin::ArmorParameters* fragments = explosion.getArmorParametersSpec2())
            if (const int32_t n = CDamage::countFragmentHits(&explosion, exposure, shape, direction); n > 0)
                d += Kestrin::CBullet::getDamageByDistance(fragments, exposure.m_fDistance, shield) *
                     static_cast<float>(n) / scaled;
    return d;
}

uint8_t partDamageByte(float level)
{
    // The clamp keeps the product within a byte. A level of 1 gives 255, and 0.5 gives 127, just
    // below kDestroyedPartByte.
    return core::limitedInt<uint8_t>(std::clamp(level, 0.0f, 1.0f) * 255.0f);
}

SDebrisChoice chooseDebris(const SStaticBlockConfig& config, int32_t part)
{
    SDebrisChoice choice{config.solidDebris, 0.0f, part, false};
    auto dependency = config.dependencies.find(part);
    if (dependency == config.dependencies.end())
        return choice;
    const int32_t index = dependency->second.singleDebris;
    // An index outside the list, such as a negative one, means that the part has no single debris,
    // and the general choice stands.
    if (index < 0 || index >= static_cast<int32_t>(config.singleDebris.size()))
        return choice;
    const SSingleDebris& single = config.singleDebris[static_cast<size_t>(index)];
    if (const int32_t* variant = single.findBlockRef(part))
        choice = {single.solidDebris, single.addRot, *variant, true};
    return choice;
}

void spawnPartDebris(ISimulationHost* host, const SDebrisChoice& choice, const double staticPosition[3],
                     double staticYaw, const double* partPosition)
{
    // All reasons to throw nothing are checked before the object is created, so a refused debris
    // leaves nothing behind.
    if (!host || host->isDedicatedServer() || !CSolidTrash::canSpawnMore() || choice.path.empty())
        return;
    auto* body = dynamic_cast<CPhysicsBody*>(host->createObject(choice.path.c_str(), 0, SObjectAttr{}));
    if (!body)
        return;
    double at[3] = {staticPosition[0], staticPosition[1], staticPosition[2]};
    if (partPosition)
    {
        at[1] = partPosition[1];
        if (choice.single)
        {
            at[0] = partPosition[0];
            at[2] = partPosition[2];
        }
    }
    body->setPosition(at);
    const float angles[4] = {0.0f, static_cast<float>(staticYaw) + choice.addRot, 0.0f, 0.0f};
    body->setOrientation(angles);
    if (auto* debris = dynamic_cast<CSolidDebris*>(body))
        debris->split(choice.variant);
}

const SStaticEmitterRef* nearestEmitter(const std::vector<SStaticEmitterRef>& list, float radius)
{
    // The result points into the caller's list and lasts only as long as that list stays
    // unchanged. An empty list gives null.
    const SStaticEmitterRef* best = nullptr;
    float distance = kNoEmitterDistance;
    // The strict comparison lets the earlier entry win a tie: for a radius of 3.5 and sizes 2 and
    // 5 both differ by 1.5, and 2 is kept.
    for (const SStaticEmitterRef& entry : list)
        if (const float d = std::fabs(entry.size - radius); d < distance)
        {
            distance = d;
            best = &entry;
        }
    return best;
}

const std::vector<SStaticEmitterRef>& partEmitterList(const SStaticBlockConfig& config, int32_t staticId,
                                                      int32_t part)
{
    // A single debris with an empty emitter list falls back to the configuration's list. Either
    // way the reference belongs to the configuration, which must outlive its use.
    if (staticId != -1 && part >= 0)
        if (const SSingleDebris* single = config.findSingleDebris(part); single && !single->emitters.empty())
            return single->emitters;
    return config.emitters;
}

void createEmitterAt(ISimulationHost* host, const SStaticEmitterRef& entry, const double point[3])
{
    if (!host)
        return;
    if (auto* emitter = dynamic_cast<CStaticEmitter*>(host->createObject(entry.path.c_str(), 0, SObjectAttr{})))
        emitter->setPosition(point);
}

bool dependantMayFall(const SStaticBlockConfig& config, int32_t dependant,
                      const std::function<float(int32_t)>& levelWithPending, float threshold)
{
    auto own = config.dependencies.find(dependant);
    // A part without a dependency entry, or one that needs no more than one fallen support, passes
    // without a count.
    if (own == config.dependencies.end() || own->second.destroyedBuildings <= 1)
        return true;
    int32_t fallen = 0;
    // With two supports required, a threshold of 0.9 and levels of 1.0, 0.3 and 0.95, two count as
    // fallen and the dependant may fall.
    for (int32_t q : own->second.dependOn)
        if (levelWithPending(q) >= threshold)
            ++fallen;
    return fallen >= own->second.destroyedBuildings;
}

void damageRandomCandidates(int32_t code, std::vector<SPartCandidate> candidates, int32_t total,
                            const std::function<void(const SPartCandidate&, float)>& apply)
{
    if (code == 0)
        return;
    const bool destroy = code > 0;
    const int32_t m = std::abs(code) - 1;
    // Rounded up, so 7 parts give a third of 3. Code 1 or -1 then picks one candidate, 2 or -2
    // picks 3, 3 and above destroys 6, and -3 and below repairs all.
    const int32_t third = (total + 2) / 3;
    int32_t count = m == 0 ? 1 : m == 1 ? third : destroy ? 2 * third : static_cast<int32_t>(candidates.size());
    // At least one is picked, but no more than there are; with no candidates the count is 0 and
    // nothing is applied.
    count = std::min(std::max(count, 1), static_cast<int32_t>(candidates.size()));
    while (count > 0 && !candidates.empty())
    {
        const int32_t n = static_cast<int32_t>(candidates.size());
        // The highest draw, 32767, would give n itself, hence the limit to n - 1. For 4 candidates
        // a draw of 20000 gives index 2.
        int32_t index = std::min(static_cast<int32_t>(static_cast<int64_t>(win::rand()) * n / kRandMax), n - 1);
        // When a repair covers all that remain, the choice no longer matters and they are taken
        // from the back, which spares the erase from moving entries.
        if (!destroy && count >= n)
            index = n - 1;
        // Copied because the erase below would invalidate a reference into the vector.
        const SPartCandidate chosen = candidates[static_cast<size_t>(index)];
        candidates.erase(candidates.begin() + index);
        apply(chosen, destroy ? 1.0f : -1.0f);
        --count;
    }
}

bool contactBreaksPart(const SStaticBlockConfig& config, const SContactPoint& contact,
                       const Collision::CConvexInstance& part, const ISimulationHost* host)
{
    // The first value decides whether contact can break the part at all; the second is the force
    // it withstands.
    const float* strength = config.getStrength(part);
    if (strength[0] >= kNoContactBreak)
        return false;
    if (contact.m_fDepth > config.destroyPenetration)
        return true;
    // Negative while the other body moves against the normal, so the sign is turned below. A mass
    // of 1000 closing at 2 m/s within a step of 0.02 s presses with 1000 * 2 / 0.02 = 100000.
    const float approach = contact.m_Normal[0] * contact.m_OtherVelocity[0] +
                           contact.m_Normal[1] * contact.m_OtherVelocity[1] +
                           contact.m_Normal[2] * contact.m_OtherVelocity[2];
    const float step = host ? host->getTimeStep() : 0.02f;
    return -contact.m_pHitBody->getMass() * approach / step > strength[1];
}

void partContactCoefficients(const SStaticBlockConfig* config, const Collision::CConvexInstance* part, float* out)
{
    // The caller provides room for two floats. Both defaults are written first, so a missing
    // configuration or part still leaves valid values.
    out[0] = 0.1f;
    out[1] = 0.9f;
    if (config && part)
        if (const float s = config->getStrength(*part)[0]; s < kNoContactBreak)
            out[0] = s - 1;
}
} // namespace SimulationSystem
